#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
ensure_german_locale
configure_and_build

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
