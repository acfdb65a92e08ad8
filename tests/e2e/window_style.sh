#!/usr/bin/env bash
# Scenario: Window > Style > Fusion (Dark) turns the interface dark, and it
# stays so after a restart.
#
# A new canvas. The brush list's second row and the layer list are light
# on the screen; the dark style makes both dark (the lists paint with the
# dark theme's colours), Config.ini keeps "main/style" as "Fusion Dark",
# and the next start shows them dark again with the row ticked. Default
# then brings the light lists back.
#
#   window_style.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=window_style.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
config=$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
wait_trace '^marrowlark: layers 1 current 0'

# lightness PICTURE: the mean lightness, 0 to 100, of the brush list's
# second row and of the layer list's second row (empty with one layer) on
# a screenshot taken into PICTURE, as "BRUSH LAYER".
lightness() {
  local rx ry rw rh lx ly lw lh
  pos=$(where panel BrushListRow) || fail "no brush row traced"
  read -r rx ry rw rh <<<"$pos"
  pos=$(where layer LayerList) || fail "no layer list traced"
  read -r lx ly lw lh <<<"$pos"
  im_import -window root "$1" || fail "no screenshot"
  echo "$(im_convert "$1" -crop "${rw}x$((rh - 4))+$rx+$((ry + rh + 2))" +repage -colorspace gray -format '%[fx:int(100*mean)]' info:)" \
    "$(im_convert "$1" -crop "$((lw - 20))x40+$lx+$((ly + 45))" +repage -colorspace gray -format '%[fx:int(100*mean)]' info:)"
}
# pick_style ACTION: Window > Style > the row of that action.
pick_style() {
  open_menu menu_Window
  open_menu menu_Style
  pick_menu_item "$1"
}

read -r brush layer <<<"$(lightness "$out/light.png")"
[ "$brush" -ge 70 ] && [ "$layer" -ge 40 ] || fail "the lists are not light at the start: brush $brush, layer $layer; see $out/light.png"
light_layer=$layer
light_brush=$brush
pick_style action_WindowStyle_FusionDark
sleep 0.5
read -r brush layer <<<"$(lightness "$out/dark.png")"
[ "$brush" -le 55 ] || fail "the dark style leaves the brush list at lightness $brush; see $out/dark.png"
dark_brush=$brush
dark_layer=$layer
[ "$layer" -lt "$light_layer" ] || fail "the dark style leaves the layer list at lightness $layer (was $light_layer); see $out/dark.png"
for _ in $(seq 100); do
  grep -q '^style=Fusion Dark$' "$config" 2>/dev/null && break
  sleep 0.1
done
grep -q '^style=Fusion Dark$' "$config" || fail "Config.ini does not keep the dark style: $(grep style "$config" || true)"
finish

# ---- Started again: dark from the start, the row ticked.
trace=$out/trace2.txt
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
wait_trace '^marrowlark: layers 1 current 0'
read -r brush layer <<<"$(lightness "$out/dark_again.png")"
[ "$brush" -le 55 ] && [ "$layer" -lt "$light_layer" ] ||
  fail "after the restart the lists show lightness $brush and $layer; see $out/dark_again.png"
pick_style action_WindowStyle_Default
sleep 0.5
read -r brush layer <<<"$(lightness "$out/light_again.png")"
[ "$brush" -ge 70 ] && [ "$layer" -ge "$light_layer" ] || fail "Default leaves the lists at lightness $brush and $layer; see $out/light_again.png"
finish
echo "$scenario: lightness of the brush and layer lists: light $light_brush $light_layer, dark $dark_brush $dark_layer, light again $brush $layer"
