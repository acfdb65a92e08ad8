#!/usr/bin/env bash
# Scenario: the everyday road as a painter walks it, with the screen looked
# at after every step.
#
# A new 400 x 300 canvas; a stroke with the Pen and one with a second brush
# of the dock; the Eraser (E) across the middle of the first stroke; a new
# layer; a rectangle selected (M) and filled with the bucket (G); Ctrl+T
# with the box dragged from inside (a move) and turned from outside, done
# twice to look at the screen while the box is up;
# Gaussian blur, looked at while its dialog previews it; undo twice and
# redo once; Save As kvp; a TIFF and a JPEG turned by its EXIF orientation
# opened with File > Open; the program ended and started again with the
# saved kvp. After each step the document is saved (Ctrl+S) and the canvas
# must show what the engine makes of the saved file; the saved files are
# read back with kvp_probe and their pixels looked at where the strokes,
# the erased gap, the fill and the moved and turned rectangle must be.
#
#   everyday.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=everyday.sh
needs="python3"
seconds=420
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# A small canvas, so that the view shows it about one to one and a blur of
# a few pixels is plain on the screen.
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
# shellcheck source=lib/box_steps.sh
source "$(dirname "$0")/lib/box_steps.sh"

# ---- The files opened later, made here with ImageMagick.
# A TIFF of four coloured quarters.
im_convert -size 32x24 xc:red -size 32x24 xc:lime +append \
  \( -size 32x24 xc:blue -size 32x24 xc:yellow +append \) -append \
  -compress none "$work/quarters.tif"
# A photo stored lying on its side: the upright picture (40 x 60, red over
# blue) turned a quarter left, with the EXIF orientation 6 ("RightTop") that
# tells a reader to turn it a quarter right again. ImageMagick writes no
# orientation into a JPEG without an EXIF block, so the block (one tag) is
# put in after the JFIF header here.
im_convert -size 40x30 xc:red -size 40x30 xc:blue -append "$work/upright.png"
im_convert "$work/upright.png" -rotate -90 -quality 100 "$work/lying.jpg"
python3 - "$work/lying.jpg" "$work/sideways.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack("<I", 0)
exif = b"Exif\0\0" + tiff
at = 2 + 2 + struct.unpack(">H", jpeg[4:6])[0] if jpeg[2:4] == b"\xff\xe0" else 2
open(sys.argv[2], "wb").write(jpeg[:at] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + jpeg[at:])
PY
[ "$(im_identify -format '%wx%h %[orientation]' "$work/sideways.jpg")" = "60x40 RightTop" ] ||
  fail "the turned JPEG is not as meant: $(im_identify -format '%wx%h %[orientation]' "$work/sideways.jpg")"

# The engine's flatten of a saved document as a PNG beside it.
flat_of() { probe "$1" "${1%.kvp}.flat.png" >"${1%.kvp}.probe.txt"; echo "${1%.kvp}.flat.png"; }
# "R G B" of a pixel of a PNG, in 0..255.
pixel() {
  im_convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}
# Is the flattened pixel ink (dark) or paper (light)?
dark_at() { read -r r g b <<<"$(pixel "$1" "$2" "$3")"; [ $((r + g + b)) -lt 300 ]; }
light_at() { read -r r g b <<<"$(pixel "$1" "$2" "$3")"; [ $((r + g + b)) -gt 600 ]; }
# Fails unless each "x,y" of the saved document's flatten is ink (dark) or
# paper (light): check_ink FILE dark|light LABEL X,Y ...
check_ink() {
  local file=$1 want=$2 label=$3 flat at
  shift 3
  flat=$(flat_of "$file")
  for at in "$@"; do
    if [ "$want" = dark ]; then
      dark_at "$flat" "${at%,*}" "${at#*,}" || fail "$label: no ink at $at of $file ($(pixel "$flat" "${at%,*}" "${at#*,}"))"
    else
      light_at "$flat" "${at%,*}" "${at#*,}" || fail "$label: ink at $at of $file ($(pixel "$flat" "${at%,*}" "${at#*,}"))"
    fi
  done
}

# ---- Where the page is on the screen: document pixel (x, y) at screen
# (ix + x * iw / W, iy + y * ih / H).
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
pw=400
ph=300
sx() { echo $((ix + $1 * iw / pw)); }
sy() { echo $((iy + $1 * ih / ph)); }
# A drag between two document points.
doc_drag() { drag "$(sx "$1")" "$(sy "$2")" "$(sx "$3")" "$(sy "$4")" "${5:-16}"; }
stage=0
# Saves the current document (Ctrl+S into the file last saved), keeps a
# copy under the step's name (kept) and checks the screen against it.
look() {
  local label=$1 tolerance=$2
  stage=$((stage + 1))
  kept=$work/$stage-$label.kvp
  save_copy "$kept"
  screen_equals_document "$kept" "$tolerance" "$stage-$label"
}

# The screen shows the page through the canvas's own scaling: a stroke's
# soft edge may come out a level or two apart, never a fifth of the range.
# The pen's outline cursor is moved away by the check itself.
exact=0

# ---- The Pen (the first brush) along y = 60.
pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"
choose_brush() { choose "$1" || fail "cannot make brush $1 current"; }
choose_brush 0
doc_drag 40 60 360 60
save_as "$work/everyday.kvp"
screen_equals_document "$work/everyday.kvp" $exact "0-pen"
check_ink "$work/everyday.kvp" dark "the pen" 60,60 200,60 340,60
check_ink "$work/everyday.kvp" light "the pen" 200,120 200,20

# ---- A second brush along y = 120.
choose_brush 2
doc_drag 40 120 360 120
look brush $exact
check_ink "$kept" dark "the second brush" 60,120 200,120 340,120 200,60

# ---- The Eraser (E) down across the middle of the first stroke.
key e
doc_drag 200 20 200 100
look eraser $exact
check_ink "$kept" light "the eraser" 200,60
check_ink "$kept" dark "the eraser" 60,60 340,60 200,120

# ---- A new layer from the layer dock's bottom bar, which becomes current.
add_layers 1
look layer $exact
[ "$(layers_of "$kept")" = 2 ] || fail "the new layer is not in the file: $(probe "$kept" | tr '\n' ' ')"

# ---- A rectangle selected (M) and filled with the bucket (G) on the new
# layer. The selection's marching ants run round its outline on the
# screen: a line of at most two pixels along its 2 x (80 + 60) length,
# with the highlight of the outside switched off.
highlight_off
key m
doc_drag 60 180 140 240
key g
xdotool mousemove "$(sx 100)" "$(sy 210)" click 1
sleep 0.5
# The ants along the filled rectangle's edge are on the screen only: 138 to
# 152 pixels were seen to differ; 250 is far below a fill that is missing or
# elsewhere (4800 pixels).
look fill 250
after_fill=$kept
check_ink "$kept" dark "the fill" 70,190 100,210 130,230
check_ink "$kept" light "the fill" 50,210 150,210 100,260

# ---- Ctrl+T: the box dragged from inside moves the selected pixels 120
# right, a drag outside it turns them, and Enter commits.
handles() { grep -cE '^marrowlark: transform handles' "$trace" || true; }
boxes=$(handles)
key ctrl+t
for _ in $(seq 300); do [ "$(handles)" -gt "$boxes" ] && break; sleep 0.1; done
[ "$(handles)" -gt "$boxes" ] || fail "Ctrl+T showed no transform box"
doc_drag 100 210 220 210
# Outside the box's right edge, dragged down: a turn about its centre.
doc_drag 300 210 296 250
im_import -window root "$out/transform-box.png" || fail "no screenshot"
key Return
wait_trace '^marrowlark: transform commit '
key ctrl+d
read -r -a commit <<<"$(grep '^marrowlark: transform commit ' "$trace" | tail -n 1)"
# marrowlark: transform commit source X Y W H centre CX CY angle A ...
awk -v x="${commit[9]}" -v y="${commit[10]}" 'BEGIN { exit !(x > 205 && x < 235 && y > 195 && y < 225) }' ||
  fail "the box was not moved to (220, 210): ${commit[*]}"
awk -v a="${commit[12]}" 'BEGIN { exit !(a > 0.1 || a < -0.1) }' || fail "the box was not turned: ${commit[*]}"
look transform $exact
after_transform=$kept
# The rectangle left its place; its middle is at the new centre, and its
# corners turned away from where an upright rectangle's would be.
check_ink "$kept" light "the moved rectangle" 100,210 75,190
check_ink "$kept" dark "the moved rectangle" 220,210 200,210 240,210
check_ink "$kept" dark "the pen under the move" 60,60 340,60

# The same box again, looked at while it is up: undo takes back the Ctrl+D
# and the commit (the selection with it), Ctrl+T and the same two drags
# make the same box, and away from its edges and handles the canvas already
# shows the committed picture. Enter and Ctrl+D give that picture again.
box=$(committed_box_corners) || fail "no transform commit traced"
key ctrl+z
key ctrl+z
boxes=$(handles)
key ctrl+t
wait_trace '^marrowlark: transform handles' $((boxes + 1))
doc_drag 100 210 220 210
doc_drag 300 210 296 250
screen_away_from_box "$after_transform" "$box" $exact transform-box-up
commits=$(grep -c '^marrowlark: transform commit ' "$trace")
key Return
wait_trace '^marrowlark: transform commit ' $((commits + 1))
key ctrl+d
look transform-again $exact
[ "$(flat_hash "$kept")" = "$(flat_hash "$after_transform")" ] || fail "the box made again committed another picture"

# ---- Gaussian blur (Filter > Gaussian Blur) with its preview. Once
# applied and saved as the reference, then undone; opened again, the
# canvas must show that same blur while the dialog previews it, and OK
# gives the same document.
gauss_dialog() {
  # The Filter menu once it shows (a key typed before it opens on a loaded
  # machine went to the canvas), then its row.
  open_menu menu_Filter alt+r
  pick_menu_item action_FilterGauss
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Gaussian Blur$' | head -n 1) || fail "no Gaussian Blur dialog"
  # Out of the canvas's way, over the docks.
  xdotool windowmove "$dialog" 860 860
  sleep 0.5
}
gauss_dialog
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
look blur $exact
blurred=$kept
blurred_hash=$(flat_hash "$blurred")
[ "$blurred_hash" != "$(flat_hash "$after_transform")" ] || fail "the blur changed nothing"
# The blur softens the rectangle's edge: half-tones where it was sharp.
key ctrl+z
look unblurred $exact
[ "$(flat_hash "$kept")" = "$(flat_hash "$after_transform")" ] || fail "undo did not take the blur back"
gauss_dialog
im_import -window root "$out/blur-preview.png" || fail "no screenshot"
screen_equals_document "$blurred" $exact "blur-preview"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
look blurred-again $exact
[ "$(flat_hash "$kept")" = "$blurred_hash" ] || fail "the previewed blur is not the one applied"

# ---- Undo twice: the blur, then the Ctrl+D that ended the selection
# (the ants come back round the moved rectangle, 2 x (80 + 60) pixels at
# most two wide); redo once: the selection goes again, the blur stays undone.
key ctrl+z
key ctrl+z
# The ants round the moved rectangle: 203 and 206 pixels were seen to
# differ; 320 is far below a missing or misplaced rectangle.
look undone-twice 320
[ "$(flat_hash "$kept")" = "$(flat_hash "$after_transform")" ] || fail "undo twice did not give the moved rectangle back unblurred"
key ctrl+y
look redone $exact
[ "$(flat_hash "$kept")" = "$(flat_hash "$after_transform")" ] || fail "redo did not give the moved rectangle back"

# ---- Save As kvp.
save_as "$work/picture.kvp"
screen_equals_document "$work/picture.kvp" $exact "saved"
[ "$(layers_of "$work/picture.kvp")" = 2 ] || fail "picture.kvp lost a layer"
[ "$(flat_hash "$work/picture.kvp")" = "$(flat_hash "$after_transform")" ] || fail "picture.kvp is not what was shown"
picture_hash=$(flat_hash "$work/picture.kvp")

# ---- File > Open (Ctrl+O) of the TIFF and of the turned JPEG, each shown
# as read and saved as kvp to be looked at.
open_file() {
  local dialog
  key ctrl+o
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open' | head -n 1) || fail "no open dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_trace "^marrowlark: document $1\$"
  sleep 0.5
}
open_file "$work/quarters.tif"
save_as "$work/quarters.kvp"
screen_equals_document "$work/quarters.kvp" $exact "tiff"
probe "$work/quarters.kvp" "$work/quarters.flat.png" >"$work/quarters.probe.txt"
grep -qx 'size 64x48' "$work/quarters.probe.txt" || fail "the TIFF opened as $(grep '^size' "$work/quarters.probe.txt")"
differing=$(im_compare -metric AE "$work/quarters.tif" "$work/quarters.flat.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the TIFF opened with $differing pixels unlike the file"

open_file "$work/sideways.jpg"
save_as "$work/sideways.kvp"
screen_equals_document "$work/sideways.kvp" $exact "jpeg"
probe "$work/sideways.kvp" "$work/sideways.flat.png" >"$work/sideways.probe.txt"
grep -qx 'size 40x60' "$work/sideways.probe.txt" || fail "the JPEG opened as $(grep '^size' "$work/sideways.probe.txt"), not upright 40x60"
# Red above, blue below, as the orientation says; JPEG keeps flat colours
# to a few levels.
differing=$(im_compare -metric AE -fuzz 10% "$work/upright.png" "$work/sideways.flat.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the JPEG opened with $differing pixels unlike its upright picture"

# ---- The program ended the ordinary way and started again with the saved
# document on its command line.
finish
: >"$trace"
"$program" "$work/picture.kvp" >"$trace" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
window=$(timeout 60 xdotool search --sync --name '^Marrowlark' | head -n 1) || fail "no main window after the restart"
wait_trace '^marrowlark: ready$'
wait_trace "^marrowlark: document $work/picture.kvp\$"
focus_main
sleep 0.5
screen_equals_document "$work/picture.kvp" $exact "reopened"
save_as "$work/reopened.kvp"
[ "$(flat_hash "$work/reopened.kvp")" = "$picture_hash" ] || fail "the reopened document is not the saved one"
[ "$(layers_of "$work/reopened.kvp")" = 2 ] || fail "the reopened document lost a layer"
finish
echo "$scenario: painted, erased, filled, moved, blurred, undone, saved, opened and reopened"
