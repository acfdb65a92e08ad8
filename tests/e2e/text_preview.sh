#!/usr/bin/env bash
# Scenario: while the Edit Text dialog is open the canvas keeps showing the
# document, with the text being typed previewed in its place.
#
# A new 400 x 300 canvas; a Pen stroke, saved; the text tool; a click below
# the stroke opens "Edit Text", "Preview Lark" is typed and the dialog is
# moved beside the picture. While it is up, the canvas shows the typed text
# where it was placed (the preview follows a second after the last change)
# and the stroke as the saved document shows it. After OK the saved
# document is what the canvas showed while the dialog was open.
#
#   text_preview.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=text_preview.sh
seconds=200
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n[text]\nfontSize=40\nfontUnit=1\n' \
  >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }

drag "$(sx 40)" "$(sy 60)" "$(sx 360)" "$(sy 60)" 16
save_as "$work/stroke.kvp"

press tool textToolAction
xdotool mousemove "$(sx 60)" "$(sy 150)" click 1
dialog=$(visible_window '^Edit Text$') || fail "the text tool opened no text dialog"
wait_trace '^marrowlark: widget text TextOk '
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
pos=$(where text TextEditor) || fail "no text editor"
read -r ex ey ew eh <<<"$pos"
xdotool mousemove $((ex + ew / 2)) $((ey + eh / 2)) click 1
xdotool type --delay 30 "Preview Lark"
# The dialog is moved right of the picture, so all of the canvas is in
# sight; its buttons move with it.
eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^[XY]=')"
moved_x=$((ix + iw + 10 - X)) moved_y=0
xdotool windowmove "$dialog" $((ix + iw + 10)) "$Y"
xdotool mousemove 1279 1023

# The preview follows a second after the last key: the canvas is looked at
# until the typed text shows below the stroke.
crop="${iw}x${ih}+${ix}+${iy}"
dark=0
for _ in $(seq 120); do
  im_import -window root -crop "$crop" +repage "$out/preview-screen.png" || fail "no screenshot"
  dark=$(im_convert "$out/preview-screen.png" -crop 300x80+40+110 +repage -colorspace gray -threshold 30% \
    -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  [ "$dark" -gt 200 ] && break
  sleep 0.5
done
[ "$dark" -gt 200 ] || fail "while the dialog is open the canvas shows no text ($dark dark pixels; see $out/preview-screen.png)"
# The stroke above it is still shown as the saved document shows it.
"$KVP_PROBE" --shown "$work/stroke.kvp" "$iw" "$ih" "$(canvas_place | cut -d' ' -f12)" "$out/stroke-shown.png" >/dev/null ||
  fail "kvp_probe cannot compose the stroke"
for name in preview-screen stroke-shown; do
  im_convert "$out/$name.png" -crop "${iw}x100+0+0" +repage -alpha off -depth 8 "rgb:$out/$name-top.rgb" ||
    fail "cannot read $name"
done
result=$("$KVP_PROBE" --differ "$iw" 100 "$(screen_fuzz)" "$out/preview-screen-top.rgb" "$out/stroke-shown-top.rgb" "$out/top-difference.rgb")
read -r _ differing _ <<<"$result"
[ "$differing" = 0 ] || fail "while the dialog is open the stroke is not shown: $result"

# OK: the document holds what the canvas previewed.
click_ok() {
  local x y w h p
  p=$(where text TextOk) || fail "no OK button"
  read -r x y w h <<<"$p"
  xdotool mousemove $((x + moved_x + w / 2)) $((y + moved_y + h / 2)) click 1
}
click_ok
wait_closed '^Edit Text$'
wait_trace '^marrowlark: layers 2 current 1( |$)'
save_as "$work/text.kvp"
screen_equals_document "$work/text.kvp" 0 text
"$KVP_PROBE" --shown "$work/text.kvp" "$iw" "$ih" "$(canvas_place | cut -d' ' -f12)" "$out/text-shown.png" >/dev/null ||
  fail "kvp_probe cannot compose the text"
for name in preview-screen text-shown; do
  im_convert "$out/$name.png" -alpha off -depth 8 "rgb:$out/$name.rgb" || fail "cannot read $name"
done
result=$("$KVP_PROBE" --differ "$iw" "$ih" "$(screen_fuzz)" "$out/preview-screen.rgb" "$out/text-shown.rgb" "$out/preview-difference.rgb")
read -r _ differing _ <<<"$result"
[ "$differing" = 0 ] || fail "the preview differs from the saved text: $result"

im_import -window root "$out/end.png" || fail "no screenshot"
finish
