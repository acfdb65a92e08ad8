# The start every scenario shares. Sourced with the script's own arguments
# (PROGRAM OUTPUT_FOLDER) after the script has set
#   scenario    its name, for messages
#   needs       the outside tools it runs beside Xvfb, xdotool, xprop and
#               xwininfo (which every scenario has, for its windows and
#               message boxes) and ImageMagick (for its screen checks)
#   seconds     about the longest it takes on a quiet machine (200 when
#               unset); it is given three times that, since every wait
#               inside already fails on its own after 60 s and the whole
#               limit only stops a scenario that hangs between waits
#   own_home    1 to give the program a home folder of its own (with a
#               Desktop, where some file dialogs start)
#   screen      the virtual screen's size, WIDTHxHEIGHT (1280x1024 when
#               unset)
# The first pass checks the tools, gives the program fresh folders of its
# own, starts a virtual X server of its own and runs the script again on it;
# the second sets program, out and trace (the program's standard output)
# and goes on.
#
# The server picks a free display itself and writes its number when it is
# ready (-displayfd), so scenarios can start side by side: no display
# number is guessed, no lock file raced for.
if [ "${1:-}" != "--inside" ]; then
  program=$1
  out=$2
  for tool in Xvfb xdotool xprop xwininfo ${needs:-}; do
    case "$tool" in
      # ImageMagick is called by its Debian names (lib/screen_steps.sh).
      import | convert | compare | identify) ;;
      *) command -v "$tool" >/dev/null || { echo "$scenario: $tool is missing (tools/install-deps)"; exit 1; } ;;
    esac
  done
  for tool in import convert compare identify; do
    [ -x "/usr/bin/$tool-im6.q16" ] ||
      { echo "$scenario: /usr/bin/$tool-im6.q16 is missing (tools/install-deps; Debian package imagemagick)"; exit 1; }
  done
  [ -x "${KVP_PROBE:-}" ] || { echo "$scenario: KVP_PROBE names no program"; exit 1; }
  rm -rf "$out"
  mkdir -p "$out/config" "$out/data" "$out/cache" "$out/work"
  export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data XDG_CACHE_HOME=$out/cache
  if [ "${own_home:-0}" = 1 ]; then
    mkdir -p "$out/home/Desktop"
    export HOME=$out/home
  fi
  export MARROWLARK_TRACE=1
  unset QT_QPA_PLATFORM
  : >"$out/display"
  # -noreset: a server resets when its last client goes, and a program
  # started again in that moment (a scenario that ends and restarts it)
  # could not connect.
  Xvfb -displayfd 3 -screen 0 "${screen:-1280x1024}x24" -nolisten tcp -noreset 3>"$out/display" 2>"$out/xvfb.txt" &
  xvfb=$!
  trap 'kill -TERM $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 600); do
    grep -qE '^[0-9]+$' "$out/display" && break
    kill -0 $xvfb 2>/dev/null || { echo "$scenario: the X server did not start"; cat "$out/xvfb.txt"; exit 1; }
    sleep 0.1
  done
  grep -qE '^[0-9]+$' "$out/display" || { echo "$scenario: the X server gave no display in 60 s"; exit 1; }
  export DISPLAY=:$(head -n 1 "$out/display")
  status=0
  limit=$((3 * ${seconds:-200}))
  timeout "$limit" bash "$0" --inside "$program" "$out" || status=$?
  [ "$status" != 124 ] || echo "$scenario: over its time limit of $limit s"
  exit "$status"
fi
program=$2
out=$3
trace=$out/trace.txt

# The program's data folder, data, made, with a Config.ini whose new canvas
# dialog offers 400 x 300 pixels: the canvas many scenarios start on.
new_canvas_settings() {
  data=$XDG_DATA_HOME/Marrowlark/Marrowlark
  mkdir -p "$data"
  printf '[newDialog]\ntabIndex=0\nwidth=400\nheight=300\nwidthStr=400\nheightStr=300\n' >"$data/Config.ini"
}

# A window manager (openbox) on the virtual screen, its pid in wm; returns
# once it has taken the screen, and fails the scenario if it ends first.
start_window_manager() {
  openbox --sm-disable >"$out/openbox.txt" 2>&1 &
  wm=$!
  local _
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 $wm 2>/dev/null || { echo "$scenario: the window manager ended"; cat "$out/openbox.txt"; exit 1; }
    sleep 0.1
  done
  echo "$scenario: the window manager did not take the screen in 60 s"
  cat "$out/openbox.txt"
  exit 1
}
