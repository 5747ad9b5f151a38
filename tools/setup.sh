# Shared by run.sh, test.sh and tools/sanitize.sh: installs the Debian packages that are
# missing, then configures and builds. Sourced, not run.
#
# PEBBLENOOK_BUILD_DIR   build folder, relative to the source tree (default build)
# PEBBLENOOK_BUILD_TYPE  CMake build type (default RelWithDebInfo), e.g. Release or Debug
# PEBBLENOOK_JOBS        build jobs (default all cores)

PEBBLENOOK_PACKAGES=(
  qt6-base-dev qt6-webengine-dev libqt6sql6-sqlite qt6-image-formats-plugins
  qtkeychain-qt6-dev tango-icon-theme cmake ninja-build g++ xvfb xauth
  sqlite3 openbox x11-utils x11-xkb-utils xdotool fonts-dejavu-core libpsl-dev publicsuffix libcurl4-openssl-dev
  dbus-daemon libsqlite3-dev libxcb1-dev
)

pn_install_missing() {
  local missing=() pkg
  for pkg in "${PEBBLENOOK_PACKAGES[@]}"; do
    # "dpkg -s" also succeeds for a removed package whose configuration files remain.
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" = installed ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages need root: run this script as root, or install sudo." >&2
      return 1
    fi
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# PEBBLENOOK_WERROR=1 in the environment makes every compiler warning an error (the CI run
# sets it); without it the build only warns.
# Further arguments go to CMake's configure step (tools/sanitize.sh passes its flags so).
# ccache, when installed, compiles.
pn_build() {
  local root werror=OFF dir options=()
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  dir="$(pn_build_dir)"
  case "${PEBBLENOOK_WERROR:-}" in ""|0|OFF|off|no) ;; *) werror=ON ;; esac
  [ -n "${PEBBLENOOK_BUILD_TYPE:-}" ] && options+=(-DCMAKE_BUILD_TYPE="$PEBBLENOOK_BUILD_TYPE")
  command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$dir" -G Ninja -DPEBBLENOOK_WERROR="$werror" "${options[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"${PEBBLENOOK_JOBS:-$(nproc)}"
}

# The absolute path of the build folder.
pn_build_dir() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  case "${PEBBLENOOK_BUILD_DIR:-build}" in
    /*) echo "$PEBBLENOOK_BUILD_DIR" ;;
    *) echo "$root/${PEBBLENOOK_BUILD_DIR:-build}" ;;
  esac
}

# Chromium (inside Qt WebEngine) refuses to start as root unless its sandbox is off.
# We turn it off only when running as root.
pn_webengine_env() {
  if [ "$(id -u)" -eq 0 ]; then
    echo "Running as root: turning off the Chromium sandbox (QTWEBENGINE_DISABLE_SANDBOX=1)."
    export QTWEBENGINE_DISABLE_SANDBOX=1
  fi
}
