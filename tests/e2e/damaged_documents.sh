#!/usr/bin/env bash
# Scenario: a kvp with one damaged tile opens with all the rest of its
# picture, names the damaged layer, and is never written over unasked.
#
# kvp_probe writes a three-layer document (Paper, Sky, Ground) whole, and
# again with the first tile of Sky damaged: once in its deflate data, once
# only in its Adler-32 checksum. Each damaged file is named on the command
# line. It opens; the one warning names Sky and says that Save asks where.
# Ctrl+S shows the Save As dialog: Escape, and the file is byte for byte as
# it was. Ctrl+S again, Return on the name the dialog proposes (the file's
# own): a question asks before saving over it, and its default (No) leaves
# the file as it was. Ctrl+S
# with a new name writes that file, in which Paper and Ground are the whole
# file's pixel for pixel and Sky is too, but for its damaged tile, which is
# clear; the canvas shows that document; a last Ctrl+S writes there without
# a dialog, and the damaged file is still as it was.
#
#   damaged_documents.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=damaged_documents.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"

missing='Layer data is missing +Sky +Save asks where to save it, so that the file is not written over unasked\.'
over='This file was not read whole: saving over it keeps only what could be read\. Save over it\?'
expect_message "^: $missing\$"
expect_message "^: $over\$"

# The Save As dialog after Ctrl+S, focused, in dialog.
ctrl_s_dialog() { save_dialog ctrl+s "Ctrl+S showed no Save As dialog"; }

# Layer $2 of $1 as a PNG $3 (transparent where it holds nothing).
layer_png() { "$KVP_PROBE" --layer "$1" "$2" "$3" >/dev/null || fail "kvp_probe cannot read layer $2 of $1"; }
# How many pixels of two pictures differ.
differing() { im_compare -metric AE "$1" "$2" null: 2>&1 || true; }

"$KVP_PROBE" --make-damaged "$work/whole.kvp" "$work/damaged.kvp" deflate >/dev/null ||
  fail "kvp_probe cannot write the documents"
for i in 0 1 2; do layer_png "$work/whole.kvp" $i "$work/whole-$i.png"; done

for kind in deflate checksum; do
  file=$work/$kind.kvp
  tile=$("$KVP_PROBE" --make-damaged "$work/whole.kvp" "$file" $kind) || fail "kvp_probe cannot damage $kind.kvp"
  read -r _ _ tx ty <<<"$tile"
  cp "$file" "$work/$kind-before.kvp"
  trace=$out/trace-$kind.txt
  "$program" "$file" >"$trace" 2>&1 &
  pid=$!
  window=$(visible_window '^Marrowlark') || fail "no main window"

  # ---- The open: one warning, naming Sky, then the document.
  wait_trace "^marrowlark: message : $missing\$"
  im_import -window root "$out/$kind-warning.png" || fail "no screenshot"
  answer_box
  wait_trace "^marrowlark: document ${file//./\\.}\$"
  wait_trace '^marrowlark: ready$'

  # ---- Ctrl+S: the Save As dialog; Escape writes nothing.
  ctrl_s_dialog
  xdotool key Escape
  wait_closed '^Save Image$'
  cmp -s "$file" "$work/$kind-before.kvp" || fail "$kind: a cancelled Ctrl+S changed the damaged file"

  # ---- Ctrl+S taking the name the dialog proposes (the file's own, without
  # its suffix, so the dialog's own question does not come): asked first,
  # and No writes nothing.
  seen=$(trace_count "^marrowlark: message : $over\$")
  ctrl_s_dialog
  xdotool key Return
  wait_trace "^marrowlark: message : $over\$" $((seen + 1))
  answer_box
  cmp -s "$file" "$work/$kind-before.kvp" || fail "$kind: the damaged file was written over though the question said No"

  # ---- Ctrl+S to a new name: every layer but the damaged tile as it was.
  rescued=$work/$kind-rescued.kvp
  ctrl_s_dialog
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$rescued"
  xdotool key Return
  for _ in $(seq 600); do [ -s "$rescued" ] && "$KVP_PROBE" "$rescued" >/dev/null 2>&1 && break; sleep 0.1; done
  "$KVP_PROBE" "$rescued" >/dev/null 2>&1 || fail "$kind: Ctrl+S to a new name wrote no $rescued"
  "$KVP_PROBE" "$rescued" | grep -q '^layers 3$' || fail "$kind: $rescued does not hold the three layers"
  for i in 0 2; do
    layer_png "$rescued" $i "$work/$kind-$i.png"
    [ "$(differing "$work/whole-$i.png" "$work/$kind-$i.png")" = 0 ] ||
      fail "$kind: layer $i is not the whole file's (see $work/$kind-$i.png)"
  done
  layer_png "$rescued" 1 "$work/$kind-1.png"
  im_convert "$work/whole-1.png" \( -size 128x128 xc:none \) -geometry "+$tx+$ty" -compose Copy -composite \
    "$work/$kind-1-expected.png" || fail "cannot make the expected Sky"
  [ "$(differing "$work/$kind-1-expected.png" "$work/$kind-1.png")" = 0 ] ||
    fail "$kind: Sky is not the whole file's but for its tile at $tx,$ty (see $work/$kind-1.png)"
  screen_equals_document "$rescued" 0 "$kind"

  # ---- Saved under a name: Ctrl+S writes there at once.
  save_now "$rescued"
  xdotool search --onlyvisible --name '^Save Image$' >/dev/null 2>&1 && fail "$kind: Ctrl+S showed the dialog again"
  cmp -s "$file" "$work/$kind-before.kvp" || fail "$kind: the damaged file changed"
  finish
  echo "$scenario: $kind: opened with its damaged tile clear, Sky named, the file kept"
done
echo "$scenario: passed"
