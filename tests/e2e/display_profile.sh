#!/usr/bin/env bash
# Scenario: the canvas is shown through the display's colour profile that
# the desktop publishes on the X root window.
#
# A 400 x 300 picture of four colour bands, tagged sRGB, is opened from the
# command line (a picture with its own profile opens with the view colour
# managed, as View > Display with Applying Color Profile), twice: once
# with the root window's "_ICC_PROFILE" property holding an Adobe RGB
# compatible profile (Debian's icc-profiles-free), where every band must show
# as lcms2 (through Pillow) maps its colour from sRGB to that profile, within
# one level; and once without the property, where every band must show its
# own colour. The two pictures must differ, so the first check cannot pass by
# showing the colours unchanged.
#
#   display_profile.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=display_profile.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
trace=$out/trace.txt
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null || true' EXIT
lib=$(dirname "$0")/lib
# Debian's interpreter, which has Pillow (python3-pil), whatever else is first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || fail "$py is missing"
profile=/usr/share/color/icc/compatibleWithAdobeRGB1998.icc
[ -r "$profile" ] || fail "$profile is missing (tools/install-deps; Debian package icc-profiles-free)"

bands="200,40,40 40,180,60 50,60,210 128,128,128"
"$py" - "$work/bands.png" $bands <<'PY' || fail "cannot write the bands picture"
import sys
from PIL import Image, ImageCms
path, colours = sys.argv[1], [tuple(int(v) for v in c.split(",")) for c in sys.argv[2:]]
image = Image.new("RGB", (400, 300))
for i, c in enumerate(colours):
    image.paste(c, (i * 100, 0, i * 100 + 100, 300))
# Tagged sRGB: the document's colours then have a profile to map from.
image.save(path, icc_profile=ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
PY
# Each band's colour as the display profile should show it.
mapped=$("$py" - "$profile" $bands <<'PY'
import sys
from PIL import Image, ImageCms
display = ImageCms.getOpenProfile(sys.argv[1])
srgb = ImageCms.createProfile("sRGB")
t = ImageCms.buildTransform(srgb, display, "RGB", "RGB", renderingIntent=ImageCms.Intent.PERCEPTUAL)
out = []
for c in sys.argv[2:]:
    p = ImageCms.applyTransform(Image.new("RGB", (1, 1), tuple(int(v) for v in c.split(","))), t).getpixel((0, 0))
    out.append(",".join(str(v) for v in p))
print(" ".join(out))
PY
) || fail "Pillow cannot map the colours through $profile"

# The screen's colour at the middle of each band, "r,g,b" separated by spaces.
shown_bands() {
  local place ix iy iw ih k x y shot=$out/shot.png colours=()
  place=$(canvas_place) || fail "the program traced no canvas image"
  read -r ix iy iw ih _ <<<"$place"
  im_import -window root "$shot" || fail "no screenshot"
  for k in 0 1 2 3; do
    x=$((ix + (k * 100 + 50) * iw / 400)) y=$((iy + ih / 2))
    colours+=("$(im_convert "$shot" -crop "1x1+$x+$y" +repage -depth 8 \
      -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:)")
  done
  echo "${colours[*]}"
}
# True when every "r,g,b" of $1 is within one level of the same band of $2.
bands_match() {
  local a=($1) b=($2) k i p q
  for k in 0 1 2 3; do
    IFS=, read -r -a p <<<"${a[$k]}"
    IFS=, read -r -a q <<<"${b[$k]}"
    for i in 0 1 2; do
      [ $((p[i] - q[i])) -le 1 ] && [ $((q[i] - p[i])) -le 1 ] || return 1
    done
  done
}

# look LABEL EXPECTED: opens the bands and waits until the screen shows EXPECTED; keeps what it showed in $shown.
look() {
  local label=$1 expected=$2 deadline
  : >"$trace"
  "$program" "$work/bands.png" >>"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "$label: no main window"
  wait_trace '^marrowlark: ready$'
  wait_trace "^marrowlark: document $work/bands.png\$"
  deadline=$((SECONDS + 60))
  xdotool mousemove 1279 1023
  while :; do
    shown=$(shown_bands)
    bands_match "$shown" "$expected" && break
    [ "$SECONDS" -lt "$deadline" ] || fail "$label: the bands show $shown, not $expected"
    sleep 0.5
  done
  im_import -window root "$out/$label.png" || true
  finish
}

"$py" "$lib/root_icc_profile.py" set "$profile" || fail "cannot set the root window's profile"
look with-profile "$mapped"
with=$shown
"$py" "$lib/root_icc_profile.py" remove || fail "cannot remove the root window's profile"
look without-profile "$bands"
without=$shown
bands_match "$with" "$without" && fail "the display profile changed nothing: $with"
echo "$scenario: through the display profile the bands show $with; without it $without"
