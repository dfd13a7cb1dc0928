# Sourced by the scripts that need an X server of their own: StartXvfb FILE starts Xvfb on a free
# display, waits until it accepts clients, sets xvfb_pid and exports DISPLAY.
# Xvfb picks the display itself (-displayfd) and writes its number to FILE, so runs side by side
# never share one; it does not reset when its last client goes (-noreset), so a program can be
# started a second time at once.
StartXvfb() {
  local number_file=$1 number
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 400); do
    [[ -s $number_file ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.05
  done
  number=$(tr -dc 0-9 <"$number_file")
  [[ -n $number ]] || { echo "Xvfb gave no display" >&2; return 1; }
  export DISPLAY=:$number
}
