#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; then builds
# the whole tree once more with clang and the sanitizers and runs every test
# but the walks there (scripts/sanitized-tests.sh runs the walks so too).
# The tests need no debug information; leaving it out halves the link times.
export DEBUG_INFO="${DEBUG_INFO:-OFF}"
# Without the precompiled header, as a build configured by hand: a file that
# builds only through it fails here. ccache keeps later runs quick; paths below
# the checkout count relative to it, so clones in other folders share entries.
export PCH="${PCH:-OFF}"
# The walks open thousands of dialogs: at -O1 (assertions still on) the suite
# sums about an eighth less time, for about a tenth more compiling.
export OPTIMISED_DEBUG="${OPTIMISED_DEBUG:-ON}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
ensure_german_locale

configure_and_build

export QT_QPA_PLATFORM=offscreen
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)")

# The walks take too long sanitized for every run.
bash "$ROOT/scripts/sanitized-tests.sh" -LE walk
