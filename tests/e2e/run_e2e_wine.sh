#!/usr/bin/env bash
# End-to-end test of trovik.exe, the window on Windows' own controls, under Wine on an X server of
# its own (Xvfb), driven by xdotool: type names and Enter through the fields, convert, read the log
# back through the clipboard, refuse equal names, browse and step, hold the stepper's arrow into a
# failing block, pick a file with Select...., and answer the question START asks about a volume
# already in block order.
# Usage: run_e2e_wine.sh TROVIK.EXE E2E_FIXTURE OUTPUT_FOLDER WINEPREFIX
# (E2E_FIXTURE may be the Windows build's e2e_fixture.exe, which then runs under Wine too.)
#
# Under Wine without a window manager each top-level window's X window is its client area, so the
# layout's coordinates are xdotool's window-relative ones; keys go to the window under the pointer.
# Wine's message box copies nothing on Ctrl+C, so each box's text is read from Wine's trace of it
# (WINEDEBUG=trace+msgbox). Waits are for conditions, never sleeps.
set -euo pipefail
trovik=$1
fixture_program=$2
out=$3
export WINEPREFIX=$4

wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
[[ -n $wine ]] || { echo "wine64 is missing (scripts/setup.sh installs it)"; exit 1; }
export WINEDEBUG=-all,trace+msgbox WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

# The test's images and the rows Browse must show; the fixture's own line ends are dropped.
fixture() {
  if [[ $fixture_program == *.exe ]]; then
    "$wine" "$fixture_program" "$@" | tr -d '\r'
  else
    "$fixture_program" "$@"
  fi
}

work=/tmp/trovik-e2e-wine-$$
rm -rf "$work"
mkdir -p "$work"
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
StartXvfb "$work/display" || exit 1
unset WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*"
  import -window root "$out/e2e-wine-failure.png" 2>/dev/null || true
  echo "the program's boxes:"; grep -a 'MSGBOX_OnInit' "$work/trovik.log" || true
  exit 1
}
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ $(xdotool getwindowname "$id") == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
}
wait_window() {
  for _ in $(seq 1 600); do find_window "$1" && return 0; sleep 0.05; done
  return 1
}
wait_gone() {
  for _ in $(seq 1 600); do find_window "$1" >/dev/null || return 0; sleep 0.05; done
  fail "window $1 stayed open"
}
boxes() { grep -a -c 'MSGBOX_OnInit' "$work/trovik.log" || true; }
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# Waits for the next box, checks what Wine says it shows, and answers it with the key given
# (Enter when none is), keys going to the box under the pointer.
expect_box() {
  local box seen=$shown_boxes
  box=$(wait_window trovik) || fail "no box titled trovik (expected '$1')"
  for _ in $(seq 1 200); do (($(boxes) > seen)) && break; sleep 0.05; done
  shown_boxes=$(boxes)
  local text
  text=$(grep -a 'MSGBOX_OnInit' "$work/trovik.log" | tail -1)
  [[ $text == *"$1"* ]] || fail "box says $text, expected '$1'"
  xdotool mousemove --window "$box" 10 10
  xdotool key "${2:-Return}"
  wait_gone trovik
}
memo_text() {
  printf '' | xclip -selection clipboard
  xdotool mousemove --window "$win" 600 300 click 1
  xdotool key ctrl+End ctrl+shift+Home ctrl+c
  local text
  for _ in $(seq 1 100); do text=$(clipboard); [[ -n $text ]] && break; sleep 0.05; done
  printf '%s\n' "$text" | tr -d '\r'
}
# Puts a name into a field: click it, select what it holds, type over it.
type_into() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  xdotool key End shift+Home
  xdotool type --delay 2 "$3"
}

fixture image "$work/disk.dsk"
fixture volume "$work/expected.vol"
cp "$work/disk.dsk" "$work/original.dsk"
shown_boxes=0

cd "$work"
"$wine" "$trovik" >"$work/trovik.log" 2>&1 &
app_pid=$!
win=$(wait_window Trovik) || fail "the main window did not appear"

# Fields and Enter: a missing source, Enter to the destination, Enter to START, Enter on START.
type_into 290 26 "$work/missing.dsk"
xdotool key Return
xdotool key End shift+Home
xdotool type --delay 2 "$work/out.vol"
xdotool key Return Return
expect_box "File not found."
[[ ! -e $work/OUT.VOL && ! -e $work/out.vol ]] || fail "a destination was created for a missing source"

# A real conversion, compared byte for byte; the source is only read.
type_into 290 26 "$work/disk.dsk"
xdotool key Return Return Return
expect_box "Disc IMAGE converted, saved in ${work^^}/OUT.VOL"
cmp "$work/OUT.VOL" "$work/expected.vol" || fail "the volume differs from the expected one"
cmp "$work/disk.dsk" "$work/original.dsk" || fail "the source image changed"
log=$(memo_text)
[[ $(printf '%s\n' "$log" | grep -c '^B=[0-9]* T=') -eq 280 ]] || fail "Memo1 does not hold 280 log lines"
[[ $(printf '%s\n' "$log" | head -1) == "Memo1" ]] || fail "Memo1 does not start with its initial line"
[[ $(printf '%s\n' "$log" | sed -n 2p) == "B=0 T=0 S1=0 S2=14" ]] || fail "first log line"
[[ $(printf '%s\n' "$log" | sed -n 281p) == "B=279 T=34 S1=1 S2=15" ]] || fail "last log line"

# Browse, then three clicks on the stepper's right arrow: blocks 0 to 3 follow the log.
xdotool mousemove --window "$win" 516 528 click 1
for _ in 1 2 3; do xdotool mousemove --window "$win" 723 528 click 1; done
shown=$(memo_text)
expected=$(for b in 0 1 2 3; do fixture view $b; done)
[[ $(printf '%s\n' "$shown" | tail -40) == "$expected" ]] || fail "the browser's rows differ from the expected blocks"
xdotool mousemove --window "$win" 678 528 click 1
[[ $(memo_text | tail -10) == "$(fixture view 2)" ]] || fail "the left arrow did not show block 2"

# A 4,096-byte image holds track 0 only: Browse it at block 2, then hold the right arrow down
# past the repeat delay. Blocks 3 to 7 show and block 8 fails; the box takes the mouse from the
# arrow, so exactly one box comes, and the arrow steps no further behind it.
head -c 4096 "$work/disk.dsk" >"$work/short.dsk"
type_into 290 26 "$work/short.dsk"
xdotool mousemove --window "$win" 516 528 click 1
xdotool mousemove --window "$win" 723 528 mousedown 1
wait_window trovik >/dev/null || { xdotool mouseup 1; fail "holding the arrow brought no error box"; }
xdotool mouseup 1
expect_box "Read beyond end of file."
(($(boxes) == shown_boxes)) || fail "holding the arrow opened more than one box"
shown=$(memo_text)
[[ $(printf '%s\n' "$shown" | tail -1) == "B=8 T=1 S1=0 S2=14" ]] || fail "the held arrow stepped on behind its box"
expected=$(for b in 3 4 5 6 7; do fixture view $b; done)
[[ $(printf '%s\n' "$shown" | tail -51 | head -50) == "$expected" ]] || fail "the held arrow did not show blocks 3 to 7"
(($(boxes) == shown_boxes)) || fail "a box came after the held arrow's"

# Equal names: leaving the destination with the source's name is refused and empties it.
type_into 290 58 "$work/short.dsk"
xdotool key Return
expect_box "The destination is the same as the source file"

# A volume already in block order, picked with the file dialog: START asks first, and Enter
# answers No.
# The volume is picked with Select....: the system's open dialog starts in the current folder.
fixture block-order "$work/apple2.po"
xdotool mousemove --window "$win" 468 26 click 1
picker=$(wait_window Open) || fail "Select.... showed no open dialog"
xdotool mousemove --window "$picker" 300 280 click 1
xdotool type --delay 2 "apple2.po"
xdotool mousemove --window "$picker" 504 280 click 1
wait_gone Open
type_into 290 58 "$work/again.vol"
lines_before=$(memo_text | wc -l)
xdotool mousemove --window "$win" 200 100 click 1
expect_box "already in block order" Return
[[ ! -e $work/AGAIN.VOL ]] || fail "No still wrote the destination"
[[ $(memo_text | wc -l) -eq $lines_before ]] || fail "No still converted: the log grew"

import -window root "$out/e2e-wine-window.png"
kill -0 "$app_pid" || fail "the program ended on its own"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
for _ in $(seq 1 600); do find_window Trovik >/dev/null || break; sleep 0.05; done

# Started with a file, as a file manager's "Open with" starts it: its full name is in the source
# field, as Windows spells it.
"$wine" "$trovik" apple2.po >"$work/trovik.log" 2>&1 &
app_pid=$!
win=$(wait_window Trovik) || fail "the main window did not appear when started with a file"
printf '' | xclip -selection clipboard
xdotool mousemove --window "$win" 290 26 click 1
xdotool key End shift+Home ctrl+c
for _ in $(seq 1 100); do field=$(clipboard); [[ -n $field ]] && break; sleep 0.05; done
expected_name=$(printf 'Z:%s/APPLE2.PO' "${work^^}" | tr / '\\')
[[ $field == "$expected_name" ]] || fail "started with a file, the source field holds '$field', not '$expected_name'"
echo "e2e under Wine: ok"
