#!/usr/bin/env bash
# Scenario: a picture cut short never shows as if it were whole.
#
# Under a virtual X server with its own settings, data and cache folders:
# ImageMagick makes a 64 by 48 blue bitmap (rows stored bottom first), which
# then loses its top 16 rows, and it is named on the command line. The
# bitmap opens and the user is told the file is damaged; saved as kvp, its
# flatten holds the 64 by 32 blue rows at the bottom and nothing else blue,
# and its top 16 rows are the white paper alone (the layer is clear there).
# The canvas shows the saved document, the clear rows over its checkerboard.
#
#   damaged_pictures.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=damaged_pictures.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
trace=$out/trace.txt
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

# ---- The file: 54 header bytes, then rows of 64 x 3 bytes, bottom first.
im_convert -size 64x48 xc:blue -type TrueColor "BMP3:$work/whole.bmp"
head -c $((54 + 64 * 3 * 32)) "$work/whole.bmp" >"$work/cut.bmp"

damaged='The file is damaged, cut short or not a picture of its kind'
expect_message "^: $work/cut\\.bmp +$damaged\$"

"$program" "$work/cut.bmp" >"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace "^marrowlark: message : $work/cut\\.bmp +$damaged\$"
im_import -window root "$out/damaged_bitmap.png" || fail "no screenshot"
wait_trace "^marrowlark: document $work/cut\\.bmp\$"
answer_box
wait_trace '^marrowlark: ready$'

# ---- The bitmap's document: blue where the file had rows, clear above.
save_as "$work/cut.kvp"
"$KVP_PROBE" "$work/cut.kvp" "$work/cut_flat.png" >/dev/null || fail "kvp_probe cannot read cut.kvp"
blue=$(im_convert "$work/cut_flat.png" -alpha off -fill white +opaque '#0000FF' -fill black -opaque '#0000FF' \
  -bordercolor white -border 1 -format '%@' info:)
[ "$blue" = "64x32+1+17" ] || fail "the blue rows lie at $blue (inside a 1-pixel border), not 64x32+1+17"
# The flatten lies on white paper: where the layer is clear, only the paper.
top=$(im_convert "$work/cut_flat.png" -crop 64x16+0+0 +repage -alpha off -format '%k %[hex:p{0,0}]' info:)
[ "$top" = "1 FFFFFF" ] || fail "the rows the file lacks are not clear over the paper (colours, first: $top)"
screen_equals_document "$work/cut.kvp" 0 cut

finish
echo "damaged_pictures.sh: the cut bitmap opened with its missing rows clear, and the user was told"
