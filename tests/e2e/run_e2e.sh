#!/usr/bin/env bash
# End-to-end test of the real program in a real X server: type names, convert, read the log back
# through the clipboard, browse, hold the stepper's arrow into a failing block, check the error
# boxes, answer the question START asks about a volume already in block order, and start the
# program with a file.
# Waits are for conditions, never sleeps.
set -euo pipefail
trovik=$1
fixture=$2
build=$3

work=/tmp/trovik-e2e-$$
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
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
xdpyinfo >/dev/null

fail() {
  echo "FAIL: $*"
  import -window root "$build/e2e-failure.png" 2>/dev/null || true
  [[ -s $work/trovik.log ]] && { echo "the program said:"; cat "$work/trovik.log"; }
  exit 1
}
# The visible window whose title is exactly this one (xdotool's own search ignores letter case,
# and the box's title differs from the window's only in case).
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ $(xdotool getwindowname "$id") == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
}
count_windows() {
  local id count=0
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ $(xdotool getwindowname "$id") == "$1" ]] && count=$((count + 1))
  done
  echo "$count"
}
wait_window() {
  for _ in $(seq 1 600); do find_window "$1" && return 0; sleep 0.05; done
  return 1
}
wait_gone() {
  for _ in $(seq 1 600); do find_window "$1" >/dev/null || return 0; sleep 0.05; done
  fail "window $1 stayed open"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# Waits until a window of this title has the keyboard focus; without a window manager nobody else
# hands it over.
wait_focus() {
  for _ in $(seq 1 600); do
    [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == "$1" ]] && return 0
    sleep 0.05
  done
  fail "window $1 never got the focus"
}
focus_main() { xdotool windowfocus "$win"; wait_focus Trovik; }
# Copies the message box as text and checks what it says, then answers it with the key given
# (Enter when none is). With a third word, "then-box", another box follows at once: only this one
# must go, and the focus stays with the next.
expect_box() {
  local box
  box=$(wait_window trovik) || fail "no box titled trovik"
  wait_focus trovik
  printf '' | xclip -selection clipboard
  xdotool key ctrl+c
  local text
  for _ in $(seq 1 100); do text=$(clipboard); [[ -n $text ]] && break; sleep 0.05; done
  [[ $text == *"$1"* ]] || fail "box says '$text', expected '$1'"
  xdotool key "${2:-Return}"
  if [[ ${3:-} == then-box ]]; then
    for _ in $(seq 1 600); do
      xdotool search --onlyvisible --name '^trovik$' 2>/dev/null | grep -qx "$box" || return 0
      sleep 0.05
    done
    fail "box $box stayed open"
  fi
  wait_gone trovik
  focus_main
}
memo_text() {
  printf '' | xclip -selection clipboard
  xdotool mousemove --window "$win" 600 300 click 1
  xdotool key ctrl+a ctrl+c
  local text
  for _ in $(seq 1 100); do text=$(clipboard); [[ -n $text ]] && break; sleep 0.05; done
  printf '%s\n' "$text"
}

"$fixture" image "$work/disk.dsk"
"$fixture" volume "$work/expected.vol"
cp "$work/disk.dsk" "$work/original.dsk"

cd "$work"
"$trovik" >"$work/trovik.log" 2>&1 &
app_pid=$!
win=$(wait_window Trovik) || fail "the main window did not appear"
wait_focus Trovik

# START on a missing source: the error box under the application title, nothing created.
xdotool key ctrl+a
xdotool type --delay 2 "$work/missing.dsk"
xdotool key Return
xdotool key ctrl+a
xdotool type --delay 2 "$work/out.vol"
xdotool key Return Return
expect_box "File not found."
[[ ! -e $work/OUT.VOL && ! -e $work/out.vol ]] || fail "a destination was created for a missing source"

# A real conversion: type the source name, Enter through the fields, START, dismiss the box.
xdotool key shift+Tab shift+Tab ctrl+a
xdotool type --delay 2 "$work/disk.dsk"
xdotool key Return Return Return
expect_box "Disc IMAGE converted, saved in ${work^^}/OUT.VOL"
cmp "$work/OUT.VOL" "$work/expected.vol" || fail "the volume differs from the expected one"
cmp "$work/disk.dsk" "$work/original.dsk" || fail "the source image changed"

log=$(memo_text)
[[ $(printf '%s\n' "$log" | grep -c '^B=[0-9]* T=') -eq 280 ]] || fail "Memo1 does not hold 280 log lines"
[[ $(printf '%s\n' "$log" | head -1) == "Memo1" ]] || fail "Memo1 does not start with its initial line"
[[ $(printf '%s\n' "$log" | sed -n 2p) == "B=0 T=0 S1=0 S2=14" ]] || fail "first log line"
[[ $(printf '%s\n' "$log" | sed -n 281p) == "B=279 T=34 S1=1 S2=15" ]] || fail "last log line"

# Browse, then three clicks on the stepper's right arrow: blocks 0, 1, 2 and 3 follow the log.
find_window Trovik >/dev/null || fail "the main window is gone before Browse"
xdotool mousemove --window "$win" 516 528 click 1
for _ in 1 2 3; do xdotool mousemove --window "$win" 723 528 click 1; done
shown=$(memo_text)
expected=$(for b in 0 1 2 3; do "$fixture" view $b; done)
[[ $(printf '%s\n' "$shown" | tail -40) == "$expected" ]] || fail "the browser's rows differ from the expected blocks"

# A 4,096-byte image holds track 0 only: Browse it at block 3, then hold the right arrow down past
# the repeat delay. Blocks 4 to 7 show and block 8 fails; the arrow is let go while its box is up.
# Exactly one box, and once it is answered the window takes clicks again.
head -c 4096 "$work/disk.dsk" >"$work/short.dsk"
xdotool mousemove --window "$win" 290 26 click 1
xdotool key ctrl+a
xdotool type --delay 2 "$work/short.dsk"
xdotool mousemove --window "$win" 516 528 click 1
xdotool mousemove --window "$win" 723 528 mousedown 1
wait_window trovik >/dev/null || { xdotool mouseup 1; fail "holding the arrow brought no error box"; }
xdotool mouseup 1
[[ $(count_windows trovik) -eq 1 ]] || fail "holding the arrow opened $(count_windows trovik) error boxes"
expect_box "Read beyond end of file."
shown=$(memo_text)
[[ $(printf '%s\n' "$shown" | tail -1) == "B=8 T=1 S1=0 S2=14" ]] || fail "the held arrow stepped on behind its box"
expected=$(for b in 4 5 6 7; do "$fixture" view $b; done)
[[ $(printf '%s\n' "$shown" | tail -41 | head -40) == "$expected" ]] || fail "the held arrow did not show blocks 4 to 7"
xdotool mousemove --window "$win" 678 528 click 1
shown=$(memo_text)
[[ $(printf '%s\n' "$shown" | tail -10) == "$("$fixture" view 7)" ]] || fail "the left arrow did not show block 7 after the box"
[[ $(count_windows trovik) -eq 0 ]] || fail "an error box is up after the left arrow"

# A p-System volume already in block order: START asks first. Enter answers No, which leaves the
# destination and the log as they were; Y converts it anyway, as asked.
"$fixture" block-order "$work/apple2.po"
"$fixture" block-order-converted "$work/apple2-converted.vol"
cp "$work/OUT.VOL" "$work/out-before.vol"
xdotool mousemove --window "$win" 290 26 click 1
xdotool key ctrl+a
xdotool type --delay 2 "$work/apple2.po"
lines_before=$(memo_text | wc -l)
xdotool mousemove --window "$win" 200 100 click 1
expect_box "already in block order" Return
[[ $(count_windows trovik) -eq 0 ]] || fail "a box is up after No"
[[ $(memo_text | wc -l) -eq $lines_before ]] || fail "No still converted: the log grew"
cmp "$work/OUT.VOL" "$work/out-before.vol" || fail "No still wrote the destination"
xdotool mousemove --window "$win" 200 100 click 1
expect_box "Convert anyway?" y then-box
expect_box "Disc IMAGE converted, saved in ${work^^}/OUT.VOL"
cmp "$work/OUT.VOL" "$work/apple2-converted.vol" || fail "Yes did not convert the volume as asked"
cmp "$work/apple2.po" <("$fixture" block-order /dev/stdout) || fail "the block-order source changed"

import -window root "$build/e2e-window.png"
kill -0 "$app_pid" || fail "the program ended on its own"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# Started with a file, as the menu entry starts it: the file is in the source field, in full.
"$trovik" apple2.po >"$work/trovik.log" 2>&1 &
app_pid=$!
win=$(wait_window Trovik) || fail "the main window did not appear when started with a file"
wait_focus Trovik
printf '' | xclip -selection clipboard
xdotool key ctrl+a ctrl+c
for _ in $(seq 1 100); do field=$(clipboard); [[ -n $field ]] && break; sleep 0.05; done
[[ $field == "${work^^}/APPLE2.PO" ]] || fail "started with a file, the source field holds '$field'"
echo "e2e: ok"
