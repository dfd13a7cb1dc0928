#!/usr/bin/env bash
# End-to-end test of trovik, the window on Qt, in a real X server (Xvfb), driven by xdotool: the
# scenarios of scenarios.sh, with what is particular to this program here. Keys go to the window
# that has the focus, which Qt takes as a window appears; a box's text is what its Ctrl+C copies.
# Usage: run_e2e.sh TROVIK E2E_FIXTURE OUTPUT_FOLDER
set -euo pipefail
trovik=$1
fixture_program=$2
shots=$3

source "$(dirname "${BASH_SOURCE[0]}")/scenarios.sh"
PrepareRun trovik-e2e
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
xdpyinfo >/dev/null

title_main=Trovik title_box=trovik title_open=Open
shot_name() { echo e2e; }
fixture() { "$fixture_program" "$@"; }
program_start() {
  "$trovik" "$@" >"$work/trovik.log" 2>&1 &
  app_pid=$!
}
# Without a window manager nobody else hands the focus over: wait until Qt has taken it.
wait_focus() {
  for _ in $(seq 1 600); do
    [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == "$1" ]] && return 0
    sleep 0.05
  done
  fail "window $1 never got the focus"
}
program_ready() { wait_focus "$title_main"; }
focus_window() { wait_focus "$2"; }
after_box() {
  xdotool windowfocus "$win"
  wait_focus "$title_main"
}
box_seen() { :; }
full_name() { echo "${work^^}/$1"; }
failure_extra() { [[ -s $work/trovik.log ]] && { echo "the program said:"; cat "$work/trovik.log"; }; }

RunScenarios
echo "e2e: ok"
