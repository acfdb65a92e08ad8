#!/usr/bin/env bash
# Scenario: a text typed into the text dialog and a 3D layer edited in the
# 3D dialog reach the saved document and the screen.
#
# A new 400 x 300 canvas; the text tool; a click on the canvas opens
# "Edit Text"; "Hello Lark" is typed with xdotool and OK pressed. The saved
# kvp, as the engine reads it, holds a text layer with that line, a face
# fontconfig lists and the size the settings give (40 pixels), and its
# flatten has ink; the screen equals the document, and its ink has the size
# ImageMagick gives the line in that face and size; the PNG export, laid on
# white, equals the engine's flatten and shows dark text where it was
# placed. Then Snap > Add 3D Perspective; a double click on its layer row
# opens "Edit 3D Perspective"; Add Box, the camera mode, an orbit drag in
# the viewport, where the new box shows its axis badges; Ok. The saved scene holds three objects, its picture
# changed, and the screen shows the saved document; opened again with
# File > Open, the screen shows the same pixels as before, and saved again
# the scene gives the same picture.
#
#   text_and_3d.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=text_and_3d.sh
seconds=300
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# A small canvas shown one to one; the text dialog remembers 40 pixels.
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n[text]\nfontSize=40\nfontUnit=1\n' \
  >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Clicks the middle of a widget a dialog traced.
click_traced() {
  local x y w h pos
  pos=$(where "$1" "$2") || fail "no traced $1 $2"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }

# Saved as a PNG, two layers bring the question whether flattening them
# is fine, and OK goes on.
layers_question='^: Layers cannot be saved with this format\. Do you want to proceed\?$'
expect_message "$layers_question"

# ---- The text tool, a click, the dialog, typed text, OK.
press tool textToolAction
seen=$(trace_count '^marrowlark: widget text TextOk ')
xdotool mousemove "$(sx 60)" "$(sy 80)" click 1
dialog=$(visible_window '^Edit Text$') || fail "the text tool opened no text dialog"
wait_trace '^marrowlark: widget text TextOk ' $((seen + 1))
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
click_traced text TextEditor
xdotool type --delay 30 "Hello Lark"
click_traced text TextOk
wait_closed '^Edit Text$'
wait_trace '^marrowlark: layers 2 current 1( |$)'

save_as "$work/text.kvp"
probe "$work/text.kvp" "$work/text-flat.png" >"$work/text.probe"
grep -qx 'textline 1 0 Hello Lark' "$work/text.probe" || fail "no text line in the kvp: $(cat "$work/text.probe")"
text_line=$(grep '^text 1 ' "$work/text.probe") || fail "no text layer in the kvp"
[[ "$text_line" =~ ^text\ 1\ face\ (.+)\ size\ 40\ unit\ 1\ lines\ 1\ at\ [0-9-]+\ [0-9-]+$ ]] ||
  fail "the text layer reads '$text_line'"
face=${BASH_REMATCH[1]}
# Read whole first: grep -q done at its match could break tr's pipe.
families=$(fc-list : family | tr ',' '\n')
grep -qxF "$face" <<<"$families" || fail "the face '$face' is not installed"
grep -q '^ink none' "$work/text.probe" && fail "the text draws nothing"
screen_equals_document "$work/text.kvp" 0 text
# The text's ink on the screen has the size of the same line drawn by
# ImageMagick in the same face at the stored size (pixels at 72 dpi): its
# box within a tenth of that one's width and height, so a text drawn
# smaller or larger than its size shows here even when file and screen
# agree.
ink_box() { im_convert "$@" -alpha off -colorspace gray -threshold 50% -negate -format '%@' info:; }
seen_box=$(ink_box "$out/text-screen.png") || fail "cannot measure the text on the screen"
want_box=$(ink_box -background white -fill black -family "$face" -pointsize 40 -density 72 label:"Hello Lark") ||
  fail "ImageMagick cannot draw the line in '$face'"
[[ "$seen_box" =~ ^([0-9]+)x([0-9]+)\+ ]] || fail "no ink on the screen: $seen_box"
seen_w=${BASH_REMATCH[1]} seen_h=${BASH_REMATCH[2]}
[[ "$want_box" =~ ^([0-9]+)x([0-9]+)\+ ]] || fail "ImageMagick drew no ink: $want_box"
want_w=${BASH_REMATCH[1]} want_h=${BASH_REMATCH[2]}
for pair in "width $seen_w $want_w" "height $seen_h $want_h"; do
  read -r what seen want <<<"$pair"
  [ $((seen * 10)) -ge $((want * 9)) ] && [ $((seen * 10)) -le $((want * 11)) ] ||
    fail "the text's ink on the screen is $seen pixels in $what, where '$face' at 40 pixels gives $want" \
      "(see $out/text-screen.png)"
done
echo "$scenario: the text's ink on the screen is ${seen_w}x$seen_h, '$face' at 40 pixels gives ${want_w}x$want_h"

# The PNG export shows the same pixels, laid on white as the flatten is.
save_as "$work/text.png" "$layers_question"
im_convert "$work/text.png" -background white -flatten "$work/text-on-white.png"
differing=$(count_differing 1 "$work/text-on-white.png" "$work/text-flat.png" null:)
[ "$differing" = 0 ] || fail "the PNG differs from the document in $differing pixels"
dark=$(im_convert "$work/text-on-white.png" -crop 240x60+60+80 +repage -threshold 50% \
  -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
[ "$dark" -gt 50 ] || fail "the PNG shows no text where it was placed ($dark dark pixels)"

# ---- Snap > Add 3D Perspective, then its layer row double-clicked.
save_as "$work/before3d.kvp"
menu_row n 9
wait_trace '^marrowlark: layers 3 current 2( |$)'
save_now
cp "$work/before3d.kvp" "$work/stage.kvp"
pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly lw lh <<<"$pos"
seen=$(trace_count '^marrowlark: widget dialog3d Ok ')
xdotool mousemove $((lx + lw / 2)) $((ly + 20)) click --repeat 2 --delay 60 1
visible_window '^Edit 3D Perspective$' >/dev/null || fail "the layer row opened no 3D dialog"
wait_trace '^marrowlark: widget dialog3d CameraMode ' $((seen + 1))
click_traced dialog3d AddBox
click_traced dialog3d CameraMode
pos=$(where dialog3d Viewport) || fail "no traced viewport"
read -r vx vy vw vh <<<"$pos"
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((vx + vw / 2 + step * 6)) $((vy + vh / 2 + step * 2))
done
xdotool mouseup 1
# The new box is current: its X, Y and Z badges sit on its edges in the
# viewport, and none of their keyed blue corners shows.
im_import -window root "$out/dialog3d.png" || fail "no screenshot of the 3D dialog"
im_convert "$out/dialog3d.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage "$out/viewport3d.png"
for badge in '220,40,40' '30,160,40' '40,90,210'; do
  n=$(im_convert "$out/viewport3d.png" -fill black +opaque "rgb($badge)" -fill white -opaque "rgb($badge)" \
    -format '%[fx:int(w*h*mean+0.5)]' info:)
  [ "$n" -gt 20 ] || fail "the viewport shows no axis badge of rgb($badge) ($n pixels, see $out/viewport3d.png)"
done
n=$(im_convert "$out/viewport3d.png" -fill black +opaque 'rgb(0,0,255)' -fill white -opaque 'rgb(0,0,255)' \
  -format '%[fx:int(w*h*mean+0.5)]' info:)
[ "$n" = 0 ] || fail "the badges' keyed corners show in the viewport ($n pixels)"
click_traced dialog3d Ok
wait_closed '^Edit 3D Perspective$'

save_as "$work/scene.kvp"
probe "$work/scene.kvp" >"$work/scene.probe"
grep -qx 'scene3d 2 objects 3' "$work/scene.probe" || fail "the scene was not written: $(grep scene3d "$work/scene.probe")"
# The engine's picture of a saved document as the canvas shows it, into
# $out/NAME-shown.png (the flatten for export leaves 3D objects out).
shown() { probe --shown "$work/$1.kvp" 400 300 16 "$out/$1-shown.png" >/dev/null; }
shown stage
shown scene
changed=$(count_differing 1 "$out/stage-shown.png" "$out/scene-shown.png" null:)
[ "$changed" -gt 500 ] || fail "the 3D layer's picture did not change ($changed pixels)"
screen_equals_document "$work/scene.kvp" 0 scene
scene_place=$(canvas_place)

# ---- Opened again: the same pixels on screen and in a new save.
cp "$work/scene.kvp" "$work/reopened.kvp"
focus_main
xdotool key --clearmodifiers ctrl+o
dialog=$(visible_window '^Open') || fail "no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$work/reopened.kvp"
xdotool key Return
wait_trace "^marrowlark: document $work/reopened.kvp\$"
screen_equals_document "$work/reopened.kvp" 0 reopened
# Both screenshots, taken at the same place, without the view's buttons
# wherever either window put them.
[ "$(canvas_place)" = "$scene_place" ] || fail "the reopened document is shown elsewhere: $(canvas_place)"
read -r ix iy _ _ vx vy _ <<<"$scene_place"
for name in scene reopened; do
  cp "$out/$name-screen.png" "$out/$name-seen.png"
  mask_overlays "$out/$name-seen.png" $((ix > vx ? ix : vx)) $((iy > vy ? iy : vy)) ||
    fail "cannot leave the view's buttons out"
done
differing=$(count_differing 1 "$out/scene-seen.png" "$out/reopened-seen.png" "$out/reopened-change.png")
[ "$differing" = 0 ] || fail "the reopened scene shows $differing other pixels (see $out/reopened-change.png)"
save_as "$work/resaved.kvp"
shown resaved
differing=$(count_differing 0 "$out/scene-shown.png" "$out/resaved-shown.png" null:)
[ "$differing" = 0 ] || fail "the reopened scene, saved again, differs in $differing pixels"
grep -qx 'scene3d 2 objects 3' <(probe "$work/resaved.kvp") || fail "the reopened scene lost objects"

im_import -window root "$out/end.png" || fail "no screenshot"
finish
