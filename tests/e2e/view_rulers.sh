#!/usr/bin/env bash
# Scenario: View > Rulers lays the two rulers along the canvas window's top
# and left edges, they follow the zoom, and the choice is kept.
#
# Under a virtual X server with its own folders: a first start shows no
# rulers; after a new canvas, View > Rulers (Alt+V, U) puts a white band
# with black ticks at the top of the canvas; four zoom steps in (to 400 %)
# space the ticks further apart. Each state is saved as a screenshot in the
# output folder (no_rulers.png, rulers_100.png, rulers_400.png). After the
# program ends normally, Config.ini holds the rulers shown.
#
#   view_rulers.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=view_rulers.sh
needs="python3"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

shot() {
  im_import -window root "$out/$1.png" || fail "no screenshot $1"
  im_convert "$out/$1.png" -crop "${dw}x${dh}+${dx}+${dy}" +repage -depth 8 "rgb:$out/$1.rgb" ||
    fail "cannot read the screenshot $1"
}

# The top ruler: the first two rows of the document area (below its tab
# bar) that are black over a long stretch are the ruler's bottom lines
# (the stretch ends left of the share buttons at the window's right).
# Every tick crosses the row two above them; only the centimetre ticks (15
# pixels long) the row twelve above. Prints the lines' row, the count of
# ticks and the most common gap between centimetre ticks.
ruler() {
  python3 - "$out/$1.rgb" "$dw" "$dh" <<'PY'
import sys
w, h = int(sys.argv[2]), int(sys.argv[3])
data = open(sys.argv[1], "rb").read()
def px(x, y):
    i = 3 * (w * y + x)
    return data[i:i + 3]
black = b"\x00\x00\x00"
lines = None
for y in range(min(h - 1, 80)):
    if all(px(x, y) == black and px(x, y + 1) == black for x in range(100, 300)):
        lines = y
        break
if lines is None:
    print("none")
    sys.exit(0)
def ticks(row):
    return [x for x in range(30, w) if px(x, row) == black and px(x - 1, row) != black]
cm = ticks(lines - 12)
gaps = [b - a for a, b in zip(cm, cm[1:])]
print("lines %d ticks %d cm %d" % (lines, len(ticks(lines - 2)), max(set(gaps), key=gaps.count) if gaps else 0))
PY
}

# Polls shots until the ruler reading of one matches $2 (an extended
# regular expression), up to 60 s; leaves the last reading in reading.
shot_until() {
  for _ in $(seq 120); do
    shot "$1"
    reading=$(ruler "$1")
    grep -qE -- "$2" <<<"$reading" && return 0
    sleep 0.5
  done
  return 1
}
# The last reading's centimetre gap is four times the first one's.
expect_four() {
  local cm=${reading##* }
  [ "$reading" != none ] && [ "$cm100" -gt 0 ] && [ $((cm - 4 * cm100)) -le 4 ] && [ $((4 * cm100 - cm)) -le 4 ]
}

# Once the canvas has painted, no ruler lies over it.
wait_trace '^marrowlark: canvas image '
shot no_rulers
[ "$(ruler no_rulers)" = none ] || fail "rulers shown at the first start: $(ruler no_rulers)"

open_menu menu_View alt+v
xdotool key u
shot_until rulers_100 '^lines ' || fail "View > Rulers shows no ruler"
at100=$reading
cm100=${at100##* }
echo "100 %: $at100" >"$out/verdict.txt"

for _ in 1 2 3 4; do
  xdotool key --clearmodifiers ctrl+plus
  sleep 0.3
done
# Four times the zoom, four times as far between centimetres.
deadline=$((SECONDS + 60))
until shot_until rulers_400 '^lines ' && expect_four; do
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.5
done
at400=$reading
echo "400 %: $at400" >>"$out/verdict.txt"
expect_four || fail "the ticks do not follow the zoom: $at100 / $at400"

finish
config=$(find "$out/data" -name Config.ini | head -n 1)
[ -n "$config" ] || fail "no Config.ini"
grep -qE '^rulers=true$' "$config" || fail "the rulers are not kept: $(grep -n rulers "$config" || echo none)"
echo "view_rulers.sh: ok ($at100; $at400)"
