#!/usr/bin/env bash
# Scenario: brush groups made, moved and renamed in the brush dock are found
# in the same order after the program starts again.
#
# Under a virtual X server with its own folders: adds the groups "Alpha"
# and "Beta" with Brush > Add Group... (the name typed into the group name
# question), opens the group menu on Beta's header with a right click and
# moves it up, then renames Alpha to "Inks" through the same menu. Ends the program, which writes the
# lists, and checks that BrushNew.xml holds the groups as Beta, Inks; starts
# it again and finds the dock listing them in that order.
#
# Needs the trace lines
#   marrowlark: brush groups NAME|NAME   (the shown list's groups, in order)
#   marrowlark: widget brushgroup G visible=1 WxH+X+Y   (group G's header on screen)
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
im_import -window root "$out/groups.png" || true
finish

[ -s "$list_file" ] || fail "no $list_file after the close"
order=$(grep -o '<Group [^>]*name="[^"]*"' "$list_file" | sed -E 's/.*name="([^"]*)"/\1/' | tr '\n' '|')
[ "$order" = "Beta|Inks|" ] || fail "the saved groups are '$order'"

# The next start lists them in the same order.
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
wait_trace '^marrowlark: brush groups Beta\|Inks$'
finish
echo "brush_groups.sh: $order"
