# Sourced by the scripts: installs the Debian packages a task needs, only
# those that are missing, as root or through sudo. Each script names the
# lists it needs, so that building the Debian package, say, brings in
# neither the Windows tools nor the test tools.

# Building the programs (the window, morvane-cli, the man pages).
MORVANE_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config gzip
  libcli11-dev qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  # The window reads the font configuration itself, early.
  libfontconfig-dev
)

# Building and running the tests and the checks of what gets installed: the
# desktop entry, the metainfo, the man pages, folder defaults, the shells'
# completions, dates in real locales, the window on a virtual screen.
MORVANE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # scripts/start-time watches for the window with XCB.
  libxcb1-dev
  fonts-dejavu-core locales
  desktop-file-utils appstream mandoc groff xdg-utils file zsh fish
  xvfb xauth
  # Output tests: a folder's default ACL (setfacl), an append-only folder
  # (chattr, mkfs.ext4 for an ext4 image where the folder's file system has
  # no such attribute).
  acl e2fsprogs
  # samples-build compiles the samples' classes with both compilers.
  clang git
  # check's output read by its clients: the SARIF schema, Vim, Emacs.
  python3-jsonschema vim emacs-nox
  # The highlighting definitions tested with their engines; the TextMate
  # engine runs on Node.js (its modules: morvane_install_npm below).
  libkf5syntaxhighlighting-tools nodejs
)

# Making and checking the Debian package.
MORVANE_DEB_PACKAGES=(
  dpkg-dev file lintian
)

# The Windows build: the mingw-w64 cross compiler, GoogleTest's sources to
# build for it, wine to run the tests, unzip to try the download, the tools that
# drive the windows on a virtual X screen; wixl and msitools for the
# installer, and faketime to make it the same each time.
MORVANE_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix googletest wine64 unzip xdotool x11-utils
  # The 32-bit edition, built but not run (wine64 runs 64-bit programs only).
  g++-mingw-w64-i686-posix
  wixl msitools faketime
  # msi-test waits with pgrep for the window's process to end.
  procps
)

# morvane_install_missing PACKAGE...: installs those of the named packages
# that are missing.
morvane_install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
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

# The npm modules the tests use, pinned by their lockfiles: each folder named
# here gets "npm ci" unless its node_modules already holds that very lockfile.
MORVANE_NPM_FOLDERS=(
  tests/package/vscode
)

# morvane_install_npm: installs the npm modules of MORVANE_NPM_FOLDERS that
# are missing or out of date. Debian's nodejs comes without npm, which is a
# package of its own there.
morvane_install_npm() {
  command -v npm >/dev/null || morvane_install_missing npm || return 1
  local root folder
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  for folder in "${MORVANE_NPM_FOLDERS[@]/#/$root/}"; do
    cmp -s "$folder/package-lock.json" "$folder/node_modules/.morvane-lock" && continue
    echo "Installing the npm modules of $folder"
    (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null) &&
      cp "$folder/package-lock.json" "$folder/node_modules/.morvane-lock" || return 1
  done
}
