#!/usr/bin/env bash
# Scenario: a store page whose script never ends does not freeze the program.
#
# A local store server (store_server.py, on the loopback) answers with a
# page whose button loops for ever when clicked, and the scenario's
# Config.ini names it as the maker's server. Brush > Add a Brush from the
# Brush Store... shows the page in the dialog (a screenshot shows its light
# page), run by the page host, a process of the program's own; the page
# asks for a brush through "dialogStore" and the program requests its
# download from the store (which has none: the failure is silent). Escape
# pressed in the page closes the dialog and ends the host. Opened again, a
# click on the button hangs the page: within seconds the dialog shows, in the page's
# place, that the page stopped responding, and the host is gone. The dialog
# closes with Escape, and the program still opens its Help menu.
#
#   store_page_hang.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_page_hang.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; margin: 0">
<button id="go" style="background: #fafafa; border: 3px solid #202020; font-size: 40px;
 width: 100%; height: 300px">Take this brush</button>
<script>
if (typeof dialogStore == 'object') dialogStore.brush_dl(7);
document.getElementById('go').onclick = function () { while (true) {} };
</script>
</body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh

# ---- The store's page, shown by its host.
open_store store-page
grep -q '^GET /ml_material/?mode=brush' "$store/requests.txt" || fail "the store was not asked for its page"
[ "$(page_hosts)" = 1 ] || fail "the page is not shown by a page host of the program's"
for _ in $(seq 600); do grep -qE '^GET /ml_request\?(.*&)?id=7(&|$)' "$store/requests.txt" && break; sleep 0.1; done
grep -qE '^GET /ml_request\?(.*&)?kind=brush(&|$)' "$store/requests.txt" ||
  fail "the page's brush_dl(7) asked for no download (requests: $(tr '\n' ' ' <"$store/requests.txt"))"

# ---- Escape in the page closes the dialog, and its host goes with it.
read -r x y w _ <<<"$rect"
xdotool mousemove $((x + w / 2)) $((y + 400)) click 1
xdotool key --clearmodifiers Escape
wait_closed "$title"
for _ in $(seq 100); do [ "$(page_hosts)" = 0 ] && break; sleep 0.1; done
[ "$(page_hosts)" = 0 ] || fail "the page host outlives its dialog"
open_store store-page-again "the second time"
read -r x y w _ <<<"$rect"

# ---- A click on the button: the page's script never ends.
xdotool mousemove $((x + w / 2)) $((y + 100)) click 1
wait_trace '^marrowlark: the store page stopped: the page host missed its beats'
page_wait store-stopped "$rect" message
[ "$(page_hosts)" = 0 ] || fail "the hung page host lives on"

# ---- The program answers: the dialog closes, a menu opens.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"
open_menu menu_Help
xdotool key --clearmodifiers Escape
finish
