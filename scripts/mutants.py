#!/usr/bin/env python3
"""The shared fault tool (../shared/tools/mutants.py) with this project's own faults added.

The shared rules change operators and numbers. A fault this project is prone to
as well is a field of the wrong half of a pair: channel B's field written where
channel A's belongs and the other way round (kOutputFrequencyB for
kOutputFrequency), and a follower taken for its leader. These rules swap such a
name for its sibling; where the sibling does not exist the fault does not build
and is skipped, as the shared tool does with every fault.

Each fault is named with what it changes ("1200 -> 1201"), so that a line with
several numbers says which one was tried.

Usage, from the project's root, with the shared tool's options:
  scripts/mutants.py --build build --per-file 4 src/planning/UnitReadProgram.cpp
  scripts/mutants.py --project-rules-only --list src/bus/CardPayload.cpp
"""
import os
import re
import sys
import types

TOOL = os.environ.get("MUTANTS_TOOL",
                      os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "tools",
                                   "mutants.py"))
if not os.path.exists(TOOL):
    TOOL = "/work/shared/tools/mutants.py"
# Loaded as a module of its own, so that its main() finds the candidates
# function this script puts in its place.
tool = types.ModuleType("shared_mutants")
tool.__file__ = TOOL
with open(TOOL, encoding="utf-8") as source:
    exec(compile(source.read(), TOOL, "exec"), tool.__dict__)

# (name, pattern, replacement of the whole match given the match)
PROJECT_RULES = [
    # A record field of channel B taken for channel A's: kNameB -> kName.
    ("channel B field to A", re.compile(r"\b(k[A-Z]\w*?[a-z0-9])B\b"), lambda m: m.group(1)),
    # Channel A's field taken for B's, where a B sibling exists: kName -> kNameB.
    ("channel A field to B", re.compile(r"(?<=::)(k[A-Z]\w*[a-z0-9])\b"), lambda m: m.group(1) + "B"),
    # A follower taken for its leader and the other way round.
    ("leader to follower", re.compile(r"\bleader\b"), lambda m: "follower"),
    ("follower to leader", re.compile(r"\bfollower\b"), lambda m: "leader"),
]



def known_names(root="src"):
    """The k-names declared anywhere under src/: a swap is tried only where its sibling exists."""
    names = set()
    for folder, _, files in os.walk(root):
        for f in files:
            if f.endswith((".h", ".cpp")):
                text = open(os.path.join(folder, f), encoding="utf-8", errors="replace").read()
                names.update(re.findall(r"\bk[A-Z]\w*", text))
    return names


KNOWN = known_names()
PROJECT_ONLY = "--project-rules-only" in sys.argv
if PROJECT_ONLY:
    sys.argv.remove("--project-rules-only")

shared_candidates = tool.candidates


def candidates(path):
    lines, found = shared_candidates(path)
    if PROJECT_ONLY:
        found = []
    for no, line in enumerate(lines):
        if tool.SKIP_LINE.search(line):
            continue
        code = tool.strip_literals(line)
        for name, pattern, replace in PROJECT_RULES:
            for m in pattern.finditer(code):
                s, e = m.span()
                new = replace(m)
                if new.startswith("k") and new not in KNOWN:
                    continue
                found.append((no, s, e, line[s:e], new, name))
    # Say what each fault changes.
    return lines, [(no, s, e, old, new, f"{name} ({old} -> {new})") for no, s, e, old, new, name in found]


tool.candidates = candidates

# A test executable the fault's rebuild did not relink runs the same code as
# before, so it cannot fail on the fault: only the relinked ones run again. The
# first run (the unchanged tree) runs them all. An executable relinked because
# the previous fault's file was put back runs too, which costs time, not truth.
shared_run_tests = tool.run_tests
last_seen = {}


def run_tests(exes, walks, jobs):
    stamps = {e: os.stat(e).st_mtime_ns for e in exes}
    changed = [e for e in exes if last_seen.get(e) != stamps[e]]
    last_seen.update(stamps)
    return shared_run_tests(changed, walks, jobs) if changed else []


tool.run_tests = run_tests

# Without --walks the shell's walks stay out as ctest leaves them out: by the
# one list of them (tests/shell/walk-cases.txt), not by the shared tool's
# pattern, which keeps the page and state walks in and makes each fault's run
# take hours on a busy machine. The rest is the shared tool's run of one
# executable.
WALK_CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "shell", "walk-cases.txt")


def walk_filter():
    with open(WALK_CASES, encoding="utf-8") as f:
        return "".join(l.strip() for l in f if l.strip() and not l.startswith("#"))


def run_one(exe, walks, shard=None):
    args = [exe, "--gtest_fail_fast", "--gtest_brief=1"]
    if not walks and os.path.basename(exe) == "shell_tests":
        args.append("--gtest_filter=-" + walk_filter())
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if shard:
        env.update(GTEST_TOTAL_SHARDS=str(shard[1]), GTEST_SHARD_INDEX=str(shard[0]))
    p = tool.subprocess.Popen(args, cwd=os.path.dirname(exe), env=env, stdout=tool.subprocess.PIPE,
                              stderr=tool.subprocess.STDOUT, text=True, errors="replace")
    tool.RUNNING.add(p)
    try:
        out, _ = p.communicate(timeout=3600)
    finally:
        tool.RUNNING.discard(p)
    failed = [l.split("] ", 1)[1].split(" (")[0] for l in out.splitlines() if l.startswith("[  FAILED  ]")]
    return failed or ([] if p.returncode == 0 else ["(%s exit %d)" % (os.path.basename(exe), p.returncode)])


tool.run_one = run_one

if __name__ == "__main__":
    tool.main()
