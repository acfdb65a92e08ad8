/*
 * Fills a brush list from fixed tables in one of two ways: preset files looked up on disk, or
 * table rows that pair a preset function with text numbers. A row's position is the brush's index,
 * and naming and making a brush both rely on it. addDefaultBrushes joins the two ways: it tries
 * the files first and turns to the built-in rows when the list has not grown. Translated names are
 * looked up while a brush is being made and stored in it as plain strings. The erasers have a
 * table of their own and take no part in that fallback.
 */
#include "ui/panels/brushes/builtin_brushes.h"


#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "formats/kvp/brush_file.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

using namespace vemo;

namespace {

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

// How a built-in brush is named: a text, optionally followed by a second
// text or by a literal tail ("2", " 2"); a null tail and id -1 add nothing.
struct TBuiltinRow {
    // May be null: the brush then keeps the record's defaults and gets just its name.
    TPreset preset;
    bool editTable; // the first text comes from the editor's table
    int text;
    // Read only when editTable is false; a value below 0 adds nothing.
    int suffix;
    const char* tail;
    const char* literal; // a name that is not translated
};

// The position of a row is the brush's index, so inserting or moving one shifts the brushes after
// it and breaks the tie to the tip table, which refers to brushes 24 to 28 and 40 by number. The
// array has a fixed size: a row too few would still compile and leave a last row of zeros, with no
// preset and text 0. Row 3 reads as text 1 followed by text 42, row 13 as the editor's text 48
// followed by "2".
constexpr TBuiltinRow kRows[kBuiltinBrushCount] = {
    {presetPen, false, 0, -1, nullptr, nullptr},
    {presetPenFade, false, 10, -1, nullptr, nullptr},
    {presetPenSoft, false, 1, -1, nullptr, nullptr},
    {presetAirCanvas, false, 1, 42, nullptr, nullptr},
    {presetAirSketch, false, 1, 43, nullptr, nullptr},
    {presetEraser, false, 3, -1, nullptr, nullptr},
    {presetAir50, false, 2, -1, nullptr, nullptr},
    {presetAir100, false, 2, -1, nullptr, nullptr},
    {presetWatercolor, false, 4, -1, nullptr, nullptr},
    {presetWatercolorNoise, false, 4, 44, nullptr, nullptr},
    {presetBlur, false, 5, -1, nullptr, nullptr},
    {presetFinger, false, 6, -1, nullptr, nullptr},
    {presetMix100, true, 48, -1, nullptr, nullptr},
    {presetMix70, true, 48, -1, "2", nullptr},
    {presetEdge, true, 33, -1, nullptr, nullptr},
    {presetEdge2, true, 33, -1, "2", nullptr},
    {presetBitmapWc, false, 118, -1, nullptr, nullptr},
    {presetScatterWc, false, 115, -1, nullptr, nullptr},
    {presetScatterWc2, false, 115, -1, "2", nullptr},
    {presetScatter150, false, 116, -1, nullptr, nullptr},
    {presetScatter150b, false, 117, -1, nullptr, nullptr},
    {presetScatter100, false, 119, -1, nullptr, nullptr},
    {presetScatter100b, false, 119, -1, "2", nullptr},
    {presetScatter100c, false, 119, -1, "3", nullptr},
    {presetRoller60, false, 120, -1, nullptr, nullptr},
    {presetRoller60b, false, 120, -1, "2", nullptr},
    {presetRoller60c, false, 120, -1, "3", nullptr},
    {presetRoller30, false, 121, -1, nullptr, nullptr},
    {presetRoller80, false, 122, -1, nullptr, nullptr},
    {presetMarker, false, 100, -1, nullptr, nullptr},
    {presetFluffy, false, 101, -1, nullptr, nullptr},
    {presetSymmetry, false, 102, -1, nullptr, nullptr},
    {presetSymmetryRotate, false, 103, -1, nullptr, nullptr},
    {presetSymmetryRotate2, false, 103, -1, " 2", nullptr},
    {presetThorn, false, 104, -1, nullptr, nullptr},
    {presetKakeami, false, 105, -1, nullptr, nullptr},
    {presetPolkaDot, false, 106, -1, nullptr, nullptr},
    {presetAnalog, false, 107, -1, nullptr, nullptr},
    {presetBitmap, false, -1, -1, nullptr, "Marrowlark"},
    {presetPattern, false, -1, -1, nullptr, "Marrowlark2"},
    {presetRoller80b, false, -1, -1, nullptr, "Marrowlark3"},
};

// An eraser: radius, the two pressure switches, minimum, soft edge, name
// suffix, and the preset that replaces the plain settings.
struct TEraserRow {
    double radius;
    bool opacityByPressure;
    double minR;
    bool softEdge;
    int suffix;
    TPreset preset;
};

// The rows go into the list in this order: two hard erasers, three soft ones with radius 15, 50
// and 150, and two whose settings come from a preset function. A suffix of -1 leaves the bare
// eraser name.
constexpr TEraserRow kErasers[] = {
    {8.5, false, 0.0, false, -1, nullptr},
    {30.0, false, 0.0, false, -1, nullptr},
    {15.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {50.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {150.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {50.0, true, 0.6, true, kBrushPresetSuffixCanvas, presetEraserCanvas},
    {50.0, true, 0.6, true, kBrushPresetSuffixSketchbook, presetEraserSketch},
};

// Joins the two texts without a separator, so any space between them has to be part of the second
// text. Text number 0 is a valid suffix; just negative numbers mean none.
QString withSuffix(int text, int suffix)
{
    QString name = brushPresetTexts(text);
    if (suffix >= 0)
        name += brushPresetTexts(suffix);
    return name;
}

} // namespace

QString builtinBrushName(int i)
{
    if (i < 0 || i >= kBuiltinBrushCount)
        return QString();
    // The literal has to be tested before any lookup, because the rows that have one carry -1 as
    // their text number.
    const TBuiltinRow& row = kRows[i];
    if (row.literal)
        return QString::fromUtf8(row.literal);
    QString name = row.editTable ? brushEditTexts(row.text) : withSuffix(row.text, row.suffix);
    if (row.tail)
        name += QString::fromUtf8(row.tail);
    return name;
}

// Also serves as the dialog's make function, which passes the chosen combo index straight in as i.
void makeBuiltinBrush(CBrushInfo* brush, int i)
{
    if (!brush)
        return;
    // The reset comes before the range check, so an index such as -1 or 41 still leaves a plain
    // brush and nothing of what the record held before.
    brush->resetDefaults();
    if (i < 0 || i >= kBuiltinBrushCount)
        return;
    const std::wstring name = builtinBrushName(i).toStdWString();
    // A preset function receives the name as an argument; without one the name is assigned here.
    if (kRows[i].preset)
        kRows[i].preset(*brush, name);
    else
        brush->name = name;
}

void addBuiltinBrushes(CBrushListData& list)
{
    for (int i = 0; i < kBuiltinBrushCount; ++i) {
        CBrushInfo brush;
        makeBuiltinBrush(&brush, i);
        list.insert(brush);
    }
}

// Each row starts from a new record that is switched to the erase kind before anything else is
// applied. Rows with a preset function leave size and edge to it; the others take the radius,
// pressure and minimum from the table. With radius 15 that gives opacity by pressure, a minimum of
// 0.6 and a soft edge on the first tip of the first stroke.
void createDefaultErasers(CBrushListData& list)
{
    for (const TEraserRow& row : kErasers) {
        CBrushInfo brush;
        brush.setEraseKind();
        const std::wstring name = withSuffix(kBrushPresetEraser, row.suffix).toStdWString();
        if (row.preset) {
            row.preset(brush, name);
        } else {
            brush.setSizeDefaults(row.radius, true, row.opacityByPressure, row.minR);
            brush.unified.stroke[0].tips[0].uSoftEdge = row.softEdge ? 1 : 0;
            brush.name = name;
        }
        list.insert(brush);
    }
}

namespace {

// The number at the start of each file name is its place in the table counted from 1, and that
// same number picks the display name. A new file belongs at the end, with the count in the header
// raised along with it.
const char* const kPresetBrushFiles[kPresetBrushFileCount] = {
    "001_4pen.kvb", "002_7pen.kvb", "003_10pen.kvb", "004_15pen.kvb", "005_20pen.kvb", "006_50pen.kvb",
    "007_pen_np.kvb", "008_pen_fade.kvb", "009_eraser.kvb", "010_analog.kvb", "011_let_mag.kvb",
    "012_let_mag2.kvb", "013_drawing.kvb", "014_ballpoint.kvb", "015_marker.kvb", "016_marker_tex.kvb",
    "017_fountain.kvb", "018_ruling.kvb", "019_usuzumi.kvb", "020_neon.kvb", "021_pencil.kvb",
    "022_pencil_canvas.kvb", "023_pencil_sketch.kvb", "024_pencil_keito.kvb", "025_airbrush.kvb",
    "026_airbrush2.kvb", "027_wc.kvb", "028_wc_blur.kvb", "029_wc_flat.kvb", "030_wc_honwari.kvb",
    "031_wc_jinwari.kvb", "032_wc_sketch.kvb", "033_wc_flat.kvb", "034_oil.kvb", "035_crayon.kvb",
    "036_oil.kvb", "037_flame.kvb", "038_flame_mix.kvb", "039_wet_acrylic.kvb", "040_artpen.kvb",
    "041_acrylic_kasure.kvb", "042_acrylic_gata.kvb", "043_smoke.kvb", "044_hake.kvb", "045_jinwari.kvb",
    "046_kasure.kvb", "047_grunge1.kvb", "048_grunge2.kvb", "049_gusha_tex.kvb", "050_moco_spo.kvb",
    "051_sabi_roller.kvb", "052_particle.kvb", "053_splash.kvb", "054_neon_sanpu.kvb", "055_hinoko.kvb",
    "056_prism.kvb", "057_prism_heart.kvb", "058_kirakira.kvb", "059_kirakira_tegaki.kvb", "060_blur.kvb",
    "061_smudge.kvb", "062_mix.kvb", "063_edge.kvb", "064_edge2.kvb", "065_edge_np.kvb", "066_symm_lr.kvb",
    "067_symm_rot.kvb", "068_symm_rot2.kvb", "069_kakeami.kvb", "070_tenbyou.kvb", "071_kusamura.kvb",
    "072_mangafur.kvb", "073_fas.kvb", "074_fas2.kvb", "075_frill.kvb", "076_circle.kvb", "077_moji.kvb",
    "078_brick_line.kvb", "079_lace5.kvb", "080_lace7.kvb", "081_onpu.kvb", "082_bbs.kvb",
    "083_cyber_line.kvb", "084_cyber_stamp.kvb", "085_cat_foot.kvb", "086_dog_foot.kvb",
    "087_goodjob_en.kvb", "088_spark.kvb", "089_flag.kvb", "090_stitch.kvb", "091_dot.kvb", "092_stripe.kvb",
    "093_keepout.kvb", "094_leather.kvb", "095_rose.kvb", "096_sunflower.kvb", "097_ivy.kvb",
    "098_brick_color.kvb", "099_big_katsu.kvb", "100_marrowlark.kvb",
};

// Adds the slash only when it is not there yet, so paths from different sources can be compared as
// text. An empty folder becomes "/".
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QStringList presetBrushFileNames()
{
    QStringList names;
    for (const char* name : kPresetBrushFiles)
        names << QString::fromLatin1(name);
    return names;
}

// The order is the search order: the folder beside the program comes first and wins over installed
// data. That first folder is listed without a test whether it exists; the file lookup simply finds
// nothing in it.
QStringList presetBrushFolders()
{
    QStringList folders{withSlash(QCoreApplication::applicationDirPath() + QStringLiteral("/brush_preset"))};
    // An installed program keeps them among its shared data.
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::AppDataLocation,
                                                           QStringLiteral("brush_preset"),
                                                           QStandardPaths::LocateDirectory)) {
        const QString path = withSlash(folder);
        // The comparison is by exact text, which is why the slash is added first. A folder reached
        // by two different spellings would be listed twice, which costs an extra lookup but loads
        // nothing twice.
        if (!folders.contains(path))
            folders << path;
    }
    return folders;
}

int loadPresetBrushes(CBrushListData& list, const QStringList& folders, const std::wstring& tipFolder,
                      const std::wstring& textureFolder)
{
    debugLog(QStringLiteral("dirPath: ") + QCoreApplication::applicationDirPath());
    for (const QString& folder : folders)
        debugLog(QStringLiteral("presetPath: ") + folder);
    int found = 0;
    // n counts table places, not files found, so a missing file does not shift the names after it:
    // without file 2, file 3 still gets text kBrushPresetFileNames + 3.
    for (int n = 1; n <= kPresetBrushFileCount; ++n) {
        const QString name = QString::fromLatin1(kPresetBrushFiles[n - 1]);
        QString path;
        // Stops at the first folder holding the file; copies in later folders are not looked at,
        // even when this one then fails to read.
        for (const QString& folder : folders) {
            if (QFileInfo(QDir(folder).filePath(name)).isFile()) {
                path = QDir(folder).filePath(name);
                break;
            }
        }
        if (path.isEmpty()) {
            debugLog(QStringLiteral("path not found: ") + name);
            continue;
        }
        debugLog(QStringLiteral("path: ") + path);
        ++found;
        CBrushInfo brush;
        const TCursorHandle cursor = beginWaitCursor();
        // The program's own files: a script they carry is installed.
        const bool loaded = loadBrushFile(path.toStdWString(), brush, tipFolder, textureFolder, true);
        // Restored before the result is examined, so a file that fails to read cannot leave the
        // wait cursor on.
        restoreCursor(cursor);
        if (loaded) {
            brush.name = brushPresetTexts(kBrushPresetFileNames + n).toStdWString();
            debugLog(QStringLiteral("KVB Imported: ") + QString::fromStdWString(brush.name));
        }
        // Outside the test for success on purpose of the count: each file found gives one entry,
        // read or not, and an unread one does not get its preset text as name.
        list.insert(brush);
    }
    return found;
}

void addDefaultBrushes(CBrushListData& list)
{
    // The list may already hold brushes, so growth is measured against this count and not against
    // zero. One preset file that is found but does not read still adds an entry and so keeps the
    // built-in brushes out.
    const int before = list.count();
    (void)loadPresetBrushes(list, presetBrushFolders(), brushBitmapFolder(), brushTextureFolder());
    if (list.count() == before)
        addBuiltinBrushes(list);
}
