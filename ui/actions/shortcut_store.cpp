#include "ui/actions/shortcut_store.h"

#include "core/ini_text.h"
#include "ui/actions/action_table.h"

#include <QtCore/QFile>

#include <iterator>
#include <vector>

namespace vemo {

namespace {

// Command order is the order of the shortcut dialog and of the file's
// records: these, then the Filter rows' commands in menu order (the colour
// balance filter has one of its own, so its row can take a key like its
// neighbours), then the rest.
const char* const kCommandIdsBeforeFilters[] = {
    "FileNew", "FileNewClip", "FileOpen", "FileOpenAsLayer", "FileSave", "FileSaveAs",
    "FileSaveAsDate", "FileLapseBegin", "FileLapseEnd", "FileExport", "FileExportCMYK",
    "FileExportICO", "FilePrint", "FileEnv", "FileShortcut",
    "EditUndo", "EditRedo", "EditCut", "EditCopy", "EditCopyMerged", "EditPaste", "EditTrim",
    "EditRotLeft", "EditRotRight", "EditRotMirror", "EditResolution", "EditResize",
    "LayerAdd32", "LayerAdd8", "LayerAdd1", "LayerAddMask", "LayerAddStencil", "LayerAddFolder",
    "LayerDuplicate", "LayerMerge", "LayerMergeFolder", "LayerCombineInFolder", "LayerMergeAll",
    "LayerAddKoma", "LayerRasterMaterial", "LayerRemove", "LayerHorizontally", "LayerVertically",
    "LayerVisible", "LayerPropProtect", "LayerPropClipping", "LayerPropLock", "LayerPropDraft",
    "LayerFill", "LayerClear", "LayerClearThrough",
};

const char* const kCommandIdsAfterFilters[] = {
    "SelectAll", "SelectDeselect", "SelectInverse", "SelectExpand", "SelectContract",
    "SelectTransform", "SelectMesh", "SelectBorder", "SelectHighlight", "SelectFromOpacity",
    "SelectFromBrightness",
    "SnapOff", "SnapParallel", "SnapCrisscross", "SnapFour", "SnapRadial", "SnapCircle",
    "SnapCurve", "Snap3D", "SnapGrid", "SnapSettings", "SnapDrawCurve", "SnapDrawCurveFade",
    "ColorTransparent", "ColorSwap", "ColorInit", "ColorGradEdit",
    "BrushPrev", "BrushNext", "BrushPrevSize", "BrushNextSize", "BrushBS", "BrushEdit",
    "ViewZoomIn", "ViewZoomOut", "ViewZoomAdjust", "ViewZoom100", "ViewZoom200", "ViewRight",
    "ViewLeft", "ViewFlipInit", "ViewFlip", "ViewActiveLayer", "ViewGrid", "ViewGridSettings",
    "ViewTrans", "ViewCheckerDark",
    "AnimeOnion", "AnimeOnionNextPrev", "AnimeOnionBase", "AnimeOnionBright",
    "AnimeOnionOpacity", "AnimeOnionPlay", "AnimeOnionUpper", "AnimeOnionLower",
    "ToolBrush", "ToolEraser", "ToolDotBrush", "ToolMove", "ToolFill", "ToolFillLasso",
    "ToolBucket", "ToolGradient", "ToolSelect", "ToolLasso", "ToolWand", "ToolSelectPen",
    "ToolSelectErase", "ToolText", "ToolObject", "ToolDivide", "ToolSpoit", "ToolHand",
};


const std::vector<const char*>& commandIdList()
{
    static const std::vector<const char*> ids = [] {
        std::vector<const char*> list(std::begin(kCommandIdsBeforeFilters), std::end(kCommandIdsBeforeFilters));
        const TActionRow* rows = actionRows();
        for (std::size_t i = 0; i < actionRowCount(); ++i)
            if (rows[i].group == kGroupFilter && rows[i].command)
                list.push_back(rows[i].command);
        list.insert(list.end(), std::begin(kCommandIdsAfterFilters), std::end(kCommandIdsAfterFilters));
        return list;
    }();
    return ids;
}

enum : unsigned { C = 1, S = 2, A = 4 };

struct TDefault {
    const char* id;
    const char* key;
    unsigned mods;
};

const TDefault kDefaults[] = {
    {"FileNew", "N", C}, {"FileNewClip", "N", C | S}, {"FileOpen", "O", C}, {"FileSave", "S", C},
    {"FileSaveAs", "S", C | S}, {"FilePrint", "P", C}, {"FileEnv", "K", C},
    {"EditUndo", "Z", C}, {"EditRedo", "Y", C}, {"EditCut", "X", C}, {"EditCopy", "C", C},
    {"EditCopyMerged", "C", C | S}, {"EditPaste", "V", C}, {"EditResolution", "I", C | A},
    {"EditResize", "C", C | A},
    {"LayerFill", "Insert", 0}, {"LayerClear", "Delete", 0}, {"LayerClearThrough", "Delete", S},
    {"LayerDuplicate", "J", C}, {"LayerMerge", "E", C},
    {"FilterLevel", "L", C}, {"FilterHue", "U", C},
    {"SelectAll", "A", C}, {"SelectDeselect", "D", C}, {"SelectInverse", "I", C | S},
    {"SelectTransform", "T", C}, {"SelectBorder", "B", C},
    {"SnapOff", "1", 0}, {"SnapParallel", "2", 0}, {"SnapCrisscross", "3", 0},
    {"SnapFour", "4", 0}, {"SnapRadial", "5", 0}, {"SnapCircle", "6", 0}, {"SnapCurve", "7", 0},
    {"Snap3D", "8", 0}, {"SnapGrid", "9", 0}, {"SnapSettings", "0", 0},
    {"ColorTransparent", "Z", S}, {"ColorSwap", "X", 0}, {"ColorInit", "D", 0},
    {"BrushPrevSize", "[", 0}, {"BrushNextSize", "]", 0},
    {"ViewZoomIn", "+", C}, {"ViewZoomOut", "-", C}, {"ViewZoomAdjust", "0", C},
    {"ViewRight", "Right", 0}, {"ViewLeft", "Left", 0}, {"ViewFlipInit", "Up", 0},
    {"ViewFlip", "Down", 0}, {"ViewGrid", "G", C}, {"ViewGridSettings", "G", C | S},
    {"AnimeOnionUpper", "Up", C}, {"AnimeOnionLower", "Down", C},
    {"ToolBrush", "B", 0}, {"ToolDotBrush", "B", S}, {"ToolEraser", "E", 0}, {"ToolMove", "V", 0},
    {"ToolBucket", "G", 0}, {"ToolGradient", "G", S}, {"ToolFill", "N", 0},
    {"ToolFillLasso", "L", S}, {"ToolSelect", "M", 0}, {"ToolLasso", "L", 0},
    {"ToolWand", "W", 0}, {"ToolSelectPen", "S", 0}, {"ToolSelectErase", "S", S},
    {"ToolObject", "O", 0}, {"ToolDivide", "O", S}, {"ToolText", "T", 0}, {"ToolSpoit", "I", 0},
    {"ToolHand", "H", 0},
};

// A file holds one record per command; more than a few times that is not a
// file this program wrote, and reading stops there.
constexpr int kMaxRecords = 4096;
// Key names are short ("Delete", "F12"); a longer text is no key.
constexpr int kMaxKeyLength = 32;
constexpr qint64 kMaxShortcutFileBytes = 4 << 20;

ShortcutEntry entryOf(const QString& id)
{
    ShortcutEntry e;
    e.name = id;
    e.title = id;
    return e;
}

void appendPart(QString& text, const QString& part)
{
    text = text.isEmpty() ? part : text + QLatin1Char('+') + part;
}

void unbind(ShortcutEntry& e)
{
    e.key.clear();
    e.ctrl = e.shift = e.alt = false;
}

} // namespace

ShortcutManager::ShortcutManager() { init(); }

QStringList ShortcutManager::commandIds()
{
    QStringList ids;
    for (const char* id : commandIdList())
        ids << QString::fromLatin1(id);
    return ids;
}

void ShortcutManager::init()
{
    m_entries.clear();
    for (const char* id : commandIdList())
        m_entries.push_back(entryOf(QString::fromLatin1(id)));
    m_reserved.clear();
    ShortcutEntry close = entryOf(QStringLiteral("Researved::FileClose"));
    close.key = QStringLiteral("W");
    close.ctrl = true;
    m_reserved.push_back(close);
    loadDefaults();
}

void ShortcutManager::loadDefaults()
{
    clearAll();
    for (const TDefault& d : kDefaults) {
        ShortcutEntry e = entryOf(QString::fromLatin1(d.id));
        e.key = QString::fromLatin1(d.key);
        e.ctrl = d.mods & C;
        e.shift = d.mods & S;
        e.alt = d.mods & A;
        setBinding(e);
    }
}

void ShortcutManager::clearAll()
{
    for (ShortcutEntry& e : m_entries)
        unbind(e);
}

ShortcutEntry* ShortcutManager::find(const QString& id)
{
    for (ShortcutEntry& e : m_entries)
        if (e.name == id)
            return &e;
    return nullptr;
}

const ShortcutEntry* ShortcutManager::entry(const QString& id) const
{
    for (const ShortcutEntry& e : m_entries)
        if (e.name == id)
            return &e;
    return nullptr;
}

void ShortcutManager::setTitles(const QString& id, const QString& title, const QString& category)
{
    if (ShortcutEntry* e = find(id)) {
        e->title = title;
        e->category = category;
    }
}

void ShortcutManager::setBinding(const ShortcutEntry& record)
{
    if (ShortcutEntry* e = find(record.name)) {
        e->key = record.key;
        e->ctrl = record.ctrl;
        e->shift = record.shift;
        e->alt = record.alt;
    }
}

void ShortcutManager::clearBinding(const QString& id)
{
    for (ShortcutEntry& e : m_entries)
        if (e.name == id)
            unbind(e);
}

namespace {

bool firstWithBinding(const std::vector<ShortcutEntry>& list, const ShortcutEntry& record,
                      ShortcutEntry& found)
{
    for (const ShortcutEntry& e : list) {
        if (e.sameBinding(record)) {
            found = e;
            return true;
        }
    }
    return false;
}

} // namespace

bool ShortcutManager::findConflict(const ShortcutEntry& record, ShortcutEntry& found) const
{
    return firstWithBinding(m_entries, record, found);
}

bool ShortcutManager::findReserved(const ShortcutEntry& record, ShortcutEntry& found) const
{
    return firstWithBinding(m_reserved, record, found);
}

void ShortcutManager::entriesWithPrefix(const QString& prefix,
                                        std::vector<ShortcutEntry>& out) const
{
    for (const ShortcutEntry& e : m_entries)
        if (e.name.startsWith(prefix))
            out.push_back(e);
}

QString ShortcutManager::shortcutText(const QString& id) const
{
    const ShortcutEntry* e = entry(id);
    ShortcutEntry reserved;
    if (!e || findReserved(*e, reserved))
        return QString();
    QString text;
    if (e->ctrl)
        appendPart(text, QStringLiteral("Ctrl"));
    if (e->shift)
        appendPart(text, QStringLiteral("Shift"));
    if (e->alt)
        appendPart(text, QStringLiteral("Alt"));
    // A modifier without a key still shows its "+" ("Ctrl+").
    if (!text.isEmpty() || !e->key.isEmpty())
        text = text.isEmpty() ? e->key : text + QLatin1Char('+') + e->key;
    return text;
}

QStringList ShortcutManager::reservedCollisions() const
{
    QStringList names;
    ShortcutEntry reserved;
    for (const ShortcutEntry& e : m_entries)
        if (e.isBound() && findReserved(e, reserved))
            names << e.name;
    return names;
}

QStringList ShortcutManager::dropReservedBindings()
{
    const QStringList names = reservedCollisions();
    for (const QString& name : names)
        clearBinding(name);
    return names;
}

bool ShortcutManager::save(const QString& path) const
{
    // The whole file is ours: nothing of the old one is read or kept.
    QMap<QString, QVariant> values;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ShortcutEntry& e = m_entries[i];
        const QString prefix = QString::number(i) + QLatin1Char('/');
        values.insert(prefix + QStringLiteral("id"), e.name);
        values.insert(prefix + QStringLiteral("key"), e.key);
        values.insert(prefix + QStringLiteral("ctrl"), e.ctrl);
        values.insert(prefix + QStringLiteral("shift"), e.shift);
        values.insert(prefix + QStringLiteral("alt"), e.alt);
    }
    return writeIniSettingsFile(path, values, kIniUtf8);
}

void ShortcutManager::load(const QString& path)
{
    if (!QFile::exists(path))
        return;
    // Read as plain text: a settings reader would take a key such as
    // "@Invalid()" for none and build whatever "@Variant(...)" describes.
    vemo::CIniText ini;
    if (!ini.readFile(path, kMaxShortcutFileBytes))
        return;
    clearAll();
    for (int i = 0; i < kMaxRecords; ++i) {
        const QString prefix = QString::number(i) + QLatin1Char('/');
        const QVariant id = ini.value(prefix + QStringLiteral("id"));
        if (!ini.contains(prefix + QStringLiteral("id")))
            break;
        ShortcutEntry record = entryOf(id.toString());
        record.key = ini.value(prefix + QStringLiteral("key")).toString();
        if (record.key.size() > kMaxKeyLength)
            continue; // no key of ours: the command stays unbound
        record.ctrl = ini.value(prefix + QStringLiteral("ctrl"), false).toBool();
        record.shift = ini.value(prefix + QStringLiteral("shift"), false).toBool();
        record.alt = ini.value(prefix + QStringLiteral("alt"), false).toBool();
        setBinding(record);
    }
}

} // namespace vemo
