#!/usr/bin/env bash
# Scenario: a brush added and then cancelled in the brush editor (Cancel,
# Esc or the close button) leaves the brush list as it was, on the screen
# and in its file.
#
# Under a virtual X server with its own folders: Brush > Add Brush... puts
# a new brush below the current (first) one and opens the brush editor on
# it; the editor's Cancel closes it and takes the brush away again: the
# first entry is current again and the dock shows the list as before. Esc
# in the editor, and its window's close button (the WM_DELETE_WINDOW a
# window manager sends), do the same. A last add closed with OK keeps its
# brush, and the dock shows it. At the close BrushNew.xml holds one
# "NONAME" brush, the one kept, beside the built-in ones.
#
# Needs the trace lines
#   marrowlark: brush N   (entry N became current)
#   marrowlark: widget panel BrushList visible=1 WxH+X+Y
#   marrowlark: widget brushedit Ok|Cancel visible=1 WxH+X+Y   (at each show)
#
#   brush_add_cancel.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_add_cancel.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
list_file=$XDG_DATA_HOME/Marrowlark/Marrowlark/BrushNew.xml
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

pos=$(where panel BrushList) || fail "no brush list"
read -r lx ly lw lh <<<"$pos"
list="$lx $ly $lw $lh"
# The list as it shows once its rows are painted (two looks alike).
xdotool mousemove 1279 1023
region_shot list-before "$list"
for _ in $(seq 60); do
  sleep 0.5
  region_shot list-again "$list"
  [ "$(count_differing 0 "$out/list-before.png" "$out/list-again.png" null:)" = 0 ] && break
  mv "$out/list-again.png" "$out/list-before.png"
done

# add_and_press WAY: Brush > Add Brush..., the new entry current below
# the first, then the editor that opened on it left by WAY: its Ok or
# Cancel button, the Esc key, or Close (its window's close button).
add_and_press() {
  local added shown editor x y w h
  added=$(trace_count '^marrowlark: brush 1$')
  shown=$(trace_count "^marrowlark: widget brushedit Ok visible=1 ")
  menu_pick menu_Brush action_BrushAdd
  wait_trace '^marrowlark: brush 1$' $((added + 1))
  editor=$(visible_window '^Edit Brush$') || fail "no brush editor after Add Brush..."
  wait_trace "^marrowlark: widget brushedit Ok visible=1 " $((shown + 1))
  case $1 in
    Esc)
      xdotool windowfocus --sync "$editor" 2>/dev/null || true
      xdotool key --clearmodifiers Escape
      ;;
    Close) "$(dirname "$0")/lib/close_window.py" "$editor" || fail "no close message to the brush editor" ;;
    *)
      pos=$(where brushedit "$1") || fail "no $1 button in the brush editor"
      read -r x y w h <<<"$pos"
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      ;;
  esac
  wait_closed '^Edit Brush$'
  xdotool mousemove 1279 1023
}

# Each way out but OK leaves the list on the screen as it was; the file,
# written at the close, is looked at then.
for way in Cancel Esc Close; do
  first=$(trace_count '^marrowlark: brush 0$')
  add_and_press "$way"
  wait_reason="$way left the added brush in the list" wait_trace '^marrowlark: brush 0$' $((first + 1))
  region_wait "list-$way" "$list" same "$out/list-before.png"
done

add_and_press Ok
region_wait list-kept "$list" differs "$out/list-before.png"
im_import -window root "$out/kept.png" || fail "no screenshot"
finish

[ -s "$list_file" ] || fail "no $list_file after the close"
entries=$(grep -o '<Brush ' "$list_file" | wc -l)
added=$(grep -o '<Brush [^>]*name="NONAME"' "$list_file" | wc -l)
[ "$added" = 1 ] || fail "$list_file holds $added NONAME brushes among $entries, not only the one OK kept"
echo "$scenario: Cancel, Esc and the close button took the added brush back; OK kept one of $entries brushes"
