#!/usr/bin/env bash
# Scenario: the settings written at close never cost the previous good file,
# and the start clears what a killed write left.
#
# Round 1: Config.ini and Language.ini are made read-only (mode 0444) before
# the start, beside a temporary file and a stale lock file of an earlier
# Config.ini write and a file of the user's. The start removes the two
# leftovers and keeps the user's file; at close the program refuses to write
# over the read-only files (even as root), says so on its standard error
# and in a warning that names the file and the reason, and both files stay
# byte for byte, mode 0444.
#
# Round 2 (root, where a private mount is allowed): the data folder is a
# small tmpfs, filled up to the last page after a first run has made its
# files. At close no settings or list file has room for a byte: each one
# stays its old self byte for byte, and the program says so: the disk is
# full. Without a private mount that round cannot run, and the scenario
# says it was skipped (exit 77), not passed.
#
#   settings_files.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

# The second round mounts a tmpfs: in a mount namespace of the scenario's
# own, so that the mount goes with it whatever way it ends.
if [ "${1:-}" != "--inside" ] && [ -z "${SETTINGS_FILES_NAMESPACE:-}" ] && [ "$(id -u)" = 0 ] &&
  unshare --mount --propagation private true 2>/dev/null; then
  SETTINGS_FILES_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

scenario=settings_files.sh
seconds=60
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
pid=
# shellcheck source=lib/trace_steps.sh
source "$(dirname "$0")/lib/trace_steps.sh"

data=$XDG_DATA_HOME/Marrowlark/Marrowlark
mkdir -p "$data"


# The old good files: settings of the program's own form.
old_files() {
  printf '[main]\nadjustIconSize=false\n\n[view]\ngrid=false\n' >"$data/Config.ini"
  printf '[language]\nindex=-1\n' >"$data/Language.ini"
  cp "$data/Config.ini" "$out/Config.ini.old"
  cp "$data/Language.ini" "$out/Language.ini.old"
}

# Ends the program the ordinary way; the settings it cannot write are told
# in one warning (the file, the reason $1, the old file kept), answered here.
finish_told() {
  local pattern="^: The settings could not be saved\\. +[^ ]*/(Config|Language)\\.ini +$1 +The file that was there before is untouched\\.\$"
  expect_message "$pattern"
  check_messages
  kill -TERM $pid 2>/dev/null || fail "the program had ended before finish"
  wait_trace '^marrowlark: message : The settings could not be saved'
  grep '^marrowlark: message : The settings' "$trace" | sed 's/^marrowlark: message //' | grep -qE "$pattern" ||
    fail "the warning does not name the settings file and the reason"
  answer_box
  await_end
}

same_as_old() {
  cmp -s "$data/$1" "$out/$1.old" || fail "$1 changed on a failed write: $(od -c "$data/$1" | head -5)"
}

# ---- Round 1: read-only files, leftovers of a killed write
old_files
chmod 0444 "$data/Config.ini" "$data/Language.ini"
for f in .Config.ini.a1B2c3.ini .Config.ini.a1B2c3.ini.lock notes.txt; do
  echo left >"$data/$f"
  touch -d '2001-02-03 04:05:06' "$data/$f"
done
start_named readonly
for f in .Config.ini.a1B2c3.ini .Config.ini.a1B2c3.ini.lock; do
  [ ! -e "$data/$f" ] || fail "the start left $f"
done
[ -e "$data/notes.txt" ] || fail "the start removed the user's notes.txt"
finish_told 'There is no permission to write there\.'
pid=
for f in Config.ini Language.ini; do
  same_as_old "$f"
  [ "$(stat -c %a "$data/$f")" = 444 ] || fail "$f lost its mode: $(stat -c %a "$data/$f")"
done
grep -q 'the settings could not be written' "$trace" || fail "the failed settings write was not reported"
leftover=$(find "$data" -maxdepth 1 -name '.*' -newer "$out/Config.ini.old" | head -n 3)
[ -z "$leftover" ] || fail "temporary files stayed: $leftover"

# ---- Round 2: a full disk
if [ -z "${SETTINGS_FILES_NAMESPACE:-}" ]; then
  echo "$scenario: no private mount here: the full-disk round is skipped"
  exit 77
fi
rm -rf "$data"
mkdir -p "$data"
# Room for what a first run writes (the brush presets' textures among them,
# 2.6 MB, which a quick run may finish before its close).
mount -t tmpfs -o size=16m,mode=0700 tmpfs "$data" || fail "no tmpfs could be mounted"
old_files
# Everything the program needs at start goes in before the disk is filled:
# a first run, closed the ordinary way, makes its folders and files.
start_named first
finish
pid=
old_files
head -c 20000000 /dev/zero >"$data/filler" 2>/dev/null || true
[ "$(df --output=avail -B1 "$data" | tail -n 1)" -lt 4096 ] || fail "the disk did not fill up"
for f in "$data"/*.ini "$data"/*.xml; do cp "$f" "$out/$(basename "$f").old"; done
start_named full
finish_told 'The disk is full\.'
pid=
same_as_old Config.ini
same_as_old Language.ini
# Not a page is free, so no file could take new bytes: each one there is
# its old self (Initialize.ini goes at every close, as always).
for f in "$data"/*.ini "$data"/*.xml; do
  [ -e "$f" ] || continue
  same_as_old "$(basename "$f")"
done
grep -q 'the settings could not be written' "$trace" || fail "the failed settings write was not reported"
echo "$scenario: passed"
