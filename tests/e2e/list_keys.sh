#!/usr/bin/env bash
# Scenario: a dock's list keeps its keys, and Ctrl+W closes the document.
#
# A new canvas with a stroke on it, which has the keyboard. A click on the
# middle of three layers gives the layer list the keyboard; Down makes the
# bottom layer current (its row lights, the trace says so), and Down,
# Right and Left leave the canvas as it was: not flipped (no "(Flip)" in
# the status bar), not turned, the same on the screen. With a fourth
# layer the list is walked from its top row down to the bottom and up
# again, each key making the next row's layer current. A click on the
# palette's first swatch, then Right makes the second the foreground the
# colour panel shows and leaves the canvas. A click on the brush list's
# first row gives the list the keyboard; Down then moves the list's
# selection to the second brush (the screen shows the second row
# highlighted, the first no longer), and Down, Right and Left leave the
# canvas as before. Then Ctrl+W, File > Close's key, asks whether to save
# the unsaved stroke, and answered No closes the document window.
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
canvas="${iw}x${ih}+${ix}+${iy}"
# canvas_kept BEFORE AFTER WHAT: fails unless the canvas looks the same in
# the screenshots $out/BEFORE.png and $out/AFTER.png (not flipped, turned
# or painted on by WHAT).
canvas_kept() {
  local changed
  im_convert "$out/$1.png" -crop "$canvas" +repage "$out/canvas_$1.png"
  im_convert "$out/$2.png" -crop "$canvas" +repage "$out/canvas_$2.png"
  changed=$(count_differing 5 "$out/canvas_$1.png" "$out/canvas_$2.png" "$out/canvas_$2_diff.png")
  [ "$changed" -lt 50 ] || fail "$3 changed $changed pixels of the canvas; see $out/$2.png"
}

# ---- The layer list: a click on the middle of three rows gives it the
# keyboard; Down makes the bottom layer current and moves the highlight.
add_layers 2
wait_trace '^marrowlark: layers 3 current 2$'
pos=$(where layer LayerList) || fail "no layer list traced"
read -r lx ly lw _ <<<"$pos"
lrow=40 # the list's row height at scale 1
# layer_lit PICTURE N: the pixels of row N (from the top) of the layer list
# in the colour the current row shows.
layer_lit() {
  im_convert "$1" -crop "$((lw / 4))x$((lrow - 8))+$((lx + lw / 2))+$((ly + $2 * lrow + 4))" +repage txt:- |
    grep -ci "$layer_colour" || true
}
xdotool mousemove $((lx + lw / 2)) $((ly + lrow + lrow / 2)) click 1
wait_trace '^marrowlark: layers 3 current 1$'
sleep 0.5
im_import -window root "$out/layers_before.png" || fail "no screenshot"
layer_colour=$(im_convert "$out/layers_before.png" -crop "1x1+$((lx + lw / 2 + lw / 8))+$((ly + lrow + 6))" +repage txt:- |
  grep -oE '#[0-9A-F]{6}' | head -n 1)
[ -n "$layer_colour" ] || fail "no colour read from the current layer's row"
lit_first=$(layer_lit "$out/layers_before.png" 1)
[ "$lit_first" -gt 20 ] || fail "the current middle row shows $lit_first pixels of $layer_colour; see $out/layers_before.png"
[ "$(layer_lit "$out/layers_before.png" 2)" -lt $((lit_first / 2)) ] || fail "the bottom row looks current before Down; see $out/layers_before.png"
flips=$(trace_count '^marrowlark: status .*\(Flip\)')
xdotool key Down
wait_trace '^marrowlark: layers 3 current 0$'
xdotool key Right Left
sleep 0.5
im_import -window root "$out/layers_after.png" || fail "no screenshot"
[ "$(layer_lit "$out/layers_after.png" 2)" -gt $((lit_first / 2)) ] || fail "Down did not light the bottom layer row; see $out/layers_after.png"
[ "$(layer_lit "$out/layers_after.png" 1)" -lt $((lit_first / 2)) ] || fail "the middle layer row stays current after Down; see $out/layers_after.png"
[ "$(trace_count '^marrowlark: status .*\(Flip\)')" = "$flips" ] || fail "Down in the layer list flipped the canvas"
canvas_kept layers_before layers_after "the keys in the layer list"

# ---- The layer list walked from its top row over four layers: each Down
# makes the layer one row lower current, each Up the one a row higher;
# the trace names it and its row lights, the others not. (A key moving two
# rows shows here, where the walk does not stop at the last row.)
add_layers 1
# layer_walk KEY INDEX: KEY makes layer INDEX current (rows from the top
# are layers 3, 2, 1, 0), and the screen shows its row lit within 10 s.
layer_walk() {
  local seen last row=$((3 - $2)) lit other n
  seen=$(trace_count '^marrowlark: layers 4 current ')
  xdotool key "$1"
  wait_reason="$1 in the layer list changed no current layer" wait_trace '^marrowlark: layers 4 current ' $((seen + 1))
  last=$(grep -E '^marrowlark: layers 4 current ' "$trace" | tail -n 1)
  [ "$last" = "marrowlark: layers 4 current $2" ] ||
    fail "$1 in the layer list made layer ${last##* } current, not layer $2"
  for _ in $(seq 50); do
    im_import -window root "$out/walk.png" || fail "no screenshot"
    lit=$(layer_lit "$out/walk.png" "$row")
    other=0
    for n in 0 1 2 3; do
      [ "$n" = "$row" ] || other=$((other + $(layer_lit "$out/walk.png" "$n")))
    done
    [ "$lit" -gt $((lit_first / 2)) ] && [ "$other" -lt $((lit_first / 2)) ] && return 0
    sleep 0.2
  done
  cp "$out/walk.png" "$out/walk_$1_$2.png"
  fail "after $1 made layer $2 current its row $row shows $lit lit pixels and the other rows $other; see $out/walk_$1_$2.png"
}
seen=$(trace_count '^marrowlark: layers 4 current 2$')
xdotool mousemove $((lx + lw / 2)) $((ly + lrow + lrow / 2)) click 1
wait_trace '^marrowlark: layers 4 current 2$' $((seen + 1))
layer_walk Up 3
for index in 2 1 0; do layer_walk Down "$index"; done
for index in 1 2 3; do layer_walk Up "$index"; done

# ---- The palette: a click on the first swatch, then Right chooses the
# second, which the colour panel shows as the foreground; the view stays.
pos=$(where panel PaletteList) || fail "no palette list traced"
read -r px py _ _ <<<"$pos"
pos=$(where panel ColorForeBack) || fail "no foreground and background colours traced"
read -r fx fy fw fh <<<"$pos"
cell=14 # a swatch at scale 1
xdotool mousemove $((px + cell / 2)) $((py + cell / 2)) click 1
sleep 0.5
im_import -window root "$out/palette_before.png" || fail "no screenshot"
second=$(im_convert "$out/palette_before.png" -crop "1x1+$((px + cell + cell / 2))+$((py + cell / 2))" +repage txt:- |
  grep -oE '#[0-9A-F]{6}' | head -n 1)
[ -n "$second" ] || fail "no colour read from the second swatch"
# fore_shows PICTURE: the colour panel's pixels in the second swatch's colour.
fore_shows() { im_convert "$1" -crop "${fw}x${fh}+${fx}+${fy}" +repage txt:- | grep -ci "$second" || true; }
shown_before=$(fore_shows "$out/palette_before.png")
xdotool key Right
sleep 0.5
im_import -window root "$out/palette_after.png" || fail "no screenshot"
shown_after=$(fore_shows "$out/palette_after.png")
[ "$shown_after" -gt $((shown_before + 30)) ] ||
  fail "Right in the palette did not make the second swatch ($second) the foreground ($shown_before, then $shown_after pixels); see $out/palette_after.png"
canvas_kept palette_before palette_after "Right in the palette"

# ---- The brush list.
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
canvas_kept before after "the keys in the brush list"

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
echo "$scenario: Down moved the brush list and the layer list a row down, Down and Up walked four layers a row at a time, and Right moved the palette a swatch on, all leaving the canvas; Ctrl+W closed the document"
