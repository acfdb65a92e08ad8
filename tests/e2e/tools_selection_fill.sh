#!/usr/bin/env bash
# Scenario: the fill tool's rectangle, then a rectangle selection of the
# same size with a bucket fill inside it.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, picks the fill tool by its key (N) and drags a rectangle on the
# right, saves as kvp and reads the inked pixels with the engine's reader
# (kvp_probe); then picks the selection tool (M), drags a rectangle of the
# same screen size on the left, picks the bucket (G), clicks inside it and
# saves again. The bucket's fill of the empty page stays inside the
# selection, so it inks as many pixels as the fill tool's rectangle did
# (give or take an edge of anti-aliasing).
#
# Needs the trace lines of the main window and a document window named
# "canvas", as the layer scenario does.
#
#   tools_selection_fill.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=tools_selection_fill.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The probe's "inked" count of a saved file, its whole reading kept beside it.
inked() {
  "$KVP_PROBE" "$1" >"$1.probe.txt" || fail "$1 does not read back"
  sed -nE 's/^flat [0-9a-f]+ inked ([0-9]+)$/\1/p' "$1.probe.txt"
}

# The fill tool's rectangle on the right half. Each key's tool is waited
# for: a drag with the tool before it (the brush) inks a like amount.
key n
wait_trace '^marrowlark: tool fillToolAction$'
drag $((cx + 40)) $((cy - 40)) $((cx + 160)) $((cy + 40))
im_import -window root "$out/shape_fill.png" || true
save_as "$out/shape_fill.kvp"
filled=$(inked "$out/shape_fill.kvp")
screen_equals_document "$out/shape_fill.kvp" 0 shape_fill
[ -n "$filled" ] && [ "$filled" -gt 0 ] || fail "the fill tool inked nothing"
read -r pw ph <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' "$out/shape_fill.kvp.probe.txt")"
[ "$filled" -lt $((pw * ph / 4)) ] || fail "the fill tool inked $filled of $((pw * ph))"

# A selection of the same size on the left half, and the bucket inside it.
key m
wait_trace '^marrowlark: tool selectToolAction$'
drag $((cx - 170)) $((cy - 40)) $((cx - 50)) $((cy + 40))
key g
wait_trace '^marrowlark: tool bucketToolAction$'
pen_mark
xdotool mousemove $((cx - 110)) "$cy" click 1
pen_wait
im_import -window root "$out/selection_fill.png" || true
save_as "$out/selection_fill.kvp"
both=$(inked "$out/selection_fill.kvp")
[ -n "$both" ] || fail "no count after the bucket"
inside=$((both - filled))
edge=$(((pw + ph) / 20 + 8))
[ "$inside" -ge $((filled - filled / 10 - edge)) ] && [ "$inside" -le $((filled + filled / 10 + edge)) ] ||
  fail "the bucket inside the selection inked $inside, the fill tool's rectangle $filled"

# Without the selection's outline the screen shows the saved picture.
key ctrl+d
screen_equals_document "$out/selection_fill.kvp" 0 selection_fill
finish
echo "tools_selection_fill.sh: the rectangle inked $filled, the selection held $inside"
