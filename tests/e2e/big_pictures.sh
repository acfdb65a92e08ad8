#!/usr/bin/env bash
# Scenario: pictures whose rows pass 8 MiB, saved with Save As and exported
# as an animation, read whole by another reader.
#
# Under a virtual X server with its own folders: a new 2000 x 1500 canvas
# on clear paper gets a stroke on its first layer and one on each of two
# added layers. Save As writes it as kvp and as PNG; File > Export
# Animation (APNG) writes its three layers as three frames with the
# background clear. The program is started again for a 4000 x 3000 canvas
# on white paper with one stroke, saved as PNG and, through Qt's writer,
# as BMP. Python's zlib reads each PNG frame's stream to its exact end
# with the right Adler-32 and Pillow reads the pixels (tests/formats/data/
# png_frames_check.py): each APNG frame is its layer as the engine reads
# it from the kvp, the first PNG's pixels are those three layers together
# (their strokes do not meet), and the second PNG's pixels are its BMP's.
#
#   big_pictures.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=big_pictures.sh
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# Debian's interpreter, which has Pillow and numpy (python3-pil,
# python3-numpy), whatever else is first on PATH.
py=/usr/bin/python3
"$py" -c 'import PIL, numpy' 2>/dev/null ||
  { echo "$scenario: $py cannot import PIL and numpy (tools/install-deps)"; exit 1; }
checker=$(dirname "$0")/../formats/data/png_frames_check.py
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"
# The new canvas dialog's standard page at $1 x $2, paper $3 (0 clear, 1
# white).
new_canvas() {
  printf '[newDialog]\ntabIndex=0\nwidth=%s\nheight=%s\nwidthStr=%s\nheightStr=%s\nbgIndex=%s\n' "$1" "$2" "$1" "$2" "$3" \
    >"$data/Config.ini"
}
new_canvas 2000 1500 0
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# check FILE: the checker's lines for the file, into FILE.txt; fails with
# what the checker says.
check() {
  "$py" "$checker" "$1" >"$1.txt" 2>&1 || fail "$(basename "$1") does not read whole: $(cat "$1.txt")"
}
# field FILE.txt FRAME NAME: the value of NAME= on the frame's line.
field() { sed -n "s/^frame $2 .* $3=\([^ ]*\).*/\1/p" "$1"; }
# same_pixels PNG OTHER W H DIGEST: the PNG is one frame of W x H whose
# pixels are OTHER's: with DIGEST rgba, rows of 4 bytes a pixel and a filter
# byte; with rgb, a picture on its paper, saved as 24-bit rows of 3 bytes.
same_pixels() {
  local png=$1 other=$2 w=$3 h=$4 bytes=4 kind=RGBA
  [ "$5" = rgb ] && bytes=3 kind=RGB
  check "$png"
  check "$other"
  [ "$(grep -c '^frame ' "$png.txt")" = 1 ] || fail "$(basename "$png") is not one frame: $(cat "$png.txt")"
  grep -q "^frame 0 ${w}x$h raw=$((h * (w * bytes + 1))) " "$png.txt" ||
    fail "$(basename "$png") is not ${w}x$h of 8-bit $kind rows: $(cat "$png.txt")"
  [ "$(field "$png.txt" 0 "$5")" = "$(field "$other.txt" 0 "$5")" ] ||
    fail "$(basename "$png")'s pixels are not those of $(basename "$other")"
}

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
# Strokes in the left, middle and right thirds, one a layer.
stroke_in() {
  local third=$1
  drag $((ix + iw * (2 * third + 1) / 6 - iw / 10)) $((iy + ih / 3)) $((ix + iw * (2 * third + 1) / 6 + iw / 10)) \
    $((iy + ih * 2 / 3)) 12
}
stroke_in 0
add_layers 1
stroke_in 1
add_layers 1
stroke_in 2

# A flat picture of three layers brings the question whether flattening
# them is fine, and OK goes on.
layers_question='^: Layers cannot be saved with this format\. Do you want to proceed\?$'
expect_message "$layers_question"
save_as "$work/small.kvp"
save_as "$work/small.png" "$layers_question"
for i in 0 1 2; do
  "$KVP_PROBE" --layer "$work/small.kvp" "$i" "$work/layer$i.png" >/dev/null || fail "the probe cannot draw layer $i"
  check "$work/layer$i.png"
done
# The three layers' pixels in one picture, each pixel from the one layer
# that holds it.
"$py" - "$work" <<'PY' || fail "cannot lay the three layers together"
import sys
import numpy
from PIL import Image
work = sys.argv[1]
layers = [numpy.array(Image.open("%s/layer%d.png" % (work, i)).convert("RGBA")) for i in range(3)]
held = sum((layer[:, :, 3] > 0).astype(int) for layer in layers)
if held.max() > 1:
    sys.exit("the strokes of two layers meet")
out = numpy.zeros_like(layers[0])
for layer in layers:
    out[layer[:, :, 3] > 0] = layer[layer[:, :, 3] > 0]
Image.fromarray(out, "RGBA").save(work + "/layers-pillow.png")
PY
same_pixels "$work/small.png" "$work/layers-pillow.png" 2000 1500 rgba

# ---- The three layers as three frames, the background clear.
apng=$work/frames.png
menu_pick menu_File action_FileExportAPNG
saver=$(visible_window '^Export Image \(APNG\)$') || fail "no save dialog for the APNG"
xdotool windowfocus --sync "$saver" 2>/dev/null || true
xdotool type --delay 20 "$apng"
xdotool key Return
options=$(visible_window '^APNG Settings$') || fail "no APNG dialog"
xdotool windowfocus --sync "$options" 2>/dev/null || true
# From the frame rate to the transparency box, which space ticks.
xdotool key Tab space
sleep 0.3
im_import -window root "$out/apng_settings.png" || true
xdotool key Return
wait_closed '^APNG Settings$'
for _ in $(seq 600); do [ -s "$apng" ] && break; sleep 0.1; done
[ -s "$apng" ] || fail "no APNG written"
check "$apng"
[ "$(grep -c '^frame ' "$apng.txt")" = 3 ] || fail "the APNG is not three frames: $(cat "$apng.txt")"
for i in 0 1 2; do
  grep -q "^frame $i 2000x1500 raw=$((1500 * (2000 * 4 + 1))) " "$apng.txt" ||
    fail "APNG frame $i is not the whole 2000x1500 canvas: $(cat "$apng.txt")"
  [ "$(field "$apng.txt" "$i" rgba)" = "$(field "$work/layer$i.png.txt" 0 rgba)" ] ||
    fail "APNG frame $i is not layer $i as the saved document holds it"
done
[ "$(field "$apng.txt" 0 rgba)" != "$(field "$apng.txt" 1 rgba)" ] || fail "APNG frames 0 and 1 are the same"
finish

# ---- Again with a 4000 x 3000 canvas.
new_canvas 4000 3000 1
start_named large
fit_window
open_new_canvas_dialog
xdotool key Return
wait_trace '^marrowlark: document Untitled$'
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
stroke_in 1
save_as "$work/large.kvp"
save_as "$work/large.png"
save_as "$work/large.bmp"
same_pixels "$work/large.png" "$work/large.bmp" 4000 3000 rgb
finish
echo "$scenario: the 2000x1500 and 4000x3000 PNGs and the three APNG frames read whole, pixel for pixel"
