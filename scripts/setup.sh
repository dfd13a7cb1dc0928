#!/usr/bin/env bash
# Installs the Debian packages Trovik needs to build and test, skipping those already present, and
# the node modules (pinned by tests/web/package-lock.json) that drive the browser in the page's test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev
  xvfb xdotool xclip imagemagick x11-utils
  fonts-dejavu-core fonts-liberation2
  g++-mingw-w64-x86-64-posix wine64 nsis zip
  desktop-file-utils appstream lintian groff mandoc man-db librsvg2-bin dpkg-dev bash-completion
  valgrind clang-format
  clang libclang-rt-14-dev
  emscripten chromium nodejs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Debian's nodejs leaves npm to a package of its own; other builds of node bring it along.
if ! command -v npm >/dev/null && ! dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q 'install ok installed'; then
  missing+=(npm)
fi

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser driver, never a browser: the test points it at Debian's chromium.
web_tests=$here/../tests/web
# A copy of the lock file inside node_modules says which lock they were installed from.
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
  echo "Installing the node modules of tests/web"
  npm ci --prefix "$web_tests" --no-audit --no-fund --silent
  cp "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"
fi
