#!/usr/bin/env bash
# Scenario: a save that fails tells the user which file, why, and that the
# file there before is untouched; and that file stays byte for byte.
#
# Round 1: a document saved as a.kvp gets a stroke more; the file is made
# read-only (mode 0444, its folder 0555) and Ctrl+S saves again. The one
# warning names a.kvp, says there is no permission and that the old file is
# untouched; a.kvp is its old self.
#
# Round 2 (root, where a private mount is allowed): the same on a small
# tmpfs filled up after the first save: the warning says the disk is full;
# so does the warning of a Save As PSD there, and no c.psd is left.
# Round 3: that tmpfs made read-only, Ctrl+S: the warning says the disk or
# folder is read-only (not that there is no permission). Without a private
# mount rounds 2 and 3 cannot run, and the scenario says they were skipped
# (exit 77) rather than passed.
#
#   save_failures.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

# The second round mounts a tmpfs in a mount namespace of the scenario's
# own, so that the mount goes with it whatever way it ends.
if [ -z "${SAVE_FAILURES_NAMESPACE:-}" ] && [ "$(id -u)" = 0 ] &&
  unshare --mount --propagation private true 2>/dev/null; then
  SAVE_FAILURES_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

scenario=save_failures.sh
seconds=40
# shellcheck source=lib/xvfb_scenario.sh
source "$(dirname "$0")/lib/xvfb_scenario.sh" "$@"
# shellcheck source=lib/canvas_scenario.sh
source "$(dirname "$0")/lib/canvas_scenario.sh"

# A stroke a row lower each time, waited for until the canvas has drawn it.
# The Ctrl of the last Save As was let go in the file dialog: a press and
# release of it here lets the canvas know, or it takes the drag for one
# with Ctrl held.
strokes=0
stroke() {
  local y
  strokes=$((strokes + 1))
  y=$((cy - 60 + strokes * 20))
  focus_main
  xdotool keydown ctrl keyup ctrl
  drag $((cx - 80)) "$y" $((cx + 80)) "$y" 8
}

# Ctrl+S of a document whose file cannot take it: one warning whose text
# matches $2 (after the file's name), answered; the file $1 unchanged.
failed_save() {
  local file=$1 reason=$2 seen pattern
  cp "$file" "$out/old.kvp"
  pattern="^: Failed to save .* +${file//./\\.} +$reason +The file that was there before is untouched\\. +Error Code = [0-9]+\$"
  expect_message "$pattern"
  seen=$(trace_count '^marrowlark: message : Failed to save')
  focus_main
  xdotool key --clearmodifiers ctrl+s
  wait_trace '^marrowlark: message : Failed to save' $((seen + 1))
  grep '^marrowlark: message : Failed to save' "$trace" | tail -n 1 | sed 's/^marrowlark: message //' |
    grep -qE "$pattern" || fail "the warning for $file does not say why and what is kept"
  answer_box
  cmp -s "$file" "$out/old.kvp" || fail "the failed save changed $file"
  [ -z "$(find "$(dirname "$file")" -maxdepth 1 -name '.*.kvp*' | head -n 1)" ] ||
    fail "a temporary file stayed beside $file"
}

# Save As $1 (a new file) that fails: its format question answered, then
# one warning whose text matches $2 (after the file's name), answered; no
# file left at $1.
failed_save_as() {
  local file=$1 reason=$2 seen pattern turn question
  pattern="^: Failed to save .* +${file//./\\.} +$reason( +Error Code = [0-9]+)?\$"
  expect_message "$pattern"
  seen=$(trace_count '^marrowlark: message : Failed to save')
  save_as_named "$file"
  for turn in $(seq 600); do
    [ "$(trace_count '^marrowlark: message : Failed to save')" -gt "$seen" ] && break
    question=$(xdotool search --onlyvisible --name '^Save PSD Settings$' 2>/dev/null | head -n 1) || true
    if [ -n "$question" ]; then
      xdotool windowfocus --sync "$question" 2>/dev/null || true
      xdotool key --clearmodifiers Return
    fi
    [ "$turn" = 150 ] && press_again_in_save_dialogs
    sleep 0.1
  done
  grep '^marrowlark: message : Failed to save' "$trace" | tail -n 1 | sed 's/^marrowlark: message //' |
    grep -qE "$pattern" || fail "the warning for $file does not say why"
  answer_box
  [ ! -e "$file" ] || fail "the failed Save As left $file"
}

# ---- Round 1: a read-only file in a read-only folder
ro=$out/readonly
rm -rf "$ro"
mkdir -p "$ro"
stroke
save_as "$ro/a.kvp"
stroke
chmod 0444 "$ro/a.kvp"
chmod 0555 "$ro"
failed_save "$ro/a.kvp" 'There is no permission to write there\.'
chmod 0755 "$ro"

# ---- Round 2: a full disk
if [ -z "${SAVE_FAILURES_NAMESPACE:-}" ]; then
  echo "$scenario: no private mount here: the full-disk round is skipped"
  exit 77
fi
full=$out/full
mkdir -p "$full"
mount -t tmpfs -o size=2m,mode=0700 tmpfs "$full" || fail "no tmpfs could be mounted"
save_as "$full/b.kvp"
head -c 4000000 /dev/zero >"$full/filler" 2>/dev/null || true
[ "$(df --output=avail -B1 "$full" | tail -n 1)" -lt 4096 ] || fail "the disk did not fill up"
stroke
failed_save "$full/b.kvp" 'The disk is full\.'
failed_save_as "$full/c.psd" 'The disk is full\.'
rm -f "$full/filler"

# ---- Round 3: a read-only disk
mount -o remount,ro "$full" || fail "the tmpfs could not be made read-only"
failed_save "$full/b.kvp" 'The disk or folder is read-only\.'
finish discard
echo "$scenario: passed"
