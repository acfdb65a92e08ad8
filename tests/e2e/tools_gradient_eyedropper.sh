#!/usr/bin/env bash
# Scenario: a gradient drag, and the eyedropper picking a painted colour
# into the colour the brush paints with.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas and, with tools picked by their keys: drags the gradient tool
# (Shift+G) across the middle and saves: with the engine's reader
# (kvp_probe) the gradient covers the page and changes along the drag. After
# an undo it paints a black stroke with the brush (B) and saves, swaps the
# colours (X) and paints a short stroke down across the black one, which
# must cut it in white; picks the black stroke's colour with the eyedropper
# (I) and paints a second stroke below. In the saved picture (kvp_probe's
# flat PNG, read by ImageMagick), split at the gap between the strokes: the
# upper stroke lost black pixels to the white cut, and the lower one is as
# black as the first, as the pick set it, not white. The canvas must show
# each saved picture.
#
#   tools_gradient_eyedropper.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=tools_gradient_eyedropper.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The gradient across the middle of the view.
key shift+g
drag $((cx - 150)) "$cy" $((cx + 150)) "$cy" 12
save_as "$out/gradient.kvp"
probe "$out/gradient.kvp" "$out/gradient_flat.png" >"$out/gradient.probe.txt"
read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/gradient.probe.txt")"
inked=$(sed -nE 's/^flat [0-9a-f]+ inked ([0-9]+)$/\1/p' "$out/gradient.probe.txt")
[ "$inked" -ge $((pw * ph / 2)) ] || fail "the gradient inked $inked of $((pw * ph))"
# Along the middle row the colour runs from one end to the other: the
# left quarter and the right quarter differ.
colour_at() { im_convert "$1" -format "%[pixel:p{$2,$3}]" info: || fail "cannot read $1"; }
a=$(colour_at "$out/gradient_flat.png" $((pw / 4)) $((ph / 2)))
b=$(colour_at "$out/gradient_flat.png" $((3 * pw / 4)) $((ph / 2)))
[ -n "$a" ] && [ "$a" != "$b" ] ||
  fail "the gradient's middle row is the same at a quarter and three quarters ($a, $b)"
screen_equals_document "$out/gradient.kvp" 0 gradient

key ctrl+z

# Black pixels of the flat picture $1 in the rows from $2 on, $3 of them,
# laid on white.
black_in() {
  im_convert "$1" -background white -alpha remove -alpha off -crop "${pw}x$3+0+$2" +repage \
    -fill white +opaque black -format %c histogram:info:- |
    awk '/#000000/ { n += $1 } END { print n + 0 }'
}

# A black stroke, saved: its ink box gives the gap below it.
key b
drag $((cx - 60)) $((cy - 80)) $((cx + 60)) $((cy - 80)) 12
save_as "$out/first.kvp"
probe "$out/first.kvp" "$out/first_flat.png" >"$out/first.probe.txt"
read -r _ _ _ y1 <<<"$(sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p' "$out/first.probe.txt")"
[ -n "${y1:-}" ] || fail "the first stroke inked nothing"
black_first=$(black_in "$out/first_flat.png" 0 $((y1 + 1)))
[ "$black_first" -gt 0 ] || fail "the first stroke has no black pixel"

# The colours swapped: a short stroke down across the black one paints
# white and cuts it. (Ending above the row of the next strokes, it stays in
# the upper part.)
key x
drag $((cx + 20)) $((cy - 110)) $((cx + 20)) $((cy - 50)) 8
# The eyedropper on the black stroke, away from the cut; a second stroke
# below.
key i
pen_mark
xdotool mousemove $((cx - 40)) $((cy - 80)) click 1
pen_wait
key b
drag $((cx - 60)) $((cy + 80)) $((cx + 60)) $((cy + 80)) 12
save_as "$out/picked.kvp"
probe "$out/picked.kvp" "$out/picked_flat.png" >"$out/picked.probe.txt"
# Split below the first stroke's ink: a pick that did nothing leaves the
# brush white, and the lower part has no black pixel.
upper=$(black_in "$out/picked_flat.png" 0 $((y1 + 1)))
lower=$(black_in "$out/picked_flat.png" $((y1 + 1)) $((ph - y1 - 1)))
[ "$upper" -lt "$black_first" ] ||
  fail "the stroke after the swap did not cut the black one in white: $black_first black pixels, then $upper"
[ "$lower" -ge $((black_first / 2)) ] ||
  fail "the stroke after the pick has $lower black pixels, the first $black_first"
screen_equals_document "$out/picked.kvp" 0 picked

finish
echo "tools_gradient_eyedropper.sh: the gradient inked $inked; the first stroke had $black_first black pixels, $upper after the white cut, the stroke after the pick $lower"
