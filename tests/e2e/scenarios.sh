# The window's end-to-end scenarios, one table for every build of the window: sourced by
# run_e2e.sh (trovik, Qt on Xvfb) and run_e2e_wine.sh (trovik.exe under Wine on Xvfb), which call
# PrepareRun, set what differs between the two programs and then call RunScenarios.
#
# What a program's part defines:
#   title_main, title_box, title_open   the titles of the window, its boxes and the open dialog
#   program_start [ARGS]                starts the program in $work (output to $work/trovik.log), sets app_pid
#   program_ready                       once the window is there: waits until it can take keys
#   focus_window ID TITLE               makes keys reach that window (a box, the open dialog)
#   after_box                           once a box has gone: gives the keys back to the window
#   box_seen TEXT                       a further check of a box just shown (may do nothing)
#   full_name NAME                      the full name of $work/NAME as the source field shows it
#   fixture ARGS                        the test fixture (images, the expected volume and rows)
#   failure_extra                       what else to print when a scenario fails
#   shot_name                           the screenshot's file name stem in $shots
# and the variables work (an empty folder of its own) and shots (where screenshots go).
#
# The layout's coordinates are the window's client area's, the same on both; keys go where
# focus_window sends them. Waits are for conditions, never sleeps. The scenarios run in this order,
# each from where the one before left the window.
scenarios=(
  "missing_source    fields and Enter: Enter moves from the source to the destination to START; a missing source is refused, nothing created"
  "conversion        a real-layout image converted, compared byte for byte, its 280 log lines read back"
  "browse_rows       Browse and both arrows of the stepper: the rows of blocks 0 to 3, then 2"
  "held_arrow        the right arrow held over a short image: blocks 3 to 7, one box for block 8, nothing stepped behind it"
  "equal_names       a destination equal to the source is refused and emptied"
  "picker            a file picked with Select.... in the open dialog fills the source field in full"
  "question_no       a volume already in block order: START asks, and Esc and Enter both answer No"
  "question_yes      the same question answered Yes: converted as asked"
  "started_with_file the program started with a file holds its full name in the source field"
)

# Makes the run's folder ($work, under /tmp with PREFIX), removed with the program and the X
# server when the script ends, and starts an X server of the run's own.
PrepareRun() {
  work=/tmp/$1-$$
  rm -rf "$work"
  mkdir -p "$work"
  trap 'CleanUpRun' EXIT
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
  StartXvfb "$work/display" || exit 1
}
CleanUpRun() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  import -window root "$shots/$(shot_name)-failure.png" 2>/dev/null || true
  failure_extra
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
# Presses the keys given and prints what they put on the clipboard, without CRs. The keys are
# pressed again while nothing comes: a window that has just appeared may take the focus before it
# takes keys.
copy_with() {
  printf '' | xclip -selection clipboard >/dev/null 2>&1 # its server would hold $(...) open
  local text= attempt
  for attempt in $(seq 1 "${copy_attempts:-5}"); do
    xdotool key "$@"
    for _ in $(seq 1 40); do
      text=$(xclip -o -selection clipboard 2>/dev/null || true)
      [[ -n $text ]] && break 2
      sleep 0.05
    done
  done
  printf '%s\n' "$text" | tr -d '\r'
}
# Copies the next box as text and checks what it says, then answers it with the key given (Enter
# when none is). The box must go; another may follow it at once. What it said stays in box_text.
expect_box() {
  local box text
  box=$(wait_window "$title_box") || fail "no box titled $title_box (expected '$1')"
  focus_window "$box" "$title_box"
  text=$(copy_with ctrl+c)
  box_text=$text
  [[ $text == *"$1"* ]] || fail "box says '$text', expected '$1'"
  box_seen "$1"
  xdotool key "${2:-Return}"
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --name "^$title_box\$" 2>/dev/null | grep -qx "$box" || break
    sleep 0.05
  done
  ! xdotool search --onlyvisible --name "^$title_box\$" 2>/dev/null | grep -qx "$box" || fail "box $box stayed open"
  [[ $(count_windows "$title_box") -eq 0 ]] && after_box
  return 0
}
memo_text() {
  xdotool mousemove --window "$win" 600 300 click 1
  copy_with ctrl+End ctrl+shift+Home ctrl+c
}
# Puts a name into a field: click it, select what it holds, type over it.
type_into() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  xdotool key End shift+Home
  xdotool type --delay 2 "$3"
}
# The click is made again with the keys: a window that has just taken the focus back from a
# dialog may not yet take the click.
field_text() {
  local text= click
  for click in 1 2 3; do
    xdotool mousemove --window "$win" "$1" "$2" click 1
    text=$(copy_attempts=2 copy_with End shift+Home ctrl+c)
    [[ -n $text ]] && break
  done
  printf '%s\n' "$text"
}
rows_of() { for b in "$@"; do fixture view "$b"; done; }
start_window() {
  program_start "$@"
  win=$(wait_window "$title_main") || fail "the main window did not appear"
  program_ready
}
stop_window() {
  kill -0 "$app_pid" || fail "the program ended on its own"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  for _ in $(seq 1 600); do find_window "$title_main" >/dev/null || break; sleep 0.05; done
}

scenario_missing_source() {
  type_into 290 26 "$work/missing.dsk"
  xdotool key Return End shift+Home
  xdotool type --delay 2 "$work/out.vol"
  xdotool key Return Return
  expect_box "File not found."
  [[ ! -e $work/OUT.VOL && ! -e $work/out.vol ]] || fail "a destination was created for a missing source"
}

scenario_conversion() {
  type_into 290 26 "$work/disk.dsk"
  xdotool key Return Return Return
  expect_box "Disc IMAGE converted, saved in ${work^^}/OUT.VOL"
  cmp "$work/OUT.VOL" "$work/expected.vol" || fail "the volume differs from the expected one"
  cmp "$work/disk.dsk" "$work/original.dsk" || fail "the source image changed"
  local log
  log=$(memo_text)
  [[ $(printf '%s\n' "$log" | grep -c '^B=[0-9]* T=') -eq 280 ]] || fail "Memo1 does not hold 280 log lines"
  [[ $(printf '%s\n' "$log" | head -1) == "Memo1" ]] || fail "Memo1 does not start with its initial line"
  [[ $(printf '%s\n' "$log" | sed -n 2p) == "B=0 T=0 S1=0 S2=14" ]] || fail "first log line"
  [[ $(printf '%s\n' "$log" | sed -n 281p) == "B=279 T=34 S1=1 S2=15" ]] || fail "last log line"
}

scenario_browse_rows() {
  xdotool mousemove --window "$win" 516 528 click 1
  for _ in 1 2 3; do xdotool mousemove --window "$win" 723 528 click 1; done
  [[ $(memo_text | tail -40) == "$(rows_of 0 1 2 3)" ]] || fail "the browser's rows differ from the expected blocks"
  xdotool mousemove --window "$win" 678 528 click 1
  [[ $(memo_text | tail -10) == "$(rows_of 2)" ]] || fail "the left arrow did not show block 2"
}

# A 4,096-byte image holds track 0 only: Browse it at block 2, then hold the right arrow down past
# the repeat delay. Blocks 3 to 7 show and block 8 fails; the arrow is let go while its box is up.
# Exactly one box, and once it is answered the window takes clicks again.
scenario_held_arrow() {
  head -c 4096 "$work/disk.dsk" >"$work/short.dsk"
  type_into 290 26 "$work/short.dsk"
  xdotool mousemove --window "$win" 516 528 click 1
  xdotool mousemove --window "$win" 723 528 mousedown 1
  wait_window "$title_box" >/dev/null || { xdotool mouseup 1; fail "holding the arrow brought no error box"; }
  xdotool mouseup 1
  [[ $(count_windows "$title_box") -eq 1 ]] || fail "holding the arrow opened $(count_windows "$title_box") boxes"
  expect_box "Read beyond end of file."
  local shown
  shown=$(memo_text)
  [[ $(printf '%s\n' "$shown" | tail -1) == "B=8 T=1 S1=0 S2=14" ]] || fail "the held arrow stepped on behind its box"
  [[ $(printf '%s\n' "$shown" | tail -51 | head -50) == "$(rows_of 3 4 5 6 7)" ]] ||
    fail "the held arrow did not show blocks 3 to 7"
  xdotool mousemove --window "$win" 678 528 click 1
  [[ $(memo_text | tail -10) == "$(rows_of 7)" ]] || fail "the left arrow did not show block 7 after the box"
  [[ $(count_windows "$title_box") -eq 0 ]] || fail "a box is up after the left arrow"
}

scenario_equal_names() {
  type_into 290 58 "$work/short.dsk"
  xdotool key Return
  expect_box "The destination is the same as the source file"
  [[ -z $(field_text 290 58) ]] || fail "the refused destination was not emptied"
}

# The open dialog starts in the current folder, with the focus in its name field.
scenario_picker() {
  fixture block-order "$work/apple2.po"
  cp "$work/apple2.po" "$work/apple2-original.po"
  xdotool mousemove --window "$win" 468 26 click 1
  local picker
  picker=$(wait_window "$title_open") || fail "Select.... showed no open dialog"
  focus_window "$picker" "$title_open"
  xdotool type --delay 2 "apple2.po"
  xdotool key Return
  wait_gone "$title_open"
  after_box
  local held
  held=$(field_text 290 26)
  [[ $held == "$(full_name APPLE2.PO)" ]] || fail "the picked file is not in the source field in full (it holds '$held')"
}

scenario_question_no() {
  type_into 290 58 "$work/again.vol"
  local lines_before key
  lines_before=$(memo_text | wc -l)
  for key in Escape Return; do
    xdotool mousemove --window "$win" 200 100 click 1
    expect_box "already in block order" "$key"
    # What the file is and what converting it would do; the order reader's evidence is no part of it.
    [[ $box_text == *"Converting it would"* && $box_text != *"p-System directory in"* ]] ||
      fail "the question does not put it in a user's words: '$box_text'"
    [[ $(count_windows "$title_box") -eq 0 ]] || fail "a box is up after No ($key)"
    [[ ! -e $work/AGAIN.VOL ]] || fail "No ($key) still wrote the destination"
    [[ $(memo_text | wc -l) -eq $lines_before ]] || fail "No ($key) still converted: the log grew"
  done
}

scenario_question_yes() {
  fixture block-order-converted "$work/apple2-converted.vol"
  xdotool mousemove --window "$win" 200 100 click 1
  expect_box "Convert anyway?" y
  expect_box "Disc IMAGE converted, saved in ${work^^}/AGAIN.VOL"
  cmp "$work/AGAIN.VOL" "$work/apple2-converted.vol" || fail "Yes did not convert the volume as asked"
  cmp "$work/apple2.po" "$work/apple2-original.po" || fail "the block-order source changed"
  import -window root "$shots/$(shot_name)-window.png"
}

# As the menu entry or a file manager's "Open with" starts it.
scenario_started_with_file() {
  stop_window
  start_window apple2.po
  [[ $(field_text 290 26) == "$(full_name APPLE2.PO)" ]] || fail "started with a file, the source field holds another name"
}

# Makes the test's images, starts the program and runs every scenario of the table in order.
RunScenarios() {
  fixture image "$work/disk.dsk"
  fixture volume "$work/expected.vol"
  cp "$work/disk.dsk" "$work/original.dsk"
  cd "$work"
  start_window
  local entry
  for entry in "${scenarios[@]}"; do
    echo "-- ${entry%% *} ($SECONDS s)"
    "scenario_${entry%% *}"
  done
}
