#!/usr/bin/env bash
# Scenario: three picture files dragged from another program onto the layer
# list become three layers, named after the files, in the order dragged.
#
# Starts the program under a virtual X server with its own folders, makes a
# new canvas, makes three small PNG files of different sizes and colours,
# and starts a second small Qt program (e2e_drag_source, E2E_DRAG_SOURCE)
# that offers them as file URLs. The pointer presses on it, moves onto the
# layer list and, once the list has taken the drag, releases: a real XDND
# drop between two programs. Saves as kvp and checks with the engine's
# reader (kvp_probe) that the document holds the canvas's layer and the
# three new ones named after their files, bottom to top in drop order, and
# that the screen shows what the file holds.
#
# Needs the trace lines
#   marrowlark: layer list drag accepted
#   marrowlark: layer list drop N
#   marrowlark: layers N current I
#   marrowlark: widget layer LayerList visible=1 WxH+X+Y
#
#   layer_drop.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=layer_drop.sh
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
[ -x "${E2E_DRAG_SOURCE:-}" ] || { echo "$scenario: E2E_DRAG_SOURCE names no program"; exit 1; }
saved=$out/dropped.kvp
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# Three pictures, largest first, so that each shows beside the ones above
# it. The second name holds a space: file URLs carry it encoded.
files=("$out/work/first.png" "$out/work/second leaf.png" "$out/work/third.png")
im_convert -size 90x70 xc:'#d02020' "${files[0]}"
im_convert -size 60x50 xc:'#20a040' "${files[1]}"
im_convert -size 30x20 xc:'#2040d0' "${files[2]}"

pos=$(where layer LayerList) || fail "no layer list"
read -r lx ly lw lh <<<"$pos"

# The drag source over the document area, away from the layer list.
"$E2E_DRAG_SOURCE" $((dx + 20)) $((dy + 20)) "${files[@]}" >"$out/drag.txt" 2>&1 &
source_pid=$!
trap 'kill -KILL $pid $source_pid 2>/dev/null || true' EXIT
ready=
for _ in $(seq 600); do
  ready=$(grep -m 1 '^drag source ready ' "$out/drag.txt" || true)
  [ -n "$ready" ] && break
  kill -0 $source_pid 2>/dev/null || fail "the drag source ended: $(cat "$out/drag.txt")"
  sleep 0.1
done
[ -n "$ready" ] || fail "the drag source did not show in 60 s"
[[ "$ready" =~ ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "drag source: $ready"
sx=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
sy=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))

# Press on the source, travel to the middle of the list, wait until the
# list has taken the drag, release there.
tx=$((lx + lw / 2))
ty=$((ly + lh / 2))
xdotool mousemove "$sx" "$sy" mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove $((sx + (tx - sx) * step / 12)) $((sy + (ty - sy) * step / 12))
done
taken=0
for _ in $(seq 600); do
  grep -qE '^marrowlark: layer list drag (accepted|refused)$' "$trace" && { taken=1; break; }
  # The drag may want one more move over the list to enter it.
  xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty"
  sleep 0.1
done
[ "$taken" = 1 ] || { xdotool mouseup 1; fail "the layer list never saw the drag"; }
grep -q '^marrowlark: layer list drag accepted$' "$trace" || { xdotool mouseup 1; fail "the layer list refused the drag"; }
xdotool mouseup 1
wait_trace '^marrowlark: layer list drop [0-9]+$'
grep -q '^marrowlark: layer list drop 3$' "$trace" || fail "the drop brought no three files"
wait_trace '^marrowlark: layers 4 current 3$'
for _ in $(seq 600); do
  grep -q '^drag source done ' "$out/drag.txt" && break
  sleep 0.1
done
grep -q '^drag source done copy$' "$out/drag.txt" || fail "the drop did not take the copy offered: $(cat "$out/drag.txt")"
# The data has been read: the source may go.
kill -TERM $source_pid 2>/dev/null || true
wait $source_pid 2>/dev/null || true
im_import -window root "$out/screenshot.png" || true

save_as "$saved"
probe=$(probe "$saved")
echo "$probe" >"$out/probe.txt"
grep -q '^layers 4$' <<<"$probe" || fail "not four layers: $probe"
expected=("first.png" "second leaf.png" "third.png")
for i in 1 2 3; do
  name=$(sed -n "s/^layername $i //p" <<<"$probe")
  [ "$name" = "${expected[$((i - 1))]}" ] || fail "layer $i is named '$name', not '${expected[$((i - 1))]}': $probe"
done

screen_equals_document "$saved"
finish
echo "layer_drop.sh: $(grep '^layername' <<<"$probe" | tr '\n' ' ')"
