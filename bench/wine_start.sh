#!/usr/bin/env bash
# trovik.exe's START under Wine beside a bare Win32 program doing the same 1,120 record transfers
# and one MessageBoxW (bare_win32_convert.cpp): each from the click on START until its box is shown
# on the X server, the way a user meets it. Each pair starts both programs afresh (so neither log
# has grown), one after the other in random order, and gives one ratio; prints the spread and the
# verdict as the other benches do.
# Usage: wine_start.sh TROVIK.EXE BARE.EXE [REPETITIONS]   (DISPLAY set, WINEPREFIX ready; the
# box of TROVIK.EXE is titled by its name, so it should be called trovik.exe)
set -euo pipefail
trovik=$1
bare=$2
repetitions=${3:-15}
source "$(dirname "${BASH_SOURCE[0]}")/wine_pairs.sh"

work=$(mktemp -d)
head -c 143360 /dev/urandom >"$work/disk.dsk"
"$wineserver" -p
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The visible windows whose title is the given one in any letter case: the main window, and its
# box once it is up (xdotool ignores case, and the box's title differs from the window's in case).
Windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# Starts a program and waits for its window, which it leaves in $window.
Start() {
  local title=$1
  shift
  "$wine" "$@" >/dev/null 2>&1 &
  pids+=($!)
  window=
  until [[ -n $window ]]; do sleep 0.01; window=$(Windows "$title"); done
}
# Microseconds from the click on START until the box is shown; answers the box.
Click() {
  local title=$1 window=$2 start end box
  sleep 0.3 # the window settles: first paint, hints
  start=$(date +%s%N)
  xdotool mousemove --window "$window" 200 100 click 1
  until (($(Windows "$title" | wc -l) > 1)); do sleep 0.002; done
  end=$(date +%s%N)
  box=$(Windows "$title" | grep -vx "$window" | head -n 1)
  xdotool mousemove --window "$box" 10 10 key Return
  while (($(Windows "$title" | wc -l) > 1)); do sleep 0.01; done
  echo $(((end - start) / 1000))
}
# One START of the program, its destination typed into its field first as a user would.
Program() {
  Start Trovik "$trovik" "$work/disk.dsk"
  xdotool mousemove --window "$window" 290 58 click 1 key End shift+Home
  xdotool type --delay 2 "$work/out.vol"
  Click Trovik "$window"
  Stop Trovik
}
Floor() {
  Start Bare "$bare" "$work/disk.dsk" "$work/bare.vol"
  Click Bare "$window"
  Stop Bare
}
# Ends what was started; only one program is up at a time, as the two windows lie on each other.
Stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
  while [[ -n $(Windows "$1") ]]; do sleep 0.01; done
}
Pair() {
  rm -f "$work/OUT.VOL" "$work/bare.vol"
  local program floor
  if ((RANDOM % 2)); then
    program=$(Program); floor=$(Floor)
  else
    floor=$(Floor); program=$(Program)
  fi
  cmp -s "$work/OUT.VOL" "$work/bare.vol" || { echo "wine_start: the two programs wrote different volumes" >&2; exit 1; }
  echo "$program $floor"
}
Pair >/dev/null # neither pays for filling the page cache

pairs=()
for _ in $(seq 1 "$repetitions"); do pairs+=("$(Pair)"); done
ReportPairs "START to its box shown (ms)" WINE_TrovikStart WINE_BareConvertAndBox 1.1 "${pairs[@]}"
