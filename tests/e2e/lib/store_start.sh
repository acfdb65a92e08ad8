# The program started against a brush store on the loopback, sourced by a
# store scenario after lib/xvfb_scenario.sh with the start it wants as its
# argument: program_start.sh, or canvas_scenario.sh for a new canvas as
# well. The scenario has written the store's page to $out/page.html. Makes
# the program's data folder (data) and the store's (store), starts
# store_server.py on that page (server), names it in the program's
# Config.ini as the maker's server, brings in the screen and page steps,
# starts the program, and ends both when the script ends. Then open_store
# opens the store's dialog.

data=$XDG_DATA_HOME/Marrowlark/Marrowlark
store=$out/store
mkdir -p "$data" "$store"
# With store_brush (a brush file) set, the store answers downloads with it.
python3 "$(dirname "${BASH_SOURCE[0]}")/../store_server.py" "$store" "$out/page.html" \
  ${store_brush:+"$store_brush"} &
server=$!
also_on_exit="${also_on_exit:+$also_on_exit; }kill -TERM \$server 2>/dev/null || true"
trap "$also_on_exit" EXIT
for _ in $(seq 600); do [ -s "$store/port" ] && break; sleep 0.1; done
[ -s "$store/port" ] || { echo "$scenario: the local store did not start"; exit 1; }
printf '[web]\nserviceBaseUrl=http://127.0.0.1:%s/\n' "$(cat "$store/port")" >"$data/Config.ini"

# shellcheck source=screen_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_steps.sh"
# shellcheck source=page_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/page_steps.sh"
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/$1"

title='^Brush Store$'
# How many page hosts the program runs (by the name as the system shortens
# it).
page_hosts() { ps --ppid "$pid" -o comm= | grep -c '^marrowlark_page' || true; }
# open_store NAME [WHEN]: Brush > Add a Brush from the Brush Store..., and
# its dialog (dialog, at rect "X Y W H") waited for until it shows its page,
# the last look kept as $out/NAME.png; WHEN tells a failure which opening
# it was.
open_store() {
  menu_pick menu_Brush action_BrushStore
  dialog=$(visible_window "$title") || fail "no store dialog${2:+ $2}"
  rect=$(window_rect "$dialog")
  page_wait "$1" "$rect" page
}
