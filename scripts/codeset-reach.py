#!/usr/bin/env python3
"""Which members of each card-type set, and which channels of each per-channel
path, the tests reach.

A rule that decides by a set (a named CodeSet of src/model/typerules/) treats
its members apart from the codes outside it; a test that asks about one member
only proves nothing of the others. This script builds the tests in a folder
configured with -DORNIX_CODESET_REACH=ON, where CodeSet::Has notes at run time
which set (by address) was asked about which code and how it answered, and the
per-channel paths (ORNIX_REACH_CHANNEL at their entry, model/Reach.h) note the
channel they ran for. It runs every test executable (the shell's without the
walks, unless --walks), maps the sets' addresses to their names with nm, and
prints for every named set the members the tests asked about and got true,
those never asked, the sets reached for one member only and those never
reached; then the channels each path ran for.

Usage, from the project's root:
  scripts/codeset-reach.py [--build build-reach] [--build-jobs 2] [--shards 4] [--walks] [--only SUBSTRING]
The build folder is configured with -DORNIX_CODESET_REACH=ON if it is not yet.
"""
import argparse, bisect, collections, os, re, subprocess, sys, tempfile

import reachbuild

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RULES = os.path.join(ROOT, "src", "model", "typerules")
WALKS_FILE = os.path.join(ROOT, "tests", "shell", "walk-cases.txt")
SET_SIZE = 32  # four 64-bit words
COPIES = {}  # an element of an array of sets -> the named set it copies


def codes_of(init, named):
    """The codes of a CodeSet initialiser ("74, 76, {109, 111}"); a name in it
    stands for an int constant of the rules (not supported: exits)."""
    text = re.sub(r"//[^\n]*", "", init).replace("{", "(").replace("}", ")")
    try:
        items = eval("(" + text + ",)", {"__builtins__": {}}, dict(named))
    except Exception as e:  # noqa: BLE001 - a message for the developer
        sys.exit("cannot read the set %r: %s" % (init, e))
    codes = set()
    for item in items:
        lo, hi = (item, item) if isinstance(item, int) else item
        codes.update(c for c in range(lo, hi + 1) if 0 <= c < 256)
    return codes


def named_sets():
    """{qualified name: codes} of every named set in the rule headers; an array
    of sets gives one entry per element, "name[i]"."""
    sets, ints = {}, {}
    for f in sorted(os.listdir(RULES)):
        if not f.endswith(".h"):
            continue
        text = open(os.path.join(RULES, f), encoding="utf-8").read()
        scope, pos = [], 0
        token = re.compile(r"^namespace ([\w:]+) \{|^\}\s*// namespace|"
                           r"^inline constexpr (?:int|uint8_t) (\w+)\s*=\s*(\w+);|"
                           r"^inline constexpr CodeSet (\w+)(\[\])?(?:\s*=\s*)?\{", re.M)
        while True:
            m = token.search(text, pos)
            if not m:
                break
            pos = m.end()
            if m.group(1):
                scope.append(m.group(1))
            elif m.group(0).startswith("}"):
                scope.pop()
            elif m.group(2):
                try:
                    ints[m.group(2)] = int(m.group(3), 0)
                except ValueError:
                    pass
            else:
                depth, end = 1, pos
                while depth:
                    depth += {"{": 1, "}": -1}.get(text[end], 0)
                    end += 1
                init = text[pos:end - 1]
                pos = end
                name = "::".join(scope + [m.group(4)])
                if m.group(5):
                    for i, element in enumerate(top_level(init)):
                        if element.startswith("{"):
                            sets["%s[%d]" % (name, i)] = codes_of(element[1:-1], ints)
                        else:
                            # A copy of a named set is that set.
                            COPIES["%s[%d]" % (name, i)] = resolve(element, scope, sets)
                else:
                    sets[name] = codes_of(init, ints)
        if scope:
            sys.exit("%s: namespaces not closed as expected: %s" % (f, scope))
    return sets


def top_level(init):
    """The elements of an initialiser list, split at its top-level commas."""
    elements, depth, current = [], 0, ""
    for c in init:
        if c == "," and depth == 0:
            elements.append(current.strip())
            current = ""
            continue
        depth += {"{": 1, "}": -1}.get(c, 0)
        current += c
    return [e for e in elements + [current.strip()] if e]


def resolve(element, scope, sets):
    for i in range(len(scope), -1, -1):
        name = "::".join(scope[:i] + [element])
        if name in sets:
            return name
    sys.exit("cannot find the set " + element)


def channel_paths():
    """The names of the per-channel paths that note their channel, from the sources."""
    found = set()
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for f in files:
            if f.endswith((".cpp", ".h")):
                found.update(re.findall(r'ORNIX_REACH_CHANNEL\("([^"]+)"', open(os.path.join(folder, f),
                                                                               encoding="utf-8").read()))
    return found


def walks():
    return ":".join(l.strip() for l in open(WALKS_FILE) if l.strip() and not l.startswith("#"))


def symbols(exe):
    """Sorted [(offset, size, name)] of the executable's data objects."""
    out = subprocess.run(["nm", "-C", "-S", "--defined-only", exe], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[2] in "rRdDbBVu":
            found.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    return sorted(found)


def set_name(offset, table, starts, sets):
    """The name of the set at offset: a named set, an element of an array of
    sets ("name[i]"), or "<object>+offset" for a set inside another object."""
    i = bisect.bisect_right(starts, offset) - 1
    if i < 0:
        return None
    start, size, name = table[i]
    if not start <= offset < start + size:
        return None
    if offset == start and size == SET_SIZE and name + "[0]" not in sets:
        return name
    if size % SET_SIZE == 0 and (offset - start) % SET_SIZE == 0:
        return "%s[%d]" % (name, (offset - start) // SET_SIZE)
    return "%s+%d" % (name, offset - start)


def ranges(codes):
    """"74, 76, 109-111" of a set of codes."""
    out, run_ = [], []
    for c in sorted(codes):
        if run_ and c == run_[-1] + 1:
            run_.append(c)
        else:
            if run_:
                out.append(str(run_[0]) if len(run_) == 1 else "%d-%d" % (run_[0], run_[-1]))
            run_ = [c]
    if run_:
        out.append(str(run_[0]) if len(run_) == 1 else "%d-%d" % (run_[0], run_[-1]))
    return ", ".join(out) or "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-reach")
    ap.add_argument("--build-jobs", type=int, default=2)
    ap.add_argument("--shards", type=int, default=4, help="shards of the shell's tests run at once")
    ap.add_argument("--walks", action="store_true", help="run the shell's walks too (long)")
    ap.add_argument("--only", default="", help="run only the test executables whose name holds this")
    ap.add_argument("--notes", help="read the notes left in this folder instead of building and running")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    tests = os.path.join(build, "tests")
    sets = named_sets()

    if a.notes:
        folder = a.notes
    else:
        reachbuild.configure(ROOT, build, "ORNIX_CODESET_REACH")
        exes = [e for e in sorted(os.listdir(tests)) if e.endswith("_tests")] if os.path.isdir(tests) else []
        targets = [e for e in exes if a.only in e] or ["all"]
        subprocess.run(["cmake", "--build", build, "-j", str(a.build_jobs), "--target"] + targets, check=True,
                       stdout=subprocess.DEVNULL)
        exes = [e for e in sorted(os.listdir(tests)) if e.endswith("_tests") and a.only in e
                and os.access(os.path.join(tests, e), os.X_OK)]
        folder = tempfile.mkdtemp(prefix="codeset-reach-")
        failed = []
        for e in exes:
            shell = e == "shell_tests"
            flt = "" if (not shell or a.walks) else "-" + walks()
            notes = os.path.join(folder, e)
            failed += reachbuild.run(os.path.join(tests, e), flt, a.shards if shell else 1,
                                     lambda index, notes=notes: {"ORNIX_REACH_FILE": "%s.%d" % (notes, index)})
        if failed:
            print("failed (their notes count all the same):\n" + "\n".join(failed), file=sys.stderr)
        print("notes in " + folder)

    # asked[name][code] = [times true, times false]; channels[path][channel] = times
    asked = collections.defaultdict(lambda: collections.defaultdict(lambda: [0, 0]))
    channels = collections.defaultdict(collections.Counter)
    codes_in = {}
    by_exe = collections.defaultdict(list)
    for f in os.listdir(folder):
        by_exe[f.rsplit(".", 1)[0]].append(os.path.join(folder, f))
    for exe, files in sorted(by_exe.items()):
        table = symbols(os.path.join(tests, exe))
        starts = [t[0] for t in table]
        def name_of(offset):
            # A set outside the executable's data is a test's own, on the stack.
            name = set_name(int(offset, 16), table, starts, sets) or "(a set of a test's own, on the stack)"
            return name
        for path in files:
            for line in open(path):
                kind, rest = line.split(" ", 1)
                if kind == "set":
                    offset, code, has, times = rest.split()
                    asked[name_of(offset)][int(code)][0 if has == "1" else 1] += int(times)
                elif kind == "words":
                    offset, *words = rest.split()
                    codes_in[name_of(offset)] = {c for c in range(256) if int(words[c // 64], 16) >> (c % 64) & 1}
                elif kind == "channel":
                    path_, channel, times = rest.rsplit(" ", 2)
                    channels[path_][int(channel)] += int(times)

    # A set copied into a table (a rule row, an array of meanings) is the named
    # set it copies: the named one of the same codes in the table's namespace.
    unnamed = {}
    for name in [n for n in asked if n in COPIES]:
        for code, (t, f) in asked.pop(name).items():
            asked[COPIES[name]][code][0] += t
            asked[COPIES[name]][code][1] += f
    for name in [n for n in asked if n not in sets]:
        scope = name.split("+")[0].split("[")[0].rsplit("::", 1)[0]
        same = [n for n, codes in sets.items() if codes == codes_in.get(name) and n.startswith(scope + "::")
                and "[" not in n]
        times = sum(t + f for t, f in asked[name].values())
        if len(same) == 1:
            for code, (t, f) in asked.pop(name).items():
                asked[same[0]][code][0] += t
                asked[same[0]][code][1] += f
            unnamed[name] = (times, "the copy of " + same[0])
        else:
            got = {c for c, (t, _) in asked[name].items() if t}
            unnamed[name] = (times, ("one of " + ", ".join(same) + "; " if same else "") + "asked: %s / never: %s" % (
                ranges(got), ranges(codes_in.get(name, set()) - got)))

    one, never, partly = [], [], []
    print("\n%-58s %7s  %s" % ("set", "members", "members asked (true) / never asked"))
    for name in sorted(sets):
        members = sets[name]
        got = {c for c, (t, _) in asked.get(name, {}).items() if t}
        print("%-58s %7d  asked: %s / never: %s" % (name, len(members), ranges(got), ranges(members - got)))
        if name not in asked:
            never.append(name)
        elif len(got) <= 1 < len(members):
            one.append("%s (%s of %s)" % (name, ranges(got), ranges(members)))
        elif got != members:
            partly.append(name)
    print("\nsets reached for one member only (or asked only about codes outside):\n  " + "\n  ".join(one or ["-"]))
    print("\nsets never reached:\n  " + "\n  ".join(never or ["-"]))
    print("\n%d of %d sets asked about every member" % (len(sets) - len(one) - len(never) - len(partly), len(sets)))
    if unnamed:
        print("\nsets without a name of their own (copies in tables, tables of their own), times asked:")
        for name, (times, what) in sorted(unnamed.items(), key=lambda i: -i[1][0]):
            print("  %8d  %s: %s" % (times, name, what))
    print("\nper-channel paths, the channels they ran for (times):")
    for path_ in sorted(set(channels) | channel_paths()):
        runs = channels.get(path_, {})
        note = "   <- never run" if not runs else "   <- one channel only" if len(runs) == 1 else ""
        print("  %-40s %s%s" % (path_, ", ".join("%d: %d" % (c, runs[c]) for c in sorted(runs)) or "-", note))
    return 0


if __name__ == "__main__":
    sys.exit(main())
