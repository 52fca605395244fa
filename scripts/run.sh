#!/usr/bin/env bash
# Installs what is missing, builds the optimised program, and starts it in the
# current directory (the program directory), passing all arguments through.
# The optimised build has its own folder (build-release/); the tests keep build/.
HERE="$(pwd)"
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT_DIR/build-release}"
export BUILD_TYPE="${BUILD_TYPE:-Release}"
source "$ROOT_DIR/scripts/common.sh"

install_packages
ensure_german_locale
configure_and_build --target ornix_pc

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "Keine grafische Anzeige gefunden. Ohne Bildschirm so starten:" >&2
  echo "  xvfb-run -a scripts/run.sh $*" >&2
  exit 1
fi

cd "$HERE"
exec "$BUILD_DIR/src/ornix_pc" "$@"
