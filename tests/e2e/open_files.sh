#!/usr/bin/env bash
# Scenario: an animated PNG is opened as a canvas, and a picture is added to
# it as a layer.
#
# Under a virtual X server with its own settings, data and cache folders:
# makes a three-frame animated PNG (red, green, blue) with ffmpeg, names it
# on the command line, answers the APNG choice with "Load as Canvas" and the
# folder question with Yes, and saves the document as kvp: six layers, a
# frame folder over each frame; and as PSD, whose layers ImageMagick reads
# as the three frames, each wholly its own colour, in order. Then File >
# Open As a New Layer with a 32 by 24 orange PNG typed into the dialog: a
# second save finds a seventh layer, and the engine's flatten shows the
# orange picture at the top-left corner, pixel for pixel, over the top
# frame. The canvas must show each saved document.
#
#   open_files.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=open_files.sh
needs="ffmpeg"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
trace=$out/trace.txt
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT

focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# The visible window of that title, focused.
find_window() {
  local found
  found=$(visible_window "$1") || fail "no window '$1'"
  focus "$found"
  echo "$found"
}

# A name typed into the file dialog of that title.
answer_file_dialog() {
  find_window "$1" >/dev/null
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
}

probe_layers() {
  "$KVP_PROBE" "$1" | sed -n 's/^layers //p'
}

# "COUNT COLOUR" lines of a picture's histogram, largest first.
colours() {
  im_convert "$1" -alpha off -format %c histogram:info:- | sed -E 's/^ *([0-9]+):.* (#[0-9A-F]{6}).*/\1 \2/' | sort -rn
}

# ---- The files: three 64 x 48 frames in red, green and blue, and a picture.
for colour in red green blue; do
  im_convert -size 64x48 "xc:$colour" "$work/frame_$colour.png"
done
cp "$work/frame_red.png" "$work/f1.png"
cp "$work/frame_green.png" "$work/f2.png"
cp "$work/frame_blue.png" "$work/f3.png"
ffmpeg -loglevel error -y -framerate 10 -i "$work/f%d.png" -pix_fmt rgba -plays 0 -f apng "$work/anim.png" \
  || fail "ffmpeg wrote no animated PNG"
im_convert -size 32x24 xc:orange "$work/sticker.png"

# ---- The animation on the command line, loaded as a canvas with frame folders.
expect_message 'Create a folder\?'
: >"$trace"
"$program" "$work/anim.png" >>"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
find_window '^Loading APNG Files$' >/dev/null
im_import -window root "$out/apng_choice.png" || fail "no screenshot"
# Down reaches "Load as Canvas" whether or not conversion is on offer.
xdotool key --clearmodifiers Down Return
for _ in $(seq 600); do
  grep -q "^marrowlark: document $work/anim.png\$" "$trace" && break
  kill -0 $pid 2>/dev/null || fail "the program ended while opening the animation"
  # The folder question: Yes.
  xdotool key --clearmodifiers alt+y 2>/dev/null || true
  sleep 0.1
done
wait_trace "^marrowlark: document $work/anim.png\$"
save_as "$work/frames.kvp"
layers=$(probe_layers "$work/frames.kvp")
[ "$layers" = "6" ] || fail "the animation gave $layers layers, not three frames in three folders"
screen_equals_document "$work/frames.kvp" 0 frames
# The frames, bottom first, as the PSD's pixel layers (ImageMagick keeps
# no folders): each is the whole canvas in its frame's colour.
save_as "$work/frames.psd"
n=1
for colour in "#FF0000" "#008000" "#0000FF"; do
  got=$(colours "$work/frames.psd[$n]") || fail "frames.psd has no layer $n"
  [ "$got" = "3072 $colour" ] || fail "frame $n is not wholly $colour: $(tr '\n' ' ' <<<"$got")"
  n=$((n + 1))
done

# ---- File > Open As a New Layer with the picture.
menu_pick menu_File action_FileOpenAsLayer
answer_file_dialog '^Import an image as a new layer$' "$work/sticker.png"
# The new layer is the document's first edit.
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$work/with_sticker.kvp"
layers=$(probe_layers "$work/with_sticker.kvp")
[ "$layers" = "7" ] || fail "Open As a New Layer left $layers layers"
# The orange picture at the top-left corner over the blue top frame: its
# 768 pixels exactly, and only there.
"$KVP_PROBE" "$work/with_sticker.kvp" "$work/with_sticker_flat.png" >/dev/null || fail "kvp_probe cannot read with_sticker.kvp"
got=$(colours "$work/with_sticker_flat.png")
[ "$(tr '\n' ' ' <<<"$got")" = "2304 #0000FF 768 #FFA500 " ] ||
  fail "the flatten with the picture is not blue with 768 orange pixels: $(tr '\n' ' ' <<<"$got")"
box=$(im_convert "$work/with_sticker_flat.png" -alpha off -fill white +opaque '#FFA500' -fill black -opaque '#FFA500' \
  -bordercolor white -border 1 -format '%@' info:)
[ "$box" = "32x24+1+1" ] || fail "the orange picture lies at $box (inside a 1-pixel border), not 32x24+1+1"
screen_equals_document "$work/with_sticker.kvp" 0 with_sticker

finish
echo "open_files.sh: the animation opened as frames and took a layer"
