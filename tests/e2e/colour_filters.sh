#!/usr/bin/env bash
# Scenario: the colour filters from the Filter menu, as a person runs them.
#
# A 400 x 300 picture of colour ramps opened from a PNG. Then,
# for each colour dialog (hue, channel operation, chromatic aberration,
# mosaic, noise, line extraction): open it from the Filter menu, move its
# control with the keyboard, see the canvas change while the dialog
# previews it, OK, and find the saved document is the picture the filter's
# arithmetic gives for the picture before it (filter_expected.py, within a
# level) and the canvas shows it; Ctrl+Z, and the saved document has the
# pixels it had before. The two monochrome rows run at once from the menu
# the same way.
#
#   colour_filters.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=colour_filters.sh
seconds=400
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# ---- Something to filter: a picture of colour ramps with a white patch
# and a black bar, made here with ImageMagick and opened with File > Open.
im_convert -size 400x150 gradient:red-yellow -size 400x150 gradient:lime-blue -append \
  -fill white -draw 'rectangle 20,20 120,80' -fill black -draw 'rectangle 200,100 380,110' \
  "$work/ramps.png"
key ctrl+o
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open' | head -n 1) || fail "no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$work/ramps.png"
xdotool key Return
wait_trace "^marrowlark: document $work/ramps.png\$"
sleep 0.5
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
# The canvas as the screen shows it now.
shot() { xdotool mousemove 1279 1023; im_import -window root -crop "${iw}x${ih}+${ix}+${iy}" +repage "$1"; }

stage=0
look() {
  stage=$((stage + 1))
  kept=$work/$stage-$1.kvp
  save_copy "$kept"
  screen_equals_document "$kept" 0 "$stage-$1"
}

save_as "$work/colour.kvp"
screen_equals_document "$work/colour.kvp" 0 "0-start"
base=$(flat_hash "$work/colour.kvp")
# The picture every filter starts from (later saves write over colour.kvp).
cp "$work/colour.kvp" "$work/base.kvp"
shot "$out/base.png"

# Waits until the canvas differs from the picture before the dialog.
preview_shown() {
  local label=$1 n
  for _ in $(seq 120); do
    shot "$out/$label-preview.png"
    n=$(count_differing 5 "$out/base.png" "$out/$label-preview.png" "$out/$label-preview-difference.png")
    [ "$n" -gt 50 ] && return 0
    sleep 0.5
  done
  fail "$label: the canvas showed no preview"
}

# filter_dialog ACTION TITLE LABEL EXPECTED KEY...: opens the row's dialog
# from the Filter menu, presses the keys in it, waits for the preview, OKs
# it, and checks the result (EXPECTED: filter_expected.py's filter and the
# arguments the keys set) and its undo in the saved document.
filter_dialog() {
  local action=$1 title=$2 label=$3 expected=$4 dialog
  shift 4
  open_menu menu_Filter
  pick_menu_item "$action"
  dialog=$(visible_window "^$title\$") || fail "$label: no dialog \"$title\""
  # Out of the canvas's way, over the docks.
  xdotool windowmove "$dialog" 860 760
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  [ $# -gt 0 ] && xdotool key --delay 40 "$@"
  preview_shown "$label"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_closed "^$title\$"
  look "$label"
  # shellcheck disable=SC2086
  filtered_as "$work/base.kvp" "$kept" "$label" $expected
  key ctrl+z
  look "$label-undone"
  [ "$(flat_hash "$kept")" = "$base" ] || fail "$label: Ctrl+Z did not give the pixels back"
}

# The sliders' pages are 10 steps. The hue dialog: the hue turned by three
# pages (30 degrees), Tab to the brightness slider, four pages down (60 %).
filter_dialog action_FilterHue 'Hue Saturation Brightness' hue "hls2 30 1 0.6" \
  Page_Up Page_Up Page_Up Tab Tab Page_Down Page_Down Page_Down Page_Down
# Channel operation: the alpha's formula one step down (alpha from red).
filter_dialog action_FilterChannelOp 'Channel Operation' channels "channels 1 1 2 3" Down
# Chromatic aberration: the X shift up by a page, from 5 to 15.
filter_dialog action_FilterChromaticAberration 'Chromatic Aberration' aberration "aberration 15 0" Page_Up
# Mosaic: cells from 16 to 20 pixels.
filter_dialog action_FilterMosaic 'Mosaic' mosaic "mosaic 20" Up Up Up Up
# Noise: the strength up by pages, from 50 to 80, colour noise.
filter_dialog action_FilterNoise 'Noise' noise "noise 80 0" Page_Up Page_Up Page_Up
# Line extraction previews as it opens with plain levels: white paper goes
# transparent.
filter_dialog action_FilterExtract 'Extracting Lines' lines lines

# ---- The monochrome rows run at once.
for row in action_FilterMonoY:monoy action_FilterMonoRGB:monorgb; do
  expected=${row#*:} row=${row%:*}
  open_menu menu_Filter
  pick_menu_item "$row"
  look "$row"
  filtered_as "$work/base.kvp" "$kept" "$row" "$expected"
  key ctrl+z
  look "$row-undone"
  [ "$(flat_hash "$kept")" = "$base" ] || fail "$row: Ctrl+Z did not give the pixels back"
done

finish
