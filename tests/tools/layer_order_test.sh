#!/usr/bin/env bash
# The folder order checker: the real tree passes, and a scratch copy of it
# with one wrong line added fails with a message that names the line.
#   layer_order_test.sh SOURCE-ROOT
set -euo pipefail
src=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/tools/layer-order" "$src" || fail "the real tree does not pass"

# The tracked sources and the checker with its data, as they stand now.
(cd "$src" && git ls-files -- '*.cpp' '*.h' 'tools/layer-order' 'tools/layer-order.txt' ':!tests' ':!bench' ':!fuzz' \
  | tar -cf - -T -) | tar -xf - -C "$scratch"
"$scratch/tools/layer-order" "$scratch" >/dev/null || fail "the scratch copy does not pass as it stands"

# Each case: the file that gets one more line, the line, and the words the
# checker must print for it.
cases=(
  "core/file_system.cpp|#include \"commands/layer_commands.h\"|core includes commands/layer_commands.h, which sits above it"
  "ui/texts/dialog_texts.cpp|#include \"ui/mainwindow/main_window.h\"|ui/texts includes ui/mainwindow/main_window.h, which sits above it"
  "ui/dialogs/print/print_document.cpp|#include \"ui/mainwindow/main_window.h\"|ui/dialogs includes ui/mainwindow/main_window.h, which sits above it"
  "web/web_service.cpp|#include \"ui/texts/dialog_texts.h\"|web includes ui/texts/dialog_texts.h, which sits above it"
  "ui/panels/layers/layer_panel.cpp|#include \"image/image32.h\"|ui/panels may not include image/image32.h at all"
  "web/page_view.cpp|#include \"draw/dab_small.h\"|web may not include draw/dab_small.h at all"
  "ui/widgets/new_part.cpp|#include \"nowhere/thing.h\"|folder nowhere is not in the order"
  "formats/png/png_encoder.cpp|    QSaveFile out(path);|replaces a file around core/replacing_file"
  "brush/brush_tip_presets.cpp|    (void)std::rename(a, b);|replaces a file around core/replacing_file"
  "ui/dialogs/brush_script/dialog_bs.cpp|    QFile::rename(part, path);|replaces a file around core/replacing_file"
  "ui/texts/language_setting.cpp|    QSettings ini(file, QSettings::IniFormat);|writes a settings file around core/replacing_file"
  "tools/make_brush_presets.cpp|    QSaveFile out(path);|replaces a file around core/replacing_file"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line words <<<"$c"
  had=0
  if [ -e "$scratch/$file" ]; then had=1; cp -p "$scratch/$file" "$scratch/keep"; fi
  printf '%s\n' "$line" >>"$scratch/$file"
  if out=$("$scratch/tools/layer-order" "$scratch" 2>&1); then
    fail "$file with '$line' passes"
  fi
  grep -qF "$file:" <<<"$out" || fail "$file with '$line': the message does not name the file: $out"
  grep -qF "$words" <<<"$out" || fail "$file with '$line': expected '$words', got: $out"
  if [ $had = 1 ]; then mv "$scratch/keep" "$scratch/$file"; else rm "$scratch/$file"; fi
done

# A comment that speaks of renaming is not a writer.
printf '%s\n' '// rename(a, b) is how the seam puts a file in place' >>"$scratch/core/file_system.cpp"
"$scratch/tools/layer-order" "$scratch" >/dev/null || fail "a comment counts as a writer"
echo "layer order checker: ${#cases[@]} wrong lines caught, the real tree passes"
