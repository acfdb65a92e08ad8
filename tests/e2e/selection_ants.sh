#!/usr/bin/env bash
# Scenario: a rectangle selection shows as marching ants in the main view.
#
# Starts the program under a virtual X server, makes a new canvas, picks the
# rectangle selection (key M) and drags a rectangle on the canvas, then takes
# two screenshots a moment apart. The empty canvas holds no black pixel, so
# black pixels along the rectangle's sides are the ants; they march, so the
# two shots differ there.
#
#   selection_ants.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=selection_ants.sh
needs="import convert compare"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

focus_main
xdotool key m
sleep 0.5
x0=$((cx - 120)) y0=$((cy - 80)) x1=$((cx + 100)) y1=$((cy + 70))
drag $x0 $y0 $x1 $y1 12
sleep 1.5
import -window root "$out/first.png" || fail "no screenshot"
sleep 0.7
import -window root "$out/second.png" || fail "no screenshot"

# The band around the rectangle's top side.
band="$((x1 - x0 - 20))x7+$((x0 + 10))+$((y0 - 3))"
black=$(convert "$out/first.png" -crop "$band" +repage txt:- | grep -c '#000000' || true)
[ "$black" -ge 20 ] || fail "only $black black pixels along the selection's top side"
changed=$(compare -metric AE \( "$out/first.png" -crop "$band" +repage \) \
  \( "$out/second.png" -crop "$band" +repage \) null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the ants did not move between the two screenshots"
echo "$scenario: $black black ant pixels on the top side, $changed changed between shots"
