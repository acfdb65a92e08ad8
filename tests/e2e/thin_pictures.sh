#!/usr/bin/env bash
# Scenario: a picture one, two or three pixels high (or wide) is drawn when
# it opens, at its own opacity, at every zoom it is fitted to.
#
# The program opens opaque red to blue PNGs from the command line, each
# 1, 2 or 3 pixels thin and 1200 to 6000 long, wide and tall. Each is
# fitted into the window at a zoom below 100 % (about 55 % down to 11 %, by
# its length), where the picture's short side mostly covers less than a
# screen pixel: the canvas must still draw it one pixel thick at least, and
# as opaque as it is. The traced place of the image must be a pixel thick or
# more and as long as the fitted long side, and the screen must show the
# gradient itself along it, in the traced row (column) or the one beside
# it: no green, which the grey checkerboard and the area around the canvas
# would bring in under a picture drawn part transparent.
#
#   thin_pictures.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=thin_pictures.sh
seconds=150
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
mkdir -p "$work"

# opaque PICTURE: how many pixels of the one-pixel-thick PICTURE show the
# red to blue gradient as it is: green 12 levels at most and red and blue
# together 240 at least. The checkerboard under the reduced picture is grey
# and so is the view around it; drawn at a sixth of its opacity the strip
# read (189,154,154) at its red end.
opaque() {
  im_convert "$1" -depth 8 txt:- |
    awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[2] <= 12 && c[1] + c[3] >= 240) n++ } END { print n + 0 }'
}

for size in 4000x1 1x3000 6000x1 3000x2 2x4000 6000x2 1300x2 3000x3 3x6000 4000x3 1200x3; do
  picture=$work/thin-$size.png
  read -r pw ph <<<"${size/x/ }"
  # gradient: runs top to bottom; turned, it runs left to right.
  if [ "$pw" -gt "$ph" ]; then
    im_convert -size "${ph}x$pw" gradient:'#FF0000-#0000FF' -rotate -90 "png24:$picture"
  else
    im_convert -size "$size" gradient:'#FF0000-#0000FF' "png24:$picture"
  fi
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
      n=$(opaque "$out/strip-$size.png")
      [ "$n" -gt "$best" ] && best=$n
    done
    [ $((best * 10)) -ge $((long * 9)) ] && break
    sleep 0.5
  done
  [ $((best * 10)) -ge $((long * 9)) ] ||
    fail "$size: at zoom $zoom only $best of the image's $long pixels show the opaque gradient on the screen; see $out/screen-$size.png"
  echo "$size: ${iw}x$ih at zoom $zoom, $best opaque pixels" >>"$out/shown.txt"
  finish
  pid=
done
echo "$scenario: $(tr '\n' ';' <"$out/shown.txt")"
