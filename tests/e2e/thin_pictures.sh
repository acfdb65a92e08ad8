#!/usr/bin/env bash
# Scenario: a picture one pixel high (or wide) is drawn when it opens.
#
# The program opens a red 4000 x 1 PNG, and then a red 1 x 3000 one, from
# the command line. Each is fitted into the window at a zoom far below
# 100 %, where the picture's short side covers a sixth of a screen pixel:
# the canvas must still draw it one pixel thick at least. The traced place
# of the image must be a pixel thick or more and as long as the fitted long
# side, and the screen must show a red tinge along it, in the traced row
# (column) or the one beside it.
#
#   thin_pictures.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=thin_pictures.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
mkdir -p "$work"

# reddish PICTURE: how many pixels of the one-pixel-thick PICTURE are
# tinged red (red above green by 20 levels or more): the checkerboard under
# the reduced picture is grey and so is the view around it.
reddish() {
  im_convert "$1" -depth 8 txt:- |
    awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[1] - c[2] >= 20) n++ } END { print n + 0 }'
}

for size in 4000x1 1x3000; do
  picture=$work/thin-$size.png
  im_convert -size "$size" xc:'#FF0000' "png24:$picture"
  trace=$out/trace-$size.txt
  "$program" "$picture" >"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "no main window"
  wait_trace "^marrowlark: document $picture\$"
  pos=$(canvas_place) || fail "$size: no canvas place traced"
  read -r ix iy iw ih _ _ _ _ zoom _ <<<"$pos"
  [ "$iw" -ge 1 ] && [ "$ih" -ge 1 ] || fail "$size: the canvas draws the image ${iw}x$ih at zoom $zoom"
  if [ "$iw" -gt "$ih" ]; then
    long=$iw
    [ "$long" -ge 300 ] || fail "$size: the image is fitted only ${iw}x$ih"
    strips=("${iw}x1+$ix+$((iy - 1))" "${iw}x1+$ix+$iy" "${iw}x1+$ix+$((iy + 1))")
  else
    long=$ih
    [ "$long" -ge 300 ] || fail "$size: the image is fitted only ${iw}x$ih"
    strips=("1x$ih+$((ix - 1))+$iy" "1x$ih+$ix+$iy" "1x$ih+$((ix + 1))+$iy")
  fi
  # The canvas paints in steps: looked at again until the strip shows.
  best=0
  for _ in $(seq 120); do
    im_import -window root "$out/screen-$size.png" || fail "no screenshot"
    for strip in "${strips[@]}"; do
      im_convert "$out/screen-$size.png" -crop "$strip" +repage "$out/strip-$size.png"
      n=$(reddish "$out/strip-$size.png")
      [ "$n" -gt "$best" ] && best=$n
    done
    [ $((best * 10)) -ge $((long * 9)) ] && break
    sleep 0.5
  done
  [ $((best * 10)) -ge $((long * 9)) ] ||
    fail "$size: at zoom $zoom only $best of the image's $long pixels show red on the screen; see $out/screen-$size.png"
  echo "$size: ${iw}x$ih at zoom $zoom, $best red pixels" >>"$out/shown.txt"
  finish
  pid=
done
echo "$scenario: $(tr '\n' ';' <"$out/shown.txt")"
