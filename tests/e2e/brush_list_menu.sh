#!/usr/bin/env bash
# Scenario: the brush list's mouse: a double click on a brush opens the
# brush editor on it, and a right click opens the entry menu whose export
# writes the brush to a file that its import brings back into the list.
#
# Under a virtual X server with its own folders: the list's rows are 20
# pixels high (times the interface scale). A double click on the fourth row makes brush 3 current and
# opens the editor ("Edit Brush") on it, which Esc closes again. A right
# click on the same row opens the entry menu (nothing at the press, the
# menu at the release) with both rows enabled; Export Brush File... writes
# the current brush as $out/exported.kvb through the save dialog. A second
# right click and Import Brush Files... read it back: the imported brush
# comes right after brush 3 and becomes current. At the close BrushNew.xml
# holds the brush's name twice, one entry after the other.
#
# Needs the trace lines
#   marrowlark: widget panel BrushListRow visible=1 WxH+X+Y   (its first row)
#   marrowlark: brush N   (entry N became current)
#   marrowlark: widget brushedit Ok visible=1 WxH+X+Y   (at each show of the editor)
#   marrowlark: menu brushEntryMenu row ID enabled=E checked=-   (each row of the menu)
#   marrowlark: menu brushEntryMenu open
#   marrowlark: widget menuitem ID visible=1 WxH+X+Y
#
#   brush_list_menu.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_list_menu.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
list_file=$XDG_DATA_HOME/Marrowlark/Marrowlark/BrushNew.xml
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
# 20 pixels times the interface scale, which follows the screen's dots per
# inch (a little above 1 here).
[ "$rh" -ge 20 ] && [ "$rh" -le 22 ] || fail "the brush list's rows are $rh pixels high, not 20 scaled"
row_x=$((rx + rw / 3))
row_y=$((ry + 3 * rh + rh / 2))

# The editor opens on a double click, on the brush it made current.
shown=$(trace_count '^marrowlark: widget brushedit Ok visible=1 ')
chosen=$(trace_count '^marrowlark: brush 3$')
focus_main
xdotool mousemove "$row_x" "$row_y" click --repeat 2 --delay 80 1
wait_trace '^marrowlark: brush 3$' $((chosen + 1))
editor=$(visible_window '^Edit Brush$') || fail "no brush editor after a double click on a brush"
wait_trace '^marrowlark: widget brushedit Ok visible=1 ' $((shown + 1))
im_import -window root "$out/editor.png" || fail "no screenshot"
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed '^Edit Brush$'

# entry_menu: a right click on the fourth row, waited for until the entry
# menu shows with both its rows enabled.
entry_menu() {
  local before
  before=$(trace_count '^marrowlark: menu brushEntryMenu open$')
  focus_main
  xdotool mousemove "$row_x" "$row_y" click 3
  wait_trace '^marrowlark: menu brushEntryMenu open$' $((before + 1))
  for row in brushEntryExport brushEntryImport; do
    [ "$(grep -E "^marrowlark: menu brushEntryMenu row $row enabled=" "$trace" | tail -n 1)" = \
      "marrowlark: menu brushEntryMenu row $row enabled=1 checked=-" ] || fail "the menu's $row is not enabled"
  done
}

# file_dialog TITLE PATH: the dialog titled TITLE given PATH and Return.
file_dialog() {
  local dialog
  dialog=$(visible_window "^$1\$") || fail "no '$1' dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
  wait_closed "^$1\$"
}

exported=$out/exported.kvb
rm -f "$exported"
entry_menu
im_import -window root "$out/menu.png" || fail "no screenshot"
pick_menu_item brushEntryExport
file_dialog 'Export Brush File' "$exported"
for _ in $(seq 600); do
  [ -s "$exported" ] && break
  sleep 0.1
done
[ -s "$exported" ] || fail "the export wrote no $exported in 60 s"

imported=$(trace_count '^marrowlark: brush 4$')
entry_menu
pick_menu_item brushEntryImport
file_dialog 'Import Brush Files' "$exported"
wait_reason="the imported brush became current after brush 3" wait_trace '^marrowlark: brush 4$' $((imported + 1))
im_import -window root "$out/imported.png" || fail "no screenshot"
finish

[ -s "$list_file" ] || fail "no $list_file after the close"
names=$(grep -oE '<Brush [^>]*' "$list_file" | sed -nE 's/.* name="([^"]*)".*/\1/p')
fourth=$(sed -n 4p <<<"$names")
fifth=$(sed -n 5p <<<"$names")
[ -n "$fourth" ] && [ "$fourth" = "$fifth" ] ||
  fail "the list's fourth and fifth brushes are '$fourth' and '$fifth', not the exported brush twice"
echo "brush_list_menu.sh: a double click opened the editor on brush 3 ('$fourth'), its export came back as brush 4"
