/*
 * Turns gradients into XML text and back. Bytes pass through parseDocument, which refuses text cut
 * short, then readGradientElement, which fills the current and source fields of a gradient and
 * leaves the verdict to normalizeGradient. In the other direction storedForm settles the source
 * copy, writeGradientElement builds the element and printed makes the text. The list and
 * single-file readers fill a local object and hand it over only at the end, so a failure leaves
 * the caller's gradients alone.
 */
#include "formats/palette/gradient_files.h"

#include "core/path_helpers.h"
#include "core/replacing_file.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/vector_records.h"
#include "formats/palette/palette_file_bytes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

// In these four tables the position of a word is the number kept in memory: type 2 is written as
// "conic", and "conic" reads back as 2. Reordering a table changes what the words in existing
// files mean.
const char* const kTypeWords[] = {"linear", "radial", "conic"};
const char* const kSpreadWords[] = {"pad", "repeat", "reflect"};
const char* const kInterpWords[] = {"flat", "linear", "smooth50", "smooth", "cubic", "quint"};
const char* const kKindWords[] = {"fore", "bg", "spec"};

template <size_t N>
const char* wordFor(const char* const (&words)[N], int v)
{
    // A number outside the table gives null, and the callers then leave the attribute out instead
    // of writing a word that cannot be read back.
    return v >= 0 && v < int(N) ? words[v] : nullptr;
}

// The index of the word, else fallback.
template <size_t N>
int indexOf(const char* const (&words)[N], const std::string& word, int fallback)
{
    // The comparison is exact, so "Linear" with a capital does not match "linear" and gives the
    // fallback.
    for (size_t i = 0; i < N; ++i)
        if (word == words[i])
            return int(i);
    return fallback;
}

} // namespace

void writeGradientProps(const TGradientProps& p, TiXmlElement* e)
{
    xmlSetAttrW(e, "name", p.name);
    if (const char* w = wordFor(kTypeWords, p.type))
        e->SetAttribute("type", w);
    if (const char* w = wordFor(kSpreadWords, p.spread))
        e->SetAttribute("spread", w);
    e->SetAttribute("hue", intToString(p.hue));
    e->SetAttribute("aa", boolToString(p.antialias));
    e->SetAttribute("repeat", intToString(p.repeat));
}

bool readGradientProps(const TiXmlElement* e, TGradientProps& p)
{
    p.name = xmlAttrW(e, "name");
    p.type = indexOf(kTypeWords, xmlAttr(e, "type"), 0);
    p.spread = indexOf(kSpreadWords, xmlAttr(e, "spread"), 0);
    p.antialias = readKvpBool(e, "aa", true);
    // When a number is bad, the name, type, spread and aa are already in p, so a caller must drop
    // p on false.
    return readKvpInt(e, "hue", 0, p.hue) && readKvpInt(e, "repeat", 1, p.repeat);
}

void writeGradientStops(const std::vector<TGradientStop>& stops, TiXmlElement* parent)
{
    for (const TGradientStop& s : stops) {
        TiXmlElement c("Control");
        c.SetAttribute("pos", doubleToExactString(s.position));
        c.SetAttribute("alpha", doubleToExactString(s.alpha));
        if (const char* w = wordFor(kInterpWords, s.interp))
            c.SetAttribute("interp", w);
        if (const char* w = wordFor(kKindWords, s.colorKind))
            c.SetAttribute("colorType", w);
        // Other kinds store no channels, so their colour value is not kept by a save: on reading,
        // the three missing numbers default to 0 and the colour becomes 0xFF000000.
        if (s.colorKind == kGradientSpecified) {
            // The channels come out of 0xAARRGGBB by shifting: 0xFF336699 gives 51, 102 and 153.
            // The top byte is not written, since the reader sets it to 0xFF.
            c.SetAttribute("colorR", intToString(int((s.color >> 16) & 0xFF)));
            c.SetAttribute("colorG", intToString(int((s.color >> 8) & 0xFF)));
            c.SetAttribute("colorB", intToString(int(s.color & 0xFF)));
        }
        // TinyXML inserts a copy of the node, so the stop's attributes have to be set before this
        // call.
        parent->InsertEndChild(c);
    }
}

namespace {

int readInterp(const std::string& word)
{
    // "cosine" and "power" are accepted on reading only. They are not in kInterpWords, so a stop
    // read from either is never written back with that word.
    if (word == "cosine")
        return kGradientSmooth;
    if (word == "power")
        return kGradientCubic;
    // The fallback is named because index 0 of this table is "flat", not "linear".
    return indexOf(kInterpWords, word, kGradientLinear);
}

} // namespace

bool readGradientStops(const TiXmlElement* parent, std::vector<TGradientStop>& stops)
{
    stops.clear();
    for (const TiXmlElement* c = parent->FirstChildElement("Control"); c;
         c = c->NextSiblingElement("Control")) {
        TGradientStop s;
        int r = 0, g = 0, b = 0;
        // One bad number fails the whole gradient, not just this stop. The stops read before it
        // stay in the vector, so the caller must discard them.
        if (!readKvpDouble(c, "pos", 0.0, s.position) || !readKvpDouble(c, "alpha", 0.0, s.alpha) ||
            !readKvpInt(c, "colorR", 0, r) || !readKvpInt(c, "colorG", 0, g) ||
            !readKvpInt(c, "colorB", 0, b))
            return false;
        s.interp = readInterp(xmlAttr(c, "interp"));
        s.colorKind = indexOf(kKindWords, xmlAttr(c, "colorType"), kGradientFore);
        // The masks wrap instead of clamping, so 300 becomes 44 and -1 becomes 255. Without them,
        // a large green would spill into red, and a large red into the opaque top byte.
        s.color = 0xFF000000u | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
        stops.push_back(s);
    }
    return true;
}

namespace {

// The copy a file stores: a gradient never saved takes its state as source.
CGradient storedForm(const CGradient& g)
{
    CGradient copy = g;
    // A gradient already marked keeps its source as it is, so saving it again after an edit stores
    // the new state beside the older source.
    if (!copy.modifiedMark()) {
        copy.commitSource();
        copy.setModifiedMark(true);
    }
    return copy;
}

std::string printed(const TiXmlElement& root)
{
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
}

bool parseDocument(TiXmlDocument& doc, const char* data, size_t n)
{
    if (n == 0 || !parseUntrustedXml(doc, data, n))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("Root");
    // Text without a Root element passes here, so callers must check for Root themselves. An empty
    // root may also end in "/>", which is why NoChildren is passed on.
    return !root || endsByClosingRoot(data, n, "Root", root->NoChildren());
}

} // namespace

void writeGradientElement(const CGradient& g, TiXmlElement* element)
{
    if (!g.importFileName().empty())
        xmlSetAttrW(element, "importFileName", g.importFileName());
    TiXmlElement prop("Prop");
    writeGradientProps(TGradientProps{g.name(), g.type(), g.spread(), g.antialias(), g.hue(), g.repeat()}, &prop);
    // As with the stops, a copy is inserted, so each of the four children is filled first and
    // appended afterwards.
    element->InsertEndChild(prop);
    TiXmlElement propSrc("PropSrc");
    writeGradientProps(TGradientProps{g.sourceName(), g.sourceType(), g.sourceSpread(), g.sourceAntialias(),
                      g.sourceHue(), g.sourceRepeat()},
               &propSrc);
    element->InsertEndChild(propSrc);
    TiXmlElement controls("Controls");
    writeGradientStops(g.stops(), &controls);
    element->InsertEndChild(controls);
    TiXmlElement controlsSrc("ControlsSrc");
    writeGradientStops(g.sourceStops(), &controlsSrc);
    element->InsertEndChild(controlsSrc);
}

bool readGradientElement(const TiXmlElement* element, CGradient& g)
{
    // Starting afresh means that a child element missing from the file leaves the defaults, not
    // values from whatever g held before. All four children are optional at this point.
    g = CGradient();
    TGradientProps p;
    if (const TiXmlElement* e = element->FirstChildElement("Prop")) {
        if (!readGradientProps(e, p))
            return false;
        g.setName(p.name);
        g.setType(p.type);
        g.setSpread(p.spread);
        g.setAntialias(p.antialias);
        g.setHue(p.hue);
        g.setRepeat(p.repeat);
    }
    if (const TiXmlElement* e = element->FirstChildElement("PropSrc")) {
        // A separate object keeps the current properties out of the source: an attribute missing
        // from "PropSrc" takes its own default, not the value from "Prop".
        TGradientProps s;
        if (!readGradientProps(e, s))
            return false;
        g.setSource(s.name, s.type, s.spread, s.antialias, s.hue, s.repeat);
    }
    if (const TiXmlElement* e = element->FirstChildElement("Controls")) {
        // The stops go straight into g's own vector, so a failure leaves g half filled. The
        // callers here pass a temporary and drop it on false.
        if (!readGradientStops(e, g.stops()))
            return false;
        g.finishStops(g.stops(), false);
    }
    if (const TiXmlElement* e = element->FirstChildElement("ControlsSrc")) {
        if (!readGradientStops(e, g.sourceStops()))
            return false;
        g.finishStops(g.sourceStops(), false);
    }
    g.setImportFileName(xmlAttrW(element, "importFileName"));
    // This comes last because it judges the gradient as a whole, with the properties and both stop
    // lists in place.
    return normalizeGradient(g);
}

TGradientFileResult parseGradientList(const char* data, size_t n, std::vector<CGradient>& list,
                                      int* skipped)
{
    // Set before parsing, so a damaged file reports 0 and not a count left from an earlier call.
    if (skipped)
        *skipped = 0;
    TiXmlDocument doc;
    if (!parseDocument(doc, data, n))
        return kGradientFileDamaged;
    const TiXmlElement* root = doc.FirstChildElement("Root");
    const TiXmlElement* gradients = root ? root->FirstChildElement("Gradients") : nullptr;
    if (!gradients)
        return kGradientFileDamaged;
    std::vector<CGradient> read;
    for (const TiXmlElement* e = gradients->FirstChildElement("Gradient"); e;
         e = e->NextSiblingElement("Gradient")) {
        CGradient g;
        // An unusable gradient costs only itself: of three with the second bad, the first and
        // third are kept in order and skipped becomes 1.
        if (readGradientElement(e, g))
            read.push_back(std::move(g));
        else if (skipped)
            ++*skipped;
    }
    // A "Gradients" element with nothing in it is also a success, and it empties the list.
    list.swap(read);
    return kGradientFileOk;
}

TGradientFileResult loadGradientList(const std::wstring& path, std::vector<CGradient>& list,
                                     int* skipped)
{
    std::string bytes;
    // On the two early returns parseGradientList does not run, so skipped keeps the value the
    // caller gave it.
    switch (readResourceFile(path, kMaxGradientFileBytes, bytes)) {
    case kResourceMissing: return kGradientFileMissing;
    case kResourceUnreadable: return kGradientFileDamaged;
    default: break;
    }
    return parseGradientList(bytes.data(), bytes.size(), list, skipped);
}

std::string gradientListXml(std::vector<CGradient>& list)
{
    TiXmlElement root("Root");
    TiXmlElement gradients("Gradients");
    for (CGradient& g : list) {
        // Storing the result back into the list is what makes the mark last: the next save finds
        // it set and does not commit the source again.
        g = storedForm(g);
        TiXmlElement e("Gradient");
        writeGradientElement(g, &e);
        gradients.InsertEndChild(e);
    }
    root.InsertEndChild(gradients);
    return printed(root);
}

bool saveGradientList(const std::wstring& path, std::vector<CGradient>& list)
{
    // Building the text also updates the list, so new gradients are marked before the file is
    // written, whatever the write returns.
    const std::string text = gradientListXml(list);
    return replaceFileWith(path, text.data(), text.size());
}

bool parseGradientFile(const char* data, size_t n, CGradient& g)
{
    TiXmlDocument doc;
    if (!parseDocument(doc, data, n))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("Root");
    // Only a "Gradient" directly under Root counts. In a list file the gradients sit one level
    // lower, under "Gradients", so such a file gives false here.
    const TiXmlElement* e = root ? root->FirstChildElement("Gradient") : nullptr;
    CGradient read;
    if (!e || !readGradientElement(e, read))
        return false;
    // This overrides any "PropSrc" and "ControlsSrc" in the file: an imported gradient starts with
    // its source equal to its current state.
    read.commitSource();
    read.setImportFileName(std::wstring());
    g = std::move(read);
    return true;
}

bool importGradient(const std::wstring& path, std::vector<CGradient>& list, int index)
{
    std::string bytes;
    if (readResourceFile(path, kMaxGradientFileBytes, bytes) != kResourceReadOk)
        return false;
    CGradient g;
    if (!parseGradientFile(bytes.data(), bytes.size(), g))
        return false;
    // Set after parsing, because parseGradientFile clears the name.
    g.setImportFileName(GetFileName(path));
    // In a list of three, index -1 inserts at the front and 9 becomes 3, which appends.
    const int at = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + at, std::move(g));
    return true;
}

std::string gradientFileXml(const CGradient& g)
{
    // Unlike gradientListXml, this commits and marks only the copy, so exporting does not change
    // the caller's gradient.
    CGradient copy = storedForm(g);
    copy.setImportFileName(std::wstring());
    TiXmlElement root("Root");
    TiXmlElement e("Gradient");
    writeGradientElement(copy, &e);
    root.InsertEndChild(e);
    return printed(root);
}

bool exportGradient(const std::wstring& path, const CGradient& g)
{
    const std::string text = gradientFileXml(g);
    return replaceFileWith(path, text.data(), text.size());
}

} // namespace vemo
