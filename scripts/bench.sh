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
