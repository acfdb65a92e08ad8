#!/usr/bin/env bash
# Scenario: what Ctrl+S writes after undoing and redoing one stroke of the
# Eraser with "All Layers" ticked.
#
# A new 400 x 300 canvas with three layers, a Pen stroke across each (at
# y = 80, 150 and 220); Save As before.kvp. The Eraser, whose "All Layers"
# is ticked in the brush list the program starts with, dragged once down
# across all three strokes; Save As erased.kvp. Ctrl+Z and Ctrl+S (the fast
# save, on by default, over erased.kvp): every layer of the file must be
# that of before.kvp, and the screen must show the file. Ctrl+Y and Ctrl+S:
# every layer must be the erased one again, and the screen must show it.
# The files are read back with kvp_probe, each layer as a picture of its
# own.
#
#   erase_through_undo_save.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=erase_through_undo_save.sh
seconds=90
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# A small canvas, shown about one to one; a brush list of a Pen and an
# Eraser that erases through all layers (its "All Layers" option, option0).
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
cat >"$data/BrushNew.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8" ?>
<Root>
    <Version value="1" />
    <Brushes>
        <Brush type="pen" name="Pen" R="8" alpha="1" pressWidth="false" pressTrans="false" />
        <Brush type="erase" name="Eraser" R="20" minR="1" alpha="1" pressWidth="false" pressTrans="false" softEdge="false" option0="1" />
    </Brushes>
    <Groups />
    <Active index="0" scrollPos="0" />
</Root>
EOF

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"

# ---- Where the page is on the screen: document pixel (x, y) at screen
# (ix + x * iw / W, iy + y * ih / H).
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }
doc_drag() { drag "$(sx "$1")" "$(sy "$2")" "$(sx "$3")" "$(sy "$4")" "${5:-16}"; }

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"

# Layer I of a saved file as a picture of the canvas, laid over white so
# that what the layer holds counts and not the colour of its clear pixels:
# layer_png FILE I.
layer_png() {
  local png=${1%.kvp}.layer$2.png
  probe --layer "$1" "$2" "$png" >/dev/null
  im_convert "$png" -background white -flatten "$png" || fail "cannot read $png"
  echo "$png"
}
# How many pixels of layer I differ between two saved files.
layer_differs() {
  count_differing 0 "$(layer_png "$1" "$3")" "$(layer_png "$2" "$3")" \
    "$out/$(basename "${2%.kvp}")-layer$3-difference.png"
}
# Fails unless every layer of FILE is that of EXPECTED: layers_equal FILE EXPECTED LABEL.
layers_equal() {
  local i n
  [ "$(layers_of "$1")" = 3 ] || fail "$3: $1 holds $(layers_of "$1") layers, not 3"
  for i in 0 1 2; do
    n=$(layer_differs "$2" "$1" "$i")
    [ "$n" = 0 ] || fail "$3: layer $i of $1 differs from $2 in $n pixels;" \
      "see $out/$(basename "${1%.kvp}")-layer$i-difference.png"
  done
  echo "$scenario: $3: the three layers of the file are those of $(basename "$2")"
}

# ---- A Pen stroke across each of three layers.
choose 0 || fail "cannot make the Pen current"
doc_drag 60 80 340 80
add_layers 1
doc_drag 60 150 340 150
add_layers 1
doc_drag 60 220 340 220
save_as "$work/before.kvp"
[ "$(layers_of "$work/before.kvp")" = 3 ] || fail "before.kvp holds $(layers_of "$work/before.kvp") layers"
screen_equals_document "$work/before.kvp" 0 "painted"

# ---- The Eraser with "All Layers", once down across the three strokes.
choose 1 || fail "cannot make the Eraser current"
doc_drag 200 40 200 260
save_as "$work/erased.kvp"
cp "$work/erased.kvp" "$work/erased-kept.kvp"
screen_equals_document "$work/erased.kvp" 0 "erased"
for i in 0 1 2; do
  n=$(layer_differs "$work/before.kvp" "$work/erased-kept.kvp" "$i")
  [ "$n" -gt 0 ] || fail "the eraser left layer $i alone: the stroke did not erase through all layers"
  echo "$scenario: the eraser took $n pixels of layer $i"
done

# ---- Ctrl+Z, Ctrl+S: the file holds the layers as they were before the
# stroke, as the screen shows them.
key ctrl+z
save_copy "$work/undone.kvp"
layers_equal "$work/undone.kvp" "$work/before.kvp" "undone"
screen_equals_document "$work/undone.kvp" 0 "undone"

# ---- Ctrl+Y, Ctrl+S: the file holds the erased layers again.
key ctrl+y
save_copy "$work/redone.kvp"
layers_equal "$work/redone.kvp" "$work/erased-kept.kvp" "redone"
screen_equals_document "$work/redone.kvp" 0 "redone"

finish
echo "$scenario: an erase through three layers undone and redone, each fast save holding what the screen showed"
