#!/usr/bin/env bash
# Scenario: the gradient editor as a person sees it.
#
# Opens Color > Edit Gradients and checks where its parts came to be on the
# screen: the list of gradients down the left, the stop bar and the
# gradient's settings beside it on the right, the stop bar within the
# settings' column. The list must show its swatches (many colours, not one
# face), and the settings column the stop bar's gradient.
#
#   gradient_editor.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=gradient_editor.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

menu_pick menu_Color action_ColorGradEdit
wait_trace '^marrowlark: widget gradedit GradProp visible=1 '
list=$(where gradedit GradList) || fail "the editor traced no list"
bar=$(where gradedit GradStopBar) || fail "the editor traced no stop bar"
props=$(where gradedit GradProp) || fail "the editor traced no settings"
read -r lx ly lw lh <<<"$list"
read -r bx by bw bh <<<"$bar"
read -r px py pw ph <<<"$props"
# Side by side: the bar starts right of the list and beside it, not below.
[ "$bx" -ge $((lx + lw)) ] || fail "the stop bar ($bar) is not right of the list ($list)"
[ "$by" -lt $((ly + lh)) ] || fail "the stop bar ($bar) lies below the list ($list), not beside it"
# The bar is one of the settings' rows.
if [ "$bx" -lt "$px" ] || [ $((bx + bw)) -gt $((px + pw)) ] || [ "$by" -lt "$py" ] ||
  [ $((by + bh)) -gt $((py + ph)) ]; then
  fail "the stop bar ($bar) is outside the settings ($props)"
fi
sleep 0.5
region_shot list "$lx $ly $lw $lh"
colours=$(im_convert "$out/list.png" -format '%k' info:) || fail "cannot read the list's picture"
[ "$colours" -ge 200 ] || fail "the list shows $colours colours: no gradient swatches (see $out/list.png)"
region_shot bar "$bx $by $bw $bh"
colours=$(im_convert "$out/bar.png" -format '%k' info:) || fail "cannot read the stop bar's picture"
[ "$colours" -ge 20 ] || fail "the stop bar shows $colours colours: no gradient (see $out/bar.png)"
echo "$scenario: passed"
