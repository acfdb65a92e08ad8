#!/usr/bin/env bash
# Scenario: the program installed as a Linux desktop expects it.
#
# Installs the build into a prefix of its own with `cmake --install` and
# finds there the program, a desktop entry that desktop-file-validate
# accepts, the icon in the hicolor theme (the SVG and each PNG size, each a
# real picture of its size) and the MIME types of the program's files.
# Starts the installed program, makes a canvas and saves it as kvp; the
# shared MIME database of the prefix, as gio and xdg-mime read it, takes
# that file for the program's document both by its suffix and, renamed, by
# its first bytes; its staff dialog shows its page through the web view
# library installed with it. Last, the installed program is handed the
# document as a file manager does, a file:// URI with escapes, and opens it.
#
#   desktop_install.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

scenario=desktop_install.sh
needs="cmake desktop-file-validate update-mime-database gio xdg-mime"
seconds=120
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/own_start.sh
source "$(dirname "$0")/lib/own_start.sh"

# ---- The install: everything in its place.
build=$(dirname "$program")
prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.txt" 2>&1 ||
  { cat "$out/install.txt"; fail "cmake --install failed"; }
[ -x "$prefix/bin/marrowlark" ] || fail "no program in $prefix/bin"
entry=$prefix/share/applications/marrowlark.desktop
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" >"$out/validate.txt" 2>&1 || { cat "$out/validate.txt"; fail "the desktop entry is not valid"; }
[ -s "$out/validate.txt" ] && { cat "$out/validate.txt"; fail "desktop-file-validate has remarks"; }
grep -qx 'Exec=marrowlark %F' "$entry" || fail "the entry does not start the program with the files"
grep -qx 'Icon=marrowlark' "$entry" || fail "the entry names no icon"
grep -q '^MimeType=.*application/x-marrowlark-document;' "$entry" || fail "the entry does not open kvp documents"
icons=$prefix/share/icons/hicolor
grep -q '<svg' "$icons/scalable/apps/marrowlark.svg" || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/marrowlark.png
  [ "$(im_identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG ${size}x${size}" ] || fail "no $size px icon"
  # Drawn, not blank: the opaque pixels are most of the picture.
  opaque=$(im_convert "$png" -alpha extract -threshold 50% -format '%[fx:mean]' info:)
  awk -v m="$opaque" 'BEGIN { exit !(m > 0.5) }' || fail "the $size px icon is nearly empty ($opaque)"
done

# ---- A document made by the installed program, and the type the desktop sees.
: >"$trace"
"$prefix/bin/marrowlark" >>"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace '^marrowlark: ready$'
focus_main
xdotool key --clearmodifiers ctrl+n
wait_trace '^marrowlark: dialog NewCanvas$'
dialog=$(visible_window '^Create New Image$') || fail "no new canvas dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_trace '^marrowlark: document Untitled$'
save_as "$work/made by us.kvp"
# The staff dialog's page view comes from the web view library installed
# with the program, never from the build.
open_menu menu_Help
pick_menu_item action_HelpStaff
dialog=$(visible_window '^Marrowlark Development Staff$') || fail "no staff dialog"
grep -qE " $prefix/lib[^ ]*/marrowlark/libmarrowlark_webview\.so\$" "/proc/$pid/maps" ||
  fail "the installed program did not load the installed web view library"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_closed '^Marrowlark Development Staff$'
finish

update-mime-database "$prefix/share/mime" >"$out/mime.txt" 2>&1 || { cat "$out/mime.txt"; fail "update-mime-database failed"; }
cp "$work/made by us.kvp" "$work/no suffix"
export XDG_DATA_DIRS=$prefix/share:/usr/share
for file in "$work/made by us.kvp" "$work/no suffix"; do
  type=$(gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-marrowlark-document ] || fail "gio takes '$file' for '$type'"
  type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$file")
  [ "$type" = application/x-marrowlark-document ] || fail "xdg-mime takes '$file' for '$type'"
done

# ---- Handed over as a file manager does: a URI, its space escaped.
: >"$trace"
"$prefix/bin/marrowlark" "file://$work/made%20by%20us.kvp" >>"$trace" 2>&1 &
pid=$!
window=$(visible_window '^Marrowlark') || fail "no main window"
wait_trace "^marrowlark: document $work/made by us.kvp\$"
finish
echo "$scenario: passed"
