#!/usr/bin/env bash
# Scenario: strokes painted with the mouse stay in view when a mask layer
# and then a 3D perspective are added above them.
#
# A new 400 x 300 canvas; two Pen strokes dragged across it; Layer > Add
# Mask (8 bit); Snap > Add 3D Perspective. After each step the document is
# saved and the canvas must show what the engine makes of the saved file,
# the saved file must hold the added layer, and the strokes must still be
# ink in its flatten.
#
#   layer_mask_view.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=layer_mask_view.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# A small canvas, shown one to one.
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Fails unless each "x,y" of the saved document's flatten is dark ink.
check_strokes() {
  local file=$1 label=$2 flat=${1%.kvp}.flat.png at r g b
  shift 2
  probe "$file" "$flat" >/dev/null
  for at in "$@"; do
    read -r r g b <<<"$(im_convert "$flat" -crop "1x1+${at%,*}+${at#*,}" +repage -depth 8 \
      -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:)"
    [ $((r + g + b)) -lt 300 ] || fail "$label: the stroke is gone at $at of $file ($r $g $b)"
  done
}
stage=0
# Saves the document (Ctrl+S), keeps a copy under the step's name and
# checks the screen against it and the layers it holds.
look() {
  local label=$1 layers=$2
  stage=$((stage + 1))
  kept=$work/$stage-$label.kvp
  save_copy "$kept"
  [ "$(layers_of "$kept")" = "$layers" ] || fail "$label: $(layers_of "$kept") layers saved, $layers meant"
  # The view shows the page one to one: nothing may differ.
  screen_equals_document "$kept" 0 "$stage-$label"
}
# ---- Two strokes with the Pen (the first brush), dragged in steps.
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }
drag "$(sx 40)" "$(sy 60)" "$(sx 360)" "$(sy 60)" 16
drag "$(sx 40)" "$(sy 150)" "$(sx 360)" "$(sy 200)" 16
save_as "$work/strokes.kvp"
[ "$(layers_of "$work/strokes.kvp")" = 1 ] || fail "the strokes' document has $(layers_of "$work/strokes.kvp") layers"
screen_equals_document "$work/strokes.kvp" 0 "0-strokes"
check_strokes "$work/strokes.kvp" "the strokes" 60,60 200,60 340,60 60,153 200,175 340,197

# ---- Layer > Add Mask (8 bit): the fifth row (Add, Add / 8 bit, Add / 1
# bit, Add Folder, then the mask).
menu_row l 4
look mask 2
check_strokes "$kept" "after the mask" 60,60 200,60 340,60 60,153 200,175 340,197

# ---- Snap > Add 3D Perspective: below Off, the eight snaps and the
# disabled Snap Settings.
menu_row n 9
look perspective 3
check_strokes "$kept" "after the 3D perspective" 60,60 200,60 340,60 60,153 200,175 340,197

im_import -window root "$out/end.png" || fail "no screenshot"
finish
