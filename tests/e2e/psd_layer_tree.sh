#!/usr/bin/env bash
# Scenario: a layer tree made in the layer dock reaches a PSD whole, as
# another program reads it.
#
# Under a virtual X server with its own folders: makes a new canvas, adds a
# folder, a layer in it, a folder beside that layer and a layer in the
# inner folder (Layer > Add Folder and Layer > Add), draws a stroke on the
# innermost layer, and names all five rows through their property dialogs
# (a double click on the row, the name pasted into its field). Saves as kvp
# and PSD. The engine's reading of the kvp holds the names; psd-tools reads
# the PSD's layer tree back, bottom first, as the same names in the same
# folders, two deep, with the stroke's pixels in the innermost layer's
# record and in no other; GIMP, which also reads the records that close
# the folders, reads the same tree. The canvas must show the saved
# document.
#
#   psd_layer_tree.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=psd_layer_tree.sh
seconds=120
needs="xclip gimp"
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# Debian's interpreter, which has psd-tools (python3-psd-tools), whatever
# else is first on PATH.
py=/usr/bin/python3
"$py" -c 'import psd_tools' 2>/dev/null ||
  { echo "$scenario: $py cannot import psd_tools (tools/install-deps; Debian package python3-psd-tools)"; exit 1; }
dump=$(dirname "$0")/../formats/data/psd_tools_dump.py
work=$out/work
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# A row added from the Layer menu, waited for in the panel's layer count.
add_from_menu() {
  local count=$2 seen
  seen=$(trace_count "^marrowlark: layers $count current ")
  menu_pick menu_Layer "$1"
  wait_trace "^marrowlark: layers $count current " $((seen + 1))
}

# The name $1 on the clipboard, waited for until xclip's background
# process offers it (a busy machine may run it late). A name typed key by
# key through xdotool has been seen to lose its letter beyond ASCII under
# load; a paste gives the field the whole text at once.
clipboard_text() {
  printf '%s' "$1" | xclip -selection clipboard -i
  for _ in $(seq 600); do
    [ "$(xclip -selection clipboard -o 2>/dev/null || true)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the clipboard does not hold '$1'"
}

# The row $1 of the list (0 the top one) named $2 in its property dialog:
# a double click on the row's name, the name pasted over the chosen text.
# A busy machine may part the two clicks too far for a double click: a
# click pair that opened nothing in 10 s is sent once more.
name_row() {
  local x=$((lx + lw * 3 / 5)) y=$((ly + $1 * row + row / 2)) dialog
  clipboard_text "$2"
  xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
  if ! dialog=$(wait_limit=10 visible_window '^Layer Property$'); then
    xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
    dialog=$(visible_window '^Layer Property$') || fail "no property dialog for row $1"
  fi
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool key --clearmodifiers ctrl+v
  xdotool key --clearmodifiers Return
  wait_closed '^Layer Property$'
}

# ---- The tree: a folder, a layer in it, a second folder beside that layer
# and a layer in the second folder. A new canvas has one layer.
add_from_menu action_LayerAddFolder 2
add_from_menu action_LayerAdd32 3
add_from_menu action_LayerAddFolder 4
add_from_menu action_LayerAdd32 5
# The stroke goes to the current layer, the last one added.
drag $((cx - 100)) $((cy - 30)) $((cx + 100)) $((cy + 30)) 12

# ---- The rows, top first: the outer folder, the inner folder, the layer in
# it, the outer folder's layer and the canvas's own layer. A name holds a
# space, one a letter beyond ASCII.
pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly lw lh <<<"$pos"
row=40
[ "$lh" -ge $((5 * row)) ] || fail "the layer list ($lh pixels high) shows fewer than five rows"
names=("Outer folder" "Inner café" "Ink lines" "Sketch" "Paper")
for i in 0 1 2 3 4; do
  name_row "$i" "${names[$i]}"
done
im_import -window root "$out/named_rows.png" || true

save_as "$work/tree.kvp"
save_as "$work/tree.psd"

# ---- The document holds the typed names (bottom first in the engine).
probe "$work/tree.kvp" >"$out/probe.txt"
for i in 0 1 2 3 4; do
  expected=${names[$((4 - i))]}
  grep -qxF "layername $i $expected" "$out/probe.txt" ||
    fail "layer $i is not named '$expected': $(grep '^layername ' "$out/probe.txt" | tr '\n' ' ')"
done

# ---- psd-tools' reading of the PSD: each layer bottom first (a folder after
# its contents) with its kind and its folder's name, and which hold pixels.
"$py" "$dump" "$work/tree.psd" >"$out/psd_tools.json" || fail "psd-tools cannot read tree.psd"
"$py" - "$out/psd_tools.json" >"$out/psd_tree.txt" <<'PY' || fail "cannot read psd-tools' dump"
import json, sys
for layer in json.load(open(sys.argv[1], encoding="utf-8"))["layers"]:
    x0, y0, x1, y1 = layer["bbox"]
    # A folder's box is its contents'.
    inked = "-" if layer["kind"] == "group" else "inked" if x1 > x0 and y1 > y0 else "empty"
    print("%s | %s | in %s | %s" % (layer["name"], layer["kind"], layer["parent"], inked))
PY
expected_tree="Paper | pixel | in None | empty
Sketch | pixel | in Outer folder | empty
Ink lines | pixel | in Inner café | inked
Inner café | group | in Outer folder | -
Outer folder | group | in None | -"
[ "$(cat "$out/psd_tree.txt")" = "$expected_tree" ] ||
  fail "psd-tools reads the PSD's layer tree as
$(cat "$out/psd_tree.txt")
and not as made:
$expected_tree"

# ---- GIMP's reading of the PSD: each layer from the top (a folder before
# its contents) with its depth and whether it is a folder.
gimp_script="(let* ((img (car (gimp-file-load RUN-NONINTERACTIVE \"$work/tree.psd\" \"$work/tree.psd\"))))
  (define (dump items depth)
    (for-each (lambda (l)
      (gimp-message (string-append \"layer|\" (number->string depth) \"|\" (car (gimp-item-get-name l))
        \"|\" (if (= 1 (car (gimp-item-is-group l))) \"folder\" \"layer\")))
      (if (= 1 (car (gimp-item-is-group l)))
        (dump (vector->list (cadr (gimp-item-get-children l))) (+ depth 1))))
     items))
  (dump (vector->list (cadr (gimp-image-get-layers img))) 0))"
mkdir -p "$out/gimp"
status=0
HOME=$out/gimp GIMP2_DIRECTORY=$out/gimp/profile timeout 120 gimp -i -d -f -b '(gimp-message-set-handler CONSOLE)' -b "$gimp_script" -b '(gimp-quit 0)' \
  >"$out/gimp.txt" 2>&1 || status=$?
[ "$status" != 124 ] || fail "GIMP did not finish reading tree.psd within 120 s"
[ "$status" = 0 ] || fail "GIMP cannot read tree.psd: $(cat "$out/gimp.txt")"
sed -n 's/.*layer|//p' "$out/gimp.txt" >"$out/gimp_tree.txt"
# GIMP says what it cannot take of a file; its own notes on leaked
# buffers at its exit are not about the file.
gimp_said=$(grep -v 'layer|' "$out/gimp.txt" | grep -vE 'GEGL-WARNING|GeglBuffers leaked' | grep -iE 'error|\(null\)' || true)
[ -z "$gimp_said" ] || fail "GIMP reads tree.psd with an error: $gimp_said"
expected_gimp="0|Outer folder|folder
1|Inner café|folder
2|Ink lines|layer
1|Sketch|layer
0|Paper|layer"
[ "$(cat "$out/gimp_tree.txt")" = "$expected_gimp" ] ||
  fail "GIMP reads the PSD's layer tree as
$(cat "$out/gimp_tree.txt")
and not as made:
$expected_gimp
(GIMP said: $(grep -v 'layer|' "$out/gimp.txt"))"

screen_equals_document "$work/tree.kvp" 0 tree
finish
echo "$scenario: psd-tools and GIMP read the five named layers two folders deep"
