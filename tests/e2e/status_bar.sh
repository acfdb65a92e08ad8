#!/usr/bin/env bash
# Scenario: the status bar says where the pointer is and what the tool does.
#
# Makes a new canvas and moves the pointer to three places over it: each
# time the status bar (as it shows, read through the trace of its text)
# gives the picture's size and zoom and the pixel under the pointer, as the
# canvas's place on the screen and its zoom make it. Then picks the divide,
# the eyedropper and the lasso tools in turn: after the next move over the
# canvas the status bar gives each tool's own hint, and the brush's hint is
# gone. Last, Ctrl held over the canvas shows in the status bar until it is
# let go in the file dialog that Ctrl+O opened.
#
#   status_bar.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=status_bar.sh
seconds=90
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The last line the status bar showed.
status_line() { { grep -E '^marrowlark: status ' "$trace" || true; } | tail -n 1 | sed 's/^marrowlark: status //'; }

# Waits for the status bar to show a line matching $1 after the pointer
# went to (X, Y); fails with the line it shows instead.
wait_status() {
  local pattern=$1 shown=
  for _ in $(seq 300); do
    shown=$(status_line)
    grep -qE -- "$pattern" <<<"$shown" && return 0
    sleep 0.1
  done
  fail "the status bar shows '$shown', not /$pattern/"
}

place=$(canvas_place) || fail "no canvas place traced"
read -r ix iy iw ih vx vy vw vh zoom _ <<<"$place"
# The new canvas dialog's picture, accepted as it comes.
width=1600 height=1200
# Three places inside both the image and the view.
x0=$((ix > vx ? ix : vx)) y0=$((iy > vy ? iy : vy))
x1=$((ix + iw < vx + vw ? ix + iw : vx + vw)) y1=$((iy + ih < vy + vh ? iy + ih : vy + vh))
for at in "1 1" "1 3" "3 2"; do
  read -r fx fy <<<"$at"
  sx=$((x0 + (x1 - x0) * fx / 4)) sy=$((y0 + (y1 - y0) * fy / 4))
  xdotool mousemove "$sx" "$sy"
  # The pixel under the pointer, give or take the rounding of the zoom.
  wait_status '\( *[0-9]+, *[0-9]+ \)'
  for _ in $(seq 300); do
    read -r px py <<<"$(status_line | sed -nE 's/.*\( *(-?[0-9]+), *(-?[0-9]+) \).*/\1 \2/p')"
    if awk -v s="$sx" -v i="$ix" -v z="$zoom" -v p="$px" -v t="$sy" -v j="$iy" -v q="$py" \
      'BEGIN { ex = (s - i) / z; ey = (t - j) / z; exit !(p - ex <= 1.5 && ex - p <= 1.5 && q - ey <= 1.5 && ey - q <= 1.5) }'; then
      break
    fi
    sleep 0.1
  done
  awk -v s="$sx" -v i="$ix" -v z="$zoom" -v p="$px" -v t="$sy" -v j="$iy" -v q="$py" \
    'BEGIN { ex = (s - i) / z; ey = (t - j) / z; exit !(p - ex <= 1.5 && ex - p <= 1.5 && q - ey <= 1.5 && ey - q <= 1.5) }' ||
    fail "the pointer at $sx,$sy is over pixel $(awk -v s="$sx" -v i="$ix" -v z="$zoom" 'BEGIN { printf "%.1f", (s - i) / z }'),$(awk -v t="$sy" -v j="$iy" -v z="$zoom" 'BEGIN { printf "%.1f", (t - j) / z }'); the status bar says '$(status_line)'"
  zoom_percent=$(awk -v z="$zoom" 'BEGIN { printf "%d", z * 100 + 1e-6 }')
  wait_status "^$width \\* $height pixel .* dpi +$zoom_percent %"
done

brush_hint='Draw a straight line by holding down Shift'
wait_status "$brush_hint"
hint_after() {
  press tool "$1"
  # The hint follows the pointer's next move over the canvas.
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
  xdotool mousemove $(((x0 + x1) / 2 + 3)) $(((y0 + y1) / 2 + 2))
  wait_status "$2"
  status_line | grep -qF "$brush_hint" && fail "with $1 the brush's hint stays: '$(status_line)'"
  return 0
}
hint_after divToolAction 'Divide horizontally and vertically by dragging'
hint_after spoitToolAction 'Get (canvas|active layer) color with \+Shift'
hint_after lassoToolAction 'Add by holding down Shift\. Delete by holding down Ctrl\.'

# Ctrl held over the canvas shows "[Ctrl]". Ctrl+O opens the file dialog,
# which takes the keyboard, and Ctrl is let go there: the release never
# reaches the canvas, yet the status bar drops "[Ctrl]" while the dialog
# is still open.
focus_main
xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
xdotool keydown ctrl
xdotool mousemove $(((x0 + x1) / 2 + 3)) $(((y0 + y1) / 2 + 2))
wait_status '^\[Ctrl\] +[0-9]+ \* '
xdotool key o
dialog=$(visible_window '^Open') || { xdotool keyup ctrl; fail "Ctrl+O opened no file dialog"; }
xdotool keyup ctrl
wait_status '^[0-9]+ \* [0-9]+ pixel'
xdotool search --onlyvisible --name '^Open' >/dev/null 2>&1 || fail "the file dialog closed before the check"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_closed '^Open'
finish
echo "$scenario: the status bar follows the pointer, the tool and the held keys"
