#!/usr/bin/env bash
# Scenario: File > Export Animation (Animated GIF) writes the animation.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, paints a stroke on the left of its first layer, adds a second
# layer with the layer dock's bottom bar (two frames) and paints a stroke on
# the right of it. Then it opens the File menu and walks down to the
# animated GIF entry with the arrow keys, types a file name into the save
# dialog, accepts the GIF dialog ("Animated GIF Settings") with its
# defaults, and saves the document: the canvas must show it. It checks with
# gifsicle that
# the file holds two frames at the canvas size, looping; and with
# ImageMagick that each frame shows its own layer's stroke and not the
# other's.
#
#   animation_export.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=animation_export.sh
needs="gifsicle gimp"
own_home=1
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
gif=$out/anim.gif
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# A stroke on the left of the first layer; a second layer (the animation
# then has two frames) with a stroke on the right.
drag $((cx - 150)) $((cy - 40)) $((cx - 60)) $((cy + 40)) 12
wait_trace '^marrowlark: history undo=1 redo=0$'
add_layers 1
drag $((cx + 60)) $((cy - 40)) $((cx + 150)) $((cy + 40)) 12

# The export first: a save would add a recent file to the File menu, whose
# rows the export walks.
export_gif "$gif" "$out/screenshot.png"
save_as "$out/frames.kvp"
probe=$("$KVP_PROBE" "$out/frames.kvp") || fail "kvp_probe cannot read frames.kvp"
grep -q '^layers 2$' <<<"$probe" || fail "not two layers: $probe"
read -r w h <<<"$(sed -nE 's/^size ([0-9]+)x([0-9]+)$/\1 \2/p' <<<"$probe")"
screen_equals_document "$out/frames.kvp" 0 frames

info=$(gifsicle --info "$gif") || fail "gifsicle cannot read the GIF"
echo "$info" >"$out/gif_info.txt"
grep -q ' 2 images' <<<"$info" || fail "not two frames: $info"
grep -q 'loop forever' <<<"$info" || fail "not looping: $info"
grep -q "logical screen ${w}x$h" <<<"$info" || fail "not the canvas size ${w}x$h: $info"

# GIMP in batch mode reads both frames of the file the program wrote, and
# says nothing else of it (a frame's data running on past its pixels made
# it keep the first frame only, with a message).
mkdir -p "$out/gimp"
# Messages to the console: a message box in batch mode wants the help
# plug-in, which a loaded machine may fail to start, losing the message.
gimp_said=$(HOME=$out/gimp GIMP2_DIRECTORY=$out/gimp/profile timeout 300 gimp -i -d -f -b '(gimp-message-set-handler CONSOLE)' \
  -b "(let* ((img (car (gimp-file-load RUN-NONINTERACTIVE \"$gif\" \"$gif\")))) (gimp-message (string-append \"layers|\" (number->string (car (gimp-image-get-layers img))))))" \
  -b '(gimp-quit 0)' 2>&1) || fail "GIMP cannot load the GIF: $gimp_said"
echo "$gimp_said" >"$out/gimp.txt"
said=$(grep -v -e '^[[:space:]]*$' -e 'batch command executed successfully' -e 'GEGL-WARNING' \
  -e 'GeglBuffers leaked' -e 'EEEEeEeek' -e 'LibGimpBase-WARNING' <<<"$gimp_said" | sed 's/^[[:space:]]*//')
[ "$said" = "script-fu-Warning: layers|2" ] || fail "GIMP did not load the two frames alone: $said"

# Each frame as it is shown, laid on white; dark pixels in the left and the
# right half.
im_convert "$gif" -coalesce -background white -alpha remove -alpha off "$out/frame_%d.png" ||
  fail "ImageMagick cannot read the frames"
dark_in() {
  im_convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -format %c histogram:info:- |
    awk '/#000000/ { n += $1 } END { print n + 0 }'
}
half=$((w / 2))
for frame in 0 1; do
  [ -s "$out/frame_$frame.png" ] || fail "no frame $frame in the GIF"
  left=$(dark_in "$out/frame_$frame.png" "${half}x$h+0+0")
  right=$(dark_in "$out/frame_$frame.png" "$((w - half))x$h+$half+0")
  eval "left$frame=$left right$frame=$right"
done
# shellcheck disable=SC2154
{
  [ "$left0" -gt 100 ] && [ "$right0" = 0 ] || fail "frame 1 is not the left stroke alone: $left0 dark left, $right0 right"
  [ "$right1" -gt 100 ] && [ "$left1" = 0 ] || fail "frame 2 is not the right stroke alone: $left1 dark left, $right1 right"
}

finish
echo "animation_export.sh: $(head -n 1 <<<"$info"); frames of $left0 and $right1 dark pixels"
