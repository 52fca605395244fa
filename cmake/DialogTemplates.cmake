# Writes the list of every dialog template of the program: each IDD_ name the
# headers under src/ define, with its id and whether the sources register that
# id by an IDD_ name (ui::RegisterTemplateOnce(IDD_..., ...)), and every other call
# that registers a template (one without an IDD_ name, or ui::RegisterTemplate
# outside the platform), so that a test can tell which templates exist without
# building the dialogs that register them on first use, and notice a template
# that is made another way.
#
#   cmake -DSOURCE_DIR=<src> -DOUTPUT=<header> -P DialogTemplates.cmake
#
# The file is rewritten only when its text changes, so that its users are
# compiled again only when a template is added or removed.
cmake_minimum_required(VERSION 3.21)
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "DialogTemplates.cmake needs SOURCE_DIR and OUTPUT")
endif()

file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT sources)

# The registrations, and the calls that register without an IDD_ name.
set(registered)
set(unnamed)
foreach(f IN LISTS sources)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  if(rel MATCHES "^platform/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "RegisterTemplate(Once)?\\(")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "RegisterTemplate(Once)?\\([ \t]*[A-Za-z0-9_:]*" calls "${line}")
    foreach(call IN LISTS calls)
      if(call MATCHES "^RegisterTemplateOnce\\([ \t]*(IDD_[A-Za-z0-9_]+)$")
        list(APPEND registered ${CMAKE_MATCH_1})
      else()
        string(STRIP "${line}" text)
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        list(APPEND unnamed "${rel}: ${text}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES registered)

# Every IDD_ name a header defines, with its number.
set(names)
foreach(f IN LISTS sources)
  if(NOT f MATCHES "\\.h$")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "(^|[^A-Za-z0-9_])IDD_[A-Za-z0-9_]+[ \t]*=[^=]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "(IDD_[A-Za-z0-9_]+)[ \t]*=[ \t]*([0-9]+)[ \t]*[;,]")
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      message(FATAL_ERROR "${rel}: a dialog template id is defined as a plain number: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    if(DEFINED id_of_${name})
      message(FATAL_ERROR "${name} is defined twice under ${SOURCE_DIR}")
    endif()
    set(id_of_${name} ${CMAKE_MATCH_2})
    list(APPEND names ${name})
  endforeach()
endforeach()
list(SORT names)
# The ids registered by one of their names (a page may show another
# family's template under a name of its own).
set(registered_ids)
foreach(name IN LISTS registered)
  if(NOT DEFINED id_of_${name})
    message(FATAL_ERROR "${name} is registered as a template but no header under ${SOURCE_DIR} defines it")
  endif()
  list(APPEND registered_ids ${id_of_${name}})
endforeach()

set(text "// Generated from the sources by cmake/DialogTemplates.cmake; do not edit.\n")
string(APPEND text "// Every dialog template of the program, and the registrations that name none.\n#pragma once\n\n")
string(APPEND text "namespace generated {\n\nstruct DialogTemplateName {\n    const char* name;\n    int id;\n")
string(APPEND text "    bool registered;   // through ui::RegisterTemplateOnce by this or another name of its id\n};\n\n")
string(APPEND text "inline constexpr DialogTemplateName kDialogTemplates[] = {\n")
foreach(name IN LISTS names)
  if(id_of_${name} IN_LIST registered_ids)
    set(flag true)
  else()
    set(flag false)
  endif()
  string(APPEND text "    {\"${name}\", ${id_of_${name}}, ${flag}},\n")
endforeach()
string(APPEND text "};\n\n// Calls that register a template without an IDD_ name: file and line.\n")
string(APPEND text "inline constexpr const char* kUnnamedRegistrations[] = {\n")
foreach(call IN LISTS unnamed)
  string(APPEND text "    \"${call}\",\n")
endforeach()
string(APPEND text "    nullptr,\n};\n\n}  // namespace generated\n")

set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
