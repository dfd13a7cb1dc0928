#!/usr/bin/env bash
# trovik.exe's start-up under Wine beside a bare Win32 window with one label (bare_win32_window.cpp),
# each from launching `wine` until its window is shown on the X server, the way a user meets it.
# The two are started in turns, in random order within each pair, and each pair gives one ratio;
# prints the spread and the verdict as the other benches do.
# Usage: wine_startup.sh TROVIK.EXE BARE.EXE [REPETITIONS]   (DISPLAY set, WINEPREFIX ready)
set -euo pipefail
trovik=$1
bare=$2
repetitions=${3:-15}
source "$(dirname "${BASH_SOURCE[0]}")/wine_pairs.sh"

# Wine's server stays up between the starts, as it does while a user's other Windows programs run;
# one start of each first, so that neither pays for filling the page cache.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# Milliseconds from launching the program until a visible window of that title exists.
StartUp() {
  local program=$1 title=$2 start end pid
  start=$(date +%s%N)
  "$wine" "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  while xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.01; done
  echo $(((end - start) / 1000))
}
StartUp "$trovik" Trovik >/dev/null
StartUp "$bare" Bare >/dev/null

pairs=()
for _ in $(seq 1 "$repetitions"); do
  if ((RANDOM % 2)); then
    program=$(StartUp "$trovik" Trovik); floor=$(StartUp "$bare" Bare)
  else
    floor=$(StartUp "$bare" Bare); program=$(StartUp "$trovik" Trovik)
  fi
  pairs+=("$program $floor")
done
ReportPairs "start-up to window shown (ms)" WINE_TrovikStartUp WINE_BareLabelWindowStartUp "${pairs[@]}"
