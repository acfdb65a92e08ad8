#!/usr/bin/env bash
# Scenario: Window > Style > Fusion (Dark) turns the interface dark, and it
# stays so after a restart; every dock button and the brush list's strokes
# read in each style, switched without a restart.
#
# A new canvas. The brush list's second row and the layer list are light
# on the screen; the dark style makes both dark (the lists paint with the
# dark theme's colours), Config.ini keeps "main/style" as "Fusion Dark",
# and the next start shows them dark again with the row ticked. Default
# then brings the light lists back. In Default, Fusion (Dark) and Default
# again in the first run, each dock button the program traces on the
# screen and the second brush row's stroke stand apart from their ground
# (a contrast ratio of 3, 1.5 for a disabled button).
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
# A colour in the history, so its buttons show enabled.
mkdir -p "$(dirname "$config")"
printf '[0]\nb=40\ng=120\nr=200\n' >"$(dirname "$config")/ColorHistory.ini"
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
# pick_style ACTION: Window > Style > the row of that action, and the wait
# for the layout save that keeps it (which traces the widgets again).
pick_style() {
  local saves
  saves=$(trace_count '^marrowlark: layout saved$')
  open_menu menu_Window
  open_menu menu_Style
  pick_menu_item "$1"
  wait_trace '^marrowlark: layout saved$' $((saves + 1))
}
# readable LABEL: every dock button of the last trace (after the last
# layout save) that shows, and the second brush row's stroke, stand apart
# from their ground on the screen; looked at again until they do or 20 s
# pass, then fails naming each that does not, the last look kept as
# $out/LABEL.png. The pointer leaves the window first, so nothing is hovered.
readable() {
  local picture=$out/$1.png kind name w h x y ratio least faint count rx ry rw rh deadline=$((SECONDS + 20)) buttons
  xdotool mousemove 1279 1023
  buttons=$(sed -n "$(grep -n '^marrowlark: layout saved$' "$trace" | tail -n 1 | cut -d: -f1),\$p" "$trace" |
    sed -nE 's/^marrowlark: widget (dockbutton|dockbutton-disabled) ([A-Za-z]+\.[0-9]+) visible=1 ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2 \3 \4 \5 \6/p')
  count=$(grep -c . <<<"$buttons" || true)
  [ "$count" -ge 15 ] || fail "$1: only $count dock buttons traced"
  pos=$(where panel BrushListRow) || fail "no brush row traced"
  read -r rx ry rw rh <<<"$pos"
  while :; do
    im_import -window root "$picture" || fail "no screenshot $1"
    faint=()
    while read -r kind name w h x y; do
      least=300
      [ "$kind" = dockbutton-disabled ] && least=150
      # Inside the button's frame: the icon and the button's face.
      ratio=$(region_contrast "$picture" "$((x + 3)) $((y + 3)) $((w - 6)) $((h - 6))")
      [ "$ratio" -ge "$least" ] || faint+=("$name ($kind) $ratio")
    done <<<"$buttons"
    # The stroke's right half, at the row's right end, clear of its text.
    ratio=$(region_contrast "$picture" "$((rx + rw - 40)) $((ry + rh + 2)) 36 $((rh - 4))")
    [ "$ratio" -ge 300 ] || faint+=("the second brush row's stroke $ratio")
    [ ${#faint[@]} = 0 ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: hard to see (contrast times 100): ${faint[*]}; see $picture"
    sleep 0.5
  done
  echo "$scenario: $1: $count dock buttons and the brush row's stroke stand apart from their ground"
}

read -r brush layer <<<"$(lightness "$out/light.png")"
[ "$brush" -ge 70 ] && [ "$layer" -ge 40 ] || fail "the lists are not light at the start: brush $brush, layer $layer; see $out/light.png"
light_layer=$layer
light_brush=$brush
# Default picked where it already is: the widgets traced where they now are.
pick_style action_WindowStyle_Default
readable light-buttons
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
readable dark-buttons
# The frame the window manager draws is asked dark too.
frame_variant() { xprop -id "$window" _GTK_THEME_VARIANT 2>/dev/null || true; }
frame_variant | grep -q '= "dark"' || fail "the dark style leaves the window's frame unasked: $(frame_variant)"
# Back to Default and dark again in the same run: nothing keeps the
# colours of the style before.
pick_style action_WindowStyle_Default
readable light-buttons-again
frame_variant | grep -q '= "dark"' && fail "Default leaves the window's frame dark"
pick_style action_WindowStyle_FusionDark
grep -q '^style=Fusion Dark$' "$config" || fail "Config.ini does not keep the dark style again: $(grep style "$config" || true)"
finish

# ---- Started again: dark from the start, the row ticked.
trace=$out/trace2.txt
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"
wait_trace '^marrowlark: layers 1 current 0'
frame_variant | grep -q '= "dark"' || fail "after the restart the window's frame is not asked dark: $(frame_variant)"
read -r brush layer <<<"$(lightness "$out/dark_again.png")"
[ "$brush" -le 55 ] && [ "$layer" -lt "$light_layer" ] ||
  fail "after the restart the lists show lightness $brush and $layer; see $out/dark_again.png"
pick_style action_WindowStyle_Default
sleep 0.5
read -r brush layer <<<"$(lightness "$out/light_again.png")"
[ "$brush" -ge 70 ] && [ "$layer" -ge "$light_layer" ] || fail "Default leaves the lists at lightness $brush and $layer; see $out/light_again.png"
# Started dark, switched to Default: the strokes drawn for the dark list
# are drawn again for the light one.
readable light-buttons-after-a-dark-start
finish
echo "$scenario: lightness of the brush and layer lists: light $light_brush $light_layer, dark $dark_brush $dark_layer, light again $brush $layer"
