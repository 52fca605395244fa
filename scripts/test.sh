#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
# The tests need no debug information; leaving it out halves the link times.
export DEBUG_INFO="${DEBUG_INFO:-OFF}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
ensure_german_locale
configure_and_build

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
