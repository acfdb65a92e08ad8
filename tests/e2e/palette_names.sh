#!/usr/bin/env bash
# Scenario: a colour added to a palette under a name a person types.
#
# Under a virtual X server with its own folders: a colour of palette 1's
# second row picked, palette 3 (empty) chosen in the bar's list, the add
# button pressed and "Lark red" typed into the "Add Color" dialog's name
# field. The palette's first cell must then show the colour and the bar's
# name label change from "---"; the delete button must ask "Delete this
# color?" with that name, and Cancel keep the swatch; after the ordinary
# end, Palette3.ini must hold that one colour under that name. Leaves
# screenshots of the dock beside the files (palette-before, palette-added)
# and of the whole screen (screen).
#
# Needs the trace lines
#   marrowlark: widget panel PaletteList|PaletteChoice|PaletteAdd|PaletteDelete|PaletteName visible=1 WxH+X+Y
#
#   palette_names.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=palette_names.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# "X Y W H" of a traced widget, or the scenario fails.
rect_of() { where "$1" "$2" || fail "no traced $1 $2"; }
click_in() {
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# The pointer off the docks, so that no swatch is hovered.
pointer_away() { xdotool mousemove 600 1010; }
# Waits until the screen's pixel X Y has the colour $3 ("#RRGGBB").
wait_pixel() {
  local seen=
  for _ in $(seq 120); do
    seen=$(screen_pixel "$1" "$2" || true)
    [ "$seen" = "$3" ] && return 0
    sleep 0.5
  done
  fail "$4: the screen shows $seen at $1,$2, not $3"
}

palette=$(rect_of panel PaletteList)
label=$(rect_of panel PaletteName)
read -r x y w h <<<"$palette"
# 14-pixel cells at scale 1; a row breaks before the last whole cell left
# of the 20-pixel scroll bar.
cell=14
columns=$(((w - 20 + cell - 1) / cell - 1))
# A swatch of the second row, whose colour the screen shows as it is (no
# document, no colour management); the first is marked as the foreground.
px=$((x + 2 * cell + cell / 2)) py=$((y + cell + cell / 2))
pointer_away
picked=$(screen_pixel $px $py) || fail "no colour at the swatch"
[ "$picked" != '#FFFFFF' ] && [ "$picked" != '#000000' ] || fail "swatch $((columns + 2)) shows $picked"
xdotool mousemove $px $py click 1
choice=$(rect_of panel PaletteChoice)
open_popup PaletteChoice click_in "$choice"
xdotool key --clearmodifiers Down Down Return
pointer_away
# Palette 3 is empty: its first cell shows the dock's ground until the add.
wait_pixel $((x + cell / 2)) $((y + cell / 2)) '#FFFFFF' "palette 3 before the add"
region_shot label-before "$label"
read -r lx ly lw lh <<<"$label"
im_import -window root -crop "$((w + 4))x$((ly + lh - y + 4))+$((x - 2))+$((y - 2))" +repage "$out/palette-before.png" ||
  fail "no screenshot of the dock"

click_in "$(rect_of panel PaletteAdd)"
dialog=$(visible_window '^Add Color$') || fail "no Add Color dialog after the add button"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# The name field has the focus with its text selected: typing replaces it.
xdotool type --delay 20 "Lark red"
xdotool key --clearmodifiers Return
wait_closed '^Add Color$'
pointer_away
wait_pixel $((x + cell / 2)) $((y + cell / 2)) "$picked" "palette 3 after the add"
# The new swatch is the chosen one: the label names it instead of "---".
region_wait label-added "$label" differs "$out/label-before.png"
im_import -window root -crop "$((w + 4))x$((ly + lh - y + 4))+$((x - 2))+$((y - 2))" +repage "$out/palette-added.png" ||
  fail "no screenshot of the dock"
im_import -window root "$out/screen.png" || fail "no screenshot"

# The delete asks first, naming the swatch; Escape (Cancel) keeps it.
question='^: Delete this color\?  Lark red$'
expect_message "$question"
asked=$(trace_count "^marrowlark: message : Delete this color")
click_in "$(rect_of panel PaletteDelete)"
wait_trace "^marrowlark: message : Delete this color" $((asked + 1))
grep -E '^marrowlark: message ' "$trace" | tail -n 1 | sed 's/^marrowlark: message //' | grep -qE "$question" ||
  fail "the delete asked: $(grep -E '^marrowlark: message ' "$trace" | tail -n 1)"
answer_box Escape
pointer_away
wait_pixel $((x + cell / 2)) $((y + cell / 2)) "$picked" "palette 3 after the delete was cancelled"

finish
file=$data/Palette3.ini
[ -s "$file" ] || fail "no $file after the close"
cp "$file" "$out/Palette3.ini"
hex=${picked#\#}
expected=$(printf '[0]\nb=%d\ng=%d\nname="Lark red"\nr=%d\n' "0x${hex:4:2}" "0x${hex:2:2}" "0x${hex:0:2}")
[ "$(grep -v '^$' "$file")" = "$expected" ] || fail "$file holds, not the named colour: $(cat "$file")"
echo "$scenario: palette 3 shows and keeps $picked under the name typed"
