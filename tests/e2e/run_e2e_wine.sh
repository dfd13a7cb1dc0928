#!/usr/bin/env bash
# End-to-end test of trovik.exe, the window on Windows' own controls, under Wine on an X server of
# its own (Xvfb), driven by xdotool: the scenarios of scenarios.sh, with what is particular to this
# program here. Under Wine without a window manager each top-level window's X window is its client
# area, so the layout's coordinates are xdotool's window-relative ones, and keys go to the window
# under the pointer. Wine's trace of its message boxes (WINEDEBUG=trace+msgbox) counts the boxes
# shown, so that a second box behind one that was answered cannot pass unseen.
# Usage: run_e2e_wine.sh TROVIK.EXE E2E_FIXTURE OUTPUT_FOLDER WINEPREFIX
# (E2E_FIXTURE may be the Windows build's e2e_fixture.exe, which then runs under Wine too.)
set -euo pipefail
trovik=$1
fixture_program=$2
shots=$3
export WINEPREFIX=$4

wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
[[ -n $wine ]] || { echo "wine64 is missing (scripts/setup.sh installs it)"; exit 1; }
export WINEDEBUG=-all,trace+msgbox WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

source "$(dirname "${BASH_SOURCE[0]}")/scenarios.sh"
PrepareRun trovik-e2e-wine
unset WAYLAND_DISPLAY

title_main=Trovik title_box=trovik title_open=Open
shot_name() { echo e2e-wine; }
# The fixture's own line ends are dropped.
fixture() {
  if [[ $fixture_program == *.exe ]]; then
    "$wine" "$fixture_program" "$@" | tr -d '\r'
  else
    "$fixture_program" "$@"
  fi
}
shown_boxes=0
program_start() {
  "$wine" "$trovik" "$@" >"$work/trovik.log" 2>&1 &
  app_pid=$!
  shown_boxes=0
}
program_ready() { :; }
focus_window() { xdotool mousemove --window "$1" 10 10; }
after_box() { :; }
boxes() { grep -a -c 'MSGBOX_OnInit' "$work/trovik.log" || true; }
# Exactly one box more than before (the trace cuts long texts short, so it is not read for them).
box_seen() {
  for _ in $(seq 1 200); do (($(boxes) > shown_boxes)) && break; sleep 0.05; done
  (($(boxes) == shown_boxes + 1)) || fail "$(($(boxes) - shown_boxes)) boxes came where one was expected"
  shown_boxes=$(boxes)
}
# As Windows spells it: the drive Wine gives the root, backslashes.
full_name() { printf 'Z:%s/%s' "${work^^}" "$1" | tr / '\\'; }
failure_extra() { echo "the program's boxes:"; grep -a 'MSGBOX_OnInit' "$work/trovik.log" || true; }

RunScenarios
echo "e2e under Wine: ok"
