// The writers the kill test kills, shared by the test and the child process
// that runs them: each writes one of two versions of its content (a few
// layers of noise, swatches, gradients, brushes) to a target in a folder of
// its own. The kvp saves have a kill test of their own (kvp_kill_test).
#pragma once

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/gradient.h"
#include "color/color_manager.h"
#include "commands/animation_export.h"
#include "commands/document_export.h"
#include "commands/document_image_files.h"
#include "commands/video_export.h"
#include "formats/kvp/autosave.h"
#include "formats/kvp/brush_file.h"
#include "formats/kvp/brush_list_xml.h"
#include "formats/kvp/vector_records.h"
#include "formats/palette/aco_swatches.h"
#include "formats/palette/gradient_files.h"
#include "formats/palette/palette_files.h"
#include "formats/png/apng_writer.h"
#include "formats/png/ico_writer.h"
#include "formats/psd/psd_cmyk_writer.h"
#include "formats/psd/psd_writer.h"
#include "image/image32.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo::test {

// One row of the table. File names repeat ("doc.png" serves three writers), so a row is known by
// its name, and each writer needs its own folder.
struct TKillWriter {
    const char* name;
    // The file written in the writer's folder; empty for a writer that
    // fills the folder itself (the serial frames).
    const char* file;
    // The child clears the folder before each run: the writer refuses
    // names that exist, so any of its files may be absent after a kill.
    bool clearsFolder;
    // Writes the content of version 0 or 1 to the target, and returns true only if the writer
    // reports success.
    std::function<bool(const std::wstring& target, int version)> write;
};

constexpr int kKillWriterSide = 200;

// A linear congruential step that advances the caller's seed and wraps at 32 bits. The shift drops
// the weaker low bits and leaves 24, so callers can OR in 0xFF000000 for an opaque colour: seed 0
// becomes 1013904223 and returns 3960563. The same start gives the same noise in every process, so
// the test and its child agree on the content.
inline uint32_t killNoise(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Two frame layers of noise, different for each version; built once per
// version and process.
inline CMangaDoc& killWriterDoc(int version, bool cmyk = false)
{
    // The parts come first because the document is built with a pointer to them; members are
    // destroyed in reverse, so they also outlive it.
    struct TDoc {
        TPartsBundle parts;
        CMangaDoc doc{&parts};
    };
    // Slots 0 and 1 hold the plain documents of the two versions, 2 and 3 those with colour
    // profiles. The version must therefore be 0 or 1. Callers get a reference to the cached
    // document, not a copy, so a change made to it stays for later callers in the process.
    static std::unique_ptr<TDoc> docs[4];
    std::unique_ptr<TDoc>& slot = docs[version + (cmyk ? 2 : 0)];
    if (slot)
        return slot->doc;
    slot = std::make_unique<TDoc>();
    CMangaDoc& doc = slot->doc;
    doc.initNew(kKillWriterSide, kKillWriterSide, kLayerType32Bit);
    int pos = 0;
    (void)doc.addLayer32(pos, false, false);
    // Starts at 777 for version 0 and 8696 for version 1. The seed runs on from layer to layer, so
    // the frames of one document differ as well.
    uint32_t seed = 777u + uint32_t(version) * 7919u;
    for (int i = 0; i < doc.layerCount(); ++i)
        for (int y = 0; y < kKillWriterSide; ++y)
            for (int x = 0; x < kKillWriterSide; ++x)
                doc.layerAt(i)->grid32.setPixel(x, y, 0xFF000000u | killNoise(seed));
    // The profiles come from the system's folders. One that cannot be opened gives an empty array,
    // and the setters' results are dropped, so a failure can show only in the result of the writer
    // that uses the document.
    if (cmyk) {
        QFile srgb(QStringLiteral("/usr/share/color/icc/sRGB.icc"));
        QFile ink(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
        const QByteArray s = srgb.open(QIODevice::ReadOnly) ? srgb.readAll() : QByteArray();
        const QByteArray c = ink.open(QIODevice::ReadOnly) ? ink.readAll() : QByteArray();
        CColorManager& colours = *doc.colorManager();
        (void)colours.setRgbProfileData(s.constData(), size_t(s.size()));
        (void)colours.setMonitorProfileData(s.constData(), size_t(s.size()));
        (void)colours.setCmykProfileData(c.constData(), size_t(c.size()));
        colours.setUseMonitorProfile(true);
        colours.setEnabled(true);
        colours.setProofing(true);
        colours.invalidate();
    }
    return doc;
}

// Builds a new image on each call, independent of the cached documents. The seeds are 99 and 130.
inline CImage32 killWriterImage(int version)
{
    CImage32 image(kKillWriterSide, kKillWriterSide);
    uint32_t seed = 99u + uint32_t(version) * 31u;
    for (int y = 0; y < kKillWriterSide; ++y)
        for (int x = 0; x < kKillWriterSide; ++x)
            image.setPixel(x, y, 0xFF000000u | killNoise(seed));
    return image;
}

// The versions differ in colours and in names: version 0 counts "swatch 0", "swatch 1", "swatch
// 2", version 1 counts "swatch 0", "swatch 2", "swatch 4".
inline TSwatchList killWriterSwatches(int version)
{
    TSwatchList list;
    uint32_t seed = 5u + uint32_t(version);
    for (int i = 0; i < 2000; ++i)
        list.push_back({0xFF000000u | killNoise(seed), L"swatch " + std::to_wstring(i * (version + 1))});
    return list;
}

// Names and the values given to init are the same in both versions; only the stop colours tell
// them apart.
inline std::vector<CGradient> killWriterGradients(int version)
{
    std::vector<CGradient> list(200);
    uint32_t seed = 11u + uint32_t(version);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].init(L"gradient " + std::to_wstring(i), int(i % 3), 0);
        // Eight stops spread evenly from 0 to 1 with both ends included. The divisor is a double,
        // as integer division would put the first seven at 0.
        for (int s = 0; s < 8; ++s)
            list[i].addStop(0xFF000000u | killNoise(seed), 1.0, 0, s / 7.0);
    }
    return list;
}

// No noise here: the names start at "brush 0" or "brush 1000", and R and curR are one higher in
// version 1, so the first brush has 1.0 or 2.0.
inline std::vector<CBrushInfo> killWriterBrushes(int version)
{
    std::vector<CBrushInfo> list(300);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].resetDefaults();
        list[i].name = L"brush " + std::to_wstring(i + size_t(version) * 1000);
        list[i].R = list[i].curR = 1.0 + double(i) + version;
    }
    return list;
}

// The writers; their results are checked as each reports it.
inline const std::vector<TKillWriter>& killWriters()
{
    // Built once and never changed, so pointers into it stay valid. The lambdas capture nothing;
    // each makes or fetches its content from the version it is given.
    static const std::vector<TKillWriter> writers = {
        {"png", "doc.png", false,
         [](const std::wstring& p, int v) { return savePng(p, killWriterImage(v)); }},
        {"ico", "doc.ico", false,
         [](const std::wstring& p, int v) { return exportIcoImage(killWriterDoc(v), p) == kExportWritten; }},
        {"jpeg", "doc.jpg", false,
         [](const std::wstring& p, int v) {
             TFlatSaveOptions o;
             o.format = kFlatJpeg;
             return saveFlatImage(killWriterDoc(v), p, o) == kFlatSaved;
         }},
        {"bmp", "doc.bmp", false,
         [](const std::wstring& p, int v) {
             TFlatSaveOptions o;
             o.format = kFlatBmp;
             return saveFlatImage(killWriterDoc(v), p, o) == kFlatSaved;
         }},
        {"flat export", "doc.png", false,
         [](const std::wstring& p, int v) { return exportFlatImage(killWriterDoc(v), p, TExportOptions()) == kExportWritten; }},
        {"base64 png", "doc.txt", false,
         [](const std::wstring& p, int v) { return exportBase64Png(killWriterDoc(v), p) == kExportWritten; }},
        {"psd", "doc.psd", false,
         [](const std::wstring& p, int v) {
             return writePsd(p, killWriterDoc(v), TPsdWriteOption(), nullptr, nullptr, nullptr);
         }},
        {"cmyk psd", "doc.psd", false,
         [](const std::wstring& p, int v) { return writePsdMerged(p, killWriterDoc(v, true)) == kCmykWritten; }},
        {"apng", "doc.png", false,
         [](const std::wstring& p, int v) {
             return exportApngAnimation(killWriterDoc(v), p, TApngExportOptions()) == kAnimationWritten;
         }},
        {"gif", "doc.gif", false,
         [](const std::wstring& p, int v) {
             return exportGifAnimation(killWriterDoc(v), p, TGifExportOptions()) == kAnimationWritten;
         }},
        {"apng to gif", "doc.gif", false,
         [](const std::wstring& p, int v) {
             // The source lies beside the folder the test watches.
             const QFileInfo target(QString::fromStdWString(p));
             // For a target "w/doc.gif" this is "w/../source0.png" or "w/../source1.png". The
             // version in the name keeps the two sources apart.
             const std::wstring apng =
                 (target.absolutePath() + QStringLiteral("/../source%1.png").arg(v)).toStdWString();
             // A source that exists is used again, so later runs go straight to the conversion.
             if (!QFile::exists(QString::fromStdWString(apng))
                 && exportApngAnimation(killWriterDoc(v), apng, TApngExportOptions()) != kAnimationWritten)
                 return false;
             return convertApngToGif(apng, p, 0, 0.0) == kAnimationWritten;
         }},
        {"serial frames", "", true,
         [](const std::wstring& folder, int v) {
             // The row has an empty file name, so the target passed in is the folder itself.
             return exportSerialFrames(killWriterDoc(v), folder, false) == kSerialWritten;
         }},
        {"mp4", "doc.mp4", false,
         [](const std::wstring& p, int v) {
             return exportMp4Animation(killWriterDoc(v), p, TVideoExportOptions()) == kVideoWritten;
         }},
        {"vector objects", "doc.xml", false,
         [](const std::wstring& p, int v) {
             CMangaDoc& doc = killWriterDoc(v);
             // Nothing here adds vector objects to the layer, so the width carries the difference
             // between the versions: 200 or 201.
             return saveVectorObjectsFile(doc.width() + v, doc.height(), *doc.layerAt(0), p);
         }},
        {"aco", "doc.aco", false,
         [](const std::wstring& p, int v) { return exportAco(p, killWriterSwatches(v)); }},
        {"palette xml", "doc.xml", false,
         [](const std::wstring& p, int v) { return writePaletteXml(p, killWriterSwatches(v)); }},
        {"palette ini", "Palette.ini", false,
         [](const std::wstring& p, int v) {
             return writePaletteIni(QString::fromStdWString(p), killWriterSwatches(v));
         }},
        {"colour history", "ColorHistory.ini", false,
         [](const std::wstring& p, int v) {
             return writeColorHistoryIni(QString::fromStdWString(p), killWriterSwatches(v));
         }},
        {"gradient", "doc.grd", false,
         [](const std::wstring& p, int v) { return exportGradient(p, killWriterGradients(v)[0]); }},
        {"gradient list", "Gradient.xml", false,
         [](const std::wstring& p, int v) {
             std::vector<CGradient> list = killWriterGradients(v);
             return saveGradientList(p, list);
         }},
        {"brush export", "doc.kvb", false,
         [](const std::wstring& p, int v) { return exportBrushFile(p, killWriterBrushes(v)[0], L"", L""); }},
        {"brush list", "Brush.xml", false,
         [](const std::wstring& p, int v) {
             // The list below holds pointers into this vector, so it must stay alive and unchanged
             // until the write returns.
             const std::vector<CBrushInfo> brushes = killWriterBrushes(v);
             std::vector<const CBrushInfo*> list;
             for (const CBrushInfo& b : brushes)
                 list.push_back(&b);
             return writeBrushListXml(p, list, {TBrushGroup{L"group", true}}, v, 0);
         }},
        {"autosave index", "index.txt", false,
         [](const std::wstring& p, int v) {
             // The two versions differ in one character, "page0" against "page1", and have the
             // same length, so size alone cannot tell them apart.
             return writeAutoSaveIndex(p, L"/pictures/page" + std::to_wstring(v) + L".kvp");
         }},
    };
    return writers;
}

// Finds a row by its exact name, as a child process can be handed a name but no pointer. An
// unknown name gives null, which the caller has to check.
inline const TKillWriter* killWriterNamed(const std::string& name)
{
    for (const TKillWriter& w : killWriters())
        if (name == w.name)
            return &w;
    return nullptr;
}

} // namespace vemo::test
