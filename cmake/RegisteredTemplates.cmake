# Writes the list of every dialog template the sources register by name
# (ui::RegisterTemplateOnce(IDD_..., ...)), with the headers that define the
# names, so that a test can tell which templates exist without building the
# dialogs that register them on first use.
#
#   cmake -DSOURCE_DIR=<src> -DOUTPUT=<header> -P RegisteredTemplates.cmake
#
# The file is rewritten only when its text changes, so that its users are
# compiled again only when a template is added or removed.
#
# A few card-editor helpers register through a template parameter
# (RegisterTemplateOnce(Id, Build) in Karte_Quad_FMC_Sheet, Karte_DVB_PAL_Twin_Sheet,
# Karte_Terr_Twin_Sheet, TentrixEditor); those are card editors, which the
# layout test opens for every card type, so they are not read here.
cmake_minimum_required(VERSION 3.21)
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "RegisteredTemplates.cmake needs SOURCE_DIR and OUTPUT")
endif()

file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT sources)
set(names)
foreach(f IN LISTS sources)
  file(STRINGS ${f} lines REGEX "RegisterTemplateOnce\\([ \t]*IDD_[A-Za-z0-9_]+")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "RegisterTemplateOnce\\([ \t]*IDD_[A-Za-z0-9_]+" calls "${line}")
    foreach(call IN LISTS calls)
      string(REGEX MATCH "IDD_[A-Za-z0-9_]+" name "${call}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

# The header that defines each name, and the namespace it is defined in
# (namespaces open with "namespace x {" and close with "}  // namespace x").
set(headers)
foreach(f IN LISTS sources)
  if(NOT f MATCHES "\\.h$")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^namespace [A-Za-z0-9_:]+ {[ \t]*$|^}[ \t]*//[ \t]*namespace|constexpr[ \t]+int[ \t]+IDD_[A-Za-z0-9_]+[ \t]*=")
  set(scope "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace ([A-Za-z0-9_:]+) {[ \t]*$")
      list(APPEND scope ${CMAKE_MATCH_1})
    elseif(line MATCHES "^}[ \t]*//[ \t]*namespace")
      list(POP_BACK scope)
    elseif(line MATCHES "constexpr[ \t]+int[ \t]+(IDD_[A-Za-z0-9_]+)[ \t]*=")
      set(name ${CMAKE_MATCH_1})
      if(name IN_LIST names AND NOT DEFINED header_of_${name})
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        set(header_of_${name} ${rel})
        list(JOIN scope "::" qualifier)
        if(qualifier)
          set(qualified_${name} "${qualifier}::${name}")
        else()
          set(qualified_${name} ${name})
        endif()
        list(APPEND headers ${rel})
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES headers)
list(SORT headers)

set(text "// Generated from the sources by cmake/RegisteredTemplates.cmake; do not edit.\n")
string(APPEND text "// Every dialog template the program registers by name.\n#pragma once\n\n")
foreach(h IN LISTS headers)
  string(APPEND text "#include \"${h}\"\n")
endforeach()
string(APPEND text "\nnamespace generated {\n\nstruct RegisteredTemplate {\n    const char* name;\n    int id;\n};\n\n")
string(APPEND text "inline constexpr RegisteredTemplate kRegisteredTemplates[] = {\n")
foreach(name IN LISTS names)
  if(NOT DEFINED header_of_${name})
    message(FATAL_ERROR "${name} is registered as a template but no header under ${SOURCE_DIR} defines it")
  endif()
  string(APPEND text "    {\"${name}\", ${qualified_${name}}},\n")
endforeach()
string(APPEND text "};\n\n}  // namespace generated\n")

set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
