#!/usr/bin/env bash
# Scenario: the Brush Control dock's size bar, dragged with the mouse, sizes
# the brush and shows the brush's outline on the canvas while it is held.
#
# Under a virtual X server with its own folders, the program makes a new
# canvas. The left button goes down near the size bar's left end and the
# pointer moves to three quarters of the bar (a size of 50) and, the button
# still held, on past the bar's right end (the bar's map goes on up to 2000
# at twice its width). While it is held at 50, the canvas shows a ring of
# that size times the zoom around the middle of its view: the row and the
# column through the middle, read from the screen, are dark where the ring
# crosses them and nowhere else. Past the end the ring grows. After the
# release the program traces the size the bar stored (the map's value at
# the pointer's place past the end) and the ring is gone.
#
# Needs the trace lines
#   marrowlark: widget panel BrushSizeBar visible=1 WxH+X+Y
#   marrowlark: canvas image WxH+X+Y view WxH+X+Y zoom Z ...
#   marrowlark: brush size S   (the size the bar stored)
#
#   brush_size_bar.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_size_bar.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

new_canvas_settings
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"

pos=$(where panel BrushSizeBar) || fail "no brush size bar"
read -r bx by bw bh <<<"$pos"
[ "$bw" -gt 40 ] || fail "the size bar is too narrow: ${bw}x$bh"
[ "$bh" -gt 4 ] || fail "the size bar is too low: ${bw}x$bh"
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ _ _ vx vy vw vh zoom _ <<<"$place"
# The outline's middle, as the canvas puts it: half the view, whole pixels.
mx=$((vx + vw / 2))
my=$((vy + vh / 2))

# The size the bar's map gives at pixel offset $1 of the bar.
bar_size() {
  awk -v x="$1" -v w="$bw" 'BEGIN {
    split("0 0.5 0.75 1 1.5 1.75 2", p, " "); split("0.1 25 50 150 500 1000 2000", v, " ")
    f = x / w; s = v[7]
    if (f < 0) s = v[1]
    else for (i = 1; i < 7; i++) if (f >= p[i] && f < p[i + 1]) { s = v[i] + (f - p[i]) / (p[i + 1] - p[i]) * (v[i + 1] - v[i]); break }
    printf "%.6g\n", s }'
}

# The places along a line of the screen (a row "x0 y w 1" or a column
# "x y0 1 h") where it is dark (the ring's outer pen is 32 grey), as
# offsets from the line's start, one a line.
dark_along() {
  local x y w h
  read -r x y w h <<<"$1"
  im_import -window root -crop "${w}x$h+$x+$y" +repage -depth 8 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p' |
    awk -v col="$([ "$w" = 1 ] && echo 1 || echo 0)" '$3 < 80 && $4 < 80 && $5 < 80 { print (col ? $2 : $1) }'
}

# Whether a ring of diameter $1 crosses the middle row and column: dark
# pixels within 3 of both of its edges on each, none farther than 3 from
# an edge. Kept in $out/$2-row.txt and $out/$2-column.txt.
ring_shown() {
  local d=$1 name=$2 left right top bottom
  left=$((mx - d / 2 - 1 - vx)) right=$((mx - d / 2 - 1 + d - vx))
  top=$((my - d / 2 - 1 - vy)) bottom=$((my - d / 2 - 1 + d - vy))
  dark_along "$vx $my $vw 1" >"$out/$name-row.txt"
  dark_along "$mx $vy 1 $vh" >"$out/$name-column.txt"
  awk -v a="$left" -v b="$right" 'function near(x, e) { return x - e <= 3 && e - x <= 3 }
    { if (near($1, a)) l = 1; else if (near($1, b)) r = 1; else stray = 1 }
    END { exit !(l && r && !stray) }' "$out/$name-row.txt" &&
    awk -v a="$top" -v b="$bottom" 'function near(x, e) { return x - e <= 3 && e - x <= 3 }
    { if (near($1, a)) t = 1; else if (near($1, b)) u = 1; else stray = 1 }
    END { exit !(t && u && !stray) }' "$out/$name-column.txt"
}

# Waits up to 60 s for the ring of diameter $1 to show (or, with "gone",
# for the middle row and column to hold nothing dark).
wait_ring() {
  local d=$1 name=$2 want=${3:-shown}
  for _ in $(seq 120); do
    if [ "$want" = gone ]; then
      dark_along "$vx $my $vw 1" >"$out/$name-row.txt"
      dark_along "$mx $vy 1 $vh" >"$out/$name-column.txt"
      [ -s "$out/$name-row.txt" ] || [ -s "$out/$name-column.txt" ] || return 0
    else
      ring_shown "$d" "$name" && return 0
    fi
    sleep 0.5
  done
  im_import -window root "$out/$name.png" || true
  local what="shows no brush outline of diameter $d"
  [ "$want" = gone ] && what="keeps a brush outline"
  fail "$name: in 60 s the canvas $what (at zoom $zoom around $mx,$my);" \
    "dark places in $out/$name-row.txt and $out/$name-column.txt, the screen in $out/$name.png"
}

# Nothing dark on the canvas before the drag.
wait_ring 0 before gone

# Down near the left end, across to three quarters of the bar, held.
x0=$((bw / 10)) x1=$((bw * 3 / 4)) x2=$((bw * 5 / 4))
y=$((by + bh / 2))
held=$(bar_size "$x1")
xdotool mousemove $((bx + x0)) "$y" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((bx + x0 + (x1 - x0) * step / 4)) "$y"
done
d1=$(awk -v s="$held" -v z="$zoom" 'BEGIN { print int(s * z) }')
wait_ring "$d1" held
im_import -window root "$out/held.png" || true

# On past the bar's right end: the mouse stays with the bar and the ring
# grows beyond the bar's full size of 150.
for step in 1 2 3 4; do
  xdotool mousemove $((bx + x1 + (x2 - x1) * step / 4)) "$y"
done
past=$(bar_size "$x2")
d2=$(awk -v s="$past" -v z="$zoom" 'BEGIN { print int(s * z) }')
if [ "$d2" -lt "$vw" ] && [ "$d2" -lt "$vh" ]; then
  wait_ring "$d2" past
fi
im_import -window root "$out/past.png" || true
sizes=$(trace_count '^marrowlark: brush size ')
xdotool mouseup 1
wait_trace '^marrowlark: brush size ' $((sizes + 1))
stored=$(grep -E '^marrowlark: brush size ' "$trace" | tail -n 1 | sed 's/^marrowlark: brush size //')
[ "$stored" = "$past" ] || fail "the bar stored the size $stored, not $past at $x2 of its $bw pixels"
awk -v s="$stored" 'BEGIN { exit !(s > 150) }' || fail "the size $stored is not past the bar's end"
wait_ring 0 after gone
im_import -window root "$out/after.png" || true
finish
echo "$scenario: held at $held the canvas showed a ring of $d1 pixels, past the end the bar stored $stored"
