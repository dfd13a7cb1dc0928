#!/usr/bin/env bash
# Runs every benchmark the way a user meets the program: the window on a real X server (an Xvfb of
# its own; offscreen only when Xvfb is missing, and then the window bench says so), and every file
# on a memory file system so that neither side of a ratio waits on the disk; then the page in
# headless chromium against trovik-cli. Ends with the ratios.
# Usage: scripts/bench.sh BUILD_DIR [benchmark options...]
set -euo pipefail
build=${1:?usage: scripts/bench.sh BUILD_DIR [benchmark options...]}
shift

# A memory file system for the files: /dev/shm when it is one, else one mounted here when we may.
files_root=""
mounted=""
if [[ $(stat -f -c %T /dev/shm 2>/dev/null) == tmpfs && -w /dev/shm ]]; then
  files_root=$(mktemp -d /dev/shm/trovik-bench.XXXXXX)
else
  files_root=$(mktemp -d /tmp/trovik-bench.XXXXXX)
  if mount -t tmpfs -o size=512m tmpfs "$files_root" 2>/dev/null; then
    mounted=$files_root
  else
    echo "bench: no memory file system available; files live in $files_root, on $(stat -f -c %T "$files_root")"
  fi
fi

xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n $mounted ]] && umount "$mounted" 2>/dev/null || true
  rm -rf "$files_root"
}
trap cleanup EXIT

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
if command -v Xvfb >/dev/null; then
  source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  StartXvfb "$files_root/.display" || exit 1
else
  unset DISPLAY
fi
export TMPDIR=$files_root
export XDG_RUNTIME_DIR=$files_root/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

summary=$(mktemp)
status=0
# trovik.exe under Wine on the same X server, its start-up and its START each beside a bare Win32
# program built with the same compiler; the cross build is the one `make test` configures (scripts/windows-tests.sh).
wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
# Wine takes its prefix by an absolute name only.
windows=$(cd "$build" && pwd)/windows
echo "== wine_startup"
if [[ -z $wine || -z ${DISPLAY:-} || ! -f $windows/core/build.ninja ]]; then
  echo "bench: Wine, an X server or the Windows build ($windows/core, made by make test) is missing; trovik.exe not measured" |
    tee -a "$summary"
else
  # As the package ships it: stripped. The floor carries the same manifest (common controls 6,
  # per-monitor DPI awareness), whose activation alone is a good part of a start under Wine.
  cmake --build "$windows/core" --target trovik >/dev/null
  # Named as the package names it: its boxes are titled by the program's name.
  mkdir -p "$windows/stripped"
  x86_64-w64-mingw32-strip -o "$windows/stripped/trovik.exe" "$windows/core/trovik.exe"
  source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  printf '1 24 "%s"\n' "$source_root/packaging/windows/trovik.manifest" >"$windows/bare_win32_window.rc"
  x86_64-w64-mingw32-windres "$windows/bare_win32_window.rc" -O coff -o "$windows/bare_win32_window.res"
  for bare in bare_win32_window bare_win32_controls bare_win32_convert; do
    x86_64-w64-mingw32-g++ -O2 -municode -mwindows -static -I"$source_root" "$source_root/bench/$bare.cpp" \
      "$windows/bare_win32_window.res" -o "$windows/$bare.exe"
  done
  export WINEPREFIX=$windows/bench-prefix WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
  if [[ ! -d $WINEPREFIX ]] && ! { "$wine" wineboot --init >/dev/null 2>&1 && "$(dirname "$wine")/wineserver" -w; }; then
    echo "bench: Wine could not make its prefix $WINEPREFIX; trovik.exe not measured" | tee -a "$summary"
    status=1
  else
    bash "$(dirname "${BASH_SOURCE[0]}")/../bench/wine_startup.sh" "$windows/stripped/trovik.exe" \
      "$windows/bare_win32_window.exe" "$windows/bare_win32_controls.exe" | tee -a "$summary" || status=1
    echo "== wine_start"
    bash "$(dirname "${BASH_SOURCE[0]}")/../bench/wine_start.sh" "$windows/stripped/trovik.exe" \
      "$windows/bare_win32_convert.exe" | tee -a "$summary" || status=1
  fi
fi

for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" "$@" | tee -a "$summary" || status=1
done
# The page (built by `make web` into BUILD_DIR/web) in headless chromium against trovik-cli.
echo "== web_bench"
node "$(dirname "${BASH_SOURCE[0]}")/../bench/web_bench.mjs" --site "$build/web" --cli "$build/trovik-cli" |
  tee -a "$summary" || status=1
echo
echo "== summary (verdicts by the median of the pairs)"
grep -E '^(ratio|window system|bench:|log memory)' "$summary" || true
rm -f "$summary"
exit $status
