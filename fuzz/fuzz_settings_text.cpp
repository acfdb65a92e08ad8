// Fuzz target: arbitrary bytes as a settings file read as plain text (the
// reader of the colour history, palettes, shortcuts, brush sizes and the
// older brush list), as a settings file (Config.ini and the others read
// through newIniSettings) and as the colour history file. Every text the reader
// gives must come back unchanged through the quoted form the writers use.
#include "core/ini_text.h"
#include "formats/palette/palette_files.h"

#include "fuzz_input_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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
    // The settings files' reading: byte strings and geometry, no objects.
    const vemo::CIniText settings(bytes, vemo::kIniSettingsValues);
    static const int kPlain[] = {QMetaType::QString, QMetaType::QStringList, QMetaType::QByteArray,
                                 QMetaType::QRect,   QMetaType::QSize,       QMetaType::QPoint,
                                 QMetaType::Int,     QMetaType::UInt,        QMetaType::LongLong,
                                 QMetaType::ULongLong, QMetaType::Double,    QMetaType::Bool};
    for (const QVariant& v : settings.values())
        if (v.isValid() && std::find(std::begin(kPlain), std::end(kPlain), v.userType()) == std::end(kPlain))
            std::abort();

    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "ColorHistory.ini");
    if (path.empty())
        return 0;
    const vemo::TSwatchList before{{0xFF010203u, L"NONAME"}};
    vemo::TSwatchList history = before;
    if (vemo::readColorHistoryIni(QString::fromStdWString(path), history) != vemo::kPaletteIniOk && history != before)
        std::abort();
    return 0;
}
