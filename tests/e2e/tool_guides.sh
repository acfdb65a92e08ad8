#!/usr/bin/env bash
# Scenario: the guides the tools show over the canvas while they are
# dragged, and their symmetry copies.
#
# Makes a new canvas and, with the button held down (xdotool mousedown),
# drags the lasso (L) along three sides of a square and the gradient
# (Shift+G) across the middle; holds Shift over the canvas with the brush
# (B) after a short stroke; clicks the corners of a polygon with the brush's
# polygon shape and drags on from the last one. During each drag a
# screenshot of the document area differs from the one taken before it
# along the dragged path only: the guide's dark line lies on the path's
# points, and the box of the changed pixels is the path's box. The gradient
# released with Ctrl held draws nothing, and then the screen is the one
# from before the drag again: the guide went with the release. Shift's
# straight line goes when Shift is released. With the brush's symmetry on
# (the bar's Symmetry box: mirrored left and right) the Shift line and the
# polygon also show their mirrored copies.
#
#   tool_guides.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=tool_guides.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The document area as the screen shows it now.
view_shot() { im_import -window root -crop "${dw}x${dh}+${dx}+${dy}" +repage "$1" || fail "no screenshot"; }
# The document area once it has settled: two shots in a row alike; 20 s at
# most.
steady_shot() {
  local deadline=$((SECONDS + 20))
  view_shot "$1"
  while :; do
    view_shot "$out/steady.png"
    [ "$(count_differing 10 "$1" "$out/steady.png" "$out/steady-difference.png")" = 0 ] && return 0
    cp "$out/steady.png" "$1"
    [ "$SECONDS" -lt "$deadline" ] || fail "the screen did not settle for $1"
    sleep 0.2
  done
}
# Some pixel within 3 of the screen point (x, y) is dark in a view shot:
# the guide's black line (its white twin lies beside it).
dark_near() {
  local v r=${DARK_REACH:-3}
  v=$(im_convert "$1" -crop "$((2 * r + 1))x$((2 * r + 1))+$(($2 - dx - r))+$(($3 - dy - r))" +repage -colorspace Gray \
    -format "%[fx:minima]" info:) || fail "cannot read $1"
  awk -v v="$v" 'BEGIN { exit !(v < 0.25) }'
}
# Some pixel within 3 of the screen point is green: the symmetry ruler's
# line.
green_near() {
  local v
  v=$(im_convert "$1" -crop "7x7+$(($2 - dx - 3))+$(($3 - dy - 3))" +repage -fx 'g - max(r, b)' \
    -format "%[fx:maxima]" info:) || fail "cannot read $1"
  awk -v v="$v" 'BEGIN { exit !(v > 0.2) }'
}
# The box "W H X Y" (screen pixels) of the pixels that differ between two
# view shots by more than a tenth of the range, or "0 0 0 0" when none do.
changed_box() {
  local box
  box=$(im_convert "$1" "$2" -compose difference -composite -colorspace Gray -threshold 10% \
    -format "%@" info:) || fail "cannot compare $1 and $2"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no box of changes: $box"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
  # A picture without any change trims to a single pixel.
  if [ "$(count_differing 10 "$1" "$2" "$out/null-difference.png")" = 0 ]; then
    echo "0 0 0 0"
  else
    echo "$w $h $((BASH_REMATCH[3] + dx)) $((BASH_REMATCH[4] + dy))"
  fi
}
# wait_guide LABEL BEFORE X0 Y0 X1 Y1 POINT...: the screen is looked at
# until the pixels changed since BEFORE lie within the box from (X0, Y0)
# to (X1, Y1) grown by 6 pixels and every POINT ("x,y") is dark; 20 s at
# most. The last look stays as LABEL.png.
wait_guide() {
  local label=$1 before=$2 x0=$3 y0=$4 x1=$5 y1=$6 shot=$out/$1.png
  shift 6
  local deadline=$((SECONDS + 20)) w h x y ok point
  while :; do
    view_shot "$shot"
    read -r w h x y <<<"$(changed_box "$before" "$shot")"
    ok=1
    [ "$w" -gt 0 ] && [ "$x" -ge $((x0 - 6)) ] && [ "$y" -ge $((y0 - 6)) ] &&
      [ $((x + w)) -le $((x1 + 7)) ] && [ $((y + h)) -le $((y1 + 7)) ] || ok=0
    for point in "$@"; do
      [ "$ok" = 1 ] && dark_near "$shot" "${point%,*}" "${point#*,}" || ok=0
    done
    [ "$ok" = 1 ] && return 0
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$label: no guide along the drag: changed ${w}x$h+$x+$y, the path's box $x0,$y0-$x1,$y1 (see $shot)"
    sleep 0.3
  done
}
# The screen is back to BEFORE (no pixel of the document area differs);
# 20 s at most.
wait_unchanged() {
  local label=$1 before=$2 shot=$out/$1.png deadline=$((SECONDS + 20)) n
  while :; do
    view_shot "$shot"
    n=$(count_differing 10 "$before" "$shot" "$out/$label-difference.png")
    [ "$n" = 0 ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$label: $n pixels still differ from before the drag (see $shot)"
    sleep 0.3
  done
}

# ---- The lasso along three sides of a square: the points it gathered and
# the rubber band back to the pointer.
key l
x0=$((cx - 120)) y0=$((cy - 120)) s=120
xdotool mousemove "$x0" "$y0"
steady_shot "$out/lasso-before.png"
pen_mark
xdotool mousedown 1
for side in "1 0" "0 1" "-1 0"; do
  read -r ux uy <<<"$side"
  for step in $(seq 1 12); do
    xdotool mousemove $((x0 + ux * step * 10)) $((y0 + uy * step * 10))
    sleep 0.02
  done
  x0=$((x0 + ux * s)) y0=$((y0 + uy * s))
done
lx=$((cx - 120)) ly=$((cy - 120))
# The lasso smooths what it gathered, the more so when a busy machine
# hands it fewer of the moves: its sides may lie a few pixels in.
DARK_REACH=8 wait_guide lasso-during "$out/lasso-before.png" "$lx" "$ly" $((lx + s)) $((ly + s)) \
  "$((lx + s / 2)),$ly" "$((lx + s)),$((ly + s / 2))" "$((lx + s / 2)),$((ly + s))"
xdotool mouseup 1
pen_wait
key ctrl+d

# ---- The gradient: its line from the press to the pointer; released with
# Ctrl held it draws nothing, and the line goes.
key shift+g
gx0=$((cx - 150)) gx1=$((cx + 150)) gy=$((cy + 60))
xdotool mousemove "$gx0" "$gy"
steady_shot "$out/gradient-before.png"
records=$(trace_count '^marrowlark: history ')
pen_mark
xdotool mousedown 1
for step in $(seq 1 15); do
  xdotool mousemove $((gx0 + (gx1 - gx0) * step / 15)) "$gy"
done
wait_guide gradient-during "$out/gradient-before.png" "$gx0" "$gy" "$gx1" "$gy" \
  "$((gx0 + 40)),$gy" "$cx,$gy" "$((gx1 - 40)),$gy"
xdotool keydown ctrl mouseup 1
pen_wait
wait_unchanged gradient-after "$out/gradient-before.png"
xdotool keyup ctrl
[ "$(trace_count '^marrowlark: history ')" = "$records" ] || fail "the gradient released with Ctrl drew"

# ---- The brush's straight line while Shift is held: from where the last
# stroke ended to the pointer, in each symmetry copy.
key b
sx=$((cx + 40)) sy=$((cy - 100))
drag $((sx - 30)) "$sy" "$sx" "$sy" 6
px=$((cx + 140)) py=$((cy + 20))
xdotool mousemove "$px" "$py"
steady_shot "$out/shift-before.png"
focus_main
xdotool keydown shift
wait_guide shift-line "$out/shift-before.png" "$sx" "$sy" "$px" "$py" \
  "$(((sx + px) / 2)),$(((sy + py) / 2))"
xdotool keyup shift
wait_unchanged shift-released "$out/shift-before.png"

# The brush's symmetry on: mirrored left and right about the canvas's
# middle, which a new canvas shows in the middle of the view (its traced
# image place).
click_option brushSymmetryCheck
read -r ix iy iw ih _ <<<"$(canvas_place)" || fail "the program traced no canvas image"
mid=$((ix + iw / 2))
# The ruler's green line shows once the view is drawn again (Escape does).
key Escape
deadline=$((SECONDS + 20))
until view_shot "$out/ruler.png" && green_near "$out/ruler.png" "$mid" $((iy + ih / 4)); do
  [ "$SECONDS" -lt "$deadline" ] || fail "no symmetry ruler line at x $mid (see $out/ruler.png)"
  sleep 0.3
done
mx=$((2 * mid - px)) msx=$((2 * mid - sx))
xdotool mousemove "$px" "$py"
steady_shot "$out/mirror-before.png"
focus_main
xdotool keydown shift
wait_guide shift-mirrored "$out/mirror-before.png" "$mx" "$sy" "$px" "$py" \
  "$(((sx + px) / 2)),$(((sy + py) / 2))" "$(((msx + mx) / 2)),$(((sy + py) / 2))"
xdotool keyup shift

# ---- The brush's polygon: two corners clicked, then a third press away
# from them (one on the last corner would be a double click, which closes
# the polygon) dragged on; the guide joins the corners, runs on to the
# pointer and closes back to the first corner, mirrored as well.
brush_shape 2
ax=$((cx + 60)) ay=$((cy + 40)) bx=$((cx + 160)) by=$((cy + 40))
qx=$((cx + 160)) qy=$((cy + 80)) ex=$((cx + 160)) ey=$((cy + 140))
xdotool mousemove "$ax" "$ay"
steady_shot "$out/polygon-before.png"
for corner in "$ax $ay" "$bx $by"; do
  read -r x y <<<"$corner"
  pen_mark
  xdotool mousemove "$x" "$y" click 1
  pen_wait
done
xdotool mousemove "$qx" "$qy" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove "$qx" $((qy + (ey - qy) * step / 10))
done
wait_guide polygon-during "$out/polygon-before.png" $((2 * mid - ex)) "$ay" "$ex" "$ey" \
  "$(((ax + bx) / 2)),$ay" "$bx,$(((by + qy) / 2))" "$ex,$(((qy + ey) / 2))" \
  "$(((ax + ex) / 2)),$(((ay + ey) / 2))" "$((2 * mid - (ax + bx) / 2)),$ay" \
  "$((2 * mid - ex)),$(((qy + ey) / 2))"
xdotool mouseup 1
grep -q '^marrowlark: history undo=3 ' "$trace" && fail "the polygon was stroked before it was closed"
xdotool key Escape

finish discard
echo "tool_guides.sh: the lasso, the gradient, the Shift line and the polygon showed their guides"
