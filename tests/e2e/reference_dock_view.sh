#!/usr/bin/env bash
# Scenario: what the reference dock shows a person.
#
# Shows the reference dock (Window > Reference) and checks on the screen
# that its viewer is tall enough to show a picture, opens its add menu and
# checks that both rows carry a label (dark text on the menu's face), then
# imports a PSD file through that menu: the warning must name the file and
# say why it cannot be shown. Last a picture is imported and shown.
#
#   reference_dock_view.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=reference_dock_view.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
psd=$work/layers.psd
im_convert -size 16x16 xc:'#00FF00' "psd:$psd"
picture=$work/green.png
im_convert -size 40x30 xc:'#00FF00' "png:$picture"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

menu_pick menu_Window action_WindowReference
wait_trace '^marrowlark: widget panel ReferenceView visible=1 '
# The dock settles after its first show; its last traced place holds.
sleep 1
pos=$(where panel ReferenceView) || fail "no reference viewer"
read -r vx vy vw vh <<<"$pos"
im_import -window root "$out/dock.png" || fail "no screenshot"
# Rows of the viewer's own grey, counted down its middle column.
grey=$(im_convert "$out/dock.png" -crop "1x$((vh + 40))+$((vx + vw / 2))+$((vy - 20))" +repage txt:- |
  grep -ciE '#707070' || true)
[ "$grey" -ge 80 ] || fail "the reference viewer is $grey rows tall on the screen (traced ${vw}x$vh): too low to show a picture"

# open_add_menu: the add button clicked, waited for until its menu shows.
open_add_menu() {
  local before x y w h
  before=$(trace_count '^marrowlark: menu ReferenceAdd open$')
  pos=$(where reftool 0) || fail "no add button"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  wait_trace '^marrowlark: menu ReferenceAdd open$' $((before + 1))
}
# dialog_opens FILE: the import's file dialog given FILE.
dialog_opens() {
  local dialog
  dialog=$(visible_window '^Open$') || fail "no file dialog"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
}

open_add_menu
sleep 0.5
im_import -window root "$out/menu.png" || fail "no screenshot"
# Each row's label: dark pixels of text inside the row's place. Only enabled
# rows are traced; the clipboard's (disabled: nothing copied) lies below.
pos=$(where menuitem action_ReferenceFromFile) || fail "no menu row action_ReferenceFromFile"
read -r x y w h <<<"$pos"
for row in 0 1; do
  ink=$(im_convert "$out/menu.png" -crop "$((w - 8))x$((h - 4))+$((x + 4))+$((y + row * h + 2))" +repage \
    -colorspace gray -threshold 85% -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$ink" -ge 20 ] || fail "the add menu's row $row shows no label ($ink dark pixels); see $out/menu.png"
done
pick_menu_item action_ReferenceFromFile
expect_message 'Open failed'
dialog_opens "$psd"
wait_trace '^marrowlark: message .*Open failed'
line=$(grep -E '^marrowlark: message .*Open failed' "$trace" | tail -n 1)
grep -q 'layers.psd' <<<"$line" || fail "the warning does not name the file: $line"
grep -q 'Only PNG, JPEG, BMP, GIF and KVP files can be shown here.' <<<"$line" ||
  fail "the warning gives no reason: $line"
visible_window '^$' last >/dev/null || fail "the warning box does not show"
im_import -window root "$out/warning.png" || true
xdotool key Return
sleep 0.5

open_add_menu
pick_menu_item action_ReferenceFromFile
dialog_opens "$picture"
wait_trace '^marrowlark: reference shows green.png 40x30$'
xdotool mousemove 5 5
shown=""
for _ in $(seq 600); do
  im_import -window root "$out/shown.png" || true
  shown=$(im_convert "$out/shown.png" -crop "1x1+$((vx + vw / 2))+$((vy + vh / 2))" txt:- | grep -oiE '#[0-9A-F]{6}' | head -n 1 || true)
  [ "$shown" = "#00FF00" ] && break
  sleep 0.1
done
[ "$shown" = "#00FF00" ] || fail "the viewer shows $shown, not the green picture"

finish
echo "$scenario: viewer ${vw}x$vh ($grey grey rows)"
