#!/usr/bin/env bash
# Scenario: concentration lines and speed lines drawn from the Filter menu
# on an empty layer, checked for lines, not just for change.
#
# A new 400 x 300 canvas (one empty layer). Filter > Line (Concentrated):
# the dialog's "Length" slider is moved with the keyboard (Page Down: 60 %)
# and OK draws the lines. In the saved document's flatten, along rays from
# the centre, the outer part of each ray meets ink on some rays and not on
# others (separate lines), and the middle of the picture is free of ink.
# The canvas shows that document. Ctrl+Z empties the layer again; Filter >
# Line (Parallel) with its defaults draws speed lines running to the right:
# down the left edge the flatten alternates between ink and none many
# times, and the right edge, which the lines do not reach, stays clear.
#
#   filter_comic_lines.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=filter_comic_lines.sh
seconds=240
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# The flatten of a saved document as one text line of 0 (no ink) and 1
# per pixel at the positions given, in their order.
ink_at() {
  local file=$1 flat=${1%.kvp}.flat.png
  shift
  probe "$file" "$flat" >/dev/null
  im_convert "$flat" -alpha off -colorspace gray -depth 8 txt:- |
    awk -v want="$*" 'BEGIN { n = split(want, p, " "); for (i = 1; i <= n; ++i) idx[p[i]] = i }
      NR > 1 { split($1, xy, /[,:]/); k = xy[1] "," xy[2]; if (k in idx) { g = $0; sub(/.*gray\(/, "", g); v[idx[k]] = (int(g) < 128) } }
      END { for (i = 1; i <= n; ++i) printf "%d", v[i]; print "" }'
}
# Runs a dialog of the Filter menu: its row, the window title, the keys
# given, then OK; waits until the dialog has gone.
run_dialog() {
  local row=$1 title=$2 dialog
  shift 2
  menu_pick menu_Filter "$row"
  dialog=$(visible_window "^$title\$") || fail "no $title dialog"
  xdotool windowmove "$dialog" 20 20 2>/dev/null || true
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  [ $# -gt 0 ] && xdotool key --delay 100 "$@"
  im_import -window root "$out/$title.png" || fail "no screenshot"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_closed "^$title\$"
}

# ---- Concentration lines, length moved down a page.
run_dialog action_FilterLineConcent 'Concentrated Line' Page_Down
doc=concentrated.kvp
save_as "$work/$doc"
screen_equals_document "$work/$doc" 0 "1-concentrated"
# 72 rays, each sampled at radius 140 (near the border) and 20 (the middle).
outer= inner=
for a in $(seq 0 5 355); do
  outer+="$(awk -v a="$a" 'BEGIN { t = a * 3.14159265 / 180; printf "%d,%d ", 200 + 140 * cos(t), 150 + 140 * sin(t) }')"
  inner+="$(awk -v a="$a" 'BEGIN { t = a * 3.14159265 / 180; printf "%d,%d ", 200 + 20 * cos(t), 150 + 20 * sin(t) }')"
done
rays=$(ink_at "$work/$doc" $outer)
middle=$(ink_at "$work/$doc" $inner)
hits=$(tr -cd 1 <<<"$rays" | wc -c)
[ "$hits" -ge 8 ] && [ "$hits" -le 64 ] || fail "concentration lines: $hits of 72 rays meet ink near the border ($rays)"
[ "$(tr -cd 1 <<<"$middle" | wc -c)" = 0 ] || fail "concentration lines reach the middle ($middle)"

# ---- Undone, then speed lines with the defaults.
focus_main
xdotool key --clearmodifiers ctrl+z
run_dialog action_FilterLineRyusen 'Parallel Lines'
doc=parallel.kvp
save_as "$work/$doc"
screen_equals_document "$work/$doc" 0 "2-parallel"
left= right=
for y in $(seq 0 299); do left+="3,$y "; right+="396,$y "; done
column=$(ink_at "$work/$doc" $left)
edge=$(ink_at "$work/$doc" $right)
runs=$(grep -o '01' <<<"$column" | wc -l)
[ "$runs" -ge 5 ] || fail "speed lines: only $runs separate lines down the left edge ($column)"
[ "$(tr -cd 1 <<<"$edge" | wc -c)" = 0 ] || fail "speed lines reach the right edge ($edge)"

im_import -window root "$out/end.png" || fail "no screenshot"
finish
