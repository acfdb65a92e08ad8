#!/usr/bin/env bash
# Scenario: the text tool drags a text by its letters.
#
# A new 400 x 300 canvas; the text tool; a click opens "Edit Text", where
# "Hello Lark" is typed and OK pressed. A drag that starts on the letters
# moves the text layer by the drag's document distance: the saved kvp has
# the text there, no second text dialog opened, Edit > Undo puts it back
# where it was typed, and the screen shows each saved document.
#
#   text_drag.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=text_drag.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

# A small canvas; the text dialog remembers 40 pixels.
mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n[text]\nfontSize=40\nfontUnit=1\n' \
  >"$data/Config.ini"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

click_traced() {
  local x y w h pos
  pos=$(where "$1" "$2") || fail "no traced $1 $2"
  read -r x y w h <<<"$pos"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
sx() { echo $((ix + $1 * iw / 400)); }
sy() { echo $((iy + $1 * ih / 300)); }
text_at() { probe "$1" | sed -nE 's/^text 1 .* at (-?[0-9]+) (-?[0-9]+)$/\1 \2/p'; }

press tool textToolAction
seen=$(trace_count '^marrowlark: widget text TextOk ')
xdotool mousemove "$(sx 60)" "$(sy 80)" click 1
dialog=$(visible_window '^Edit Text$') || fail "the text tool opened no text dialog"
wait_trace '^marrowlark: widget text TextOk ' $((seen + 1))
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
click_traced text TextEditor
xdotool type --delay 30 "Hello Lark"
click_traced text TextOk
wait_closed '^Edit Text$'
wait_trace '^marrowlark: layers 2 current 1( |$)'
save_as "$out/typed.kvp"
read -r tx ty <<<"$(text_at "$out/typed.kvp")"
[ -n "${tx:-}" ] || fail "no text layer in the kvp: $(probe "$out/typed.kvp")"

# On the letters: 20 pixels into the line, at half its height.
focus_main
dialogs=$(trace_count '^marrowlark: widget text TextOk ')
drag "$(sx $((tx + 20)))" "$(sy $((ty + 20)))" "$(sx $((tx + 70)))" "$(sy $((ty + 50)))" 10
sleep 0.5
[ "$(trace_count '^marrowlark: widget text TextOk ')" = "$dialogs" ] || fail "the drag opened the text dialog"
save_as "$out/dragged.kvp"
read -r dx dy <<<"$(text_at "$out/dragged.kvp")"
want_x=$((tx + 50)) want_y=$((ty + 30))
near() { local d=$(($1 - $2)); [ ${d#-} -le "$3" ]; }
near "$dx" "$want_x" 2 && near "$dy" "$want_y" 2 ||
  fail "the text typed at $tx,$ty lies at $dx,$dy after the drag, not near $want_x,$want_y"
screen_equals_document "$out/dragged.kvp" 0 dragged

key ctrl+z
wait_trace '^marrowlark: history undo=1 redo=1$'
save_as "$out/undone.kvp"
read -r ux uy <<<"$(text_at "$out/undone.kvp")"
[ "$ux $uy" = "$tx $ty" ] || fail "undo put the text at $ux,$uy, typed at $tx,$ty"
screen_equals_document "$out/undone.kvp" 0 undone

finish
echo "$scenario: the text typed at $tx,$ty was dragged to $dx,$dy and undone back"
