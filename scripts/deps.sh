# Sourced by scripts/run, scripts/test and scripts/package: installs the
# Debian packages the build and the checks need, only those that are
# missing, as root or through sudo.

MORVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  # The window reads the font configuration itself, early; scripts/start-time
  # watches for its window with XCB.
  libfontconfig-dev libxcb1-dev
  fonts-dejavu-core locales
  # The checks of what gets installed: the desktop entry, the metainfo, the
  # man pages, folder defaults, the shells' completions, the package.
  desktop-file-utils appstream mandoc groff xdg-utils file gzip zsh fish
  dpkg-dev fakeroot lintian xvfb xauth
)

# The Windows build: the mingw-w64 cross compiler, GoogleTest's sources to
# build for it, wine to run the tests, zip for the download, the tools that
# drive the windows on a virtual X screen; wixl and msitools for the
# installer, and faketime to make it the same each time.
MORVANE_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix googletest wine64 zip unzip xdotool x11-utils
  wixl msitools faketime
)

morvane_install_missing() {
  local missing=() pkg
  for pkg in "${MORVANE_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
}
