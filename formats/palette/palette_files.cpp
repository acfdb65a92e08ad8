/*
 * Reads and writes swatch lists as XML and as numbered INI groups. The palette and the colour
 * history share one INI reader and one writer, told apart by the named flag. Each reader collects
 * entries in a local list and swaps it in at the end, so an early failure leaves the caller's list
 * untouched. Each writer builds the full text first and passes it to replaceFileWith.
 */
#include "formats/palette/palette_files.h"

#include "core/ini_text.h"
#include "core/replacing_file.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/vector_records.h"
#include "formats/palette/palette_file_bytes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <tinyxml.h>

#include <cstdio>

namespace vemo {

namespace {

// defaultPalette copies these in order, and repeated values stay as separate entries.
const uint32_t kDefaultColors[] = {
    0xFF000000, 0xFF1A1A1A, 0xFF343434, 0xFF4C4C4C, 0xFF656565, 0xFF7F7F7F, 0xFF9A9A9A, 0xFFB3B3B3,
    0xFFCCCCCC, 0xFFE5E5E5, 0xFFFFF6DF, 0xFFFFD79B, 0xFFFFBB7E, 0xFFF1A570, 0xFFDF7D4E, 0xFFD75C36,
    0xFFB72129, 0xFFB7215A, 0xFFB7215A, 0xFF7C156D, 0xFFFFF1DF, 0xFFFFF1DF, 0xFFFCA68E, 0xFFFF867E,
    0xFFFC676B, 0xFFD0907E, 0xFFC27662, 0xFFC56764, 0xFFBE5068, 0xFFB33F89, 0xFFFFE4D4, 0xFFF1B8A3,
    0xFFEDAC93, 0xFFED9C7F, 0xFFEA8A6D, 0xFFDB5E4D, 0xFFCC5448, 0xFFBA4032, 0xFF962229, 0xFF6A2528,
    0xFFFFDCE1, 0xFFFFC6CD, 0xFFFFA6AF, 0xFFFF8994, 0xFFFF737E, 0xFFFF505B, 0xFFF53E5D, 0xFFF5225A,
    0xFFFC1C67, 0xFFDB0986, 0xFFFFFCD9, 0xFFFFF144, 0xFFFFC400, 0xFFFFAB36, 0xFFFF8325, 0xFFFD510A,
    0xFFFF1408, 0xFFFF3671, 0xFFFF0DA1, 0xFFFF37CB, 0xFFF8FF24, 0xFFDEFF25, 0xFFC8F150, 0xFFB1E91D,
    0xFFACD833, 0xFF49D11D, 0xFF21B84F, 0xFF259B71, 0xFF007B79, 0xFF00A9A6, 0xFF3DD1C3, 0xFF74F5E9,
    0xFF72F8FF, 0xFFB9FFF8, 0xFFE3FFFF, 0xFFCAF3FF, 0xFF8EE5FF, 0xFF47D5FF, 0xFF00A8FF, 0xFF0068C6,
    0xFF0068C6, 0xFF08367E, 0xFFDCE7FF, 0xFFA7C4FF, 0xFF64A1FF, 0xFF0065FF, 0xFF595EFF, 0xFF9595FF,
    0xFFC3CAFF, 0xFFD9C3FF, 0xFFC892FF, 0xFFAB64DC, 0xFF7C18C3, 0xFFE626C8, 0xFFDCDBCF, 0xFFE3D4CF,
    0xFFF0D8DC, 0xFFE9CFDD, 0xFFDFD5E6, 0xFFCAD9E6, 0xFFCAE2E6, 0xFFD8E9E0, 0xFFE2E9D8, 0xFFFF0000,
    0xFF00FF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00, 0xFFFFFFFF,
};

// Keeps the low byte only, so a value outside 0..255 wraps and cannot reach a neighbouring
// channel: 300 at shift 8 gives 0x2C00.
uint32_t channel(int v, int shift) { return uint32_t(v & 0xFF) << shift; }

} // namespace

bool parsePaletteXml(const char* data, size_t n, TSwatchList& palette)
{
    TiXmlDocument doc;
    if (n == 0 || !parseUntrustedXml(doc, data, n))
        return false;
    if (!doc.RootElement())
        return false; // no element at all: no XML document
    const TiXmlElement* root = doc.FirstChildElement("Palette");
    if (!root)
        return true;
    // TinyXML accepts a document cut short, so without this check half a palette would replace the
    // whole one.
    if (!endsByClosingRoot(data, n, "Palette", root->NoChildren()))
        return false;
    TSwatchList read;
    for (const TiXmlElement* c = root->FirstChildElement("Color"); c;
         c = c->NextSiblingElement("Color")) {
        int r = 0, g = 0, b = 0;
        // A bad number drops this colour only and the loop goes on. A missing channel counts as 0,
        // so a colour with just g="255" becomes 0xFF00FF00.
        if (!readKvpInt(c, "r", 0, r) || !readKvpInt(c, "g", 0, g) || !readKvpInt(c, "b", 0, b))
            continue;
        read.push_back(TSwatchEntry{0xFF000000u | channel(r, 16) | channel(g, 8) | channel(b, 0),
                                    xmlAttrW(c, "name")});
    }
    // An empty "Palette" element gets here too and leaves the palette empty, with true returned.
    palette.swap(read);
    return true;
}

bool readPaletteXml(const std::wstring& path, TSwatchList& palette)
{
    std::string bytes;
    if (readResourceFile(path, kMaxPaletteFileBytes, bytes) != kResourceReadOk)
        return false;
    return parsePaletteXml(bytes.data(), bytes.size(), palette);
}

std::string paletteXml(const TSwatchList& palette)
{
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("Palette");
    for (const TSwatchEntry& e : palette) {
        TiXmlElement c("Color");
        c.SetAttribute("r", intToString(int((e.color >> 16) & 0xFF)));
        c.SetAttribute("g", intToString(int((e.color >> 8) & 0xFF)));
        c.SetAttribute("b", intToString(int(e.color & 0xFF)));
        xmlSetAttrW(&c, "name", e.name);
        // TinyXML inserts a copy, so the attributes must be set before this call. For the same
        // reason the root joins the document only after the loop.
        root.InsertEndChild(c);
    }
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
}

bool writePaletteXml(const std::wstring& path, const TSwatchList& palette)
{
    const std::string text = paletteXml(palette);
    return replaceFileWith(path, text.data(), text.size());
}

namespace {

// The entries of a swatch INI file up to the first group without the key
// that marks an entry (the name for palettes, red for the history).
TPaletteIniResult readSwatchIni(const QString& path, TSwatchList& list, bool named)
{
    QFileInfo info(path);
    if (!info.exists())
        return kPaletteIniMissing;
    // Read as plain text: a settings reader would take a name such as
    // "@Invalid()" for a missing value and "@Variant(...)" for an object.
    CIniText ini;
    if (!ini.readFile(path, kMaxPaletteFileBytes) || ini.damaged())
        return kPaletteIniDamaged;
    TSwatchList read;
    const char* words[] = {"r", "g", "b"};
    // The numbers must run from 0 without a gap: with groups 0, 1 and 3 in the file, two entries
    // are read and group 3 is never looked at.
    for (int n = 0;; ++n) {
        const QString key = QString::number(n) + QLatin1Char('/');
        const QString markerKey = key + QLatin1String(named ? "name" : "r");
        // The presence of the key decides, not its value, so an entry with an empty name does not
        // end the list.
        if (!ini.contains(markerKey))
            break;
        const QVariant marker = ini.value(markerKey);
        TSwatchEntry e{0xFF000000u, named ? marker.toString().toStdWString() : std::wstring(L"NONAME")};
        for (int c = 0; c < 3; ++c) {
            const QVariant v = ini.value(key + QLatin1String(words[c]));
            // The shift runs 16, 8, 0 for r, g, b. A missing channel leaves its byte at 0, and the
            // entry is still kept.
            if (!v.isNull())
                e.color |= channel(v.toInt(), 16 - 8 * c);
        }
        read.push_back(std::move(e));
    }
    // A readable file without a group 0 gives an empty list and kPaletteIniOk, so the caller's
    // entries are replaced by none.
    list.swap(read);
    return kPaletteIniOk;
}

bool writeSwatchIni(const QString& path, const TSwatchList& list, bool named)
{
    std::string text;
    for (size_t n = 0; n < list.size(); ++n) {
        const TSwatchEntry& e = list[n];
        // Numbering by position keeps the groups free of gaps, which the reader relies on to reach
        // the last entry.
        text += "[" + std::to_string(n) + "]\n";
        text += "b=" + std::to_string(e.color & 0xFF) + "\n";
        text += "g=" + std::to_string((e.color >> 8) & 0xFF) + "\n";
        // The name is free text, so it goes through iniQuotedText. toStdString then gives UTF-8,
        // like the rest of the text.
        if (named)
            text += "name=" + iniQuotedText(QString::fromStdWString(e.name)).toStdString() + "\n";
        text += "r=" + std::to_string((e.color >> 16) & 0xFF) + "\n\n";
    }
    return replaceFileWith(path.toStdWString(), text.data(), text.size());
}

} // namespace

TPaletteIniResult readPaletteIni(const QString& path, TSwatchList& palette)
{
    return readSwatchIni(path, palette, true);
}

bool writePaletteIni(const QString& path, const TSwatchList& palette)
{
    return writeSwatchIni(path, palette, true);
}

TPaletteIniResult readColorHistoryIni(const QString& path, TSwatchList& history)
{
    // The flag must match the one used for writing. Read as a palette, a history file has no name
    // in group 0 and would give an empty list.
    return readSwatchIni(path, history, false);
}

bool writeColorHistoryIni(const QString& path, const TSwatchList& history)
{
    return writeSwatchIni(path, history, false);
}

TSwatchList defaultPalette()
{
    TSwatchList list;
    // The values already carry the opaque top byte 0xFF, so they are used as they are.
    for (uint32_t c : kDefaultColors)
        list.push_back(TSwatchEntry{c, L"NONAME"});
    return list;
}

} // namespace vemo
