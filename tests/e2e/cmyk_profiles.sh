#!/usr/bin/env bash
# Scenario: the CMYK profile list offers the system's profiles. A stock
# Debian keeps its CMYK profiles in a sub-folder of the system colour folder
# (ghostscript/ under /usr/share/color/icc, from libgs-common); the program's
# own per-user folder is empty here. The new canvas dialog's Comic page has
# the CMYK profile box: opened, its list must hold more than the "select"
# row, which is all it held when only the program's own folder was read.
#
#   cmyk_profiles.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=cmyk_profiles.sh
seconds=30
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
[ -s /usr/share/color/icc/ghostscript/default_cmyk.icc ] ||
  fail "no system CMYK profile (tools/install-deps installs libgs-common)"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(visible_window '^Create New Image$') || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+Tab
sleep 0.5
im_import -window root "$out/comic_page.png" || fail "no screenshot"
# The CMYK box sits above OK and Cancel at the foot of the dialog.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 275)) $((Y + HEIGHT - 62)) click 1
sleep 1
im_import -window root "$out/cmyk_list.png" || fail "no screenshot"
# What opening the box changed on the screen: its list, one row a profile.
# Only the part from the box's row down, where the list opens.
area="$((WIDTH + 200))x$((HEIGHT / 3))+$X+$((Y + HEIGHT - 80))"
box=$(im_convert \( "$out/comic_page.png" -crop "$area" +repage \) \( "$out/cmyk_list.png" -crop "$area" +repage \) \
  -compose difference -composite -colorspace gray -threshold 5% -trim -format '%w %h' info:) ||
  fail "no change on opening the box"
read -r bw bh <<<"$box"
echo "the opened list: ${bw}x$bh" >"$out/list.txt"
# One row is about 25 pixels: the select row and the rule, and at least two
# profiles from the system folders.
[ "$bh" -ge 90 ] || fail "the CMYK list holds only its select row (${bw}x$bh changed)"
xdotool key --clearmodifiers Escape
finish
echo "$scenario: $(cat "$out/list.txt")"
