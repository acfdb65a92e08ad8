#!/usr/bin/env bash
# Scenario: what a person changes in the dialogs and panels is what the
# program shows after it starts again.
#
# Under a virtual X server with its own folders, a first start takes the
# default look, then changes four things the way a person does:
#   - File > Environment Settings (Ctrl+K): "Always display Rotation Angle
#     Bar" on (Config.ini), so the navigator shows its sliders;
#   - the Brush Size dock's menu > Edit Brush Size...: a size 33 put before
#     the others, so the grid's first cell is 33;
#   - the Palette dock: a red of palette 1 picked, palette 2 (empty) chosen
#     and the red added to it;
#   - Window > Brush Control: that dock closed.
# It looks at each region once changed (each must differ from the default
# look, so a change that shows nothing is no pass) and ends the ordinary
# way. The next start, with the same folders, must show them: the Brush
# Control dock's title nowhere in its column and its place showing
# something else, the navigator and the size grid as they were before the
# close, and palette 2 with the red swatch. The screenshots are kept
# beside the files (*-default, *-changed, *-restarted).
#
#   settings_restart.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=settings_restart.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
config=$XDG_DATA_HOME/Marrowlark/Marrowlark/Config.ini

# "X Y W H" of a traced widget, or the scenario fails.
rect_of() { where "$1" "$2" || fail "no traced $1 $2"; }
click_in() {
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "${2:-1}"
}
# The pointer off every panel: the navigator shows its sliders under it.
pointer_away() { xdotool mousemove 600 1010; }
# Waits until the screen's pixel X Y has the colour $3 ("#RRGGBB").
wait_pixel() {
  local seen=
  for _ in $(seq 120); do
    seen=$(screen_pixel "$1" "$2" || true)
    [ "$seen" = "$3" ] && return 0
    sleep 0.5
  done
  fail "$4: the screen shows $seen at $1,$2, not $3"
}
# column_shows WHEN DOCK yes|no: whether the title of DOCK shows anywhere
# in the left column of docks, looked at until it does (yes, up to 60 s) or
# once (no).
column_shows() {
  local found result status
  for _ in $(seq 120); do
    region_shot column "$column"
    status=0
    # The best place's root mean square difference, 0..1 in brackets.
    result=$(im_compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$out/column.png" \
      "$out/$2-title.png" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "compare cannot search the column: $result"
    [[ "$result" =~ \(([0-9.e-]+)\) ]] || fail "compare gave no difference for the column: $result"
    found=no
    awk -v d="${BASH_REMATCH[1]}" 'BEGIN { exit !(d < 0.01) }' && found=yes
    [ "$found" = "$3" ] && return 0
    [ "$3" = no ] && break
    sleep 0.5
  done
  cp "$out/column.png" "$out/column-$2.png"
  fail "after $1 the title of dock $2 shows in the column: $found, not $3; see $out/column-$2.png"
}

# ---- The first start: the default look.
start_named first
navi=$(rect_of dock DockNavi)
sizes=$(rect_of panel BrushSizeGrid)
control=$(rect_of dock DockBrushControl)
preview=$(rect_of dock DockBrushPreview)
read -r x top w h <<<"$(rect_of dock DockColor)"
read -r x bottom w h <<<"$(rect_of statusbar -)"
# The left column of docks, as wide as the start of a dock's title.
read -r x y w h <<<"$control"
column="$x $top 96 $((bottom - top))"
palette=$(rect_of panel PaletteList)
pointer_away
# Two looks alike: the panels have painted.
region_shot navi-default "$navi"
region_wait navi-settled "$navi" same "$out/navi-default.png"
for part in sizes control; do region_shot "$part-default" "${!part}"; done
# The title bars' beginnings ("Brush Control", "Brush Preview").
for part in control preview; do
  read -r x y w h <<<"${!part}"
  region_shot "$part-title" "$x $y 96 16"
done

# ---- The navigator's rotation bar, through the environment dialog.
key ctrl+k
dialog=$(visible_window '^Environment Setting$') || fail "no environment settings dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# Five steps from the first box to "Always display Rotation Angle Bar".
xdotool key --clearmodifiers Tab Tab Tab Tab Tab space
im_import -window root "$out/environment.png" || fail "no screenshot of the dialog"
xdotool key --clearmodifiers Return
wait_closed '^Environment Setting$'
# That the box was the rotation bar's; the screen says the rest. The file
# is written just after the dialog closes, so it is looked at for up to 60 s.
for _ in $(seq 600); do
  grep -qE '^showNaviRot=true$' "$config" 2>/dev/null && break
  sleep 0.1
done
grep -qE '^showNaviRot=true$' "$config" || fail "the dialog's fifth box was not the rotation bar's: $(grep -E '^(\[|showNavi)' "$config" || true)"
pointer_away
region_wait navi-changed "$navi" differs "$out/navi-default.png"

# ---- A brush size put first, through the size dock's menu.
read -r x y w h <<<"$sizes"
xdotool mousemove $((x + 20)) $((y + 20)) click 3
wait_trace '^marrowlark: menu brushSizeMenu open$'
pick_menu_item brushSizeEdit
dialog=$(visible_window '^Edit Brush Size$') || fail "no brush size dialog"
wait_trace '^marrowlark: widget sizes SizeOk visible=1 '
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
text=$(rect_of sizes SizeText)
click_in "$text"
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 20 "33"
xdotool key --clearmodifiers Return
ok=$(rect_of sizes SizeOk)
click_in "$ok"
wait_closed '^Edit Brush Size$'
pointer_away
region_wait sizes-changed "$sizes" differs "$out/sizes-default.png"

# ---- A red added to palette 2. Entry 56 of the built-in colours is
# 0xFF1408 (14-pixel cells; a row breaks before the last whole cell left
# of the 20-pixel scroll bar).
read -r x y w h <<<"$palette"
cell=14
columns=$(((w - 20 + cell - 1) / cell - 1))
xdotool mousemove $((x + (56 % columns) * cell + cell / 2)) $((y + (56 / columns) * cell + cell / 2)) click 1
choice=$(rect_of panel PaletteChoice)
open_popup PaletteChoice click_in "$choice"
xdotool key --clearmodifiers Down Return
# Palette 2 is empty: its first cell shows the dock's ground until the add.
pointer_away
wait_pixel $((x + cell / 2)) $((y + cell / 2)) '#FFFFFF' "palette 2 before the add"
add=$(rect_of panel PaletteAdd)
click_in "$add"
# The add asks for a name; its OK takes the one it offers.
dialog=$(visible_window '^Add Color$') || fail "no Add Color dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_closed '^Add Color$'
pointer_away
wait_pixel $((x + cell / 2)) $((y + cell / 2)) '#FF1408' "palette 2 after the add"

# ---- The Brush Control dock closed.
menu_pick menu_Window action_WindowBrushControl
pointer_away
region_wait control-changed "$control" differs "$out/control-default.png"
column_shows "the close" preview yes
column_shows "the close" control no

# The changed look, all at once: the add above moved nothing back.
for part in navi sizes; do region_wait "$part-final" "${!part}" same "$out/$part-changed.png"; done
im_import -window root "$out/changed.png" || fail "no screenshot"
finish

# ---- The next start shows each of them.
start_named second
pointer_away
# The closed dock's title is nowhere in its column (the screen has
# painted: the dock beside it shows), and its place shows something else.
# The docks beside it do not keep their exact heights from one start to the
# next, so no more is asked.
column_shows "the restart" preview yes
column_shows "the restart" control no
region_wait control-restarted "$control" differs "$out/control-default.png"
grep -qE '^marrowlark: widget dock DockBrushControl visible=0 ' "$trace" ||
  fail "the Brush Control dock is shown again: $(grep -E 'widget dock DockBrushControl ' "$trace" || echo 'not traced')"
region_wait navi-restarted "$navi" same "$out/navi-changed.png"
sizes_now=$(rect_of panel BrushSizeGrid)
region_wait sizes-restarted "$sizes_now" same "$out/sizes-changed.png"
palette_now=$(rect_of panel PaletteList)
read -r x y w h <<<"$palette_now"
wait_pixel $((x + cell / 2)) $((y + cell / 2)) '#FF1408' "palette 2 after the restart"
im_import -window root "$out/restarted.png" || fail "no screenshot"
finish
echo "$scenario: the navigator bar, the brush sizes, palette 2 and the closed dock are back after the restart"
