#!/usr/bin/env bash
# Scenario: the Brush Preview dock shows a stroke for brushes that only
# work the paint that is there: an eraser, a mixing brush and a unified
# brush that mixes on the layer.
#
# Under a virtual X server with its own folders, the program starts on a
# brush list of its own (a pen, an eraser, a mixing brush and a unified
# brush whose stroke mixes watercolour on the layer). Each entry is made
# current in the dock's list (a click into the list, Home, then down to the
# entry; the trace tells which became current), and the stroke part of the
# preview dock is read from the screen: an empty preview is the panel's
# checkerboard of two colours, a stroke brings more.
#
# Needs the trace lines
#   marrowlark: widget panel BrushList visible=1 WxH+X+Y
#   marrowlark: widget panel BrushListRow visible=1 WxH+X+Y   (its first row)
#   marrowlark: widget panel BrushPreview visible=1 WxH+X+Y
#   marrowlark: brush N   (entry N became current)
#
#   brush_preview_dock.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=brush_preview_dock.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

# The list the program finds at its start, as the program itself writes one.
list_dir=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$list_dir"
cat >"$list_dir/BrushNew.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8" ?>
<Root>
    <Version value="1" />
    <Brushes>
        <Brush type="pen" name="Pen" R="30" alpha="1" pressWidth="true" pressTrans="false" />
        <Brush type="erase" name="Eraser" R="30" minR="0.6" alpha="1" pressWidth="true" pressTrans="true" softEdge="false" option0="0" />
        <Brush type="mix" name="Mix" R="30" minR="0.7" alpha="0.3" pressWidth="true" pressTrans="true" softEdge="true" />
        <Brush type="unified" name="Unified" R="30" minR="0.7" alpha="1">
            <uUnified uDest="layer" />
            <uStroke uEnabled="true" uMerge="normal" uDraw="normal" uInterval="0.075" uSizeMul="1" uOpacity="0.2" uOpacityByInterval="false" uStrokeMix="wc" uWcAround="70" uWcBrush="30" uWcMix="100" uWcWater="100" uWcExt="0" uTipIndex="repeat" uTipOrder="ascend">
                <uSizeControl>
                    <uInput uType="pressure" />
                </uSizeControl>
                <uOpacityControl>
                    <uInput uType="pressure" />
                </uOpacityControl>
                <uTips>
                    <uTip uType="circle" uMul="100" uWeight="10" uStrokeColor="true" uColor="fore" uSoftEdge="false" uSoftEdgeHardness="1" />
                </uTips>
            </uStroke>
        </Brush>
    </Brushes>
    <Groups />
    <Active index="0" scrollPos="0" />
</Root>
EOF

# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"

pos=$(where panel BrushListRow) || fail "no brush list row"
read -r rx ry rw rh <<<"$pos"
[ "$rh" -gt 0 ] || fail "no brush list row"
pos=$(where panel BrushPreview) || fail "no brush preview panel"
read -r px py pw ph <<<"$pos"
# The panel's left part is the size box (WidgetBrushPreview::sizeBoxWidth),
# the stroke follows it, at most 512 pixels wide.
box=$((2 * (pw / 5)))
[ "$box" -le "$ph" ] || box=$ph
sw=$((pw - box))
[ "$sw" -le 512 ] || sw=512
[ "$sw" -gt 20 ] && [ "$ph" -gt 20 ] || fail "the preview panel is too small: ${pw}x$ph"

# shellcheck source=lib/brush_steps.sh
source "$(dirname "$0")/lib/brush_steps.sh"

# The distinct colours of the preview's stroke part on the screen.
stroke_colours() {
  im_import -window root -crop "${sw}x$ph+$((px + box))+$py" +repage "$out/$1.png" ||
    fail "cannot take the screen"
  im_convert "$out/$1.png" -unique-colors -format '%w' info:
}

# Entry $1 (named $2) shows a stroke: more than the two colours of the
# checkerboard, looked at until it does or 60 s pass (the panel repaints
# after the choice). The count goes to results.
shows_stroke() {
  local k=$1 name=$2 n=0
  choose "$k" || fail "cannot make the $name current"
  for _ in $(seq 120); do
    n=$(stroke_colours "$name")
    [ "$n" -gt 2 ] && { results+=("$name:$n"); return 0; }
    sleep 0.5
  done
  fail "the preview of the $name shows no stroke: $n colours (see $out/$name.png)"
}

results=()
shows_stroke 0 pen
shows_stroke 1 eraser
shows_stroke 2 mix
shows_stroke 3 unified
# The whole screen, to look at the dock and the list's icons afterwards.
im_import -window root "$out/screen.png" || true
finish
echo "$scenario: colours in the preview's stroke: ${results[*]}"
