#!/usr/bin/env bash
# Measures the optimised program against yardsticks and prints the ratios:
#   start-up: time until the main window is shown and the resident memory
#             then, against a bare Qt 6 window (median of interleaved runs),
#             first on a display server as a user starts the program (the
#             session's display, else a virtual one, Xvfb), then on Qt's
#             offscreen platform, which draws nowhere and so leaves mostly the
#             programs' own work;
#   project files: save + load of a large project against a copy of the same
#             bytes with the same durability (write, flush to disk, rename).
# Usage: scripts/bench.sh [runs]   (default 14 start-up runs of each)
# A benchmark, not a test: the figures depend on the machine.
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT_DIR/build-release}"
export BUILD_TYPE="${BUILD_TYPE:-Release}"
source "$ROOT_DIR/scripts/common.sh"

RUNS="${1:-14}"
install_packages
configure_and_build --target ornix_pc bare-qt-window project-file-bench

WORK="$(mktemp -d)"
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# One start: prints "<milliseconds> <resident kB>" at the moment the program
# reports its shown window. Each start runs in an empty program directory.
# The clock starts in the started shell right before it executes the program,
# so that forking the shell, which costs as much as a small window, counts for
# neither side of the ratio.
measure_start() {
  local dir="$WORK/run" start end line pid rss
  rm -rf "$dir" && mkdir -p "$dir"
  coproc PROBE { cd "$dir" && echo "$EPOCHREALTIME" && ORNIX_STARTUP_PROBE=1 exec "$@" 2>/dev/null; }
  pid=$PROBE_PID
  read -r -t 30 start <&"${PROBE[0]}" || start=""
  read -r -t 30 line <&"${PROBE[0]}" || line=""
  end=$EPOCHREALTIME
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$line" != "shown" ]; then
    echo "Das Programm meldete kein Fenster: $*" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" -v r="$rss" 'BEGIN { printf "%.1f %d\n", (e - s) * 1000, r }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The start-up figures on the Qt platform $1, described as $2.
startup_figures() {
  local platform="$1" where="$2"
  : >"$WORK/bare" && : >"$WORK/text" && : >"$WORK/prog"
  for ((i = 0; i < RUNS; i++)); do
    QT_QPA_PLATFORM="$platform" measure_start "$BUILD_DIR/tests/bare-qt-window" >>"$WORK/bare"
    QT_QPA_PLATFORM="$platform" measure_start "$BUILD_DIR/tests/bare-qt-window" --text >>"$WORK/text"
    QT_QPA_PLATFORM="$platform" measure_start "$BUILD_DIR/src/ornix_pc" >>"$WORK/prog"
  done
  local bare_ms text_ms prog_ms bare_kb prog_kb
  bare_ms=$(cut -d' ' -f1 "$WORK/bare" | median)
  text_ms=$(cut -d' ' -f1 "$WORK/text" | median)
  prog_ms=$(cut -d' ' -f1 "$WORK/prog" | median)
  bare_kb=$(cut -d' ' -f2 "$WORK/bare" | median)
  prog_kb=$(cut -d' ' -f2 "$WORK/prog" | median)
  echo "Start-up to the shown main window, $where (median of $RUNS interleaved runs):"
  awk -v b="$bare_ms" -v p="$prog_ms" 'BEGIN { printf "  bare Qt window %.1f ms, ornix_pc %.1f ms, ratio %.2f\n", b, p, p / b }'
  awk -v t="$text_ms" -v p="$prog_ms" 'BEGIN { printf "  (a Qt window with a menu and a label, fonts loaded: %.1f ms, ratio %.2f)\n", t, p / t }'
  echo "Resident memory at that moment:"
  awk -v b="$bare_kb" -v p="$prog_kb" 'BEGIN { printf "  bare Qt window %.1f MB, ornix_pc %.1f MB, ratio %.2f\n", b / 1024, p / 1024, p / b }'
}

# A display server: the session's, else a virtual one on a free display.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
  XVFB_PID=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] && export DISPLAY=":$(head -n 1 "$WORK/display")"
fi
if [ -n "${DISPLAY:-}" ]; then
  startup_figures xcb "on the display server $DISPLAY"
else
  echo "Kein Anzeigeserver (DISPLAY) und kein Xvfb: der Start wird nur ohne Anzeige gemessen." >&2
fi
startup_figures offscreen "offscreen"
echo "Save and load of a large project:"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests/project-file-bench" "$WORK" | sed 's/^/  /'
