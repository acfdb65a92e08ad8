#!/usr/bin/env bash
# Scenario: a brush rectangle dragged in a turned view is the box dragged on
# the screen.
#
# At 100 % zoom the brush (the Pen) is given the rectangle shape in its
# option bar and the view is turned once with View > Rotate Right. A drag
# from one corner of a 240 by 140 box on the screen to the other strokes
# the rectangle: on the screen its ink spans that box, grown by no more than
# the brush's half width, its corners and the middles of its sides are
# inked and its middle is not. (A rectangle laid along the document's axes
# and then turned would stand out of the box by tens of pixels.)
#
#   brush_rect_turned_view.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_rect_turned_view.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

key b
# View > 100%.
menu_row v 3
wait_trace '^marrowlark: canvas image .* zoom 1\.0000 '
brush_shape 3
sleep 0.3
focus_main
xdotool mousemove "$cx" "$cy"
xdotool key Right
wait_trace '^marrowlark: canvas image .* rotation -?[1-9][0-9.]* '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ _ _ vx vy vw vh _ rotation _ <<<"$place"

ax=$((cx - 120)) ay=$((cy - 70)) bx=$((cx + 120)) by=$((cy + 70))
drag "$ax" "$ay" "$bx" "$by" 12
wait_trace '^marrowlark: history undo=1 redo=0$'

# The ink on the screen, in screen pixels, once the canvas shows it.
xdotool mousemove 1279 1023
deadline=$((SECONDS + 60))
while :; do
  im_import -window root -crop "${vw}x$vh+$vx+$vy" +repage "$out/turned.png" || fail "no screenshot"
  box=$(im_convert "$out/turned.png" -colorspace gray -threshold 25% -negate -bordercolor black -border 1 \
    -format '%@' info: 2>/dev/null) || true
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 100 ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "no rectangle on the screen (ink box '$box'); see $out/turned.png"
  sleep 0.5
done
read -r w h x0 y0 <<<"${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((BASH_REMATCH[3] - 1 + vx)) $((BASH_REMATCH[4] - 1 + vy))"
x1=$((x0 + w)) y1=$((y0 + h))
within() { local d=$(($1 - $2)); [ "$d" -ge 0 ] && [ "$d" -le "$3" ]; }
within "$ax" "$x0" 18 && within "$x1" "$bx" 18 && within "$ay" "$y0" 18 && within "$y1" "$by" 18 ||
  fail "at rotation $rotation the ink spans $x0,$y0 to $x1,$y1 on the screen, the drag $ax,$ay to $bx,$by; see $out/turned.png"
dark() { im_convert "$out/turned.png" -crop "5x5+$(($1 - vx - 2))+$(($2 - vy - 2))" +repage -colorspace gray \
  -format '%[fx:minima]' info:; }
for p in "$ax $ay" "$bx $ay" "$bx $by" "$ax $by" "$cx $ay" "$cx $by" "$ax $cy" "$bx $cy"; do
  read -r px py <<<"$p"
  awk -v v="$(dark "$px" "$py")" 'BEGIN { exit !(v < 0.5) }' || fail "no ink at $px,$py on the screen; see $out/turned.png"
done
awk -v v="$(dark "$cx" "$cy")" 'BEGIN { exit !(v > 0.5) }' || fail "ink in the rectangle's middle; see $out/turned.png"
save_as "$out/turned.kvp"

finish
echo "$scenario: at rotation $rotation the rectangle spans $x0,$y0 to $x1,$y1 on the screen for the drag $ax,$ay to $bx,$by"
