# Steps over the program's trace, sourced by a scenario after
# lib/xvfb_scenario.sh: fail with the trace shown, waits for trace lines,
# the focus on the main window (window), the places of traced widgets and
# a Save As.
# The program's pid is in pid.

fail() { echo "$scenario: $*"; echo "--- trace:"; cat "$trace" || true; exit 1; }

# Waits for a trace line matching $1, or for $2 of them.
wait_trace() {
  for _ in $(seq 600); do
    [ "$(grep -cE "$1" "$trace")" -ge "${2:-1}" ] && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no trace line '$1'"
}

focus_main() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"; }

# "X Y W H" of the last traced widget of that kind and name.
where() {
  grep -E "^marrowlark: widget $1 $2 visible=1 " "$trace" | tail -n 1 |
    sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/'
}

# Save As with the name $1 typed into the dialog.
save_as() {
  focus_main
  xdotool key --clearmodifiers ctrl+shift+s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Image$' | head -n 1) || fail "no save dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  # A PNG or JPEG save asks its format question first; OK takes the default.
  case "$1" in
    *.png|*.jpg)
      question=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save Settings$' | head -n 1) \
        || fail "no save settings question"
      xdotool windowfocus --sync "$question" 2>/dev/null || true
      xdotool key --clearmodifiers Return
      ;;
  esac
  for _ in $(seq 600); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  [ -s "$1" ] || fail "Save As wrote no $1"
}
