#!/usr/bin/env python3
"""Which of the places that turn text into numbers the walks reach.

tests/model/ConversionPlacesTest.cpp lists every function outside the readers
beside model/TypedNumber.h that turns a text into a number, with its reason.
That list is read from the spelling of the sources; what proves a place reads
its text right is a test that runs it. This script runs the field walks (the
cases that type every kind of text into every number field) in a build that
counts what runs (gcov), and tells for each listed place how often the walks
ran it. The places that read a file, a bus answer or the build's own data are
not typed into, nor are the program's own texts that no number field leads
to (NOT_BEHIND_A_FIELD, each with why); for them it runs every other test too.
A place the walks should reach and do not, or one no test reaches, is listed
at the end and the script fails.

Usage, from the project's root:
  scripts/conversion-reach.py [--build build-cov] [--shards 4] [--build-jobs 2] [--walks-only]
The build folder is configured with -DORNIX_COVERAGE=ON if it is not yet.
"""
import argparse, gzip, json, os, re, subprocess, sys

import reachbuild

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLACES_FILE = os.path.join(ROOT, "tests", "model", "ConversionPlacesTest.cpp")
WALKS = "*FieldWalk*:*BesideANamedChannel*"
# Reasons whose text is no typed text: a file, an answer on the bus, the build.
NOT_TYPED = ("file", "bus", "build")
# Places of the program's own texts that no number field leads to, so the
# walks cannot reach them; the other tests must. Each with why.
NOT_BEHIND_A_FIELD = {
    ("bus/LanConnection.cpp", "ProgramVersionNumbers"): "the program's version and the controller's answer",
    ("bus/XmlDom.cpp", "DigitValue"): "character references of a card's XML answer",
    ("model/Bcd.cpp", "DecimalTextToBcd"): "its callers read files or numbers the program formatted",
    ("model/ValueText.cpp", "ParseHexWord"): "no caller in the program: typed PIDs are read by the readers",
    ("monitoring/BusControllerSettings.cpp", "ParseThreshold"): "no caller in the program",
    ("monitoring/BusControllerSettings.cpp", "ReadDecimal"): "only ParseThreshold calls it",
    ("planning/OutputChannelText.cpp", "IntToBcdPair"): "a number the program formatted for a card's table",
    ("planning/W_KanalProgTabDlgLists.cpp", "ChannelMHz"): "sorts the channel table dialog's rows",
    ("planning/W_KanalProgTabDlgLists.cpp", "LeadingNumber"): "sorts the channel table dialog's rows",
    ("planning/W_KanalProgTabDlgLists.cpp", "W_KanalProgTabDlg::AppendFrequency"): "sorts the channel table dialog's rows",
    ("planning/W_SystemChecks.cpp", "TextToWord"): "satellite database texts of a programme picked in the planning window",
    ("platform/ui/Controls.cpp", "ColumnAlignment"): "a list header's alignment",
    ("platform/ui/Grid.cpp", "AlignmentOf"): "aligns a grid cell",
    ("platform/ui/Grid.cpp", "CompareCells"): "sorts a grid's rows",
    ("platform/ui/Grid.cpp", "Grid::CellAlignment"): "aligns a grid cell",
    ("platform/ui/Grid.cpp", "IsNumber"): "sorts and aligns a grid's cells",
    ("platform/ui/Grid.cpp", "LeadingNumber"): "sorts a grid's rows",
    ("platform/ui/Grid.cpp", "initStyleOption"): "aligns a grid cell",
    ("platform/ui/Window.cpp", "Window::GetItemInt"): "no caller in the program",
    ("satellite/ProgramLists.cpp", "LeadingNumber"): "satellite database texts",
    ("satellite/ProgramMatching.cpp", "TextInt"): "satellite database texts",
    ("shell/ChannelTableReports.cpp", "SortKey"): "sorts a printed report",
    ("shell/ListReports.cpp", "ScanNumber"): "the LCN file of a printed report",
    ("shell/ReportSupport.cpp", "LeadingNumber"): "sorts a printed report",
    ("shell/MainFrameCommands.cpp", "CMainFrame::OnSelectInterface"): "the interface menu entry's port number",
}
READERS = sorted("model/" + f for f in os.listdir(os.path.join(ROOT, "src", "model"))
                 if f.startswith("Typed") and f.endswith(".cpp"))


def places():
    """(file below src/, function, reason word) of every listed place."""
    text = open(PLACES_FILE, encoding="utf-8").read()
    table = text[text.index("const Place kPlaces[]"):text.index("};", text.index("const Place kPlaces[]"))]
    found = []
    for m in re.finditer(r'\{"([^"]+)",\s*"([^"]+)",\s*"[^"]*",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}', table):
        reason = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(3)))
        found.append((m.group(1), m.group(2), reason.split(":")[0]))
    if not found:
        sys.exit("no place found in " + PLACES_FILE)
    return found


def clear_counts(build):
    for folder, _, files in os.walk(build):
        for f in files:
            if f.endswith(".gcda"):
                os.remove(os.path.join(folder, f))


def counts(build, files):
    """{file below src/: [(demangled name, times run)]} from the counts the tests left."""
    objects = {}
    for folder, _, names in os.walk(os.path.join(build, "src")):
        for n in names:
            if n.endswith(".cpp.gcno"):
                rel = os.path.relpath(os.path.join(folder, n), os.path.join(build, "src"))
                # src/CMakeFiles/<library>.dir/<path below src>.cpp.gcno
                parts = rel.split(os.sep)
                objects["/".join(parts[2:])[:-len(".gcno")]] = os.path.join(folder, n)
    result = {}
    for f in files:
        gcno = objects.get(f)
        if not gcno:
            result[f] = None
            continue
        p = subprocess.run(["gcov", "--json-format", "--stdout", "-o", os.path.dirname(gcno), gcno],
                           cwd=build, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        functions = []
        for line in p.stdout.splitlines():
            line = line.strip()
            if not line:
                continue
            data = json.loads(gzip.decompress(line) if line[:2] == b"\x1f\x8b" else line)
            for unit in data.get("files", []):
                if unit["file"].replace(os.sep, "/").endswith("src/" + f):
                    functions += [(fn["demangled_name"], fn["execution_count"]) for fn in unit["functions"]]
        result[f] = functions
    return result


def bare_name(demangled):
    """The qualified name without return type, parameters, template arguments or
    anonymous namespaces; None for a lambda's body."""
    name = demangled.replace("(anonymous namespace)::", "").replace("[abi:cxx11]", "")
    if "{lambda" in name:
        return None
    # Keep only what stands at the top level: no template arguments, and
    # nothing from the parameter list on; the last word is the name.
    depth, top = 0, []
    for c in name:
        if c == "(" and depth == 0:
            break
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif depth == 0:
            top.append(c)
    words = "".join(top).split()
    return words[-1] if words else None


def times(functions, function):
    total, seen = 0, False
    for demangled, n in functions or []:
        name = bare_name(demangled)
        if name and (name == function or name.endswith("::" + function)):
            total, seen = total + n, True
    return total if seen else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-cov")
    ap.add_argument("--shards", type=int, default=4)
    ap.add_argument("--walks-only", action="store_true")
    ap.add_argument("--build-jobs", type=int, default=2)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    reachbuild.configure(ROOT, build, "ORNIX_COVERAGE")
    listed = places()
    subprocess.run(["cmake", "--build", build, "-j", str(a.build_jobs)], check=True, stdout=subprocess.DEVNULL)
    tests = os.path.join(build, "tests")
    shell = os.path.join(tests, "shell_tests")

    clear_counts(build)
    failed = reachbuild.run(shell, WALKS, a.shards)
    if failed:
        sys.exit("the walks failed:\n" + "\n".join(failed))
    files = sorted({f for f, _, _ in listed} | set(READERS))
    walked = counts(build, files)

    others = {}
    if not a.walks_only:
        clear_counts(build)
        exes = sorted(os.path.join(tests, e) for e in os.listdir(tests)
                      if e.endswith("_tests") and os.access(os.path.join(tests, e), os.X_OK))
        failed = []
        for exe in exes:
            failed += reachbuild.run(exe, "-" + WALKS if exe == shell else "", a.shards if exe == shell else 1)
        if failed:
            sys.exit("the other tests failed:\n" + "\n".join(failed))
        others = counts(build, files)

    unreached, aside = [], []
    print("%-52s %-44s %-9s %10s %10s" % ("file", "function", "reason", "walks", "others"))
    for f, function, reason in listed:
        w = times(walked.get(f), function)
        o = times(others.get(f), function) if others else None
        print("%-52s %-44s %-9s %10s %10s" % (f, function, reason, "-" if w is None else w,
                                              "-" if o is None else o))
        if w is None and o is None:
            unreached.append("%s %s: no counts (not built into the tests?)" % (f, function))
        elif reason in NOT_TYPED:
            if not w and not o and not a.walks_only:
                unreached.append("%s %s: reached by no test" % (f, function))
        elif not w and (f, function) in NOT_BEHIND_A_FIELD:
            aside.append("%s %s: %s" % (f, function, NOT_BEHIND_A_FIELD[(f, function)]))
            if not o and not a.walks_only:
                unreached.append("%s %s: reached by no test" % (f, function))
        elif not w:
            unreached.append("%s %s: not reached by the walks" % (f, function))
    print("\nthe readers, as the walks ran them:")
    for f in READERS:
        for demangled, n in walked.get(f) or []:
            print("  %8d  %s" % (n, demangled))
    if aside:
        print("\nbehind no number field, so left to the other tests:\n  " + "\n  ".join(aside))
    if unreached:
        print("\nunreached:\n  " + "\n  ".join(unreached))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
