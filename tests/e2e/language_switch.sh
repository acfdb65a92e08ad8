#!/usr/bin/env bash
# Scenario: Help > Language switches the interface's language at the next
# start, and keeps it.
#
# Under a virtual X server with its own folders: the first start's menu bar
# is English. Help > Language > Japanese says the program closes to change
# the language and closes it; the next start's menu bar differs from the
# English one, and the start after an ordinary close shows it just the same.
# Help > Language > English (the same rows, in Japanese now, with the
# notice in Japanese) closes it again, and the last start's menu bar is the English one of the first.
# The menu bars are kept beside the files (menubar-*.png).
#
#   language_switch.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=language_switch.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"
# The notice comes in the language the program shows: English, then
# Japanese on the way back.
english_notice='In order to update the language setting, the program will be closed\.'
japanese_notice='言語設定を反映するため、プログラムを終了します。'
expect_message "^: $english_notice"
expect_message "^: $japanese_notice"

# The menu bar as the program traced it, the pointer off it.
menubar() {
  xdotool mousemove 600 1010
  where menubar - || fail "no traced menu bar"
}
# Help > Language > the row $1, the program's notice $2 answered: the
# program closes by itself.
choose_language() {
  local seen
  seen=$(trace_count "^marrowlark: message : $2")
  open_menu menu_Help
  open_menu menu_HelpLanguage
  pick_menu_item "$1"
  wait_trace "^marrowlark: message : $2" $((seen + 1))
  xdotool key --clearmodifiers Return
  await_end
}

start_named english
bar=$(menubar)
region_shot menubar-english "$bar"
# Two looks alike: the bar has painted.
region_wait menubar-english-settled "$bar" same "$out/menubar-english.png"
choose_language action_HelpJapanese "$english_notice"

start_named japanese
bar=$(menubar)
region_wait menubar-japanese "$bar" differs "$out/menubar-english.png"
# Settled: the same twice.
region_wait menubar-japanese-settled "$bar" same "$out/menubar-japanese.png"
finish

start_named japanese-again
bar=$(menubar)
region_wait menubar-japanese-again "$bar" same "$out/menubar-japanese.png"
choose_language action_HelpEnglish "$japanese_notice"

start_named english-again
bar=$(menubar)
region_wait menubar-english-again "$bar" same "$out/menubar-english.png"
finish
echo "$scenario: Japanese after the switch and after the next start, English again after switching back"
