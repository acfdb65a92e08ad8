#!/usr/bin/env bash
# Scenario: the CMYK profile list offers the system's profiles. A stock
# Debian keeps its CMYK profiles in a sub-folder of the system colour folder
# (ghostscript/ under /usr/share/color/icc, from libgs-common); the program's
# own per-user folder is empty here. The new canvas dialog's Comic page has
# the CMYK profile box: opened, its list must hold more than the "select"
# row, which is all it held when only the program's own folder was read.
# Then, on the new canvas, File > Export (CMYK) warns that the soft proof
# is off and says where it is made available.
#
#   cmyk_profiles.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=cmyk_profiles.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
[ -s /usr/share/color/icc/ghostscript/default_cmyk.icc ] ||
  fail "no system CMYK profile (tools/install-deps installs libgs-common)"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

open_new_canvas_dialog
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The part of the screen from the CMYK box's row down, where its list opens.
area="$((WIDTH + 200))x$((HEIGHT / 3))+$X+$((Y + HEIGHT - 80))"
# settled FILE: the screen taken into FILE once two takes in a row agree.
settled() {
  local last=$out/take.png
  im_import -window root "$last" || fail "no screenshot"
  for _ in $(seq 50); do
    sleep 0.1
    im_import -window root "$1" || fail "no screenshot"
    [ "$(im_compare -metric AE "$last" "$1" null: 2>&1 || true)" = 0 ] && return 0
    cp "$1" "$last"
  done
  fail "the screen did not settle within 5 s"
}
# list_height: how tall a part of the area opening the box changed.
list_height() {
  im_convert \( "$out/comic_page.png" -crop "$area" +repage \) \( "$out/cmyk_list.png" -crop "$area" +repage \) \
    -compose difference -composite -colorspace gray -threshold 5% -trim -format '%h' info: 2>/dev/null || echo 0
}
settled "$out/standard_page.png"
xdotool key --clearmodifiers ctrl+Tab
# The Comic page shown (the dialog's foot differs from the Standard page's).
comic=
for _ in $(seq 50); do
  settled "$out/comic_page.png"
  [ "$(im_compare -metric AE "$out/standard_page.png" "$out/comic_page.png" null: 2>&1 || true)" != 0 ] && comic=1 && break
done
[ -n "$comic" ] || fail "Ctrl+Tab showed no Comic page"
# The CMYK box sits above OK and Cancel at the foot of the dialog. One row
# of its list is about 25 pixels: the select row and the rule, and at least
# two profiles from the system folders make 90 or more.
xdotool mousemove $((X + 275)) $((Y + HEIGHT - 62)) click 1
bh=0
for _ in $(seq 50); do
  settled "$out/cmyk_list.png"
  bh=$(list_height)
  [ "$bh" -ge 90 ] && break
done
echo "the opened list: ${bh} pixels tall" >"$out/list.txt"
[ "$bh" -ge 90 ] || fail "the CMYK list holds only its select row after 50 settled takes (${bh} pixels changed)"
xdotool key --clearmodifiers Escape
# ---- A CMYK export before the soft proof can be on: the warning says
# where the profile is chosen and colour management enabled, since View >
# CMYK Soft Proof stays greyed out until then.
xdotool key --clearmodifiers Return
wait_trace '^marrowlark: document Untitled$'
warning='^: Please activate "CMYK Soft Proof" from the "View" menu and perform CMYK preview +"CMYK Soft Proof" can be chosen once a CMYK profile is selected and "Enable" is ticked in "Color Management Settings\.\.\." of the "View" menu\.$'
expect_message "$warning"
menu_pick menu_File action_FileExportCMYK
wait_trace "^marrowlark: message ${warning#^}"
im_import -window root "$out/cmyk_warning.png" || true
answer_box
finish
echo "$scenario: $(cat "$out/list.txt")"
