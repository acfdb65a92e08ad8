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
# three new ones named after their files, bottom to top in drop order,
# each holding its file's pixels at the canvas's top left corner and
# nothing else; that the screen shows what the file holds, and that the
# image's corner on the screen shows the three pictures laid over one
# another as ImageMagick lays them.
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
end_process TERM $source_pid "the drag source"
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

# A picture opened as a layer lies at the canvas's top left corner: each
# new layer holds its file's pixels there and nothing anywhere else.
sizes=(90x70 60x50 30x20)
for i in 1 2 3; do
  size=${sizes[$((i - 1))]} file=${files[$((i - 1))]} layer=$out/layer-$i.png
  "$KVP_PROBE" --layer "$saved" "$i" "$layer" || fail "kvp_probe cannot write layer $i of $saved"
  # The box of the layer's opaque pixels, found inside a transparent frame
  # (a trim takes the corner's colour for the background).
  box=$(im_convert "$layer" -alpha extract -threshold 0 -bordercolor black -border 1 -format '%@' info:) ||
    fail "cannot measure layer $i"
  [ "$box" = "$size+1+1" ] ||
    fail "layer $i holds pixels in $box of a frame a pixel wide, where $file ($size) would be $size+1+1; see $layer"
  im_convert "$layer" -crop "$size+0+0" +repage "$out/layer-$i-picture.png" || fail "cannot crop layer $i"
  differing=$(count_differing 0 "$out/layer-$i-picture.png" "$file" "$out/layer-$i-difference.png")
  [ "$differing" = 0 ] ||
    fail "layer $i differs from $file in $differing pixels; see $out/layer-$i-picture.png and $out/layer-$i-difference.png"
done

screen_equals_document "$saved"
# The screen, apart from the file: the image's top left corner shows the
# three pictures laid over one another as ImageMagick lays them, shrunk
# by averaging to the traced zoom. As for the whole view, a shrunk
# picture's edge may round a pixel either way and its average part 40
# levels from the canvas's filter (kvp_probe --differ, radius 1).
place=$(canvas_place) || fail "the program traced no canvas image"
read -r ix iy _ _ vx vy _ _ zoom _ <<<"$place"
[ "$ix" -ge "$vx" ] && [ "$iy" -ge "$vy" ] || fail "the image's top left corner is not in view ($place)"
cw=$(awk -v z="$zoom" 'BEGIN { print int(90 * z) }') ch=$(awk -v z="$zoom" 'BEGIN { print int(70 * z) }')
[ "$cw" -ge 8 ] && [ "$ch" -ge 8 ] || fail "the pictures show too small to compare at zoom $zoom"
im_convert "${files[0]}" "${files[1]}" -composite "${files[2]}" -composite -filter box -resize "${cw}x$ch!" \
  -depth 8 "$out/corner-expected.png" || fail "cannot lay the pictures over one another"
im_convert "$out/corner-expected.png" "rgb:$out/corner-expected.rgb" || fail "cannot read the laid pictures"
deadline=$((SECONDS + 60))
while :; do
  im_import -window root -crop "${cw}x$ch+$ix+$iy" +repage -depth 8 "$out/corner-screen.png" || fail "no screenshot"
  im_convert "$out/corner-screen.png" "rgb:$out/corner-screen.rgb" || fail "cannot read the corner's screenshot"
  result=$("$KVP_PROBE" --differ "$cw" "$ch" 40 "$out/corner-screen.rgb" "$out/corner-expected.rgb" \
    "$out/corner-difference.rgb" 1) || fail "kvp_probe cannot compare the corner"
  read -r _ differing _ worst <<<"$result"
  [[ "$differing" =~ ^[0-9]+$ ]] || fail "no count of differing pixels in the corner: $result"
  [ "$differing" = 0 ] && break
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "in 60 s the image's corner on the screen did not show the three pictures: $differing pixels differ;" \
      "see $out/corner-screen.png and $out/corner-expected.png"
  sleep 0.5
done
echo "$scenario: the image's corner shows the three pictures (${cw}x$ch pixels at zoom $zoom; the farthest by $worst)"
finish
echo "layer_drop.sh: $(grep '^layername' <<<"$probe" | tr '\n' ' ')"
