# Shared by run.sh and test.sh: install what a fresh Debian 12 machine lacks,
# then configure and build in build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld ccache
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libhidapi-dev libudev-dev libcurl4-openssl-dev zlib1g-dev libminizip-dev
  python3-pyftpdlib
  googletest libgtest-dev libgmock-dev
  locales xvfb xauth fonts-liberation2
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Es fehlen Pakete. Bitte als root ausführen:" >&2
      echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

ensure_german_locale() {
  # The tests check that numbers stay in the C locale under a German one.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
    fi
  fi
}

# PCH=OFF builds without the precompiled header, as cmake's defaults do, so
# that a file which does not include what it uses fails to build.
configure_and_build() {
  local gen=()
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    cmake -S "$ROOT" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" -DORNIX_PCH="${PCH:-ON}" \
      -DORNIX_DEBUG_INFO="${DEBUG_INFO:-ON}" -DORNIX_OPTIMISED_DEBUG="${OPTIMISED_DEBUG:-OFF}"
  elif ! grep -qx "ORNIX_PCH:BOOL=${PCH:-ON}" "$BUILD_DIR/CMakeCache.txt" ||
       ! grep -qx "ORNIX_OPTIMISED_DEBUG:BOOL=${OPTIMISED_DEBUG:-OFF}" "$BUILD_DIR/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DORNIX_PCH="${PCH:-ON}" -DORNIX_OPTIMISED_DEBUG="${OPTIMISED_DEBUG:-OFF}"
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
}
