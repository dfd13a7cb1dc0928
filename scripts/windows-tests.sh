#!/usr/bin/env bash
# Cross-builds the file layer, the format library, the conversion run, the volume library,
# trovik-cli.exe, the window trovik.exe (on the UI layer's Win32 backend) and their tests for
# Windows with MinGW-w64, and runs the tests under Wine in a throw-away prefix, the window's end to
# end on an Xvfb of its own; fails when any of them fails.
# Usage: scripts/windows-tests.sh [build folder, default build/windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(mkdir -p "${1:-build/windows}" && cd "${1:-build/windows}" && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
status=0

wine=$(command -v wine64 || true)
if [[ -z $wine && -x /usr/lib/wine/wine64 ]]; then wine=/usr/lib/wine/wine64; fi  # Debian keeps it off PATH
if [[ -z $wine ]]; then
  echo "windows-tests: wine64 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

# GoogleTest is built once from Debian's sources with the same compiler, and kept.
gtest=$out/googletest
if [[ ! -f $gtest/install/lib/cmake/GTest/GTestConfig.cmake ]]; then
  echo "== cross-building GoogleTest"
  cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
  cmake --build "$gtest/build" >/dev/null
  cmake --install "$gtest/build" >/dev/null
fi

echo "== cross-building the core, the window and their tests"
# Test discovery would run the .exe files at build time; they run below, under Wine, instead.
cmake -S . -B "$out/core" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$gtest/install" \
  -DTROVIK_WITH_GUI=ON -DTROVIK_WITH_BENCH=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$out/core" --target files_tests format_tests conversion_tests volume_tests cli_tests trovik-cli \
  trovik deftedit_rules_test win32_layer_test ui_layer_behaviour_test deftedit_behaviour_test e2e_fixture

# A program for a bare Windows: it asks for nothing but the system's own libraries.
echo "== trovik.exe and trovik-cli.exe import only system libraries"
for exe in trovik trovik-cli; do
  imports=$(x86_64-w64-mingw32-objdump -p "$out/core/$exe.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  for dll in $imports; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | advapi32.dll | msvcrt.dll) ;;
      *) echo "$exe.exe imports $dll, which a bare Windows lacks" >&2; status=1 ;;
    esac
  done
done

# A fresh prefix each time, so nothing a previous run left in C: counts. Without a display Wine
# needs no X server; Mono and Gecko are not wanted, which also keeps it from asking to install them.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
echo "== starting Wine in $WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
"$wineserver" -w
# One server for all the tests below: a server that is shutting down as the next test connects
# resets that test's connection.
"$wineserver" -p

for test in files/files_tests format/format_tests conversion/conversion_tests volume/volume_tests cli/cli_tests \
  controls/deftedit_rules_test; do
  echo "== $test.exe under Wine"
  if ! "$wine" "$out/core/tests/$test.exe" --gtest_brief=1; then status=1; fi
done

# The executable itself, through its wide-character entry point: a name with Turkish letters must
# reach the file system intact. The image is the smallest p-System volume: a directory, no files.
echo "== trovik-cli.exe under Wine on a name with Turkish letters"
names=$(mktemp -d)
head -c 143360 /dev/zero > "$names/ğşİı.po"
printf '\x00\x00\x06\x00\x00\x00\x06TROVIK\x00\x18\x01' | dd of="$names/ğşİı.po" bs=1 seek=1024 conv=notrunc status=none
if (cd "$names" && LC_ALL=C.UTF-8 "$wine" "$out/core/trovik-cli.exe" convert --to dos "ğşİı.po") &&
   [[ -f "$names/ğşİı.dsk" && $(stat -c %s "$names/ğşİı.dsk") == 143360 ]]; then
  echo "converted ğşİı.po to ğşİı.dsk"
else
  echo "trovik-cli.exe did not convert ğşİı.po to ğşİı.dsk" >&2
  status=1
fi
rm -rf "$names"

# The UI layer's Win32 backend and the window end to end, in the same prefix, on an X server of
# their own (Wine creates no windows without one); Wine's server starts again with it, so that
# its desktop draws there.
#
# With no window manager on the Xvfb, Wine waits two seconds for one at every top-level window
# that goes away; the layer's tests make and close dozens, so theirs are windows Wine manages
# itself. The window's end-to-end run below has its windows managed as a user's are.
x11_driver='HKCU\Software\Wine\X11 Driver'
"$wine" reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
echo "== the UI layer's Win32 backend under Wine on Xvfb"
display_file=$(mktemp)
source "$root/scripts/xvfb.sh"
if StartXvfb "$display_file"; then
  "$wineserver" -p
  for test in ui/ui_layer_behaviour_test controls/deftedit_behaviour_test ui/win32_layer_test; do
    echo "== $test.exe under Wine"
    if ! "$wine" "$out/core/tests/$test.exe" --gtest_brief=1; then status=1; fi
  done
else
  status=1
fi
unset DISPLAY
"$wine" reg delete "$x11_driver" /v Managed /f >/dev/null 2>&1 || true
"$wineserver" -k 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
rm -f "$display_file"
echo "== trovik.exe under Wine on Xvfb"
if ! bash tests/e2e/run_e2e_wine.sh "$out/core/trovik.exe" "$out/core/tests/e2e/e2e_fixture.exe" "$out" "$WINEPREFIX"; then
  status=1
fi

# The packages a user gets, and the installer run silently for the user and undone again.
echo "== the zip and the installer; the installer under Wine"
if ! bash scripts/windows-package.sh "$out/packages" ||
   ! bash tests/e2e/installer_wine.sh "$(ls "$out"/packages/trovik-*-setup.exe)" "$WINEPREFIX"; then
  status=1
fi
"$wineserver" -k 2>/dev/null || true
exit $status
