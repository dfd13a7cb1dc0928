#!/usr/bin/env bash
# trovik.exe's start-up under Wine beside a bare Win32 window with one label (bare_win32_window.cpp),
# each from launching `wine` until its first paint is done and on the X server, the way a user meets
# it. A third program, trovik.exe's window with the same system controls built straight on the API
# (bare_win32_controls.cpp), tells how much of the difference the controls cost by themselves. All
# stamp that moment the same way (platform/ui/win32/first_paint_stamp.h): the first time their thread finds nothing
# queued and nothing left to paint, which is when Wine puts the window's pixels on the X server,
# they write the wall clock to the file TROVIK_BENCH_FIRST_PAINT names. The three are started in
# turns, in random order within each round, and each round gives one ratio of trovik.exe to each of
# the others; prints the spread and the verdict as the other benches do.
# Usage: wine_startup.sh TROVIK.EXE BARE.EXE CONTROLS.EXE [REPETITIONS]
# (DISPLAY set, WINEPREFIX ready)
set -euo pipefail
trovik=$1
bare=$2
controls=$3
# 40 rounds by default: single ratios range from about 0.75 to 1.7, as any one start under Wine
# takes from about 180 to 360 ms, and medians of 20 pairs of the same two programs were seen from
# 1.02 to 1.20 on one quiet machine (of 40, from 1.07 to 1.18).
repetitions=${4:-40}
source "$(dirname "${BASH_SOURCE[0]}")/wine_pairs.sh"

# Wine's server stays up between the starts, as it does while a user's other Windows programs run;
# one start of each first, so that neither pays for filling the page cache.
"$wineserver" -p

stamp=$(mktemp)
trap '"$wineserver" -k 2>/dev/null || true; rm -f "$stamp"' EXIT
# The same file by the name Wine gives it: the whole file system is its drive Z:.
stamp_for_wine=Z:${stamp//\//\\}

# Microseconds from launching the program until its first paint, by its own stamp (the wait for the
# stamp costs nothing measured); ends the program and waits until its window has gone.
StartUp() {
  local program=$1 title=$2 start end pid
  rm -f "$stamp"
  start=$(date +%s%N)
  TROVIK_BENCH_FIRST_PAINT=$stamp_for_wine "$wine" "$program" >/dev/null 2>&1 &
  pid=$!
  end=
  until [[ $end == *$'\n' ]]; do
    sleep 0.01
    kill -0 "$pid" 2>/dev/null || { echo "wine_startup: $program ended before its first paint" >&2; exit 1; }
    # Whole once it ends in its newline.
    end=$(cat "$stamp" 2>/dev/null; echo x)
    end=${end%x}
  done
  end=${end%$'\n'}
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  while xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.01; done
  echo $(((end - start) / 1000))
}
StartUp "$trovik" Trovik >/dev/null
StartUp "$bare" Bare >/dev/null
StartUp "$controls" BareControls >/dev/null

label_pairs=()
control_pairs=()
floor_pairs=()
for _ in $(seq 1 "$repetitions"); do
  declare -A took=()
  for side in $(printf '%s\n' trovik bare controls | shuf); do
    case $side in
      trovik) took[$side]=$(StartUp "$trovik" Trovik) ;;
      bare) took[$side]=$(StartUp "$bare" Bare) ;;
      controls) took[$side]=$(StartUp "$controls" BareControls) ;;
    esac
  done
  label_pairs+=("${took[trovik]} ${took[bare]}")
  control_pairs+=("${took[trovik]} ${took[controls]}")
  floor_pairs+=("${took[controls]} ${took[bare]}")
done
ReportPairs "start-up to first paint (ms)" WINE_TrovikStartUp WINE_BareLabelWindowStartUp 1.1 "${label_pairs[@]}"
# How much of trovik.exe's time beyond the label window is the layer's, and how much the controls'.
ReportPairs "start-up to first paint (ms)" WINE_TrovikStartUp WINE_BareSameControlsStartUp - "${control_pairs[@]}"
ReportPairs "start-up to first paint (ms)" WINE_BareSameControlsStartUp WINE_BareLabelWindowStartUp - "${floor_pairs[@]}"
