#!/usr/bin/env bash
# Scenario: Save As never writes over a file unasked when the painter takes
# the name its dialog proposes, which has no suffix: the suffix comes after
# the dialog, and so does the one question about the file of that name.
#
# A new canvas is saved as picture.kvp; that file is then replaced by other
# work. Ctrl+Shift+S proposes "picture"; Return: one question names
# picture.kvp (a screenshot with it up); its default (No) brings the dialog
# back and the other work stays byte for byte; Escape there writes nothing.
# Ctrl+Shift+S, Return, Yes: picture.kvp is the canvas again, and the
# question was asked once each time.
#
#   save_replace.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=save_replace.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

question='^: picture\.kvp already exists\. Do you want to replace it\?$'
expect_message "$question"
asked() { trace_count "^marrowlark: message ${question#^}"; }

# The question shown once more than $1 times, answered with key $2, and
# waited for until it has gone (the key pressed again if it is still up
# after 10 s).
answer_question() {
  local box turn
  wait_trace "^marrowlark: message ${question#^}" $(($1 + 1))
  for _ in $(seq 600); do box=$(box_window); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "the question is traced but not on the screen"
  [ -n "${3:-}" ] && { im_import -window root "$3" || fail "no screenshot"; }
  for turn in $(seq 600); do
    box=$(box_window)
    [ -z "$box" ] && return 0
    if [ "$turn" = 1 ] || [ "$turn" = 100 ]; then
      xdotool windowfocus --sync "$box" 2>/dev/null || true
      xdotool key --clearmodifiers "$2"
    fi
    sleep 0.1
  done
  fail "the question does not close"
}

folder=$out/files
rm -rf "$folder"
mkdir -p "$folder"
file=$folder/picture.kvp
save_as "$file"
printf 'other work, not to be lost\n' >"$file"
cp "$file" "$out/other-work"

# ---- The proposed name, No: the dialog again, the file untouched.
before=$(asked)
save_dialog ctrl+shift+s
xdotool key Return
answer_question "$before" Return "$out/question.png"
dialog=$(visible_window '^Save Image$') || fail "No did not bring the Save Image dialog back"
cmp -s "$file" "$out/other-work" || fail "picture.kvp was written over though the question said No"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_closed '^Save Image$'
cmp -s "$file" "$out/other-work" || fail "a cancelled Save As changed picture.kvp"
[ "$(asked)" = $((before + 1)) ] || fail "the question was asked $(($(asked) - before)) times, not once"

# ---- The proposed name, Yes: the canvas written there.
before=$(asked)
save_dialog ctrl+shift+s
xdotool key Return
answer_question "$before" y
for _ in $(seq 600); do "$KVP_PROBE" "$file" >/dev/null 2>&1 && break; sleep 0.1; done
layers=$(layers_of "$file")
[ "$layers" = 1 ] || fail "picture.kvp holds $layers layers, not the canvas's one"
[ "$(asked)" = $((before + 1)) ] || fail "the question was asked $(($(asked) - before)) times, not once"
xdotool search --onlyvisible --name '^Save Image$' >/dev/null 2>&1 && fail "the Save Image dialog stayed open after Yes"
finish
echo "$scenario: passed"
