#!/usr/bin/env bash
# Scenario: the blurs, the sharpening and the comic lines from the Filter
# menu, each as a person would use it, on a picture made by Filter > Cloud.
#
# A new 400 x 300 canvas; Filter > Cloud fills it with noise between the
# foreground and background colours: the saved flatten is opaque and holds
# many greys. Then, one after the other: Unsharp Mask, Lens Blur,
# Concentrated Line, Parallel Lines, Sea Urchin Flash and Japanese Pattern
# (whose applied picture must be the pattern: almost every pixel in the
# foreground or the background colour, both of them plenty). Each dialog is
# opened from the menu, one of its sliders moved with the keyboard, and the
# canvas must show the preview (its pixels differ from the picture's);
# OK applies it, and the saved document must be the picture the filter's
# arithmetic gives for the cloud with the values the keys set
# (filter_expected.py: the blurred copy behind the unsharp mask, the lens
# blur's power mean over its disc, every comic line's outline from the
# dialog's seed laid in the foreground colour), and the canvas must show
# it; Ctrl+Z takes it back (the saved document's pixels are the cloud's
# again).
#
#   filter_dialogs.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=filter_dialogs.sh
seconds=420
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
# The canvas's part of the screen into $1.
canvas_shot() { im_import -window root -crop "${iw}x${ih}+${ix}+${iy}" +repage "$1" || fail "no screenshot"; }

# ---- Cloud: noise over the whole layer.
menu_pick menu_Filter action_FilterCloud
save_as "$work/cloud.kvp"
screen_equals_document "$work/cloud.kvp" 0 "0-cloud"
cloud=$(flat_hash "$work/cloud.kvp")
probe "$work/cloud.kvp" "$work/cloud.png" >/dev/null
[ "$(im_convert "$work/cloud.png" -format '%[fx:minima.a]' info:)" = 1 ] || fail "the cloud is not opaque"
greys=$(im_convert "$work/cloud.png" -colorspace gray -depth 8 -format '%k' info:)
[ "$greys" -ge 64 ] || fail "the cloud holds only $greys greys"
canvas_shot "$out/cloud-canvas.png"

step=0
# try_filter ROW TITLE EXPECTED KEYS...: the dialog of ROW, the keys sent
# to it, the preview looked for on the canvas, OK, the save (its flatten
# checked by filter_expected.py's EXPECTED filter and arguments against the
# cloud, when given), Ctrl+Z and the save.
try_filter() {
  local row=$1 title=$2 expected=$3 dialog shot n=0 name
  shift 3
  step=$((step + 1))
  name=$step-$row
  menu_pick menu_Filter "$row"
  dialog=$(visible_window "^$title\$") || fail "no $title dialog"
  xdotool windowmove --sync "$dialog" 20 20 2>/dev/null || xdotool windowmove "$dialog" 20 20 || true
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --delay 100 "$@"
  shot=$out/$name-preview.png
  for _ in $(seq 120); do
    canvas_shot "$shot"
    n=$(count_differing 0 "$shot" "$out/cloud-canvas.png" "$out/$name-preview-difference.png")
    [ "$n" -ge 500 ] && break
    sleep 0.5
  done
  [ "$n" -ge 500 ] || fail "$title: the canvas shows no preview ($n pixels differ; see $shot)"
  im_import -window root "$out/$name-screen.png" || fail "no screenshot"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_closed "^$title\$"
  save_as "$work/$name.kvp"
  [ "$(flat_hash "$work/$name.kvp")" != "$cloud" ] || fail "$title: OK changed nothing"
  # shellcheck disable=SC2086
  [ -z "$expected" ] || filtered_as "$work/cloud.kvp" "$work/$name.kvp" "$name" $expected
  screen_equals_document "$work/$name.kvp" 0 "$name-applied"
  focus_main
  xdotool key --clearmodifiers ctrl+z
  save_as "$work/$name-undone.kvp"
  [ "$(flat_hash "$work/$name-undone.kvp")" = "$cloud" ] || fail "$title: Ctrl+Z did not bring the cloud back"
  echo "$scenario: $title: previewed ($n pixels), applied and undone"
}

# The first slider has the focus in each dialog.
# The unsharp mask keeps its amount of 100 %: the blurred copy behind the
# result can be worked back from it exactly. Its radius slider two pages
# up, 4 to 24 of 200: radius 3.35.
try_filter action_FilterUnsharpMask 'Unsharp Mask' "unsharp 100 24" Page_Up Page_Up
# Lens blur: the radius slider five pages up, 26 to 76 of 200 (0.38 on the
# radius map: 9.55, so 10 pixels), Tab to the brightness slider and End,
# 400: the power 4, whose mean over the cloud's gentle discs stands apart
# from the plain root mean square.
try_filter action_FilterLensBlur 'Lens Blur' "lensblur 76 400" Page_Up Page_Up Page_Up Page_Up Page_Up Tab End
# The line dialogs start a run at their defaults with seed 0 and the lines
# centred on the middle (running right, for the parallel lines); a key
# moves a slider without keeping it. The arguments are the slider values:
# length, its randomness, the line width, the density and its randomness,
# then the aspect (concentration), the offset randomness and the fade
# position (urchin flash).
try_filter action_FilterLineConcent 'Concentrated Line' "concentrated 60 20 10 50 0 0" Page_Down
try_filter action_FilterLineRyusen 'Parallel Lines' "parallel 80 20 10 50 0" Page_Up
try_filter action_FilterLineUrchin 'Sea Urchin Flash' "urchin 60 20 5 30 0 0 50" Page_Up
# The pattern list has the focus; Tab reaches the size slider.
try_filter action_FilterWagara 'Japanese Pattern' "" Tab Page_Up

# The pattern in the saved file: the ink and paper colours of the paint
# state (black and white) cover nearly all of it, with room for the
# anti-aliased rims, where the cloud had many greys.
probe "$work/$step-action_FilterWagara.kvp" "$work/pattern.png" >/dev/null
counts=$(im_convert "$work/pattern.png" -alpha off -depth 8 -format '%c' histogram:info:)
ink=$(sed -n 's/^ *\([0-9]*\):.*#000000 .*/\1/p' <<<"$counts")
paper=$(sed -n 's/^ *\([0-9]*\):.*#FFFFFF .*/\1/p' <<<"$counts")
[ "${ink:-0}" -ge 20000 ] || fail "the pattern has only ${ink:-0} ink pixels"
[ "${paper:-0}" -ge 20000 ] || fail "the pattern has only ${paper:-0} paper pixels"
[ $((ink + paper)) -ge 96000 ] || fail "the pattern is not two-coloured ($ink ink, $paper paper of 120000)"
echo "$scenario: the pattern holds $ink ink and $paper paper pixels"

im_import -window root "$out/end.png" || fail "no screenshot"
finish
