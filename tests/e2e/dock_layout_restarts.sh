#!/usr/bin/env bash
# Scenario: restarts leave the dock layout as it was.
#
# Seven starts in a row with nothing touched, ended in turn by TERM (the
# ordinary close, which keeps the layout) and by SIGKILL (the layout kept
# while the program ran stays): after each start the docks lie where they
# lay at the first one, to the pixel, as the widget trace has them, and a
# screenshot of the two dock columns is the same as the first start's.
#
#   dock_layout_restarts.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_layout_restarts.sh
seconds=90
# The window as the program opens it.
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"

# The docks' lines of the trace as the start left them, sorted.
docks_now() { grep -E '^marrowlark: widget dock ' "$trace" | sort -u; }
# columns PICTURE: the screen's two dock columns into PICTURE (the part
# of the screen left of the canvas area and the part right of it).
columns() {
  local cx cw
  pos=$(where central -) || fail "no central area traced"
  read -r cx _ cw _ <<<"$pos"
  im_import -window root "$out/screen$run.png" || fail "no screenshot"
  im_convert "$out/screen$run.png" \( +clone -fill black -draw "rectangle $cx,0 $((cx + cw - 1)),2000" \) \
    -compose copy -composite "$1" || fail "no columns cut from the screenshot"
}

for run in 1 2 3 4 5 6 7; do
  trace=$out/trace$run.txt
  # shellcheck source=lib/program_start.sh
  source "$(dirname "$0")/lib/program_start.sh"
  docks_now >"$out/docks$run.txt"
  [ -s "$out/docks$run.txt" ] || fail "start $run traced no docks"
  # The panels are painted once the start is ready; the screen is taken
  # when two shots a moment apart agree.
  columns "$out/columns$run.png"
  for _ in $(seq 20); do
    sleep 0.3
    columns "$out/again$run.png"
    [ "$(im_compare -metric AE "$out/columns$run.png" "$out/again$run.png" null: 2>&1 || true)" = 0 ] && break
    cp "$out/again$run.png" "$out/columns$run.png"
  done
  if [ "$run" -gt 1 ]; then
    diff "$out/docks1.txt" "$out/docks$run.txt" >"$out/moved$run.txt" ||
      fail "start $run moved the docks: $(cat "$out/moved$run.txt")"
    differ=$(im_compare -metric AE "$out/columns1.png" "$out/columns$run.png" "$out/diff$run.png" 2>&1 || true)
    [ "$differ" = 0 ] || fail "start $run shows the dock columns with $differ pixels changed; see $out/diff$run.png"
  fi
  if [ $((run % 2)) = 1 ]; then
    finish
  else
    end_process KILL $pid "the program"
  fi
done
echo "$scenario: seven starts, the docks as at the first: $(tr '\n' ' ' <"$out/docks1.txt" | sed 's/marrowlark: widget dock //g')"
