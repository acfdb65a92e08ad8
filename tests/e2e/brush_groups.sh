#!/usr/bin/env bash
# Scenario: brush groups made, moved and renamed in the brush dock are found
# in the same order after the program starts again.
#
# Under a virtual X server with its own folders: adds the groups "Alpha"
# and "Beta" with Brush > Add Group... (the name typed into the group name
# question), opens the group menu on Beta's header with a right click and
# moves it up, then renames Alpha to "Inks" through the same menu. Ends the program, which writes the
# lists, and checks that BrushNew.xml holds the groups as Beta, Inks; starts
# it again and finds the dock showing them in that order: the first header
# on the screen looks as Beta's did before the close, the second as
# Inks's (the two shots differ, so they tell the names apart).
#
# Needs the trace lines
#   marrowlark: brush groups NAME|NAME   (the shown list's groups, in order)
#   marrowlark: widget brushgroup G visible=1 WxH+X+Y   (group G's header on screen,
#                                                     also once a list filled before it showed is painted)
#
#   brush_groups.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_groups.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
list_file=$XDG_DATA_HOME/Marrowlark/Marrowlark/BrushNew.xml
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

# The group name question: its field holds a proposal, replaced by $1.
answer_name() {
  local question
  question=$(visible_window '^Brush Group$') || fail "no group name question"
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
}

menu_pick menu_Brush action_BrushAddGroup
answer_name Alpha
wait_trace '^marrowlark: brush groups Alpha$'
menu_pick menu_Brush action_BrushAddGroup
answer_name Beta
wait_trace '^marrowlark: brush groups Alpha\|Beta$'

# The headers come first in the list, above the entries of no group.
wait_trace '^marrowlark: widget brushgroup 1 visible=1 '

# group_menu G: a right click on group G's header, waited for until the
# group menu shows.
group_menu() {
  local x y w h before
  pos=$(where brushgroup "$1") || fail "no header of group $1"
  read -r x y w h <<<"$pos"
  before=$(trace_count '^marrowlark: menu brushGroupMenu open$')
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  wait_trace '^marrowlark: menu brushGroupMenu open$' $((before + 1))
}

group_menu 1
pick_menu_item brushGroupUp
wait_trace '^marrowlark: brush groups Beta\|Alpha$'
group_menu 1
pick_menu_item brushGroupRename
answer_name Inks
wait_trace '^marrowlark: brush groups Beta\|Inks$'
# The two headers as the screen shows them, read by their ink (the dark
# title and arrow: a hovered or marked header is tinted, which the ink
# leaves out); the two must tell the names apart.
xdotool mousemove 1279 1023
header_rect() {
  local x y w h pos
  pos=$(where brushgroup "$1") || fail "no header of group $1"
  read -r x y w h <<<"$pos"
  echo "$x $y $w $h"
}
# header_ink NAME RECT: the screen's RECT as $out/NAME.png and its ink as
# $out/NAME-ink.png.
header_ink() {
  region_shot "$1" "$2"
  im_convert "$out/$1.png" -colorspace gray -threshold 50% -depth 8 "$out/$1-ink.png" ||
    fail "cannot read the ink of $1"
}
# header_ink_wait NAME RECT INK: looks at RECT again until its ink equals
# INK's, for up to 60 s.
header_ink_wait() {
  local differing deadline=$((SECONDS + 60))
  while :; do
    header_ink "$1" "$2"
    differing=$(count_differing 0 "$out/$1-ink.png" "$3" "$out/$1-difference.png")
    [ "$differing" = 0 ] && return 0
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$1: in 60 s the header at $2 did not show the ink of $3 ($differing pixels differ);" \
        "see $out/$1.png and $out/$1-difference.png"
    sleep 0.5
  done
}
wait_trace '^marrowlark: brush groups Beta\|Inks$'
before0=$(header_rect 0) before1=$(header_rect 1)
[ "${before0#* * }" = "${before1#* * }" ] || fail "the headers differ in size: $before0, $before1"
header_ink header-beta "$before0"
header_ink header-inks "$before1"
# Once more, until the screen holds still.
header_ink_wait header-beta-again "$before0" "$out/header-beta-ink.png"
header_ink_wait header-inks-again "$before1" "$out/header-inks-ink.png"
differing=$(count_differing 0 "$out/header-beta-ink.png" "$out/header-inks-ink.png" "$out/header-names-difference.png")
[ "$differing" -ge 20 ] || fail "the headers of Beta and Inks look alike ($differing pixels of ink differ)"
im_import -window root "$out/groups.png" || fail "no screenshot"
finish

[ -s "$list_file" ] || fail "no $list_file after the close"
order=$(grep -o '<Group [^>]*name="[^"]*"' "$list_file" | sed -E 's/.*name="([^"]*)"/\1/' | tr '\n' '|')
[ "$order" = "Beta|Inks|" ] || fail "the saved groups are '$order'"

# The next start shows them in the same order: the first header on the
# screen looks as Beta's did, the second as Inks's.
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
xdotool mousemove 1279 1023
wait_trace '^marrowlark: widget brushgroup 1 visible=1 '
after0=$(header_rect 0) after1=$(header_rect 1)
[ "${after0#* * }" = "${before0#* * }" ] && [ "${after1#* * }" = "${before1#* * }" ] ||
  fail "the headers' sizes changed over the restart: $before0, $before1 before, $after0, $after1 after"
header_ink_wait restarted-first "$after0" "$out/header-beta-ink.png"
header_ink_wait restarted-second "$after1" "$out/header-inks-ink.png"
im_import -window root "$out/restarted.png" || fail "no screenshot"
finish
echo "brush_groups.sh: $order; the restarted dock shows Beta's header first and Inks's second"
