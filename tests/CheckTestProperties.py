#!/usr/bin/env python3
"""Every test ctest runs carries the time-out and the environment that the
test registration gives it; a property list split at a ";" would leave them
out without a word. Arguments: the ctest program, the build folder and the
time-out."""
import json
import subprocess
import sys

WANTED_ENVIRONMENT = "QT_QPA_PLATFORM=offscreen"


def main():
    ctest, build, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = json.loads(listing.stdout)["tests"]
    wrong = []
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        # The shards of a whole run add GoogleTest's shard variables.
        if props.get("TIMEOUT") != timeout or WANTED_ENVIRONMENT not in props.get("ENVIRONMENT", []):
            wrong.append("%s: TIMEOUT %s, ENVIRONMENT %s" % (test["name"], props.get("TIMEOUT"), props.get("ENVIRONMENT")))
    print("%d tests, %d without their time-out or environment" % (len(tests), len(wrong)))
    for line in wrong[:20]:
        print(line)
    return 1 if wrong or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
