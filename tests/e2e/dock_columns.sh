#!/usr/bin/env bash
# Scenario: the first start on a laptop's screen lays the docks out in two
# columns and leaves the layer list room for its layers.
#
# On a 1280 x 800 screen with no settings the window fills the screen; the
# left edge stacks colour, colour history, palette, brush preview, brush
# control and brush, the right edge navigator, layer and brush size, none
# tabbed with another; the palette keeps four rows of swatches. A new
# canvas with six layers: the screen shows five rows of the layer list at
# least, and no fewer once Window > Reference has shown the reference dock
# under the layers, with the window still inside the screen and the
# navigator still showing the canvas in its overview and the brush size
# dock a row of sizes.
#
#   dock_columns.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=dock_columns.sh
seconds=60
# The window as the program opens it.
window_size=
screen=1280x800
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

pos=$(where window MainWindow) || fail "no main window traced"
read -r _ _ ww wh <<<"$pos"
[ "$ww" -ge 1270 ] && [ "$wh" -ge 760 ] || fail "the first start opens a ${ww}x$wh window on a 1280x800 screen"
pos=$(where central -) || fail "no central area traced"
read -r cx _ cw _ <<<"$pos"

# column SIDE DOCK...: each dock shown on that side of the central area,
# each below the one before, none overlapping it (a tab would share its
# place).
column() {
  local side=$1 below=-1 x y w h
  shift
  for name in "$@"; do
    pos=$(where dock "$name") || fail "the dock $name is not shown; see $out/start.png"
    read -r x y w h <<<"$pos"
    if [ "$side" = left ]; then
      [ $((x + w)) -le "$cx" ] || fail "$name at $pos is not left of the canvas area at x $cx"
    else
      [ "$x" -ge $((cx + cw)) ] || fail "$name at $pos is not right of the canvas area ending at x $((cx + cw))"
    fi
    [ "$y" -ge "$below" ] || fail "$name at $pos does not lie below the dock before it (ending at y $below)"
    below=$((y + h))
  done
}
im_import -window root "$out/start.png" || true
column left DockColor DockColorHistory DockPalette DockBrushPreview DockBrushControl DockBrush
column right DockNavi DockLayer DockBrushSize
# Six docks share the left edge, and the palette's swatch list still keeps
# four rows of swatches (14 pixels at scale 1) on this screen.
pos=$(where panel PaletteList) || fail "no palette swatch list traced; see $out/start.png"
read -r _ _ _ ph <<<"$pos"
swatch=14
[ "$ph" -ge $((4 * swatch)) ] ||
  fail "the palette's swatch list is $ph pixels high, less than four rows of $swatch-pixel swatches; see $out/start.png"

add_layers 5
# layer_rows PICTURE: the rows of the layer list on the screen, counted as
# the rows' thumbnails down a column through them: runs of the light
# thumbnail pixels at least half a row's height tall.
layer_rows() {
  local lx ly lw lh
  pos=$(where layer LayerList) || fail "no layer list traced"
  read -r lx ly lw lh <<<"$pos"
  im_import -window root "$1" || fail "no screenshot"
  im_convert "$1" -crop "1x$lh+$((lx + THUMB_X))+$ly" +repage -colorspace gray -threshold 80% txt:- |
    awk -F'[,:]' 'NR > 1 { light = ($0 ~ /#FFFFFF|white/) } light { run++ } !light { if (run >= 12) n++; run = 0 } END { if (run >= 12) n++; print n + 0 }'
}
THUMB_X=40
rows=$(layer_rows "$out/layers.png")
[ "$rows" -ge 5 ] || fail "the layer list shows $rows rows on the screen; see $out/layers.png"

seen=$(trace_count '^marrowlark: layout saved$')
menu_pick menu_Window action_WindowReference
wait_trace '^marrowlark: layout saved$' $((seen + 1))
where dock DockReference >/dev/null || fail "Window > Reference shows no reference dock"
column right DockNavi DockLayer DockReference DockBrushSize
# The column still fits the screen: the status bar shows at its foot.
pos=$(where statusbar -) || fail "no status bar traced"
read -r _ sy _ sh <<<"$pos"
[ $((sy + sh)) -le 800 ] || fail "with the reference dock the window reaches below the screen (status bar at $pos); see $out/reference.png"
shown=$(layer_rows "$out/reference.png")
[ "$shown" -ge 5 ] || fail "with the reference dock the layer list shows $shown rows on the screen; see $out/reference.png"
# The brush size dock below it keeps one row of sizes (cells 50 pixels
# high at scale 1) in sight.
pos=$(where panel BrushSizeScroll) || fail "no brush size area traced"
read -r _ _ _ bh <<<"$pos"
[ "$bh" -ge 50 ] || fail "with the reference dock the brush size dock shows ${bh} pixels of its sizes, less than a row of 50; see $out/reference.png"
# The navigator above keeps its overview, not only its tool bar: the new
# canvas's light checkerboard shows down the overview's middle for 40
# rows at least.
pos=$(where panel NaviMain) || fail "no navigator overview traced"
read -r nx ny nw nh <<<"$pos"
[ "$nh" -ge 50 ] || fail "with the reference dock the navigator's overview is ${nw}x$nh; see $out/reference.png"
light=$(im_convert "$out/reference.png" -crop "1x$nh+$((nx + nw / 2))+$ny" +repage -colorspace gray -threshold 80% txt:- |
  grep -ciE '#FFFFFF|white' || true)
[ "$light" -ge 40 ] || fail "with the reference dock the navigator shows the canvas $light rows tall; see $out/reference.png"
finish discard
echo "$scenario: $rows layer rows, $shown with the reference dock beside a navigator overview $nh high"
