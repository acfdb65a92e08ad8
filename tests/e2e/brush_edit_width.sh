#!/usr/bin/env bash
# Scenario: a width typed into the brush editor stays as typed: "40" gives a
# brush of 40, which the Brush Control dock's size field shows and the
# brush list keeps.
#
# Under a virtual X server with its own folders: a click on the fourth row
# of the brush list makes brush 3 current. "40" typed into the dock's size
# field and Return (which gives the keyboard back to the window) give the
# picture of the field showing 40, in the program's own font and frame and
# with no caret; "25" typed there then sizes the brush away from it. A
# double click on the row opens the editor ("Edit Brush") on brush 3; a
# click into its Width field, Ctrl+A and "40" typed key by key, then Return
# (the editor's OK) closes it. The dock's size field then looks as it did
# showing 40 (it would show 4 had the editor's field turned "4" into "4.0"
# while it was typed), and at the close BrushNew.xml holds the fourth brush
# with its width R="40".
#
# Needs the trace lines
#   marrowlark: widget panel BrushListRow visible=1 WxH+X+Y   (its first row)
#   marrowlark: widget panel BrushSizeEdit visible=1 WxH+X+Y
#   marrowlark: brush N   (entry N became current)
#   marrowlark: brush size S   (the size the dock's field stored)
#   marrowlark: widget brushedit Width visible=1 WxH+X+Y   (at each show of the editor)
#
#   brush_edit_width.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_edit_width.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
list_file=$XDG_DATA_HOME/Marrowlark/Marrowlark/BrushNew.xml
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
pos=$(where panel BrushSizeEdit) || fail "no size field in the brush control dock"
read -r sx sy sw sh <<<"$pos"
field="${sw}x$sh+$sx+$sy"
row_y=$((ry + 3 * rh + rh / 2))

# field_picture NAME: the dock's size field as the screen shows it, in
# $out/NAME.png, once two pictures of it in a row are alike (the dock
# draws in steps).
field_picture() {
  im_import -window root -crop "$field" +repage "$out/$1.png" || fail "no screenshot"
  for _ in $(seq 100); do
    im_import -window root -crop "$field" +repage "$out/$1-again.png" || fail "no screenshot"
    [ "$(count_differing 0 "$out/$1.png" "$out/$1-again.png" "$out/$1-diff.png")" = 0 ] && return 0
    mv "$out/$1-again.png" "$out/$1.png"
    sleep 0.2
  done
  fail "the dock's size field kept changing for 20 s"
}

# type_size TEXT: TEXT typed over the dock's size field, waited for until
# the field has stored it.
type_size() {
  local sizes
  sizes=$(trace_count "^marrowlark: brush size $1\$")
  focus_main
  xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 80 "$1"
  wait_trace "^marrowlark: brush size $1\$" $((sizes + 1))
}

# Brush 3 current, at a size of 40 set in the dock: the picture of "40".
chosen=$(trace_count '^marrowlark: brush 3$')
focus_main
xdotool mousemove $((rx + rw / 3)) "$row_y" click 1
wait_trace '^marrowlark: brush 3$' $((chosen + 1))
type_size 40
xdotool key --clearmodifiers Return
field_picture shows-40
type_size 25
xdotool key --clearmodifiers Return
field_picture shows-25
[ "$(count_differing 0 "$out/shows-40.png" "$out/shows-25.png" "$out/40-25-diff.png")" -gt 0 ] ||
  fail "the dock's size field looks the same at 40 and at 25"

# The editor opens on a double click on the current brush's row.
shown=$(trace_count '^marrowlark: widget brushedit Width visible=1 ')
focus_main
xdotool mousemove $((rx + rw / 2)) "$row_y" click --repeat 2 --delay 80 1
editor=$(visible_window '^Edit Brush$') || fail "no brush editor after a double click on a brush"
wait_trace '^marrowlark: widget brushedit Width visible=1 ' $((shown + 1))
pos=$(where brushedit Width) || fail "no width field in the brush editor"
read -r wx wy ww wh <<<"$pos"
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 1
xdotool key --clearmodifiers ctrl+a
# Key by key, as a painter types.
xdotool type --delay 150 40
# The editor as the painter sees it before OK (it hides the dock's field),
# kept to be looked at.
im_import -window root "$out/editor.png" || fail "no screenshot"
im_convert "$out/editor.png" -crop "${ww}x$wh+$wx+$wy" +repage "$out/width-field.png" || fail "no crop of the width field"
xdotool key --clearmodifiers Return
wait_closed '^Edit Brush$'

# The dock shows 40, as it did when 40 was typed into it.
focus_main
field_picture after-edit
differing=$(count_differing 0 "$out/shows-40.png" "$out/after-edit.png" "$out/after-edit-diff.png")
[ "$differing" = 0 ] ||
  fail "after \"40\" typed into the editor's Width field the dock's size field does not show 40" \
    "($differing pixels differ; $out/shows-40.png, $out/after-edit.png, the editor in $out/editor.png)"
finish

[ -s "$list_file" ] || fail "no $list_file after the close"
fourth=$(grep -oE '<Brush [^>]*' "$list_file" | sed -n 4p)
[ -n "$fourth" ] || fail "$list_file holds no fourth brush"
width=$(sed -nE 's/.* R="([^"]*)".*/\1/p' <<<"$fourth")
awk -v r="$width" 'BEGIN { exit !(r != "" && r + 0 == 40) }' ||
  fail "the list keeps the fourth brush's width as '$width', not 40: $fourth"
echo "$scenario: \"40\" typed into the editor's Width field showed as 40 in the dock and was kept as R=\"$width\""
