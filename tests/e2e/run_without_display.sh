#!/usr/bin/env bash
# The real program started where no display can be reached: a DISPLAY naming a display that no X
# server holds, and an empty DISPLAY, each end it with exit code 1 and one plain line; --version
# needs no display at all, nor do -V and --help (or -h), which answer on standard output.
set -uo pipefail
trovik=$1

work=$(mktemp -d /tmp/trovik-nodisplay-XXXXXX)
trap 'rm -rf "$work"' EXIT
stale=""
for n in $(seq 200 260); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then stale=:$n; break; fi
done
[[ -n $stale ]] || { echo "no unused display number"; exit 1; }

# expect MESSAGE VAR=VALUE...: started with that environment, the program says MESSAGE and ends with 1.
expect() {
  local message=$1; shift
  local status=0
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" timeout 60 "$trovik" >"$work/out" 2>"$work/err" || status=$?
  if [[ $status -ne 1 || $(cat "$work/err") != "$message" ]]; then
    echo "FAIL: with $*: exit $status, expected 1; it said:"
    cat "$work/err"
    exit 1
  fi
}

expect "Trovik cannot reach the display \"$stale\" named in DISPLAY." DISPLAY="$stale"
expect "Trovik needs a graphical display, and none is set (DISPLAY is empty)." DISPLAY=
version=$(env -u QT_QPA_PLATFORM DISPLAY= timeout 60 "$trovik" --version) ||
  { echo "FAIL: trovik --version ended with an error"; exit 1; }
[[ $version == "trovik "[0-9]*$'\n'"Copyright (c) 2026 the Trovik authors; MIT License (see LICENSE)." ]] ||
  { echo "FAIL: trovik --version says: $version"; exit 1; }
for flag in -V --help -h; do
  answer=$(env -u QT_QPA_PLATFORM DISPLAY= timeout 60 "$trovik" "$flag") ||
    { echo "FAIL: trovik $flag ended with an error"; exit 1; }
  case $flag in
    -V) [[ $answer == "$version" ]] || { echo "FAIL: trovik -V says: $answer"; exit 1; } ;;
    *) [[ $answer == "Usage: trovik [IMAGE]"$'\n'* && $answer == *"--version"* ]] ||
      { echo "FAIL: trovik $flag says: $answer"; exit 1; } ;;
  esac
done
echo "no display: ok"
