#!/usr/bin/env bash
# Makes the Windows packages from Linux: trovik-VERSION-windows-x64.zip (trovik.exe, trovik-cli.exe,
# README.txt, LICENSE.txt) and the installer trovik-VERSION-setup.exe (NSIS), in the given folder.
# The programs are cross-built with MinGW-w64 as scripts/windows-tests.sh builds them.
# Usage: scripts/windows-package.sh [output folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dest=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$dest/windows
version=$(sed -n 's/^project(Trovik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

echo "== cross-building trovik.exe and trovik-cli.exe $version"
cmake -S . -B "$out/package" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTROVIK_WITH_BENCH=OFF -DTROVIK_WITH_TESTS=OFF >/dev/null
cmake --build "$out/package" --target trovik trovik-cli
x86_64-w64-mingw32-strip "$out/package/trovik.exe" "$out/package/trovik-cli.exe"

# What the user gets, with Windows line ends in the two texts so that Notepad shows their lines.
stage=$out/package/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$out/package/trovik.exe" "$out/package/trovik-cli.exe" "$stage/"
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"

zip=$dest/trovik-$version-windows-x64.zip
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" trovik.exe trovik-cli.exe README.txt LICENSE.txt)
echo "wrote $zip"

setup=$dest/trovik-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$stage" -DICON="$root/packaging/windows/trovik.ico" \
  -DOUTFILE="$setup" packaging/windows/trovik.nsi
echo "wrote $setup"
