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
here=$(cd "$(dirname "$0")" && pwd)
data=$XDG_DATA_HOME/Marrowlark/Marrowlark
store=$out/store
mkdir -p "$data" "$store"

cat >"$store/page.html" <<'PAGE'
<html><body style="background: #fafafa; margin: 0">
<button id="go" style="background: #fafafa; border: 3px solid #202020; font-size: 40px;
 width: 100%; height: 300px">Take this brush</button>
<script>
if (typeof dialogStore == 'object') dialogStore.brush_dl(7);
document.getElementById('go').onclick = function () { while (true) {} };
</script>
</body></html>
PAGE
python3 "$here/store_server.py" "$store" "$store/page.html" &
server=$!
trap 'kill -TERM $server 2>/dev/null || true' EXIT
for _ in $(seq 600); do [ -s "$store/port" ] && break; sleep 0.1; done
[ -s "$store/port" ] || { echo "$scenario: the local store did not start"; exit 1; }
printf '[web]\nserviceBaseUrl=http://127.0.0.1:%s/\n' "$(cat "$store/port")" >"$data/Config.ini"

# shellcheck source=lib/screen_steps.sh
source "$(dirname "$0")/lib/screen_steps.sh"
# shellcheck source=lib/page_steps.sh
source "$(dirname "$0")/lib/page_steps.sh"
# shellcheck source=lib/program_start.sh
source "$(dirname "$0")/lib/program_start.sh"
# The program's own exit trap replaced the server's: end both.
trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $server 2>/dev/null || true' EXIT

title='^Brush Store$'
# The program's page hosts (the name as the system shortens it).
hosts() { ps --ppid "$pid" -o comm= | grep -c '^marrowlark_page' || true; }

# ---- The store's page, shown by its host.
menu_pick menu_Brush action_BrushStore
dialog=$(visible_window "$title") || fail "no store dialog"
rect=$(window_rect "$dialog")
page_wait store-page "$rect" page
grep -q '^GET /ml_material/?mode=brush' "$store/requests.txt" || fail "the store was not asked for its page"
[ "$(hosts)" = 1 ] || fail "the page is not shown by a page host of the program's"
for _ in $(seq 600); do grep -qE '^GET /ml_request\?(.*&)?id=7(&|$)' "$store/requests.txt" && break; sleep 0.1; done
grep -qE '^GET /ml_request\?(.*&)?kind=brush(&|$)' "$store/requests.txt" ||
  fail "the page's brush_dl(7) asked for no download (requests: $(tr '\n' ' ' <"$store/requests.txt"))"

# ---- Escape in the page closes the dialog, and its host goes with it.
read -r x y w _ <<<"$rect"
xdotool mousemove $((x + w / 2)) $((y + 400)) click 1
xdotool key --clearmodifiers Escape
wait_closed "$title"
for _ in $(seq 100); do [ "$(hosts)" = 0 ] && break; sleep 0.1; done
[ "$(hosts)" = 0 ] || fail "the page host outlives its dialog"
menu_pick menu_Brush action_BrushStore
dialog=$(visible_window "$title") || fail "no store dialog the second time"
rect=$(window_rect "$dialog")
read -r x y w _ <<<"$rect"
page_wait store-page-again "$rect" page

# ---- A click on the button: the page's script never ends.
xdotool mousemove $((x + w / 2)) $((y + 100)) click 1
wait_trace '^marrowlark: the store page stopped: the page host missed its beats'
page_wait store-stopped "$rect" message
[ "$(hosts)" = 0 ] || fail "the hung page host lives on"

# ---- The program answers: the dialog closes, a menu opens.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed "$title"
open_menu menu_Help
xdotool key --clearmodifiers Escape
finish
