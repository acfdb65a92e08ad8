#!/usr/bin/env bash
# Scenario: whatever tool is current when Ctrl+T is pressed, a drag inside
# the box moves the pixels, not only the outline.
#
# Opens a picture made here (a dark block on a transparent ground), selects
# all, and for each tool of the tool bar in turn: picks the tool, presses
# Ctrl+T, drags from the block's middle, commits with Enter and saves. The
# engine's reading of each saved document finds the block's ink moved by
# the drag (the drag's screen distance over the zoom), and the screen shows
# the dark block there too. The drags go right and down, then back, so the
# block stays inside the picture.
#
#   transform_every_tool.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=transform_every_tool.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"

# The block: columns 100-219, rows 80-169 of a 400 x 300 picture.
im_convert -size 400x300 xc:none -fill '#202020' -draw 'rectangle 100,80 219,169' "$work/block.png"
"$program" "$work/block.png" >"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace '^marrowlark: ready$'
wait_trace "^marrowlark: document $work/block.png\$"
focus_main
xdotool key --clearmodifiers ctrl+a
sleep 0.3

count_lines() { grep -cE "$1" "$trace" || true; }
press_tool() {
  local x y w h pos
  pos=$(where tool "$1") || fail "no traced tool button $1"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
}

# Where the block is now, in picture pixels: columns bx0-bx1, rows by0-by1.
bx0=100 by0=80 bx1=219 by1=169
sign=1
for tool in brushToolAction eraserToolAction dotToolAction moveToolAction fillToolAction fillLassoToolAction \
  bucketToolAction gradToolAction selectToolAction lassoToolAction wandToolAction selectPenToolAction \
  selectEraseToolAction textToolAction pathToolAction divToolAction spoitToolAction handToolAction; do
  press_tool "$tool"
  place=$(canvas_place) || fail "no canvas place traced"
  read -r ix iy _ _ _ _ _ _ zoom _ <<<"$place"
  # The drag: 60 by 45 screen pixels from the block's middle, and what that
  # is in picture pixels at this zoom.
  sx=$(awk -v i="$ix" -v z="$zoom" -v a="$bx0" -v b="$bx1" 'BEGIN { printf "%d", i + (a + b + 1) / 2 * z }')
  sy=$(awk -v i="$iy" -v z="$zoom" -v a="$by0" -v b="$by1" 'BEGIN { printf "%d", i + (a + b + 1) / 2 * z }')
  dx=$((sign * 60)) dy=$((sign * 45))
  shown=$(count_lines '^marrowlark: transform handles')
  focus_main
  xdotool key --clearmodifiers ctrl+t
  wait_trace '^marrowlark: transform handles' $((shown + 1))
  pen_mark
  xdotool mousemove "$sx" "$sy" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove $((sx + dx * step / 10)) $((sy + dy * step / 10))
  done
  xdotool mouseup 1
  pen_wait
  commits=$(count_lines '^marrowlark: transform commit ')
  focus_main
  xdotool key --clearmodifiers Return
  wait_trace '^marrowlark: transform commit ' $((commits + 1))
  save_as "$work/$tool.kvp"

  # In the file: the ink box moved by the drag, give or take a pixel of the
  # resampled edges.
  ink=$("$KVP_PROBE" "$work/$tool.kvp" | sed -n 's/^ink //p')
  read -r x0 y0 x1 y1 <<<"$ink"
  ex0=$(awk -v a="$bx0" -v d="$dx" -v z="$zoom" 'BEGIN { printf "%d", a + d / z + (d > 0 ? 0.5 : -0.5) }')
  ey0=$(awk -v a="$by0" -v d="$dy" -v z="$zoom" 'BEGIN { printf "%d", a + d / z + (d > 0 ? 0.5 : -0.5) }')
  near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }
  near "$x0" "$ex0" 2 && near "$y0" "$ey0" 2 && near $((x1 - x0)) $((bx1 - bx0)) 2 && near $((y1 - y0)) $((by1 - by0)) 2 ||
    fail "with $tool current the box drag left the ink at $ink; the drag of $dx,$dy screen pixels at zoom $zoom puts it at $ex0 $ey0"

  # On the screen: the dark block's box within the picture's place, moved
  # as far; the selection's outline, a line a pixel wide, is opened away.
  xdotool mousemove 1279 1023
  place=$(canvas_place) || fail "no canvas place traced"
  read -r ix iy iw ih _ _ _ _ zoom _ <<<"$place"
  im_import -window root "$work/$tool-screen.png" || fail "no screenshot"
  dark=$(im_convert "$work/$tool-screen.png" -crop "$((iw - 8))x$((ih - 8))+$((ix + 4))+$((iy + 4))" +repage \
    -colorspace gray -threshold 30% -negate -morphology Open Square:1 -bordercolor black -border 1 -format '%@' info:)
  [[ "$dark" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "with $tool current no dark block shows ($dark)"
  shown_x=$((ix + 4 + BASH_REMATCH[3] - 1)) shown_y=$((iy + 4 + BASH_REMATCH[4] - 1))
  want_x=$(awk -v i="$ix" -v z="$zoom" -v a="$x0" 'BEGIN { printf "%d", i + a * z + 0.5 }')
  want_y=$(awk -v i="$iy" -v z="$zoom" -v a="$y0" 'BEGIN { printf "%d", i + a * z + 0.5 }')
  near "$shown_x" "$want_x" 3 && near "$shown_y" "$want_y" 3 ||
    fail "with $tool current the screen shows the block at $shown_x,$shown_y ($dark), the file at $want_x,$want_y"
  bx0=$x0 by0=$y0 bx1=$x1 by1=$y1
  sign=$((-sign))
done
finish
echo "$scenario: every tool's box drag moved the pixels"
