#!/usr/bin/env bash
# Installs the Debian packages Trovik needs to build and test, skipping those already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev libgl-dev libxcb1-dev
  xvfb xdotool xclip imagemagick x11-utils
  fonts-dejavu-core fonts-liberation2
  g++-mingw-w64-x86-64-posix wine64 nsis zip
  desktop-file-utils appstream lintian groff mandoc man-db librsvg2-bin dpkg-dev bash-completion
  valgrind clang-format
  clang libclang-rt-14-dev
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
