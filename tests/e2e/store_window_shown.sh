#!/usr/bin/env bash
# Scenario: the store dialog shows its page only when the page host shows
# its window, and says why in the page's place when the host does not or
# takes its window away.
#
# The program runs from a folder of the scenario's own, beside the web view
# library and a stand-in page host (page_host_standin, under the host's
# name) that makes a window of its own of the page's light colour with a
# dark bar and names it, under a window manager (openbox). Each opening of
# the store gives the stand-in another part to play:
#   - map: it maps its window when told; the dialog shows the page;
#   - unmap, destroy: it maps its window, and once the page shows unmaps
#     or destroys it; the dialog says in the page's place that the page
#     cannot be shown there (the window was hidden, or left the dialog);
#   - never: it never maps its window; the program does not map it for
#     it, and after the 20 s a page has the dialog says the same, the
#     window not shown within 20 s.
# Each time the trace gives the reason, the stand-in is ended (but after
# map, where Escape ends it with the dialog) and Escape closes the dialog.
#
#   store_window_shown.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
scenario=store_window_shown.sh
needs="openbox xwininfo"
seconds=120
window_size=
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
[ -x "${PAGE_HOST_STANDIN:-}" ] || fail "no PAGE_HOST_STANDIN (tests/e2e's page_host_standin)"
start_window_manager

# The program beside its web view library and the stand-in host (the
# program looks for both in its own folder).
mkdir -p "$out/bin"
cp "$program" "$out/bin/marrowlark"
ln -s "$(dirname "$program")/libmarrowlark_webview.so" "$out/bin/libmarrowlark_webview.so"
cp "$PAGE_HOST_STANDIN" "$out/bin/marrowlark_page_host"
export STANDIN_MODE=$out/standin-mode
program=$out/bin/marrowlark

cat >"$out/page.html" <<'PAGE'
<html><body style="background: #fafafa; font: 40px sans-serif"><h1>Brush Store</h1></body></html>
PAGE
# shellcheck source=lib/store_start.sh
source "$(dirname "$0")/lib/store_start.sh" program_start.sh
trap 'kill -KILL $pid 2>/dev/null || true; kill -TERM $server $wm 2>/dev/null || true' EXIT

not_shown='^marrowlark: the store page is not shown: '

# store_with MODE: the store opened with the stand-in playing MODE; dialog
# and rect are the dialog's.
store_with() {
  echo "$1" >"$STANDIN_MODE"
  rm -f "$STANDIN_MODE.go"
  menu_pick menu_Brush action_BrushStore
  dialog=$(visible_window "$title") || fail "$1: no store dialog"
  rect=$(window_rect "$dialog")
}

# refused MODE WHY: the page's place says the page cannot be shown, the
# trace giving WHY; the stand-in is gone and Escape closes the dialog.
refused() {
  page_wait "$1-message" "$rect" message
  wait_trace "$not_shown" $((before + 1))
  grep -E "$not_shown" "$trace" | tail -n 1 | grep -qE "$2" ||
    fail "$1: not shown for another reason: $(grep -E "$not_shown" "$trace" | tail -n 1)"
  for _ in $(seq 600); do [ "$(page_hosts)" = 0 ] && break; sleep 0.1; done
  [ "$(page_hosts)" = 0 ] || fail "$1: the stand-in host lives on"
  closes "$1"
}

closes() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_closed "$title"
  for _ in $(seq 600); do [ "$(page_hosts)" = 0 ] && break; sleep 0.1; done
  [ "$(page_hosts)" = 0 ] || fail "$1: the stand-in host outlived the dialog"
}

# ---- A host that shows its window: the page shows, and stays.
before=$(trace_count "$not_shown")
store_with map
page_wait map "$rect" page
wait_trace '^marrowlark: the store page is shown$'
shown=1
[ "$(trace_count "$not_shown")" = "$before" ] || fail "map: $(grep -E "$not_shown" "$trace" | tail -n 1)"
closes map

# ---- Hosts that take their shown window away.
for mode in unmap destroy; do
  before=$(trace_count "$not_shown")
  store_with "$mode"
  page_wait "$mode-page" "$rect" page
  # Taken away only once the dialog has seen it shown.
  wait_trace '^marrowlark: the store page is shown$' "$((shown + 1))"
  shown=$((shown + 1))
  : >"$STANDIN_MODE.go"
  case $mode in
    unmap) refused unmap "the page host's window was hidden in the dialog" ;;
    destroy) refused destroy "the page host's window left the dialog" ;;
  esac
done

# ---- A host that never maps its window: nothing shows it for the host.
before=$(trace_count "$not_shown")
store_with never
wait_limit=60 wait_trace "$not_shown" $((before + 1))
refused never "the page host's window did not show in the dialog within 20 s"

finish
