#!/usr/bin/env bash
# Scenario: a stroke drawn against a perspective ruler runs along it.
#
# Under a virtual X server with its own folders: makes a new canvas, picks
# the vanishing-point snap with its button (which starts placing its four
# points), clicks two pairs of points on two lines that meet to the right
# of the view's centre, then drags a stroke that heads well off the ray
# from the vanishing point through the press. The saved kvp, flattened by
# the engine's reader (kvp_probe), must hold a straight stroke along that
# ray: the inked pixels fitted by a line lie close to it, in the ray's
# direction and not the drag's.
#
# Needs the trace lines
#   marrowlark: widget snap snapFourAction visible=1 WxH+X+Y
#   marrowlark: widget documents - visible=1 WxH+X+Y
#
#   perspective_ruler.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=perspective_ruler.sh
needs="python3"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
saved=$out/ruler.kvp
# Starts the program and makes a new canvas with the dialog's defaults.
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
sleep 0.5

pos=$(where snap snapFourAction) || fail "no vanishing-point snap button"

read -r sx sy sw sh <<<"$pos"
pos=$(where documents -) || fail "no document area"
read -r dx dy dw dh <<<"$pos"
cx=$((dx + dw / 2))
cy=$((dy + dh / 2))

# The button picks the ruler and starts placing its points.
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1
sleep 0.3

# Two lines meeting at (cx + 300, cy): through (-200, -125) and (0, -75),
# and through (-200, 125) and (0, 75) from the centre.
for point in "-200 -125" "0 -75" "-200 125" "0 75"; do
  read -r px py <<<"$point"
  xdotool mousemove $((cx + px)) $((cy + py)) click 1
  sleep 0.3
done

# The drag heads at about 12 degrees below the ray's direction.
pen_mark
xdotool mousemove $((cx - 120)) $((cy - 20)) mousedown 1
for step in $(seq 1 27); do
  xdotool mousemove $((cx - 120 + step * 10)) $((cy - 20 + step * 2 + (step % 3) * 2))
done
xdotool mouseup 1
pen_wait
im_import -window root "$out/screenshot.png" || true

save_as "$saved"

probe=$("$KVP_PROBE" "$saved" "$out/flat.png") || fail "the saved file does not read back"
echo "$probe" >"$out/probe.txt"
size=$(sed -n 's/^size //p' <<<"$probe")
im_convert "$out/flat.png" -depth 8 "rgb:$out/flat.rgb" || fail "cannot read the flattened picture"

# The ray from the vanishing point through the press, in window pixels:
# from (300, 0) to (-120, -20); a similar view keeps its direction.
verdict=$(python3 - "$out/flat.rgb" "$size" <<'PY'
import math, sys
w, h = map(int, sys.argv[2].split("x"))
data = open(sys.argv[1], "rb").read()
corner = data[0:3]
xs, ys = [], []
for y in range(h):
    row = data[3 * w * y:3 * w * (y + 1)]
    for x in range(w):
        if row[3 * x:3 * x + 3] != corner:
            xs.append(x)
            ys.append(y)
n = len(xs)
if n < 50:
    print("few %d" % n)
    sys.exit(0)
mx, my = sum(xs) / n, sum(ys) / n
sxx = sum((x - mx) ** 2 for x in xs) / n
syy = sum((y - my) ** 2 for y in ys) / n
sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / n
angle = 0.5 * math.atan2(2 * sxy, sxx - syy)
ux, uy = math.cos(angle), math.sin(angle)
along = [(x - mx) * ux + (y - my) * uy for x, y in zip(xs, ys)]
across = [abs(-(x - mx) * uy + (y - my) * ux) for x, y in zip(xs, ys)]
length = max(along) - min(along)
want = math.degrees(math.atan2(20, 420))
print("angle %.2f want %.2f length %.0f spread %.1f inked %d" %
      (math.degrees(angle), want, length, max(across), n))
PY
) || fail "the pixel check did not run"
echo "$verdict" >"$out/verdict.txt"
read -r _ angle _ want _ length _ spread _ <<<"$verdict"
[ "$angle" != "" ] && [ "${verdict%% *}" != few ] || fail "no stroke saved: $verdict"
python3 -c "import sys; a, w, l, s = map(float, sys.argv[1:]); sys.exit(0 if abs(a - w) < 1.5 and s < l / 8 else 1)" \
  "$angle" "$want" "$length" "$spread" || fail "the stroke does not follow the ruler: $verdict"

# The ruler's guide lines lie over the canvas (about 950 pixels of this
# view differ there); the stroke alone covers over 1000 on the screen, so a
# screen without it fails.
screen_equals_document "$saved" 1100
finish
echo "perspective_ruler.sh: $verdict"
