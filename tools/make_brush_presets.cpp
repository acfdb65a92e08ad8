// Build step: draws the program's own brush tips and textures with the
// engine, exactly as the engine installs them, and writes them as one C++
// source of byte arrays (the table of ui/panels/brushes/brush_preset_files.h).
// A first start then copies these files into its empty folders instead of
// drawing them before the main window can show.
//
// make_brush_presets OUT.cpp
#include "brush/brush_tip_images.h"
#include "core/replacing_file.h"
#include "formats/kvp/brush_documents.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

struct TPreset {
    const char* folder; // the table's folder enumerator
    std::wstring name;
    QByteArray bytes;
};

// Octal escapes have at most three digits, so the next byte never joins
// the one before as hex escapes can.
void appendLiteral(QByteArray& out, const QByteArray& bytes)
{
    static const char kDigits[] = "01234567";
    out += "    \"";
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += '\\';
        out += kDigits[b >> 6];
        out += kDigits[(b >> 3) & 7];
        out += kDigits[b & 7];
        if (i % 64 == 63 && i + 1 < bytes.size())
            out += "\"\n    \"";
    }
    out += "\"";
}

bool readAll(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return !bytes.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_brush_presets OUT.cpp\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString tips = dir.path() + QStringLiteral("/tips/");
    const QString textures = dir.path() + QStringLiteral("/textures/");
    if (!dir.isValid() || !QDir().mkpath(tips) || !QDir().mkpath(textures)) {
        std::fprintf(stderr, "make_brush_presets: no temporary folder\n");
        return 1;
    }
    if (vemo::installTipPresets(tips.toStdWString()) != vemo::kTipPresetCount ||
        vemo::installTexturePresets(textures.toStdWString()) != vemo::kTexturePresetCount) {
        std::fprintf(stderr, "make_brush_presets: a preset was not drawn\n");
        return 1;
    }
    std::vector<TPreset> presets;
    for (int i = 0; i < vemo::kTipPresetCount; ++i)
        presets.push_back({"kTips", vemo::tipPresetName(i), {}});
    for (int i = 0; i < vemo::kTexturePresetCount; ++i)
        presets.push_back({"kTextures", vemo::texturePresetName(i), {}});

    QByteArray out = "// Made by tools/make_brush_presets.cpp while building; not edited by hand.\n"
                     "#include \"ui/panels/brushes/brush_preset_files.h\"\n\n";
    for (size_t i = 0; i < presets.size(); ++i) {
        TPreset& p = presets[i];
        const QString folder = p.folder == std::string("kTips") ? tips : textures;
        if (!readAll(folder + QString::fromStdWString(p.name), p.bytes)) {
            std::fprintf(stderr, "make_brush_presets: %ls was not written\n", p.name.c_str());
            return 1;
        }
        out += "static const char kFile" + QByteArray::number(qulonglong(i)) + "[] =\n";
        appendLiteral(out, p.bytes);
        out += ";\n\n";
    }
    out += "const TBrushPresetFile kBrushPresetFiles[] = {\n";
    for (size_t i = 0; i < presets.size(); ++i) {
        const TPreset& p = presets[i];
        out += "    {TBrushPresetFile::" + QByteArray(p.folder) + ", \"" +
               QString::fromStdWString(p.name).toUtf8() + "\", kFile" + QByteArray::number(qulonglong(i)) +
               ", " + QByteArray::number(p.bytes.size()) + "},\n";
    }
    out += "};\nconst int kBrushPresetFileCount = " + QByteArray::number(qulonglong(presets.size())) + ";\n";

    if (!vemo::replaceFileWith(QString::fromLocal8Bit(argv[1]).toStdWString(), out.constData(), size_t(out.size()))) {
        std::fprintf(stderr, "make_brush_presets: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
