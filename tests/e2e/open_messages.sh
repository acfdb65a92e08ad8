#!/usr/bin/env bash
# Scenario: what opening and saving say, and where their dialogs start.
#
# The program's home has no Desktop folder. A new 400 x 300 canvas with a
# stroke on a second layer is saved with Save As by typing only a name:
# the file lands in the home folder under that name (the dialog proposes
# no "Desktop" as the name), and Open, given only a name, opens that file
# of the home folder.
# Then PSD files that go wrong: one cut short after its layers opens with
# a box naming the file and saying it is damaged; one of 16 bits per
# channel and one that is no PSD do not open, and their boxes say "Failed
# to open", the file and the reason. Last, with 32 documents open, Open
# says that the limit is reached and how many documents are open.
#
#   open_messages.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=open_messages.sh
seconds=240
own_home=1
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
work=$out/work
data=$XDG_DATA_HOME/Marrowlark/Marrowlark

mkdir -p "$data"
printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
rmdir "$HOME/Desktop"

# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy iw ih _ <<<"$place"
add_layers 1
drag $((ix + 40)) $((iy + 60)) $((ix + 360)) $((iy + 60)) 16

# ---- Save As and Open with a bare name: both start in the home folder
# with an empty name field.
focus_main
xdotool key --clearmodifiers ctrl+shift+s
dialog=$(visible_window '^Save Image$') || fail "no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# Return on the empty name does nothing; on a proposed "Desktop" it would
# save that, and the name typed next would go nowhere.
xdotool key Return
xdotool type --delay 5 named.kvp
xdotool key Return
for _ in $(seq 600); do [ -s "$HOME/named.kvp" ] && break; sleep 0.1; done
[ -s "$HOME/named.kvp" ] || fail "Save As with a typed name wrote no $HOME/named.kvp: $(ls "$HOME")"
[ "$(layers_of "$HOME/named.kvp")" = 2 ] || fail "the saved document does not read back"
[ ! -e "$HOME/Desktop.kvp" ] || fail "Save As proposed \"Desktop\" as the name"
last_saved=$HOME/named.kvp

# Opens the file typed into the Open dialog (a bare name or a path).
open_typed() {
  focus_main
  xdotool key --clearmodifiers ctrl+o
  dialog=$(visible_window '^Open') || fail "no open dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  # Return on the empty name does nothing (as above).
  xdotool key Return
  xdotool type --delay 5 "$1"
  xdotool key Return
}
# Runs $1, waits for the message box whose traced "TITLE: TEXT" matches $2
# (a pattern from its start) and closes it with its default button.
answer_message() {
  local seen
  seen=$(trace_count "^marrowlark: message $2")
  expect_message "^$2"
  eval "$1"
  wait_trace "^marrowlark: message $2" $((seen + 1))
  answer_box
}
# The trace's "TITLE: TEXT" pattern for a text (blank lines become blanks).
literal() { sed 's/[][\.*^$(){}+?|/]/\\&/g' <<<"$1"; }

cp "$HOME/named.kvp" "$work/reopen.kvp"
cp "$HOME/named.kvp" "$HOME/again.kvp"
open_typed again.kvp
wait_trace "^marrowlark: document $HOME/again.kvp\$"

# ---- PSD files that go wrong.
save_as "$work/layers.psd"
size=$(stat -c %s "$work/layers.psd")
head -c $((size * 97 / 100)) "$work/layers.psd" >"$work/cut.psd"
damaged="The file is damaged, cut short or not a picture of its kind"
answer_message 'open_typed "$work/cut.psd"' ": $(literal "$work/cut.psd  $damaged")\$"
wait_trace "^marrowlark: document $work/cut.psd\$"

cp "$work/layers.psd" "$work/deep.psd"
printf '\x10' | dd of="$work/deep.psd" bs=1 seek=23 conv=notrunc status=none
answer_message 'open_typed "$work/deep.psd"' \
  ": $(literal "Failed to open  $work/deep.psd  16-bit PSD files are not supported")\$"
printf 'not a picture at all\n' >"$work/notes.psd"
answer_message 'open_typed "$work/notes.psd"' \
  ": $(literal "Failed to open  $work/notes.psd  Not a valid PSD file")\$"

# ---- 32 documents: new ones until the slots are taken, then Open.
documents=$(grep -cE '^marrowlark: document ' "$trace")
open_now=3
while [ "$open_now" -lt 32 ]; do
  seen=$(trace_count '^marrowlark: document Untitled$')
  focus_main
  xdotool key --clearmodifiers ctrl+n
  dialog=$(visible_window '^Create New Image$' last) || fail "no new canvas dialog at $open_now documents"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  wait_trace '^marrowlark: document Untitled$' $((seen + 1))
  open_now=$((open_now + 1))
done
limit="32 documents are open, the most that can be open at once: close one to open or make another."
answer_message 'open_typed "$work/reopen.kvp"' ": $(literal "$limit")\$"
[ "$(grep -cE '^marrowlark: document ' "$trace")" = $((documents + 29)) ] ||
  fail "a 33rd document was opened"

finish
echo "open_messages.sh: the dialogs started in the home folder, and every failed open named its file and reason"
