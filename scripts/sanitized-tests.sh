#!/usr/bin/env bash
# Builds the whole tree with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (array bounds included) in build-asan/ and runs
# the tests there; the first out-of-bounds access, use after free or undefined
# operation ends its test with the report. Arguments go to ctest: without
# any, every test runs, the walks included (two to three times their usual
# time); "-LE walk" leaves the walks out, as scripts/test.sh does.
#   scripts/sanitized-tests.sh [ctest arguments]
export DEBUG_INFO="${DEBUG_INFO:-OFF}"
export PCH=OFF
export OPTIMISED_DEBUG="${OPTIMISED_DEBUG:-ON}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# clang also checks what gcc lets pass (a structured binding named in a lambda).
BUILD_DIR="$ROOT/build-asan" CXX=clang++ SANITIZE=ON WERROR=ON configure_and_build

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$ROOT/build-asan"
ctest --output-on-failure --parallel "$(nproc)" "$@"
