#!/usr/bin/env bash
# Scenario: a layer mask that a PSD brought in is seen in its layer row,
# chosen, painted and unlinked from there, and reaches the saved PSD as
# painted, as two other programs read it.
#
# The PSD is made by the engine's own writer (kvp_probe --make-masked-psd):
# 400 x 300, white paper under a black band across (rows 140 to 159) whose
# mask hides columns 180 to 219. Opened from the command line, the band's
# row shows the mask's thumbnail beside the layer's: white, with the dark
# stripe of what it hides in its middle. A click on that thumbnail makes
# the mask the edit target ("Mask Activated"); a Pen stroke down column 100
# across the band then paints the mask, so the band gets a second gap there
# while the layer's own pixels stay the band alone; a click on the link box
# between the two thumbnails unlinks them ("LayerMask Link Changed"). The
# document is saved as kvp (the engine reads the edit target and the link
# back) and as PSD, which psd-tools and GIMP read with the band whole in
# the layer and both gaps in its mask. Last the same PSD with its mask
# switched off: its row shows the red cross over the mask's thumbnail.
#
#   layer_mask_rows.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=layer_mask_rows.sh
seconds=150
needs="gimp"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# Debian's interpreter, which has psd-tools (python3-psd-tools).
py=/usr/bin/python3
"$py" -c 'import psd_tools' 2>/dev/null ||
  { echo "$scenario: $py cannot import psd_tools (tools/install-deps; Debian package python3-psd-tools)"; exit 1; }
work=$out/work
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"

"$KVP_PROBE" --make-masked-psd "$work/masked.psd" || fail "kvp_probe cannot write the PSD"
"$KVP_PROBE" --make-masked-psd "$work/disabled.psd" 1 disabled || fail "kvp_probe cannot write the disabled PSD"

# Starts the program on the file $1 and waits for its document.
start_on() {
  "$program" "$1" >"$trace" 2>&1 &
  pid=$!
  trap 'kill -KILL $pid 2>/dev/null || true' EXIT
  window=$(visible_window '^Marrowlark') || fail "no main window for $1"
  wait_trace '^marrowlark: ready$'
  wait_trace "^marrowlark: document $1\$"
  focus_main
}

# The row geometry at the run's interface scale, as the list traces it:
# the row height, the centres of the layer's and the mask's thumbnails (at
# half the row height), their boxes' side and the link box between them.
row_geometry() {
  local line r='^marrowlark: layer list row ([0-9]+) thumbnail ([0-9]+) mask ([0-9]+) box ([0-9]+) link ([0-9]+) ([0-9]+) ([0-9]+)$'
  wait_trace '^marrowlark: layer list row '
  line=$(grep -E '^marrowlark: layer list row ' "$trace" | tail -n 1)
  [[ "$line" =~ $r ]] || fail "no row geometry in: $line"
  row=${BASH_REMATCH[1]} maskx=${BASH_REMATCH[3]} box=${BASH_REMATCH[4]}
  linkx=$((BASH_REMATCH[5] + BASH_REMATCH[7] / 2)) linky=$((BASH_REMATCH[6] + BASH_REMATCH[7] / 2))
  mid=$((row / 2)) maskleft=$((maskx - box / 2)) masktop=$((row / 2 - box / 2))
}
# The layer list's top-left corner and a picture of it, $out/$1.png.
list_shot() {
  local pos
  pos=$(where layer LayerList) || fail "no layer list"
  read -r lx ly lw _ <<<"$pos"
  im_import -window root -crop "${lw}x$((2 * row))+$lx+$ly" +repage "$out/$1.png" || fail "no screenshot"
}
# The grey (0 black to 255 white) and the colour of a point of the last
# list picture $1.
list_grey() {
  im_convert "$out/$1.png" -crop "1x1+$2+$3" +repage -colorspace gray -depth 8 -format '%[fx:int(255*r+0.5)]' info:
}
list_rgb() {
  im_convert "$out/$1.png" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}
# Looks at the list (pictures $out/$1.png) until the test $2 passes on it,
# for up to 60 s: the list paints after the step that changed it.
list_wait() {
  local _
  for _ in $(seq 300); do
    list_shot "$1"
    "$2" "$1" && return 0
    sleep 0.2
  done
  return 1
}
# Waits for the list's trace of the current layer's edit target, link and
# last record.
target_line() { wait_trace "^marrowlark: layer list current 1 edits $1 link $2 last $3\$"; }

# ---- The mask's thumbnail in the band's row (the top one): its box white
# at the left and right, the stripe it hides dark in the middle.
start_on "$work/masked.psd"
row_geometry
xdotool mousemove 1279 1023
# Left and right of the middle stripe (a tenth of the box wide).
left=$((maskx - box / 3)) right=$((maskx + box / 3))
mask_shown() { [ "$(list_grey "$1" "$left" "$mid")" -gt 200 ] && [ "$(list_grey "$1" "$maskx" "$mid")" -lt 60 ]; }
list_wait rows-opened mask_shown || true
[ "$(list_grey rows-opened "$left" "$mid")" -gt 200 ] && [ "$(list_grey rows-opened "$right" "$mid")" -gt 200 ] ||
  fail "the band's row shows no white mask box at $left..$right (see $out/rows-opened.png)"
[ "$(list_grey rows-opened "$maskx" "$mid")" -lt 60 ] ||
  fail "the mask's thumbnail shows no hidden stripe in its middle (see $out/rows-opened.png)"

# ---- A click on the mask's thumbnail: the mask is what edits paint.
xdotool mousemove $((lx + left)) $((ly + mid)) click 1
target_line mask 1 'Mask Activated'
xdotool mousemove 1279 1023
# The edit target's frame: grey two pixels left of the mask's box.
mask_framed() {
  grey=$(list_grey "$1" $((maskleft - 2)) "$mid")
  [ "$grey" -ge 110 ] && [ "$grey" -le 150 ]
}
list_wait rows-mask-target mask_framed ||
  fail "no grey frame around the mask's thumbnail ($grey; see $out/rows-mask-target.png)"

# ---- A Pen stroke down column 100, across the band.
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }
pen_mark
xdotool mousemove "$(sx 100)" "$(sy 100)" mousedown 1
for step in $(seq 1 16); do
  xdotool mousemove "$(sx 100)" "$(sy $((100 + step * 6)))"
done
xdotool mouseup 1
pen_wait

# ---- A click on the link box unlinks the mask from the layer.
xdotool mousemove $((lx + linkx)) $((ly + linky)) click 1
target_line mask 0 'LayerMask Link Changed'
xdotool mousemove 1279 1023
link_open() { [ "$(list_grey "$1" "$linkx" "$linky")" -gt 200 ]; }
list_wait rows-unlinked link_open ||
  fail "the link box is not white once unlinked (see $out/rows-unlinked.png)"

save_as "$work/painted.kvp"
save_as "$work/painted.psd"
screen_equals_document "$work/painted.kvp" 0 painted
"$KVP_PROBE" "$work/painted.kvp" >"$out/probe.txt" || fail "kvp_probe cannot read painted.kvp"
grep -qx 'mask 1 enabled 1 link 0 target 1' "$out/probe.txt" ||
  fail "the saved document's mask is not the unlinked edit target: $(grep '^mask ' "$out/probe.txt" || echo none)"
finish

# ---- The PSD as psd-tools reads it: the band's pixels whole (the stroke
# went to the mask), its mask hiding the old stripe and the new one.
"$py" - "$work/painted.psd" >"$out/psd_tools.txt" <<'PY' || fail "psd-tools cannot read painted.psd: $(cat "$out/psd_tools.txt")"
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
band = list(psd)[1]
pixels = band.topil().convert("RGBA")
bx, by = band.left, band.top
def layer_alpha(x, y):
    return pixels.getpixel((x - bx, y - by))[3]
mask = band.mask
image = mask.topil().convert("L")
def mask_value(x, y):
    if not (mask.left <= x < mask.right and mask.top <= y < mask.bottom):
        return mask.background_color
    return image.getpixel((x - mask.left, y - mask.top))
print("disabled", int(mask.disabled))
for x in (60, 100, 140, 200, 300):
    print("at", x, "layer", layer_alpha(x, 150), "mask", mask_value(x, 150))
PY
cat "$out/psd_tools.txt"
grep -qx 'disabled 0' "$out/psd_tools.txt" || fail "psd-tools reads the mask as disabled"
for x in 60 100 140 200 300; do
  line=$(grep "^at $x " "$out/psd_tools.txt") || fail "psd-tools gave nothing at $x"
  read -r _ _ _ alpha _ value <<<"$line"
  [ "$alpha" = 255 ] || fail "the band's own pixels at $x are not whole ($line): the stroke went to the layer"
  case $x in
    100 | 200) [ "$value" -lt 64 ] || fail "the mask does not hide the band at $x ($line)" ;;
    *) [ "$value" -gt 192 ] || fail "the mask hides the band at $x ($line)" ;;
  esac
done

# ---- GIMP's reading: the band layer's mask, black where it hides.
gimp_script="(let* ((img (car (gimp-file-load RUN-NONINTERACTIVE \"$work/painted.psd\" \"$work/painted.psd\")))
       (layers (vector->list (cadr (gimp-image-get-layers img))))
       (band (car layers))
       (mask (car (gimp-layer-get-mask band)))
       (ox (car (gimp-drawable-offsets band)))
       (oy (cadr (gimp-drawable-offsets band))))
  (gimp-message (string-append \"mask|\" (number->string mask)))
  (for-each (lambda (x)
    (gimp-message (string-append \"at|\" (number->string x) \"|\"
      (number->string (vector-ref (cadr (gimp-drawable-get-pixel mask (- x ox) (- 150 oy))) 0)) \"|\"
      (number->string (vector-ref (cadr (gimp-drawable-get-pixel band (- x ox) (- 150 oy))) 3)))))
    '(60 100 140 200 300)))"
mkdir -p "$out/gimp"
status=0
HOME=$out/gimp GIMP2_DIRECTORY=$out/gimp/profile timeout 120 gimp -i -d -f -b '(gimp-message-set-handler CONSOLE)' -b "$gimp_script" -b '(gimp-quit 0)' \
  >"$out/gimp.txt" 2>&1 || status=$?
[ "$status" != 124 ] || fail "GIMP did not finish reading painted.psd within 120 s"
[ "$status" = 0 ] || fail "GIMP cannot read painted.psd: $(cat "$out/gimp.txt")"
grep -q 'mask|[1-9]' "$out/gimp.txt" || fail "GIMP reads no mask on the band: $(cat "$out/gimp.txt")"
for x in 60 100 140 200 300; do
  line=$(grep -o "at|$x|[0-9]*|[0-9]*" "$out/gimp.txt") || fail "GIMP gave nothing at $x: $(cat "$out/gimp.txt")"
  IFS='|' read -r _ _ value alpha <<<"$line"
  [ "$alpha" = 255 ] || fail "GIMP reads the band's pixels at $x as not whole ($line)"
  case $x in
    100 | 200) [ "$value" -lt 64 ] || fail "GIMP reads the mask as not hiding the band at $x ($line)" ;;
    *) [ "$value" -gt 192 ] || fail "GIMP reads the mask as hiding the band at $x ($line)" ;;
  esac
done

# ---- The same PSD with its mask switched off: the red cross over the
# mask's thumbnail (its arm from the top-left corner passes a sixth of the
# box in).
trace=$out/trace-disabled.txt
start_on "$work/disabled.psd"
row_geometry
xdotool mousemove 1279 1023
cx=$((maskleft + box / 6)) cy=$((masktop + box / 6))
crossed() {
  read -r r g b <<<"$(list_rgb "$1" "$cx" "$cy")"
  [ "$r" -gt 200 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]
}
list_wait rows-disabled crossed ||
  fail "no red cross over the disabled mask's thumbnail ($r $g $b at $cx,$cy; see $out/rows-disabled.png)"
read -r r g b <<<"$(list_rgb rows-opened "$cx" "$cy")"
[ "$g" -gt 150 ] || fail "the enabled mask showed red at $cx,$cy too ($r $g $b)"
finish
echo "$scenario: the mask was shown, chosen, painted down column 100 and unlinked; psd-tools and GIMP read both gaps in its mask"
