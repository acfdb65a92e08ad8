#!/usr/bin/env bash
# Scenario: the brush's polygon shape is stroked along its guide.
#
# At 100 % zoom the brush (the Pen, 30 pixels wide) is given the polygon
# shape in its option bar; two corners are clicked, the pointer moves to a
# third and double-clicks there, which closes the polygon: a sharp
# triangle. In the saved file every inked pixel lies within the brush's
# half width and 2 pixels of the triangle's edges (a stroke that bows along
# an edge or runs on past a corner lies farther out), and each corner and
# the middle of each edge is inked. The canvas shows the saved picture.
#
#   brush_polygon_shape.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_polygon_shape.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

key b
# View > 100%.
menu_row v 3
wait_trace '^marrowlark: canvas image .* zoom 1\.0000 '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ <<<"$place"

brush_shape 2
sleep 0.3

ax=$((cx - 150)) ay=$((cy - 60)) bx=$((cx + 100)) by=$ay qx=$((cx + 160)) qy=$((cy + 40))
for corner in "$ax $ay" "$bx $by"; do
  read -r x y <<<"$corner"
  pen_mark
  xdotool mousemove "$x" "$y" click 1
  pen_wait
done
xdotool mousemove $((qx - 20)) $((qy - 10))
xdotool mousemove "$qx" "$qy" click --repeat 2 --delay 80 1
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$out/polygon.kvp"
probe "$out/polygon.kvp" "$out/polygon_flat.png" >"$out/polygon.probe.txt"

# The corners in document pixels (the image's place is where document
# pixel 0 lies on the screen at this zoom).
read -r pax pay pbx pby pqx pqy <<<"$((ax - ix)) $((ay - iy)) $((bx - ix)) $((by - iy)) $((qx - ix)) $((qy - iy))"
x0=$((pax - 40)) y0=$((pay - 40)) w=$((pqx - pax + 81)) h=$((pqy - pay + 81))
# Every dark pixel of the box round the triangle, as "x y" in document
# pixels, judged by its distance from the nearest edge.
im_convert "$out/polygon_flat.png" -background white -alpha remove -alpha off -crop "${w}x$h+$x0+$y0" +repage \
  -colorspace Gray -depth 8 txt:- |
  awk -F'[:(), ]+' -v x0="$x0" -v y0="$y0" 'NR > 1 && $4 + 0 < 128 { print $1 + x0, $2 + y0 }' >"$out/ink.txt"
[ -s "$out/ink.txt" ] || fail "the polygon drew nothing"
awk -v ax="$pax" -v ay="$pay" -v bx="$pbx" -v by="$pby" -v cx="$pqx" -v cy="$pqy" -v reach=17 '
  function seg(px, py, x1, y1, x2, y2,   dx, dy, t) {
    dx = x2 - x1; dy = y2 - y1
    t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)
    t = t < 0 ? 0 : (t > 1 ? 1 : t)
    return sqrt((px - x1 - t * dx) ^ 2 + (py - y1 - t * dy) ^ 2)
  }
  function near(px, py,   d) {
    d = seg(px, py, ax, ay, bx, by)
    d = (e = seg(px, py, bx, by, cx, cy)) < d ? e : d
    d = (e = seg(px, py, cx, cy, ax, ay)) < d ? e : d
    return d
  }
  { d = near($1, $2); if (d > worst) { worst = d; wx = $1; wy = $2 }
    for (k = 0; k < 6; k++) if (($1 - mx[k]) ^ 2 + ($2 - my[k]) ^ 2 <= 4) hit[k] = 1 }
  BEGIN { mx[0] = ax; my[0] = ay; mx[1] = bx; my[1] = by; mx[2] = cx; my[2] = cy
          mx[3] = (ax + bx) / 2; my[3] = ay; mx[4] = (bx + cx) / 2; my[4] = (by + cy) / 2
          mx[5] = (ax + cx) / 2; my[5] = (ay + cy) / 2 }
  END { printf "farthest ink %.1f px from the triangle at %d,%d\n", worst, wx, wy
        for (k = 0; k < 6; k++) if (!hit[k]) printf "missing %d,%d\n", mx[k], my[k]
        exit worst > reach }' "$out/ink.txt" >"$out/ink-check.txt" ||
  fail "the polygon's stroke leaves its guide: $(cat "$out/ink-check.txt")"
grep -q '^missing' "$out/ink-check.txt" && fail "the polygon's stroke misses its outline: $(cat "$out/ink-check.txt")"
screen_equals_document "$out/polygon.kvp" 0 polygon

finish
echo "$scenario: the triangle $pax,$pay $pbx,$pby $pqx,$pqy, $(head -n 1 "$out/ink-check.txt")"
