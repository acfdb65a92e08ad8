#!/usr/bin/env bash
# Scenario: a gradient drag, and the eyedropper picking a painted colour
# into the colour the brush paints with.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas and, with tools picked by their keys: drags the gradient tool
# (Shift+G) across the middle and saves: with the engine's reader
# (kvp_probe) the gradient covers the page and changes along the drag. After
# an undo it paints a black stroke with the brush (B), swaps the colours (X,
# so the brush would paint white), picks the stroke's colour with the
# eyedropper (I) and paints a second stroke below: in the saved picture
# (kvp_probe's flat PNG, read by ImageMagick) the second stroke is as
# black as the first, as the pick set it, not white.
#
#   tools_gradient_eyedropper.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=tools_gradient_eyedropper.sh
needs="import convert"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

key() {
  focus_main
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
probe() { "$KVP_PROBE" "$@" || fail "kvp_probe cannot read $1"; }

# The gradient across the middle of the view.
key shift+g
drag $((cx - 150)) "$cy" $((cx + 150)) "$cy" 12
import -window root "$out/gradient.png" || true
save_as "$out/gradient.kvp"
probe "$out/gradient.kvp" "$out/gradient_flat.png" >"$out/gradient.probe.txt"
read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/gradient.probe.txt")"
inked=$(sed -nE 's/^flat [0-9a-f]+ inked ([0-9]+)$/\1/p' "$out/gradient.probe.txt")
[ "$inked" -ge $((pw * ph / 2)) ] || fail "the gradient inked $inked of $((pw * ph))"
# Along the middle row the colour runs from one end to the other: the
# left quarter and the right quarter differ.
colour_at() { convert "$1" -format "%[pixel:p{$2,$3}]" info: || fail "cannot read $1"; }
a=$(colour_at "$out/gradient_flat.png" $((pw / 4)) $((ph / 2)))
b=$(colour_at "$out/gradient_flat.png" $((3 * pw / 4)) $((ph / 2)))
[ -n "$a" ] && [ "$a" != "$b" ] ||
  fail "the gradient's middle row is the same at a quarter and three quarters ($a, $b)"

key ctrl+z

# A black stroke; the colours swapped; the eyedropper on the stroke; a
# second stroke below.
key b
drag $((cx - 60)) $((cy - 80)) $((cx + 60)) $((cy - 80)) 12
key x
key i
xdotool mousemove "$cx" $((cy - 80)) click 1
sleep 0.5
key b
drag $((cx - 60)) $((cy + 80)) $((cx + 60)) $((cy + 80)) 12
import -window root "$out/picked.png" || true
save_as "$out/picked.kvp"
probe "$out/picked.kvp" "$out/picked_flat.png" >"$out/picked.probe.txt"
read -r _ y0 _ y1 <<<"$(sed -nE 's/^ink ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/\1 \2 \3 \4/p' "$out/picked.probe.txt")"
[ -n "${y1:-}" ] || fail "the strokes inked nothing"
# Black pixels of the upper and the lower stroke (split at the middle of the
# inked box), over white. Had the pick failed, the lower stroke would be
# white on the white page and have none.
black_in() {
  convert "$out/picked_flat.png" -background white -alpha remove -alpha off -crop "$1" +repage \
    -fill white +opaque black -format %c histogram:info:- |
    awk '/#000000/ { n += $1 } END { print n + 0 }'
}
mid=$(((y0 + y1) / 2))
upper=$(black_in "${pw}x$((mid + 1))+0+0")
lower=$(black_in "${pw}x$((ph - mid - 1))+0+$((mid + 1))")
[ "$upper" -gt 0 ] || fail "the first stroke has no black pixel"
[ "$lower" -ge $((upper / 2)) ] || fail "the stroke after the pick has $lower black pixels, the first $upper"

kill -TERM $pid
wait $pid || true
trap - EXIT
echo "tools_gradient_eyedropper.sh: the gradient inked $inked, the strokes have $upper and $lower black pixels"
