#!/usr/bin/env bash
# Scenario: a web dialog loads its view when it first shows a page.
#
# Starts the program; until a web dialog opens, neither QtWebKit nor the
# program's web view library is mapped into the process. Help > Staff...
# opens the staff dialog, which loads the library beside the program; the
# dialog shows the shipped staff page (its light page with dark text, as a
# screenshot shows). Then a copy of the program alone in a folder without
# the library opens the same dialog: it shows why there is no page in the
# page's place, and the program goes on.
#
#   web_dialogs.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=web_dialogs.sh
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/page_steps.sh
source "$(dirname "$0")/lib/page_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"

title='^Marrowlark Development Staff$'
mapped() { grep -cE "$1" "/proc/$pid/maps" || true; }

open_staff() {
  open_menu menu_Help
  pick_menu_item action_HelpStaff
  dialog=$(visible_window "$title") || fail "no staff dialog"
}

close_staff() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_closed "$title"
}

# ---- The program beside its web view library.
[ -f "$(dirname "$program")/libmarrowlark_webview.so" ] || fail "no web view library beside $program"
[ "$(mapped 'libQt5WebKit|libmarrowlark_webview')" = 0 ] || fail "WebKit is loaded before any web dialog opened"
open_staff
[ "$(mapped '/libmarrowlark_webview\.so$')" -gt 0 ] || fail "the staff dialog shows without the web view library"
[ "$(mapped '/libQt5WebKitWidgets\.so')" -gt 0 ] || fail "the staff dialog shows without QtWebKit"
page_wait staff-page "$(window_rect "$dialog")" page
close_staff
grep -q '^marrowlark: no web view' "$trace" && fail "the web view library did not load"
finish

# ---- A copy of the program without the library beside it.
alone=$out/alone/bin
mkdir -p "$alone"
cp "$program" "$alone/marrowlark"
program=$alone/marrowlark
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
open_staff
[ "$(mapped 'libQt5WebKit|libmarrowlark_webview')" = 0 ] || fail "WebKit is loaded though its library is missing"
wait_trace '^marrowlark: no web view: libmarrowlark_webview\.so is in none of '
page_wait staff-missing "$(window_rect "$dialog")" message
close_staff
finish
