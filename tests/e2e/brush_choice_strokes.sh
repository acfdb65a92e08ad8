#!/usr/bin/env bash
# Scenario: what a stroke draws with after choices outside the canvas.
#
# 1. Shift goes down over the canvas (the canvas takes it as held: the
#    straight-line mode) and comes up while another window (an xmessage)
#    has the keyboard, so the canvas never sees the release. Back in the
#    program a V-shaped drag on the canvas is freehand: the middle of its
#    arm, far from the straight line between its ends, is inked in the
#    saved file (a Shift still taken as held would make the press only mark
#    a line's start, and draw nothing).
# 2. The dot pen: the Pen (the list's first entry, 30 pixels wide) is
#    chosen, then the dot pen's tool button, and a diagonal drag. In the
#    saved file the line is one pixel wide and aliased: around it no pixel
#    lies between paper and ink, and its inked pixels are about as many as
#    the line is long (the Pen would ink thirty times as many, with a soft
#    edge).
# After each save the canvas shows the saved picture.
#
#   brush_choice_strokes.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=brush_choice_strokes.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
[ "$rh" -gt 0 ] || fail "no brush list row"
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"

wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
# The document pixel under a screen point of the canvas image (pw ph: the
# saved picture's size).
doc_of() { echo $((($1 - ix) * pw / iw)) $((($2 - iy) * ph / ih)); }
# Pixels of the flat picture's box W H X Y: "DARK GREY" (below a half, and
# strictly between paper and ink).
count_box() {
  im_convert "$flat" -background white -alpha remove -alpha off -crop "$1x$2+$3+$4" +repage \
    -colorspace Gray -depth 8 txt:- | awk -F'[(),]' 'NR > 1 {
      v = $3 + 0; if (v < 128) dark++; if (v > 8 && v < 247) grey++ }
      END { print dark + 0, grey + 0 }'
}
save_and_flatten() {
  if [ -f "$out/strokes.kvp" ]; then save_now; else save_as "$out/strokes.kvp"; fi
  probe "$out/strokes.kvp" "$out/$1_flat.png" >"$out/$1.probe.txt"
  flat=$out/$1_flat.png
  read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/$1.probe.txt")"
  [ -n "${pw:-}" ] || fail "kvp_probe gave no size: $(cat "$out/$1.probe.txt")"
}

# ---- 1. Shift goes down over the canvas and up in another window.
key b
ax=$((cx - 150)) ay=$((cy + 20)) bx=$cx by=$((cy + 120)) zx=$((cx + 150))
xmessage -geometry +0+0 "another window" &
other_pid=$!
other=$(visible_window '^xmessage$') || fail "no other window"
xdotool mousemove "$ax" "$ay"
focus_main
xdotool keydown shift
wait_trace '^marrowlark: keys mode 8$'
xdotool windowfocus --sync "$other"
xdotool keyup shift
kill "$other_pid" 2>/dev/null || true
focus_main
pen_mark
xdotool mousemove "$ax" "$ay" mousedown 1
for step in $(seq 1 8); do xdotool mousemove $((ax + (bx - ax) * step / 8)) $((ay + (by - ay) * step / 8)); done
for step in $(seq 1 8); do xdotool mousemove $((bx + (zx - bx) * step / 8)) $((by + (ay - by) * step / 8)); done
xdotool mouseup 1
pen_wait
wait_trace '^marrowlark: history undo=1 redo=0$'
save_and_flatten bent
# The middle of the V's left arm (the bend itself is smoothed round),
# far from the line between the ends.
read -r mx my <<<"$(doc_of $(((ax + bx) / 2)) $(((ay + by) / 2)))"
read -r dark _ <<<"$(count_box 17 17 $((mx - 8)) $((my - 8)))"
[ "$dark" -gt 0 ] || fail "the V's arm at $mx,$my is not inked: the stroke was taken as a Shift line"
# The fading ends are thinner than a screen pixel at the quarter zoom,
# where the canvas's halving levels and the probe's average may part: a
# few such pixels are allowed, a missing stroke differs in hundreds.
screen_equals_document "$out/strokes.kvp" 20 bent

# ---- 2. The dot pen after the Pen.
choose 0 || fail "cannot make the Pen current"
press tool dotToolAction
wait_trace '^marrowlark: tool dotToolAction$'
px=$((cx - 120)) py=$((cy - 130)) qx=$((cx + 60)) qy=$((cy - 40))
drag "$px" "$py" "$qx" "$qy" 12
save_and_flatten dot
read -r dpx dpy <<<"$(doc_of "$px" "$py")"
read -r dqx dqy <<<"$(doc_of "$qx" "$qy")"
# The box round the line, 20 pixels clear of it (the Pen's half width is
# 15); the first stroke lies well below it.
bx0=$((dpx - 20)) by0=$((dpy - 20)) bw=$((dqx - dpx + 41)) bh=$((dqy - dpy + 41))
read -r dark grey <<<"$(count_box "$bw" "$bh" "$bx0" "$by0")"
long=$((dqx - dpx > dqy - dpy ? dqx - dpx : dqy - dpy))
echo "dot line $dpx,$dpy to $dqx,$dqy: $dark inked pixels, $grey grey, $long long" >"$out/dot.txt"
[ "$grey" = 0 ] || fail "the dot pen's line has $grey pixels between paper and ink: antialiased"
[ "$dark" -ge $((long * 9 / 10)) ] || fail "the dot pen's line is broken: $dark inked pixels for $long"
[ "$dark" -le $((long * 3 / 2 + 2)) ] || fail "the dot pen's line is wider than a pixel: $dark inked pixels for $long"
# A line one pixel wide is a quarter of a screen pixel here, and where the
# canvas's halving levels and the probe's average part it is by more than
# the fuzz: 18 such pixels on a quiet machine, 22 once where a loaded one
# took the drag in fewer samples. The line missing from the screen differs
# in 109.
screen_equals_document "$out/strokes.kvp" 40 dot

finish
echo "$scenario: a freehand stroke after Shift+Down, and $(cat "$out/dot.txt")"
