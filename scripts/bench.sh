#!/usr/bin/env bash
# Measures the optimised program against yardsticks and prints the ratios:
#   start-up: time until the main window is shown and the resident memory
#             then, against a bare Qt 6 window (median of interleaved runs);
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

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# One start: prints "<milliseconds> <resident kB>" at the moment the program
# reports its shown window. Each start runs in an empty program directory.
measure_start() {
  local dir="$WORK/run" start end line pid rss
  rm -rf "$dir" && mkdir -p "$dir"
  start=$EPOCHREALTIME
  coproc PROBE { cd "$dir" && ORNIX_STARTUP_PROBE=1 exec "$@" 2>/dev/null; }
  pid=$PROBE_PID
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

: >"$WORK/bare" && : >"$WORK/text" && : >"$WORK/prog"
for ((i = 0; i < RUNS; i++)); do
  measure_start "$BUILD_DIR/tests/bare-qt-window" >>"$WORK/bare"
  measure_start "$BUILD_DIR/tests/bare-qt-window" --text >>"$WORK/text"
  measure_start "$BUILD_DIR/src/ornix_pc" >>"$WORK/prog"
done

bare_ms=$(cut -d' ' -f1 "$WORK/bare" | median)
text_ms=$(cut -d' ' -f1 "$WORK/text" | median)
prog_ms=$(cut -d' ' -f1 "$WORK/prog" | median)
bare_kb=$(cut -d' ' -f2 "$WORK/bare" | median)
prog_kb=$(cut -d' ' -f2 "$WORK/prog" | median)

echo "Start-up to the shown main window (median of $RUNS interleaved runs, $QT_QPA_PLATFORM):"
awk -v b="$bare_ms" -v p="$prog_ms" 'BEGIN { printf "  bare Qt window %.1f ms, ornix_pc %.1f ms, ratio %.2f\n", b, p, p / b }'
awk -v t="$text_ms" -v p="$prog_ms" 'BEGIN { printf "  (a Qt window with a menu and a label, fonts loaded: %.1f ms, ratio %.2f)\n", t, p / t }'
echo "Resident memory at that moment:"
awk -v b="$bare_kb" -v p="$prog_kb" 'BEGIN { printf "  bare Qt window %.1f MB, ornix_pc %.1f MB, ratio %.2f\n", b / 1024, p / 1024, p / b }'
echo "Save and load of a large project:"
"$BUILD_DIR/tests/project-file-bench" "$WORK" | sed 's/^/  /'
