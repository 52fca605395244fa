#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current
# directory (the program directory), passing all arguments through.
HERE="$(pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
configure_and_build --target ornix_pc

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "Keine grafische Anzeige gefunden. Ohne Bildschirm so starten:" >&2
  echo "  xvfb-run -a scripts/run.sh $*" >&2
  exit 1
fi

cd "$HERE"
exec "$BUILD_DIR/src/ornix_pc" "$@"
