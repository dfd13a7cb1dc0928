# Sourced by the benches that time trovik.exe under Wine against a bare Win32 floor: finds Wine and
# its server, and prints a list of pairs as the other benches print their ratios.
wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

# Without a live X server Wine draws nowhere and xdotool finds no window: the times would be of no
# start a user meets, so neither bench runs.
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "$(basename "$0"): no X server answers on DISPLAY=${DISPLAY:-}" >&2
  exit 1
fi

# min, median and max of the numbers on standard input.
Spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'; }

# ReportPairs HEADING PROGRAM FLOOR GOAL PAIR...: each PAIR is "program-microseconds
# floor-microseconds"; the milliseconds of each side and the ratio per pair, with the verdict by the
# median against GOAL (the highest ratio met), or none where GOAL is "-" (a ratio shown to explain).
ReportPairs() {
  local heading=$1 program=$2 floor=$3 goal=$4 pmin pmed pmax fmin fmed fmax rmin rmed rmax verdict
  shift 4
  read -r pmin pmed pmax < <(printf '%s\n' "$@" | awk '{ print $1 / 1000 }' | Spread)
  read -r fmin fmed fmax < <(printf '%s\n' "$@" | awk '{ print $2 / 1000 }' | Spread)
  read -r rmin rmed rmax < <(printf '%s\n' "$@" | awk '{ print $1 / $2 }' | Spread)
  printf '%-34s %12s %12s %12s\n' "$heading" "wall min" "wall median" "wall max"
  printf '%-34s %12.1f %12.1f %12.1f\n' "$program" "$pmin" "$pmed" "$pmax"
  printf '%-34s %12.1f %12.1f %12.1f\n' "$floor" "$fmin" "$fmed" "$fmax"
  printf 'ratio %s / %s: min %.3f, median %.3f, max %.3f over %d pairs' "$program" "$floor" "$rmin" "$rmed" "$rmax" "$#"
  if [[ $goal == - ]]; then
    printf '; no goal\n'
  else
    verdict=$(awk -v m="$rmed" -v g="$goal" 'BEGIN { print m <= g ? "met" : "NOT met" }')
    printf '; goal at most %.2f: %s\n' "$goal" "$verdict"
  fi
}
