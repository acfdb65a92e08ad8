# The autosave steps of the recovery scenarios, sourced after
# lib/trace_steps.sh with data set to the program's data folder.

# Waits up to $1 tenths of a second for the first autosave and its backup,
# which are written one after the other (a busy machine can show the first
# before the second), and sets saved (the recovery file) and id (its
# folder's name); fails with "no autosave $2" when either is missing.
wait_autosave() {
  saved=
  for _ in $(seq "$1"); do
    saved=$(ls "$data"/autosave/*/auto_save.kvp 2>/dev/null | head -n 1 || true)
    if [ -n "$saved" ]; then
      id=$(basename "$(dirname "$saved")")
      [ -s "$data/autosave_backup/$id.kvp" ] && break
    fi
    sleep 0.1
  done
  [ -n "$saved" ] || fail "no autosave $2"
  [ -s "$data/autosave_backup/$id.kvp" ] || fail "no backup of autosave $id"
}

# After a start that offers autosave $1 of the document named $2: answers
# the recovery question Yes until the recovery is traced (a busy machine
# may show the question late) and waits for the document to be recovered.
recover_autosave() {
  wait_trace "^marrowlark: offering $1 $2\$"
  for _ in $(seq 600); do
    xdotool key --clearmodifiers alt+y
    grep -q "^marrowlark: recovered $1 " "$trace" && break
    kill -0 $pid 2>/dev/null || fail "the program ended before the recovery"
    sleep 0.1
  done
  wait_trace "^marrowlark: recovered $1 $2\$"
}
