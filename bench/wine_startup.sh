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
wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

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
# min, median and max of the numbers on standard input.
Spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'; }
read -r pmin pmed pmax < <(printf '%s\n' "${pairs[@]}" | awk '{ print $1 / 1000 }' | Spread)
read -r fmin fmed fmax < <(printf '%s\n' "${pairs[@]}" | awk '{ print $2 / 1000 }' | Spread)
read -r rmin rmed rmax < <(printf '%s\n' "${pairs[@]}" | awk '{ print $1 / $2 }' | Spread)
printf '%-34s %12s %12s %12s\n' "start-up to window shown (ms)" "wall min" "wall median" "wall max"
printf '%-34s %12.1f %12.1f %12.1f\n' WINE_TrovikStartUp "$pmin" "$pmed" "$pmax"
printf '%-34s %12.1f %12.1f %12.1f\n' WINE_BareLabelWindowStartUp "$fmin" "$fmed" "$fmax"
verdict=$(awk -v m="$rmed" 'BEGIN { print m <= 1.1 ? "met" : "NOT met" }')
printf 'ratio WINE_TrovikStartUp / WINE_BareLabelWindowStartUp: min %.3f, median %.3f, max %.3f over %d pairs; goal at most 1.10: %s\n' \
  "$rmin" "$rmed" "$rmax" "${#pairs[@]}" "$verdict"
