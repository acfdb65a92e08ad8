#!/usr/bin/env bash
# The program starts without QtWebKit: neither it nor any library it loads
# at start needs WebKit or the web view library, which holds WebKit and is
# loaded only when a web dialog first shows a page. The web view library
# itself is checked to need WebKit, so a loader listing that stopped
# naming libraries cannot pass the check.
#   program_links_test.sh PROGRAM WEBVIEW_LIBRARY
set -euo pipefail
program=$1
webview=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

listing=$(ldd "$program") || fail "ldd could not list $program"
webkit=$(grep -iE 'libQt5WebKit|libmarrowlark_webview' <<<"$listing" || true)
[ -z "$webkit" ] || fail "$program loads the web view's libraries at every start:
$webkit"

# Read whole before the search: grep -q stops at the first match, and ldd
# writing on into the closed pipe would fail the line under pipefail.
webviewListing=$(ldd "$webview") || fail "ldd could not list $webview"
grep -q 'libQt5WebKitWidgets\.so' <<<"$webviewListing" || fail "$webview does not list QtWebKit (is ldd's listing read right?)"
echo "$program: $(wc -l <<<"$listing") libraries at start, none of them WebKit"
