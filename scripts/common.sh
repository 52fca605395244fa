# Shared by run.sh and test.sh: install what a fresh Debian 12 machine lacks,
# then configure and build in build/ (BUILD_DIR; the compiler of a new folder
# is CXX's).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld ccache
  clang libclang-rt-dev llvm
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
# that a file which does not include what it uses fails to build. SANITIZE=ON
# builds with the sanitizers, WERROR=ON turns every warning into an error.
# JOBS compile at once (default: every core).
configure_and_build() {
  local opts=(-DORNIX_PCH="${PCH:-ON}" -DORNIX_OPTIMISED_DEBUG="${OPTIMISED_DEBUG:-OFF}"
              -DORNIX_SANITIZE="${SANITIZE:-OFF}" -DORNIX_WERROR="${WERROR:-OFF}")
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    cmake -S "$ROOT" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" \
      -DORNIX_DEBUG_INFO="${DEBUG_INFO:-ON}" "${opts[@]}"
  else
    local o
    for o in "${opts[@]}"; do
      o="${o#-D}"
      if ! grep -qx "${o%%=*}:BOOL=${o#*=}" "$BUILD_DIR/CMakeCache.txt"; then
        cmake -S "$ROOT" -B "$BUILD_DIR" "${opts[@]}"
        break
      fi
    done
  fi
  cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" "$@"
}
