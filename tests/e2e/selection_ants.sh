#!/usr/bin/env bash
# Scenario: a rectangle selection shows as marching ants in the main view.
#
# Starts the program under a virtual X server, makes a new canvas, picks the
# rectangle selection (key M) and drags a rectangle on the canvas, then takes
# two screenshots a moment apart. The empty canvas holds no black pixel, so
# black pixels along the rectangle's sides are the ants; they march, so the
# two shots differ there. Each shot is taken again until it shows what it
# looks for, up to 60 s, so a slow paint on a busy machine is waited for.
#
#   selection_ants.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=selection_ants.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

focus_main
xdotool key m
sleep 0.5
x0=$((cx - 120)) y0=$((cy - 80)) x1=$((cx + 100)) y1=$((cy + 70))
drag $x0 $y0 $x1 $y1 12

# The band around the rectangle's top side.
band="$((x1 - x0 - 20))x7+$((x0 + 10))+$((y0 - 3))"
shot() { im_import -window root -crop "$band" +repage "$out/$1.png" || fail "no screenshot"; }
for _ in $(seq 120); do
  shot first
  black=$(im_convert "$out/first.png" txt:- | grep -c '#000000' || true)
  [ "$black" -ge 20 ] && break
  sleep 0.5
done
[ "$black" -ge 20 ] || fail "only $black black pixels along the selection's top side"
for _ in $(seq 120); do
  sleep 0.5
  shot second
  changed=$(count_differing 0 "$out/first.png" "$out/second.png" "$out/ants-difference.png")
  [ "$changed" -gt 0 ] && break
done
[ "$changed" -gt 0 ] || fail "the ants did not move within 60 s"
finish
echo "$scenario: $black black ant pixels on the top side, $changed changed between shots"
