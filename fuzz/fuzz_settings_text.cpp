// Fuzz target: arbitrary bytes as a settings file read as plain text (the
// reader of the colour history, palettes, shortcuts, brush sizes and the
// older brush list) and as the colour history file. Every text the reader
// gives must come back unchanged through the quoted form the writers use.
#include "core/ini_text.h"
#include "formats/palette/palette_files.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

void roundTrip(const vemo::CIniText& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (v.type() != QVariant::String)
        return;
    const QString text = v.toString();
    // Texts with lone surrogates do not survive UTF-8 in any writer.
    if (QString::fromUtf8(text.toUtf8()) != text)
        return;
    const vemo::CIniText again("[g]\nk=" + vemo::iniQuotedText(text) + "\n");
    if (again.value(QStringLiteral("g/k")).toString() != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const vemo::CIniText ini(bytes);
    for (const char* key : {"0/name", "0/r", "General/k", "k", "1/id"})
        roundTrip(ini, QString::fromLatin1(key));

    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "ColorHistory.ini");
    if (path.empty())
        return 0;
    const vemo::TSwatchList before{{0xFF010203u, L"NONAME"}};
    vemo::TSwatchList history = before;
    if (vemo::readColorHistoryIni(QString::fromStdWString(path), history) != vemo::kPaletteIniOk && history != before)
        std::abort();
    return 0;
}
