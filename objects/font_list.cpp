/*
 * Collects the names of installed fonts with a character-set code for each, and keeps one copy of
 * the result for the whole process. Qt's font database supplies the families per writing system,
 * and a set read from fontconfig filters them. CFontList holds one enumeration; ensureTextFaceList
 * copies it into the shared store that textFaceNames, textFaceCharsets and faceCharset read
 * without building it.
 */
#include "objects/font_list.h"

#include "objects/text_painter.h"

#include <fontconfig/fontconfig.h>

#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

namespace vemo {

namespace {

struct TTextFaceListStore {
    bool pending = true;
    std::vector<std::wstring> names;
    std::vector<int> charsets;
};

TTextFaceListStore& textFaceList()
{
    static TTextFaceListStore list;
    return list;
}

// Every family name fontconfig gives an installed font. Qt's list adds
// fontconfig's generic aliases ("Sans Serif", "Monospace"), which are no
// face of their own.
QSet<QString> installedFamilies()
{
    QSet<QString> names;
    // An empty set here leads to an empty font list, since enumerateFacePass skips each family it
    // does not find in the set.
    if (!FcInit())
        return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        // One font can carry several family names, so n runs until fontconfig reports no further
        // match. The string belongs to the pattern; fromUtf8 copies it before the font set is
        // destroyed.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
             ++n)
            names.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return names;
}

// A family as Qt names it, without the foundry it adds to tell two families
// of one name apart ("Family [Foundry]").
QString familyWithoutFoundry(const QString& family)
{
    const int bracket = family.indexOf(QStringLiteral(" ["));
    // "Name [Maker]" becomes "Name". A bracket at position 0 is not cut, as that would leave an
    // empty name.
    return bracket > 0 ? family.left(bracket) : family;
}

void enumerateFacePass(CFontList& list, QFontDatabase::WritingSystem system, int charset,
                       const QSet<QString>& installed)
{
    const QFontDatabase database;
    for (const QString& family : database.families(system)) {
        // Private faces (the font system's own dot-names) are not for users.
        if (family.isEmpty() || database.isPrivateFamily(family)
            || !installed.contains(familyWithoutFoundry(family)))
            continue;
        TFontFaceRecord record;
        // The foundry suffix stays in the listed name; only the lookup drops it. The "@" entry
        // shares this record, so its family has no "@".
        record.family = family.toStdWString();
        record.charset = charset;
        (void)list.addFace(record.family, record);
        // Vertical writing takes the "@" form of a Japanese face; the text
        // painter turns its upright characters in their cells.
        if (charset == kShiftJisCharset)
            (void)list.addFace(L"@" + record.family, record);
    }
}

} // namespace

void CFontList::enumerate(bool withShiftJis)
{
    m_names.clear();
    m_records.clear();
    if (!textFontsAvailable())
        return;
    const QSet<QString> installed = installedFamilies();
    // A face that writes both scripts keeps the Japanese code, since addFace refuses its name in
    // the Latin pass. Swapping the passes would give it code 0.
    if (withShiftJis)
        enumerateFacePass(*this, QFontDatabase::Japanese, kShiftJisCharset, installed);
    enumerateFacePass(*this, QFontDatabase::Latin, 0, installed);
}

std::wstring CFontList::face(int i) const
{
    return i >= 0 && i < count() ? m_names[size_t(i)] : std::wstring();
}

const TFontFaceRecord* CFontList::record(int i) const
{
    // The pointer goes into m_records, so a later addFace or enumerate can leave it dangling.
    return i >= 0 && i < count() ? &m_records[size_t(i)] : nullptr;
}

bool CFontList::find(const std::wstring& name, int& index) const
{
    for (int i = 0; i < count(); ++i)
        if (m_names[size_t(i)] == name) {
            index = i;
            return true;
        }
    index = -1;
    return false;
}

int CFontList::charsetOf(const std::wstring& name) const
{
    int i = -1;
    // Latin faces have code 0 too; only find tells them from a missing name.
    return find(name, i) ? m_records[size_t(i)].charset : 0;
}

bool CFontList::addFace(const std::wstring& name, const TFontFaceRecord& record)
{
    int i = -1;
    if (find(name, i))
        return false;
    m_names.push_back(name);
    m_records.push_back(record);
    return true;
}

bool ensureTextFaceList()
{
    TTextFaceListStore& list = textFaceList();
    if (!list.pending)
        return false;
    // Cleared before the enumeration, so an empty result is not retried: a first call made while
    // textFontsAvailable is false leaves the list empty for the rest of the process.
    list.pending = false;
    CFontList fonts;
    fonts.enumerate(true);
    for (int i = 0; i < fonts.count(); ++i) {
        list.names.push_back(fonts.face(i));
        list.charsets.push_back(fonts.charsetOf(fonts.face(i)));
    }
    return true;
}

const std::vector<std::wstring>& textFaceNames() { return textFaceList().names; }

const std::vector<int>& textFaceCharsets() { return textFaceList().charsets; }

int faceCharset(const std::wstring& name)
{
    const TTextFaceListStore& list = textFaceList();
    for (size_t i = 0; i < list.names.size(); ++i)
        if (list.names[i] == name)
            return list.charsets[i];
    return 0;
}

} // namespace vemo
