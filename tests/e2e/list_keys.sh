#!/usr/bin/env bash
# Scenario: a dock's list keeps its keys, and Ctrl+W closes the document.
#
# A new canvas with a stroke on it. A click on the brush list's first row
# gives the list the keyboard; Down then moves the list's selection to the
# second brush (the screen shows the second row highlighted, the first no
# longer), and Down, Right and Left leave the canvas as it was: not
# flipped (no "(Flip)" in the status bar), not turned, the same on the
# screen. Then Ctrl+W, File > Close's key, asks whether to save the
# unsaved stroke, and answered No closes the document window.
#
#   list_keys.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=list_keys.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
wait_trace '^marrowlark: layers 1 current 0'
drag $((ix + iw / 5)) $((iy + ih / 4)) $((ix + iw / 2)) $((iy + ih * 3 / 4))
pos=$(where panel BrushListRow) || fail "no brush row traced"
read -r rx ry rw rh <<<"$pos"
# row_lit PICTURE N: how many pixels of row N (from 0) of the brush list
# have the colour the selected first row showed at the start.
row_lit() {
  im_convert "$1" -crop "$((rw / 2))x$((rh - 4))+$((rx + rw / 4))+$((ry + $2 * rh + 2))" +repage txt:- |
    grep -ci "$lit" || true
}
xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
sleep 0.5
im_import -window root "$out/before.png" || fail "no screenshot"
lit=$(im_convert "$out/before.png" -crop "1x1+$((rx + rw / 2 + 20))+$((ry + 3))" +repage txt:- | grep -oE '#[0-9A-F]{6}' | head -n 1)
[ -n "$lit" ] || fail "no colour read from the selected row"
canvas="${iw}x${ih}+${ix}+${iy}"
im_convert "$out/before.png" -crop "$canvas" +repage "$out/canvas_before.png"
first=$(row_lit "$out/before.png" 0)
[ "$first" -gt 20 ] || fail "the selected first row shows $first pixels of $lit; see $out/before.png"

flips=$(trace_count '^marrowlark: status .*\(Flip\)')
brushes=$(trace_count '^marrowlark: brush 1$')
xdotool key Down
wait_trace '^marrowlark: brush 1$' $((brushes + 1))
xdotool key Right Left
sleep 0.5
im_import -window root "$out/after.png" || fail "no screenshot"
[ "$(row_lit "$out/after.png" 1)" -gt $((first / 2)) ] || fail "Down did not light the second brush row; see $out/after.png"
[ "$(row_lit "$out/after.png" 0)" -lt $((first / 2)) ] || fail "the first brush row stays selected after Down; see $out/after.png"
[ "$(trace_count '^marrowlark: status .*\(Flip\)')" = "$flips" ] || fail "Down in the brush list flipped the canvas"
im_convert "$out/after.png" -crop "$canvas" +repage "$out/canvas_after.png"
changed=$(count_differing 5 "$out/canvas_before.png" "$out/canvas_after.png" "$out/canvas_diff.png")
[ "$changed" -lt 50 ] || fail "the keys in the brush list changed $changed pixels of the canvas; see $out/after.png"

# ---- Ctrl+W closes the document window, asking first.
expect_message '^: Save data before closing\? '
xdotool key --clearmodifiers ctrl+w
wait_trace '^marrowlark: message : Save data before closing\? '
box=$(box_window)
[ -z "$box" ] || xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers n
wait_trace '^marrowlark: layers 0 current -1$'
# The document window goes once its close has run to the end; a TERM sent
# while it still closes is not taken.
for _ in $(seq 600); do
  [ "$(xdotool getwindowname "$window")" = "Marrowlark ($(getconf LONG_BIT)bit)" ] && break
  sleep 0.1
done
sleep 1
finish
echo "$scenario: Down moved the brush list to its second row and left the canvas; Ctrl+W closed the document"
