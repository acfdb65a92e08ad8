#!/usr/bin/env bash
# Scenario: an animated PNG is opened as a canvas, and a picture is added to
# it as a layer.
#
# Under a virtual X server with its own settings, data and cache folders:
# makes a three-frame animated PNG with ffmpeg, names it on the command
# line, answers the APNG choice with "Load as Canvas" and the folder
# question with Yes, and saves the document as kvp: six layers, a frame
# folder over each frame. Then File > Open As a New Layer with a PNG typed
# into the dialog, and a second save finds a seventh layer.
#
#   open_files.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=open_files.sh
needs="ffmpeg /usr/bin/import-im6.q16 /usr/bin/convert-im6.q16"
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
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || fail "no window '$1'"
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

# ---- The files: three 64 x 48 frames in red, green and blue, and a picture.
for colour in red green blue; do
  /usr/bin/convert-im6.q16 -size 64x48 "xc:$colour" "$work/frame_$colour.png"
done
cp "$work/frame_red.png" "$work/f1.png"
cp "$work/frame_green.png" "$work/f2.png"
cp "$work/frame_blue.png" "$work/f3.png"
ffmpeg -loglevel error -y -framerate 10 -i "$work/f%d.png" -pix_fmt rgba -plays 0 -f apng "$work/anim.png" \
  || fail "ffmpeg wrote no animated PNG"
/usr/bin/convert-im6.q16 -size 32x24 xc:orange "$work/sticker.png"

# ---- The animation on the command line, loaded as a canvas with frame folders.
: >"$trace"
"$program" "$work/anim.png" >>"$trace" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Marrowlark' | head -n 1) || fail "no main window"
find_window '^Loading APNG Files$' >/dev/null
/usr/bin/import-im6.q16 -window root "$out/apng_choice.png" || fail "no screenshot"
# Down reaches "Load as Canvas" whether or not conversion is on offer.
xdotool key --clearmodifiers Down Return
for _ in $(seq 100); do
  grep -q "^marrowlark: document $work/anim.png\$" "$trace" && break
  # The folder question: Yes.
  xdotool key --clearmodifiers alt+y 2>/dev/null || true
  sleep 0.2
done
wait_trace "^marrowlark: document $work/anim.png\$"
sleep 0.5
/usr/bin/import-im6.q16 -window root "$out/apng_loaded.png" || fail "no screenshot"
save_as "$work/frames.kvp"
layers=$(probe_layers "$work/frames.kvp")
[ "$layers" = "6" ] || fail "the animation gave $layers layers, not three frames in three folders"

# ---- File > Open As a New Layer with the picture.
focus "$window"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key --clearmodifiers l
answer_file_dialog '^Import an image as a new layer$' "$work/sticker.png"
sleep 0.5
/usr/bin/import-im6.q16 -window root "$out/layer_added.png" || fail "no screenshot"
save_as "$work/with_sticker.kvp"
layers=$(probe_layers "$work/with_sticker.kvp")
[ "$layers" = "7" ] || fail "Open As a New Layer left $layers layers"

kill -TERM $pid
for _ in $(seq 150); do
  kill -0 $pid 2>/dev/null || break
  xdotool key --clearmodifiers alt+n 2>/dev/null || true
  sleep 0.1
done
wait $pid || fail "exit status $? after the end signal"
pid=
echo "open_files.sh: the animation opened as frames and took a layer"
