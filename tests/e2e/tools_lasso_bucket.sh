#!/usr/bin/env bash
# Scenario: a lasso selection filled inside by the bucket, and a bucket fill
# of a line drawing whose outline has a gap that the gap closing bridges.
#
# Starts the program under a virtual X server with its own folders and the
# bucket's gap closing on (4 pixels) in its settings, makes a new canvas and,
# with tools picked by their keys: drags a square with the fill tool (N) on
# the right and saves; drags the same square as a lasso (L) on the left,
# clicks inside it with the bucket (G) and saves: with the engine's reader
# (kvp_probe) the bucket inked about as many pixels as the fill tool's
# square, less the corners the lasso's smoothing rounds (the empty page
# around stays empty, so the fill kept inside the lasso). Then, at 100 % (Space+Ctrl clicks), draws a square outline with
# the brush (B) whose last side stops 2 pixels short of the first, and
# clicks inside it with the bucket: the fill stays inside the outline
# instead of running out through the gap over the whole page.
#
#   tools_lasso_bucket.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=tools_lasso_bucket.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
printf '[tool]\nBucketLeakChk=true\nBucketLeakCmbIdx=1\n' >"$data/Config.ini"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

inked() { "$KVP_PROBE" "$1" | sed -nE 's/^flat [0-9a-f]+ inked ([0-9]+)$/\1/p'; }

# The fill tool's square on the right.
key n
drag $((cx + 30)) $((cy - 50)) $((cx + 130)) $((cy + 50)) 10
save_as "$out/square.kvp"
screen_equals_document "$out/square.kvp" 0 square
square=$(inked "$out/square.kvp")
read -r pw ph <<<"$("$KVP_PROBE" "$out/square.kvp" | sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p')"
[ "$square" -gt 0 ] && [ "$square" -lt $((pw * ph / 8)) ] || fail "the fill tool's square inked $square"

# The same square as a lasso on the left, its sides walked point by point,
# and the bucket inside it.
key l
x0=$((cx - 130)) y0=$((cy - 50))
pen_mark
xdotool mousemove "$x0" "$y0" mousedown 1
for side in "1 0" "0 1" "-1 0" "0 -1"; do
  read -r ux uy <<<"$side"
  for step in $(seq 1 10); do
    xdotool mousemove $((x0 + ux * step * 10)) $((y0 + uy * step * 10))
  done
  x0=$((x0 + ux * 100)) y0=$((y0 + uy * 100))
done
xdotool mouseup 1
pen_wait
key g
pen_mark
xdotool mousemove $((cx - 80)) "$cy" click 1
pen_wait
im_import -window root "$out/lasso_bucket.png" || true
save_as "$out/lasso_bucket.kvp"
both=$(inked "$out/lasso_bucket.kvp")
inside=$((both - square))
edge=$(((pw + ph) / 20 + 8))
# The lasso smooths its outline, which rounds the square's corners.
[ "$inside" -ge $((square * 7 / 10)) ] && [ "$inside" -le $((square + square / 8 + edge)) ] ||
  fail "the bucket inside the lasso inked $inside, the fill tool's square $square"
key ctrl+d
screen_equals_document "$out/lasso_bucket.kvp" 0 lasso_bucket

# 100 %: Space+Ctrl clicks zoom in until the traced zoom reaches 1.
zoom=0
for _ in $(seq 12); do
  n=$(grep -cE '^marrowlark: view zoom ' "$trace" || true)
  focus_main
  xdotool mousemove "$cx" "$cy" keydown space keydown ctrl click 1 keyup ctrl keyup space
  for _ in $(seq 50); do
    [ "$(grep -cE '^marrowlark: view zoom ' "$trace" || true)" -gt "$n" ] && break
    sleep 0.1
  done
  zoom=$(grep -E '^marrowlark: view zoom ' "$trace" | tail -n 1 | sed -E 's/^marrowlark: view zoom ([0-9.]+) .*/\1/')
  awk -v z="$zoom" 'BEGIN { exit !(z >= 0.999) }' && break
done
awk -v z="$zoom" 'BEGIN { exit !(z >= 0.999 && z <= 1.001) }' || fail "the zoom clicks stopped at $zoom, not 100 %"

# A square outline of brush strokes (the pen, 15 pixels wide); the left side
# stops 17 pixels below the top side's middle line: 2 pixels of gap between
# the round end and the top stroke's edge.
key b
x0=$((cx - 100)) y0=$((cy - 100)) x1=$((cx + 100)) y1=$((cy + 100))
drag "$x0" "$y0" "$x1" "$y0" 20
drag "$x1" "$y0" "$x1" "$y1" 20
drag "$x1" "$y1" "$x0" "$y1" 20
drag "$x0" "$y1" "$x0" $((y0 + 17)) 20
save_as "$out/outline.kvp"
screen_equals_document "$out/outline.kvp" 0 outline
outline=$(inked "$out/outline.kvp")
key g
pen_mark
xdotool mousemove "$cx" "$cy" click 1
pen_wait
im_import -window root "$out/gap_bucket.png" || true
save_as "$out/gap_bucket.kvp"
screen_equals_document "$out/gap_bucket.kvp" 0 gap_bucket
filled=$(($(inked "$out/gap_bucket.kvp") - outline))
# The inside of the outline is about 185 by 185 pixels.
[ "$filled" -ge 25000 ] && [ "$filled" -le 45000 ] ||
  fail "the bucket inside the outline with a 2-pixel gap inked $filled (the page has $((pw * ph)))"

finish
echo "tools_lasso_bucket.sh: the lasso held $inside (the square $square), the outline with a gap held $filled"
