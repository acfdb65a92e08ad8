#!/usr/bin/env bash
# Scenario: the fill tool's rectangle on a vector layer becomes an object the
# canvas shows.
#
# Opens a document the engine writes (kvp_probe --make-objects: a white
# layer under a vector layer, current), picks the fill tool (N, rectangle)
# and drags a rectangle over an empty part of the page; the saved file holds
# a new rectangle object, and the canvas shows the saved picture, the new
# rectangle drawn. Undo (Ctrl+Z) takes it away, on screen too, and redo
# (Ctrl+Y) puts it back.
#
#   vector_shape_fill.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=vector_shape_fill.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"
# shellcheck source=lib/object_steps.sh
source "$(dirname "$0")/lib/object_steps.sh"

objects() { probe_list objects objects "$1"; }
rects() { grep -c '^object [0-9]* kind 1 ' "$1" || true; }
made_document objects objects
open_made_document "$work/objects.kvp"

# The handle marks of the selected object are drawn over the picture (an
# 8-pixel square each); no saved document holds them.
mark=32

wait_trace '^marrowlark: canvas image '
place=$(canvas_place) || fail "the program traced no canvas image"
read -r _ _ iw _ <<<"$place"
[ "$iw" -ge 300 ] || fail "the canvas is shown too small to aim at ($place)"

key n
wait_trace '^marrowlark: tool fillToolAction$'
read -r ax ay <<<"$(screen_of 60 260)"
read -r bx by <<<"$(screen_of 200 340)"
drag "$ax" "$ay" "$bx" "$by" 12
wait_trace '^marrowlark: history undo=1 redo=0$'
save_as "$out/added.kvp"
objects "$out/added.kvp" >"$out/added.objects.txt"
[ "$(rects "$out/added.objects.txt")" = 1 ] ||
  fail "the drag added no rectangle object: $(cat "$out/added.objects.txt")"
im_import -window root "$out/added.png" || true
screen_equals_document "$out/added.kvp" $((8 * mark)) added

key ctrl+z
wait_trace '^marrowlark: history undo=0 redo=1$'
save_now
objects "$out/added.kvp" >"$out/undone.objects.txt"
[ "$(rects "$out/undone.objects.txt")" = 0 ] ||
  fail "undo left the rectangle: $(cat "$out/undone.objects.txt")"
screen_equals_document "$out/added.kvp" $((8 * mark)) undone

key ctrl+y
wait_trace '^marrowlark: history undo=1 redo=0$'
save_now
objects "$out/added.kvp" >"$out/redone.objects.txt"
[ "$(rects "$out/redone.objects.txt")" = 1 ] ||
  fail "redo did not bring the rectangle back: $(cat "$out/redone.objects.txt")"
screen_equals_document "$out/added.kvp" $((8 * mark)) redone

finish
echo "vector_shape_fill.sh: the rectangle object is drawn, undone and redone on screen"
