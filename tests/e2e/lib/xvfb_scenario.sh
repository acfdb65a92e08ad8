# The start every scenario shares. Sourced with the script's own arguments
# (PROGRAM OUTPUT_FOLDER) after the script has set
#   scenario    its name, for messages
#   needs       the outside tools it runs beside xvfb-run and xdotool
#   seconds     its time limit (170 when unset)
#   own_home    1 to give the program a home folder of its own (with a
#               Desktop, where some file dialogs start)
# The first pass checks the tools, gives the program fresh folders of its
# own and runs the script again under a virtual X server; the second sets
# program, out and trace (the program's standard output) and goes on.
if [ "${1:-}" != "--inside" ]; then
  program=$1
  out=$2
  for tool in xvfb-run xdotool ${needs:-}; do
    command -v "$tool" >/dev/null || { echo "$scenario: $tool is missing (tools/install-deps)"; exit 1; }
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
  exec timeout "${seconds:-170}" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$program" "$out"
fi
program=$2
out=$3
trace=$out/trace.txt
