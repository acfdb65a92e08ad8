#!/usr/bin/env bash
# Scenario: 8-bit layers under halftone screens show their dots when the
# document opens and as a stroke draws into one.
#
# The engine writes a document (kvp_probe --make-halftone) of a white layer
# under two 8-bit layers of grey: "dots" over the left half under a dot
# screen, "lines" over the right half under a line screen, on top. Opened
# with "lines" current and again with "dots" current (the file differs in
# its current layer only), the canvas must show the same picture, with dots
# on the left and lines on the right both times. Then a brush stroke drawn
# across "dots" must show at once what a fresh open of the saved file
# shows: the stroke's band screened as the file's layer is.
#
#   halftone_layers.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=halftone_layers.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

for current in 2 1; do
  "$KVP_PROBE" --make-halftone "$work/current$current.kvp" "$current" || fail "kvp_probe wrote no document"
done

# dark PICTURE "X Y W H": how many pixels of that part of the picture are
# dark (each channel below 80): the screens' ink, never the grey or white.
dark() {
  local x y w h
  read -r x y w h <<<"$2"
  im_convert "$1" -crop "${w}x$h+$x+$y" +repage -depth 8 txt:- |
    awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[1] < 80 && c[2] < 80 && c[3] < 80) n++ } END { print n + 0 }'
}

# The canvas image as the screen shows it, in $out/NAME.png, once two looks
# half a second apart agree (the canvas paints in steps).
settled_shot() {
  local rect="$ix $iy $iw $ih" n
  for n in $(seq 60); do
    region_shot "$1" "$rect"
    [ "$n" -gt 1 ] && [ "$(count_differing 0 "$out/$1.png" "$out/$1-before.png" "$out/$1-change.png")" = 0 ] &&
      return 0
    cp "$out/$1.png" "$out/$1-before.png"
    sleep 0.5
  done
  fail "$1: the canvas did not settle in 30 s; see $out/$1.png"
}

# open_shot FILE NAME [PICTURE]: the program started on FILE, its canvas
# shot once settled, or once it shows PICTURE (region_wait: up to 60 s).
open_shot() {
  open_made_document "$1"
  place=$(canvas_place) || fail "no canvas place traced for $1"
  read -r ix iy iw ih _ <<<"$place"
  [ "$iw" -ge 300 ] || fail "the canvas shows $1 too small ($place)"
  xdotool mousemove 5 5 # no brush outline over the canvas
  if [ -n "${3:-}" ]; then
    region_wait "$2" "$ix $iy $iw $ih" same "$3"
  else
    settled_shot "$2"
  fi
}

# ---- Both layers show their screens, whichever is current: the same
# picture.
open_shot "$work/current2.kvp" upper
finish
pid=
open_shot "$work/current1.kvp" lower "$out/upper.png"
for name in upper lower; do
  left=$(dark "$out/$name.png" "0 0 $((iw / 2 - 4)) $ih")
  right=$(dark "$out/$name.png" "$((iw / 2 + 4)) 0 $((iw / 2 - 4)) $ih")
  echo "$name: $left dark pixels on the left, $right on the right" >>"$out/shown.txt"
  [ "$left" -ge 1000 ] && [ "$right" -ge 1000 ] ||
    fail "with layer $name current the canvas shows $left dark pixels of the dots and $right of the lines; see $out/$name.png"
done

# ---- A stroke across "dots" (current) shows as the saved file does.
before=$(dark "$out/lower.png" "0 $((ih / 2 - 20)) $((iw / 2 - 4)) 40")
key b
read -r px py <<<"$(screen_of 40 200)"
read -r qx qy <<<"$(screen_of 260 200)"
drag "$px" "$py" "$qx" "$qy" 20
wait_trace '^marrowlark: history undo=1 redo=0$'
xdotool mousemove 5 5
settled_shot stroked
after=$(dark "$out/stroked.png" "0 $((ih / 2 - 20)) $((iw / 2 - 4)) 40")
echo "stroke band: $before dark pixels before the stroke, $after after" >>"$out/shown.txt"
save_as "$out/stroked.kvp"
finish
pid=
[ "$after" -gt "$before" ] ||
  fail "the stroke showed $after dark pixels in its band, $before before it; see $out/stroked.png"
open_shot "$out/stroked.kvp" reopened "$out/stroked.png"
finish
echo "$scenario: $(tr '\n' ';' <"$out/shown.txt")"
