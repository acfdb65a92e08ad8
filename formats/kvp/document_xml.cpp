/*
 * Saves a document as an XML tree plus named binary chunks, and loads it back. While the tree is
 * built, the binary data goes to a chunk writer and the elements keep the chunk's name in "bin",
 * by which the reader finds it again. Saving gives either two separate files or one file of
 * header, XML and chunks, where layer pixels are written last and the header is rewritten once the
 * length is known. Loading fills a staging document first and moves the result into the caller's
 * document only after every read has succeeded, so a damaged file leaves the caller's settings,
 * layers and selections alone.
 */
#include "formats/kvp/document_xml.h"

#include "_manga/comic_guide.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "color/color_manager.h"
#include "core/date_text.h"
#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/mem_buffer.h"
#include "core/numeric.h"
#include "core/pac_container.h"
#include "core/parallel_for.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/vector_records.h"
#include "image/image32.h"
#include "image/tile_blocks.h"
#include "render/layer_compositor.h"
#include "render/view_cache.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace vemo {

namespace {

// Length in pixels of the thumbnail's longer side.
constexpr int kThumbBox = 256;
const char kThumbChunk[] = "thumb";
const char kRgbChunk[] = "icc_rgb";
const char kCmykChunk[] = "icc_cmyk";

// The position in this table is the intent number used by the colour manager, and both conversion
// functions below index it, so the order must not change.
constexpr const char* kIntentNames[] = {"perceptual", "saturation", "relative", "absolute"};

void documentXmlSetText(TiXmlElement* e, const char* name, const std::string& value)
{
    e->SetAttribute(name, value.c_str());
}

void documentXmlSetInt(TiXmlElement* e, const char* name, int value)
{
    documentXmlSetText(e, name, intToString(value));
}

void documentXmlSetBool(TiXmlElement* e, const char* name, bool value)
{
    documentXmlSetText(e, name, boolToString(value));
}

void documentXmlSetReal(TiXmlElement* e, const char* name, double value)
{
    documentXmlSetText(e, name, doubleToString(value));
}

// Frees a block of the chunk reader.
struct TChunkBlock {
    // Released with free, so it may hold only memory from the malloc family. Do not copy a filled
    // holder: both copies would free the same block.
    void* data = nullptr;
    ~TChunkBlock() { std::free(data); }
};

// Callers treat the last two differently: a missing chunk is tolerated and its element read
// without it, while a broken one ends the load.
enum class TDocumentXmlChunk { kFound, kMissing, kBroken };

// An empty name, an unknown name and a chunk without data all count as missing. Only a chunk that
// is listed but cannot be read is broken. The size stays 0 unless the chunk was found.
TDocumentXmlChunk documentXmlReadChunk(CPacReader& reader, const std::string& name, TChunkBlock& block, size_t& size)
{
    size = 0;
    TPacHeader header;
    if (name.empty() || !reader.findChunk(name, header))
        return TDocumentXmlChunk::kMissing;
    if (!reader.readChunk(name, header, block.data))
        return TDocumentXmlChunk::kBroken;
    if (!block.data)
        return TDocumentXmlChunk::kMissing;
    size = header.rawSize;
    return TDocumentXmlChunk::kFound;
}

// The animation switches as the file gives them; applied to the document
// once its layers are in place, so that no onion skin is rendered while
// layers are still arriving.
struct TAnimeSettings {
    uint8_t enabled = 0;
    uint8_t showNextPrev = 1;
    uint8_t baseLayer = 0;
    int fps = CMangaAnime::kDefaultFps;

    // Without an animation object the defaults above stay, so writeAnimation still has values to
    // write.
    void takeFrom(const CMangaAnime* anime)
    {
        if (!anime)
            return;
        enabled = anime->enabled;
        showNextPrev = anime->showNextPrev;
        baseLayer = anime->baseLayer;
        fps = anime->fps();
    }
    void applyTo(CMangaAnime* anime) const
    {
        if (!anime)
            return;
        anime->enabled = enabled;
        anime->showNextPrev = showNextPrev;
        anime->baseLayer = baseLayer;
        (void)anime->setFps(fps);
    }
};

void copyProfile(bool has, const std::vector<uint8_t>& bytes, bool rgb, CColorManager& to)
{
    // An absent profile clears the target's slot; merely skipping it would leave the target's
    // former profile in place.
    if (!has || bytes.empty()) {
        rgb ? to.clearRgbProfile() : to.clearCmykProfile();
        return;
    }
    // Bytes that were a profile once are one again.
    const bool ok = rgb ? to.setRgbProfileData(bytes.data(), bytes.size())
                        : to.setCmykProfileData(bytes.data(), bytes.size());
    (void)ok;
}

// Works in both directions during a load: the caller's settings seed the staging document, and
// takeSettings brings the result back.
void copyColorSettings(const CColorManager& from, CColorManager& to)
{
    to.setEnabled(from.isEnabled());
    to.setProofing(from.isProofing());
    to.setBlackPointCompensation(from.blackPointCompensation());
    to.setIntent(from.intent());
    copyProfile(from.hasRgbProfile(), from.rgbProfileData(), true, to);
    copyProfile(from.hasCmykProfile(), from.cmykProfileData(), false, to);
}

// ---- Writing the document-level elements

void writeTimes(CMangaDoc& doc, TiXmlElement* root)
{
    // The clock is read once, so a document saved for the first time gets the same creation and
    // update time.
    const std::time_t now = std::time(nullptr);
    if (doc.createTime() == 0)
        doc.setCreateTime(int(now));
    TiXmlElement create("CreateTime");
    documentXmlSetInt(&create, "time", doc.createTime());
    documentXmlSetText(&create, "timeString", kvpTimeString(std::time_t(doc.createTime())));
    // InsertEndChild stores a copy of the element. Attributes and children must therefore be
    // complete before the call, here and in the other writers that build elements on the stack;
    // later changes would not reach the tree.
    root->InsertEndChild(create);

    TiXmlElement update("UpdateTime");
    documentXmlSetInt(&update, "time", int(now));
    documentXmlSetText(&update, "timeString", kvpTimeString(now));
    // The revision goes up before it is written: a document at 4 stores 5 and stays at 5 itself.
    doc.incSaveRevision();
    documentXmlSetInt(&update, "rev", doc.saveRevision());
    root->InsertEndChild(update);
}

bool writeThumb(CMangaDoc& doc, TiXmlElement* root, CPacWriter& writer)
{
    int tw = 1, th = 1;
    kvpThumbnailSize(doc.width(), doc.height(), tw, th);
    TiXmlElement thumb("Thumb");
    documentXmlSetInt(&thumb, "width", tw);
    documentXmlSetInt(&thumb, "height", th);
    documentXmlSetText(&thumb, "bin", kThumbChunk);
    // The element joins the tree before the picture is made, so the tree is complete even when the
    // image or its chunk fails. The chunk holds bare pixels, and a reader needs the width and
    // height above to make sense of them.
    root->InsertEndChild(thumb);
    CImage32 image;
    if (!image.resize(tw, th))
        return false;
    renderDocumentThumbnail(doc, image);
    return writer.writeChunk(image.data, image.byteCount(), kThumbChunk, kPacZlib);
}

void writeSnaps(const CMangaDoc& doc, TiXmlElement* root)
{
    TiXmlElement snaps("Snaps");
    for (const TSnapRecord& r : doc.snaps()) {
        TiXmlElement snap("Snap");
        xmlSetAttrW(&snap, "name", r.name);
        auto addPoint = [&snap](const TPointD& p) {
            TiXmlElement point("point");
            documentXmlSetReal(&point, "x", p.x);
            documentXmlSetReal(&point, "y", p.y);
            snap.InsertEndChild(point);
        };
        // The type decides which attributes or points follow: an angle, an integer centre, or a
        // list of "point" children. readSnaps branches on the same names.
        switch (r.type) {
        case TSnapRecord::kParallel:
            documentXmlSetText(&snap, "type", "para");
            documentXmlSetReal(&snap, "rad", r.angle);
            break;
        case TSnapRecord::kRadial:
        case TSnapRecord::kCircle:
            documentXmlSetText(&snap, "type", r.type == TSnapRecord::kRadial ? "radial" : "circle");
            documentXmlSetInt(&snap, "x", r.centre.x);
            documentXmlSetInt(&snap, "y", r.centre.y);
            break;
        case TSnapRecord::kCurve:
            documentXmlSetText(&snap, "type", "curve");
            // The "ellipse" attribute carries the record's closed flag.
            documentXmlSetBool(&snap, "ellipse", r.closed);
            for (const TPointD& p : r.points)
                addPoint(p);
            break;
        case TSnapRecord::kFourPoint:
            documentXmlSetText(&snap, "type", "vanish");
            for (const TPointD& p : r.fourPoints)
                addPoint(p);
            break;
        default:
            break;
        }
        snaps.InsertEndChild(snap);
    }
    root->InsertEndChild(snaps);
}

void writeGuides(const CMangaDoc& doc, TiXmlElement* root)
{
    TiXmlElement guides("Guides");
    for (const TGuideLine& g : doc.guides()) {
        TiXmlElement guide("Guide");
        documentXmlSetInt(&guide, "dir", g.dir);
        documentXmlSetReal(&guide, "pos", g.pos);
        guides.InsertEndChild(guide);
    }
    root->InsertEndChild(guides);
}

bool writeProfiles(const CMangaDoc& doc, TiXmlElement* root, CPacWriter& writer)
{
    TiXmlElement icc("ICCProfiles");
    bool ok = true;
    if (const CColorManager* cm = doc.colorManager()) {
        documentXmlSetBool(&icc, "enabled", cm->isEnabled());
        documentXmlSetBool(&icc, "cmykView", cm->isProofing());
        documentXmlSetBool(&icc, "blackPoint", cm->blackPointCompensation());
        documentXmlSetText(&icc, "renderingIntent", renderingIntentName(cm->intent()));
        auto add = [&](bool has, const std::vector<uint8_t>& bytes, const char* type,
                       const char* chunk) {
            if (!has || bytes.empty())
                return;
            // The write stands on the left of && so that it runs even after an earlier failure.
            // The other way round, a failed RGB profile would keep the CMYK chunk from being
            // written while its element still named it.
            ok = writer.writeChunk(bytes.data(), bytes.size(), chunk, kPacZlib) && ok;
            TiXmlElement profile("ICCProfile");
            documentXmlSetText(&profile, "type", type);
            documentXmlSetText(&profile, "bin", chunk);
            icc.InsertEndChild(profile);
        };
        add(cm->hasRgbProfile(), cm->rgbProfileData(), "rgb", kRgbChunk);
        add(cm->hasCmykProfile(), cm->cmykProfileData(), "cmyk", kCmykChunk);
    }
    root->InsertEndChild(icc);
    return ok;
}

void writeComicGuide(const CMangaDoc& doc, TiXmlElement* root)
{
    const TComicGuide& g = doc.comicGuide();
    // An undefined guide writes no element, and on loading the caller's own guide then stays.
    if (!g.defined)
        return;
    TiXmlElement e("ComicGuide");
    documentXmlSetBool(&e, "visible", g.visible != 0);
    documentXmlSetBool(&e, "spread", g.spread != 0);
    documentXmlSetReal(&e, "nuritashi", g.nuritashi);
    documentXmlSetReal(&e, "spineWidth", g.spineWidth);
    documentXmlSetReal(&e, "outerWidth", g.outerWidth);
    documentXmlSetReal(&e, "outerHeight", g.outerHeight);
    documentXmlSetReal(&e, "innerWidth", g.innerWidth);
    documentXmlSetReal(&e, "innerHeight", g.innerHeight);
    documentXmlSetText(&e, "outerWidthUnit", unitName(g.outerWidthUnit));
    documentXmlSetText(&e, "outerHeightUnit", unitName(g.outerHeightUnit));
    documentXmlSetText(&e, "innerWidthUnit", unitName(g.innerWidthUnit));
    documentXmlSetText(&e, "innerHeightUnit", unitName(g.innerHeightUnit));
    root->InsertEndChild(e);
}

void writeAnimation(const CMangaDoc& doc, TiXmlElement* root)
{
    TAnimeSettings a;
    a.takeFrom(doc.anime());
    TiXmlElement e("Animation");
    documentXmlSetBool(&e, "enabled", a.enabled != 0);
    documentXmlSetBool(&e, "showNextPrev", a.showNextPrev != 0);
    documentXmlSetBool(&e, "baseLayer", a.baseLayer != 0);
    documentXmlSetInt(&e, "fps", a.fps);
    root->InsertEndChild(e);
}

std::string selectionChunkName(int i)
{
    return "select" + intToString(i);
}

bool writeSelections(const CMangaDoc& doc, TiXmlElement* root, CPacWriter& writer,
                     const TKvpSaveParam& param)
{
    TiXmlElement e("Selections");
    documentXmlSetInt(&e, "current", doc.currentSelectionIndex());
    bool ok = true;
    for (int i = 0; i < doc.selectionCount(); ++i) {
        const CMangaSelect* s = doc.selectionAt(i);
        if (!s)
            continue;
        // The name uses the document's index, so a skipped null entry leaves a gap in the numbers.
        // This does no harm, as reading follows the "bin" attribute and does not count.
        const std::string name = selectionChunkName(i);
        TiXmlElement selection("Selection");
        documentXmlSetInt(&selection, "mode", s->mode);
        documentXmlSetInt(&selection, "width", s->mask.width);
        documentXmlSetInt(&selection, "height", s->mask.height);
        documentXmlSetText(&selection, "bin", name);
        e.InsertEndChild(selection);
        int64_t offset = 0;
        // The packed length is unknown before the tiles are written, so room for the header is
        // reserved first and filled in afterwards. If the data starts at 1000 and the writer
        // stands at 1600 after it, the header at offset gets 600.
        bool written = writer.reserveHeader(offset);
        const int64_t start = writer.position();
        written = written && writeTileBlock8(s->mask, writer, param.zlibTiles != 0);
        written = written && writer.patchHeader(offset, writer.position() - start, name);
        // One failed mask is remembered but does not stop the loop, so the tree still lists every
        // selection.
        ok = written && ok;
    }
    root->InsertEndChild(e);
    return ok;
}

bool writeXmlFile(const TiXmlDocument& xml, const std::wstring& path)
{
    TiXmlPrinter printer;
    xml.Accept(&printer);
    CFileStream out;
    if (!out.openWrite(path))
        return false;
    const std::string& text = printer.Str();
    const bool written = text.empty() || out.write(text.data(), int64_t(text.size()));
    // The file is closed even after a failed write, and the result of closing counts too, since
    // buffered bytes may reach the disk only then.
    const bool closed = out.close() == 0;
    return written && closed && !out.writeFailed();
}

// ---- Reading the document-level elements into the staging document

bool readRoot(CMangaDoc& s, const TiXmlElement* root)
{
    // The fallback of 0 makes a missing width or height fail the range test below, just as a
    // nonsensical one does. A missing dpi is passed on as 0.
    int w = 0, h = 0, dpi = 0;
    if (!readKvpInt(root, "width", 0, w) || !readKvpInt(root, "height", 0, h)
        || !readKvpInt(root, "dpi", 0, dpi))
        return false;
    // A document without a real size cannot be whole.
    if (w < 1 || h < 1 || w > kKvpMaxCanvasSide || h > kKvpMaxCanvasSide)
        return false;
    // The canvas is reset before the other root settings are applied, so these are laid over
    // whatever state the reset leaves.
    s.resetWithSize(w, h);
    s.setDpi(dpi);
    s.setCheckerBackground(readKvpBool(root, "checkerBG", true));
    s.setCheckerDark(readKvpBool(root, "checkerDark", false));
    // Starts from the colour the document has, so a channel missing from the file keeps its
    // present byte. Of a stored number only the low eight bits count: 300 gives 44.
    uint32_t bg = s.backgroundColor();
    const struct {
        const char* name;
        int shift;
    } channels[] = {{"bgColorR", 16}, {"bgColorG", 8}, {"bgColorB", 0}};
    for (const auto& c : channels) {
        const std::string text = xmlAttr(root, c.name);
        if (text.empty())
            continue;
        int v = 0;
        if (!parseKvpInt(text, v))
            return false;
        bg = (bg & ~(0xFFu << c.shift)) | (uint32_t(v & 0xFF) << c.shift);
    }
    s.setBackgroundColor(bg);
    return true;
}

// Only the creation time and the revision come back. The text forms of the times and the update
// time itself are not read, since the next save makes them anew.
bool readTimes(CMangaDoc& s, const TiXmlElement* root)
{
    if (const TiXmlElement* create = root->FirstChildElement("CreateTime")) {
        int t = 0;
        if (!readKvpInt(create, "time", 0, t))
            return false;
        s.setCreateTime(t);
    }
    if (const TiXmlElement* update = root->FirstChildElement("UpdateTime")) {
        int rev = 0;
        if (!readKvpInt(update, "rev", 0, rev))
            return false;
        s.setSaveRevision(rev);
    }
    return true;
}

// A real when the attribute is there; value stays otherwise.
bool readRealIfPresent(const TiXmlElement* e, const char* name, double& value)
{
    // The present value serves as its own fallback, which is what leaves it unchanged when the
    // attribute is missing.
    return readKvpDouble(e, name, value, value);
}

bool readPoint(const TiXmlElement* e, TPointD& p)
{
    return readRealIfPresent(e, "x", p.x) && readRealIfPresent(e, "y", p.y);
}

bool readSnaps(CMangaDoc& s, const TiXmlElement* root)
{
    // Cleared before the element is looked up, so a file without "Snaps" ends with an empty list.
    // Entries beyond kKvpMaxSnaps are ignored and do not fail the load.
    s.snaps().clear();
    const TiXmlElement* snaps = root->FirstChildElement("Snaps");
    int n = 0;
    for (const TiXmlElement* e = snaps ? snaps->FirstChildElement("Snap") : nullptr;
         e && n < kKvpMaxSnaps; e = e->NextSiblingElement("Snap"), ++n) {
        TSnapRecord r;
        r.name = xmlAttrW(e, "name");
        const std::string type = xmlAttr(e, "type");
        if (type == "para") {
            r.type = TSnapRecord::kParallel;
            if (!readRealIfPresent(e, "rad", r.angle))
                return false;
        } else if (type == "radial" || type == "circle") {
            r.type = type == "radial" ? TSnapRecord::kRadial : TSnapRecord::kCircle;
            // The centre is stored as integers but parsed as reals, so a fractional number is
            // accepted and cut. Numbers too large for an int are held at its limits.
            double x = 0.0, y = 0.0;
            if (!readRealIfPresent(e, "x", x) || !readRealIfPresent(e, "y", y))
                return false;
            r.centre.x = saturateTrunc(x);
            r.centre.y = saturateTrunc(y);
        } else if (type == "vanish") {
            r.type = TSnapRecord::kFourPoint;
            // fourPointCount is both the number of points read and the next free slot. Stopping at
            // four keeps the index inside the array, whatever number of points the file holds.
            for (const TiXmlElement* p = e->FirstChildElement("point");
                 p && r.fourPointCount < 4; p = p->NextSiblingElement("point")) {
                if (!readPoint(p, r.fourPoints[r.fourPointCount]))
                    return false;
                ++r.fourPointCount;
            }
        } else if (type == "curve") {
            r.type = TSnapRecord::kCurve;
            r.closed = readKvpBool(e, "ellipse", false);
            for (const TiXmlElement* p = e->FirstChildElement("point"); p;
                 p = p->NextSiblingElement("point")) {
                TPointD point;
                if (!readPoint(p, point))
                    return false;
                r.points.push_back(point);
            }
        }
        // A snap with an unknown type is still added, with its name and the record's default type.
        s.snaps().push_back(r);
    }
    return true;
}

bool readGuides(CMangaDoc& s, const TiXmlElement* root)
{
    s.guides().clear();
    const TiXmlElement* guides = root->FirstChildElement("Guides");
    for (const TiXmlElement* e = guides ? guides->FirstChildElement("Guide") : nullptr; e;
         e = e->NextSiblingElement("Guide")) {
        TGuideLine g;
        // A guide without "dir" or "pos" gets 0 for it; a malformed number fails the whole load.
        if (!readKvpInt(e, "dir", 0, g.dir) || !readKvpDouble(e, "pos", 0.0, g.pos))
            return false;
        s.guides().push_back(g);
    }
    return true;
}

bool readProfiles(CColorManager& cm, const TiXmlElement* root, CPacReader& reader)
{
    const TiXmlElement* icc = root->FirstChildElement("ICCProfiles");
    if (!icc)
        return true;
    cm.setEnabled(readKvpBool(icc, "enabled", false));
    cm.setProofing(readKvpBool(icc, "cmykView", false));
    cm.setBlackPointCompensation(readKvpBool(icc, "blackPoint", true));
    const int intent = renderingIntentFromName(xmlAttr(icc, "renderingIntent"));
    // An unknown or missing intent name gives -1, and the manager then keeps the intent it was
    // seeded with.
    if (intent >= 0)
        cm.setIntent(intent);
    for (const TiXmlElement* e = icc->FirstChildElement("ICCProfile"); e;
         e = e->NextSiblingElement("ICCProfile")) {
        const std::string type = xmlAttr(e, "type");
        // Profile kinds other than these two are passed over before their chunk is touched, so a
        // broken chunk of an unknown kind cannot fail the load.
        if (type != "rgb" && type != "cmyk")
            continue;
        // Declared inside the loop so that each profile's bytes are freed at the end of its pass.
        TChunkBlock block;
        size_t size = 0;
        const TDocumentXmlChunk got = documentXmlReadChunk(reader, xmlAttr(e, "bin"), block, size);
        if (got == TDocumentXmlChunk::kBroken)
            return false;
        if (got == TDocumentXmlChunk::kMissing)
            continue;
        // Bytes that are no profile leave the slot empty, as a missing
        // chunk leaves it unset: the picture itself is not harmed.
        const bool taken = type == "rgb" ? cm.setRgbProfileData(block.data, size)
                                         : cm.setCmykProfileData(block.data, size);
        (void)taken;
    }
    return true;
}

bool readComicGuide(CMangaDoc& s, const TiXmlElement* root)
{
    const TiXmlElement* e = root->FirstChildElement("ComicGuide");
    if (!e)
        return true;
    // Numbers go into a copy that replaces the guide only after all of them were read. Missing
    // ones take the fixed fallbacks below, not the values of the existing guide.
    TComicGuide g = s.comicGuide();
    if (!readKvpDouble(e, "nuritashi", 0.3, g.nuritashi)
        || !readKvpDouble(e, "spineWidth", 0.0, g.spineWidth)
        || !readKvpDouble(e, "outerWidth", 2.0, g.outerWidth)
        || !readKvpDouble(e, "outerHeight", 2.0, g.outerHeight)
        || !readKvpDouble(e, "innerWidth", 1.0, g.innerWidth)
        || !readKvpDouble(e, "innerHeight", 1.0, g.innerHeight))
        return false;
    // The presence of the element is itself the mark that the document has a guide.
    g.defined = 1;
    g.visible = readKvpBool(e, "visible", false) ? 1 : 0;
    g.spread = readKvpBool(e, "spread", false) ? 1 : 0;
    g.outerWidthUnit = unitFromName(xmlAttr(e, "outerWidthUnit"));
    g.outerHeightUnit = unitFromName(xmlAttr(e, "outerHeightUnit"));
    g.innerWidthUnit = unitFromName(xmlAttr(e, "innerWidthUnit"));
    g.innerHeightUnit = unitFromName(xmlAttr(e, "innerHeightUnit"));
    s.comicGuide() = g;
    return true;
}

bool readAnimation(TAnimeSettings& a, const TiXmlElement* root)
{
    const TiXmlElement* e = root->FirstChildElement("Animation");
    if (!e)
        return true;
    // The frame rate, the only value here that can fail, is read into a local first, so a
    // malformed one leaves the settings as they were.
    int fps = CMangaAnime::kDefaultFps;
    if (!readKvpInt(e, "fps", CMangaAnime::kDefaultFps, fps))
        return false;
    // "onionSkin" is what older files called the switch.
    const bool enabled = xmlAttr(e, "enabled").empty() ? readKvpBool(e, "onionSkin", false)
                                                       : readKvpBool(e, "enabled", false);
    a.enabled = enabled ? 1 : 0;
    a.showNextPrev = readKvpBool(e, "showNextPrev", true) ? 1 : 0;
    a.baseLayer = readKvpBool(e, "baseLayer", false) ? 1 : 0;
    a.fps = fps;
    return true;
}

// The selections of the file, read apart; empty when the file has none.
struct TSelectionsRead {
    std::vector<std::unique_ptr<CMangaSelect>> items;
    int current = 0;
};

bool readSelections(TSelectionsRead& out, const TiXmlElement* root, CPacReader& reader)
{
    const TiXmlElement* e = root->FirstChildElement("Selections");
    if (!e)
        return true;
    if (!readKvpInt(e, "current", 0, out.current))
        return false;
    // Selections past the document's limit are ignored, and their chunks are not read.
    for (const TiXmlElement* s = e->FirstChildElement("Selection");
         s && int(out.items.size()) < CMangaDoc::kMaxSelections;
         s = s->NextSiblingElement("Selection")) {
        // The size is checked before the mask is allocated, so a damaged number cannot ask for an
        // absurd amount of memory. A missing width or height reads as 0 and goes through the same
        // check.
        int mode = kSelectModeNone, w = 0, h = 0;
        if (!readKvpInt(s, "mode", kSelectModeNone, mode) || !readKvpInt(s, "width", 0, w)
            || !readKvpInt(s, "height", 0, h) || !isKvpPlaneSizeValid(w, h, true))
            return false;
        auto selection = std::make_unique<CMangaSelect>();
        if (!selection->resize(w, h))
            return false;
        TChunkBlock block;
        size_t size = 0;
        const TDocumentXmlChunk got = documentXmlReadChunk(reader, xmlAttr(s, "bin"), block, size);
        if (got == TDocumentXmlChunk::kBroken)
            return false;
        // A missing chunk leaves the mask as resize made it. A chunk that is there but does not
        // unpack into this size fails the load.
        if (got == TDocumentXmlChunk::kFound
            && !readTileBlock8(selection->mask, static_cast<const uint8_t*>(block.data), size))
            return false;
        selection->mode = mode;
        // Both calls work on the finished mask, so they have to follow the unpacking; earlier they
        // would see it without the file's pixels.
        selection->rebuildAll();
        selection->updatePreviewSize();
        out.items.push_back(std::move(selection));
    }
    return true;
}

// ---- Moving the staged result into the caller's document

// A layer read into the staging document belongs to doc from now on.
void rebindLayer(CMangaLayer& layer, CMangaDoc* doc)
{
    // Copying a layer's properties onto itself only changes its owner.
    layer.copyProperties(layer, doc);
    // The mask and the vector objects each hold their own pointer to the document. The staging
    // document is destroyed when the load returns, so a pointer missed here would be left
    // dangling.
    if (CLayerMask* mask = layer.mask())
        mask->owner = doc;
    const TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        if (CVectorObject* o = objects.at(i))
            o->document = doc;
}

// Moves every layer of from into to at index at, at + 1, ...; returns how
// many arrived.
int moveLayers(CMangaDoc& from, CMangaDoc& to, int at)
{
    int moved = 0;
    while (from.layerCount() > 0) {
        // Taking from the front and inserting at a growing index keeps the order: three layers
        // moved to index 2 land at 2, 3 and 4.
        CMangaLayer* layer = from.layers().takeAt(0);
        if (!layer)
            break;
        rebindLayer(*layer, &to);
        if (!to.layers().insert(layer, at + moved)) {
            // At this point neither document owns the layer, so it has to be deleted here. The
            // index does not advance, and the next layer takes the place instead.
            delete layer;
            continue;
        }
        ++moved;
    }
    return moved;
}

void takeSelections(CMangaDoc& doc, const TSelectionsRead& read)
{
    for (size_t i = 0; i < read.items.size(); ++i) {
        // The first selection is copied into the one the document already has, if any, and the
        // rest are added behind it. Adding each one would leave the old selection in front and
        // shift the stored current index by one.
        CMangaSelect* target = i == 0 && doc.selectionCount() > 0 ? doc.selectionAt(0)
                                                                   : doc.addSelection(nullptr);
        if (!target || !target->copyFrom(*read.items[i]))
            break;
        target->owner = &doc;
    }
    // Checked against the selections that really arrived, as the loop may have stopped early and
    // the stored index may be nonsense.
    if (read.current >= 0 && read.current < doc.selectionCount())
        doc.setCurrentSelection(read.current);
}

void takeSettings(CMangaDoc& doc, CMangaDoc& s, const TAnimeSettings& anime)
{
    // Comes first, and before selections and layers are handed over, because it resets the target
    // document; everything after it is filled into the emptied state.
    doc.resetWithSize(s.width(), s.height());
    doc.setDpi(s.dpi());
    doc.setCheckerBackground(s.isCheckerBackground());
    doc.setCheckerDark(s.isCheckerDark());
    doc.setBackgroundColor(s.backgroundColor());
    doc.setCreateTime(s.createTime());
    doc.setSaveRevision(s.saveRevision());
    doc.snaps() = s.snaps();
    doc.guides() = s.guides();
    doc.comicGuide() = s.comicGuide();
    if (doc.colorManager() && s.colorManager())
        copyColorSettings(*s.colorManager(), *doc.colorManager());
    anime.applyTo(doc.anime());
}

} // namespace

std::string kvpTimeString(std::time_t t)
{
    return isoDateTime(t) + "+09:00";
}

std::string renderingIntentName(int intent)
{
    // A number outside the table is written as the first name, so the attribute is never empty.
    return intent >= 0 && intent < 4 ? kIntentNames[intent] : kIntentNames[0];
}

int renderingIntentFromName(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
        if (name == kIntentNames[i])
            return i;
    // Lets the caller tell an unknown name from the first intent and keep its own setting.
    return -1;
}

void kvpThumbnailSize(int w, int h, int& thumbWidth, int& thumbHeight)
{
    if (w <= 0 || h <= 0) {
        thumbWidth = thumbHeight = 1;
        return;
    }
    // The longer side becomes 256 and the shorter follows the proportions, rounded down: 2000 x
    // 1000 gives 256 x 128, and 1000 x 2000 gives 128 x 256.
    const double r = double(w) / double(h);
    if (w >= h) {
        thumbWidth = kThumbBox;
        thumbHeight = int(kThumbBox / r);
    } else {
        thumbWidth = int(kThumbBox * r);
        thumbHeight = kThumbBox;
    }
    // Very long canvases round down to nothing: 10000 x 10 gives a height of 0.256, cut to 0,
    // which is raised to 1 so that the image can be created.
    thumbWidth = thumbWidth < 1 ? 1 : thumbWidth;
    thumbHeight = thumbHeight < 1 ? 1 : thumbHeight;
}

namespace {

// The thumbnail's rows, each one canvas row composed in full and averaged
// across; taken in turn by whoever is free.
struct TThumbRows {
    const CComposition* composition = nullptr;
    CImage32* target = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    // The next row nobody has taken. Each row is handed out once, so the tasks write to separate
    // parts of the target and need no lock.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
};

void thumbRows(TThumbRows& job, int slot, CImage32& row)
{
    const int tw = job.target->width, th = job.target->height;
    const int w = job.canvasWidth, h = job.canvasHeight;
    // fetch_add takes a row and moves the counter in one step. Each task ends when it draws a
    // number past the last row, so the counter finishes above the height.
    for (int ty = job.next.fetch_add(1); ty < th; ty = job.next.fetch_add(1)) {
        // Picks the canvas row in the middle of the band this thumbnail row stands for. With 1024
        // canvas rows and 256 thumbnail rows, row 1 covers 4 to 7 and takes 4 + 2 = 6. The 64-bit
        // products avoid overflow on tall canvases.
        const int y = int(int64_t(ty) * h / th + int64_t(h) / (2 * th)) % h;
        job.composition->composeBand(&row, nullptr, y, 0, slot);
        uint32_t* out = job.target->pixelAddress(0, ty);
        for (int tx = 0; tx < tw; ++tx) {
            // Columns x0 up to but not including x1 are averaged. For a width of 1000 and 256
            // thumbnail columns, column 0 takes 0 to 2 and column 1 takes 3 to 6, so neighbours
            // meet without gap or overlap.
            const int x0 = int(int64_t(tx) * w / tw);
            int x1 = int(int64_t(tx + 1) * w / tw);
            // On a canvas narrower than the thumbnail both ends can fall on the same column. One
            // column is then used, which also keeps the division below from dividing by zero.
            x1 = x1 <= x0 ? x0 + 1 : x1;
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = row.data[x];
                for (int c = 0; c < 4; ++c)
                    sum[c] += (p >> (8 * c)) & 0xFF;
            }
            // Each of the four bytes is averaged by itself. Adding n / 2 rounds to the nearest
            // value: a sum of 10 over 4 pixels gives 12 / 4 = 3. The result cannot exceed 255, so
            // no byte runs into the next.
            const uint64_t n = uint64_t(x1 - x0);
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            out[tx] = v;
        }
    }
}

void thumbRowsWorker(void* param)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    auto& job = *static_cast<TThumbRows*>(p->item);
    // Each task has a row buffer of its own, as composing into a shared one would mix rows. A task
    // that gets no memory only raises the flag and leaves; composeThumbnail then does the work
    // over.
    CImage32 row;
    if (!row.resize(job.canvasWidth, 1)) {
        job.failed.store(true);
        return;
    }
    // The task's place in its batch is its scratch slot.
    thumbRows(job, p->indexInBatch, row);
}

} // namespace

namespace {

void composeThumbnail(CMangaDoc& doc, CImage32& target)
{
    const int tw = target.width, th = target.height;
    const int w = doc.width(), h = doc.height();
    if (tw <= 0 || th <= 0 || w <= 0 || h <= 0)
        return;
    TRenderOptions options;
    options.setBackground(doc);
    const CComposition composition(doc, options);
    TThumbRows job;
    job.composition = &composition;
    job.target = &target;
    job.canvasWidth = w;
    job.canvasHeight = h;
    // Rows on several slots at once: object renders write only their target.
    const int tasks = clampWorkerCount(std::min(th / 8, kMaxParallelTasks));
    // The task count starts from one per eight thumbnail rows, so 256 rows ask for at most 32
    // tasks before the other limits apply. Below 16 rows the work is not worth splitting and goes
    // to the single pass at the end.
    if (tasks > 1 && isMultiThreadEnabled()) {
        // Every item points to the same job; the tasks differ only in their place in the batch,
        // and the shared counter divides the rows among them.
        std::vector<void*> items(size_t(tasks), &job);
        TParallelJob run(&thumbRowsWorker);
        run.threadRequest = tasks;
        // The job and the composition live in this function's frame and the flag is read right
        // after, so this relies on all tasks having ended when the call returns.
        parallelFor(&run, items);
        if (!job.failed.load())
            return;
        // The counter was left at or past the height by the tasks; without the reset the single
        // pass would find no rows to do.
        job.next.store(0); // a task found no row buffer: all again, here
    }
    CImage32 row;
    if (!row.resize(w, 1)) {
        // Without even one row buffer the picture becomes all zero, so the target never keeps
        // undefined pixels.
        target.fill(0);
        return;
    }
    thumbRows(job, -1, row);
}

} // namespace

// A transparent canvas is shown on white, as a file browser or a JPEG
// thumbnail has no checkerboard to show it on.
void renderDocumentThumbnail(CMangaDoc& doc, CImage32& target)
{
    composeThumbnail(doc, target);
    // Applies only to the checkerboard case, as another background has already been composed into
    // the rows through the render options.
    if (doc.isCheckerBackground() && target.width > 0 && target.height > 0)
        (void)target.flattenOnColor(0xFFFFFFFFu);
}

namespace {

// The XML tree of doc, with every chunk written through writer but, with
// pending, the layers' pixel chunks, which are listed there instead.
// False when a chunk could not be written (the tree is complete all the
// same).
bool buildKvpXml(CMangaDoc& doc, TiXmlDocument& xml, CPacWriter& writer, TKvpSaveParam& param,
                 std::vector<TKvpPendingPixels>* pending)
{
    xml.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("Kviapp");
    documentXmlSetInt(&root, "width", doc.width());
    documentXmlSetInt(&root, "height", doc.height());
    documentXmlSetInt(&root, "dpi", doc.dpi());
    documentXmlSetBool(&root, "checkerBG", doc.isCheckerBackground());
    // Written only when set, since readRoot takes a missing attribute as false.
    if (doc.isCheckerDark())
        documentXmlSetBool(&root, "checkerDark", true);
    const uint32_t bg = doc.backgroundColor();
    documentXmlSetInt(&root, "bgColorR", int((bg >> 16) & 0xFF));
    documentXmlSetInt(&root, "bgColorG", int((bg >> 8) & 0xFF));
    documentXmlSetInt(&root, "bgColorB", int(bg & 0xFF));

    writeTimes(doc, &root);
    // From here on each writing call stands to the left of &&, so it runs whatever happened
    // before, and one failure is carried through to the result.
    bool chunksOk = writeThumb(doc, &root, writer);
    writeSnaps(doc, &root);
    writeGuides(doc, &root);
    chunksOk = writeProfiles(doc, &root, writer) && chunksOk;
    writeComicGuide(doc, &root);
    writeAnimation(doc, &root);
    chunksOk = writeKvpLayers(doc, &root, writer, param, pending) && chunksOk;
    chunksOk = writeSelections(doc, &root, writer, param) && chunksOk;
    // The insertion copies the whole tree below the root, so it has to follow the last child.
    xml.InsertEndChild(root);
    return chunksOk;
}

// Bytes per piece when the spooled chunks are copied into the file.
constexpr int64_t kSpoolCopyBytes = int64_t(1) << 20;

} // namespace

bool writeKvpXml(CMangaDoc& doc, const std::wstring& xmlPath, const std::wstring& binPath,
                 TKvpSaveParam& param)
{
    // A writer passed in by the caller is used but not closed here; only one opened here is, and
    // it is released on every way out.
    std::unique_ptr<CPacWriter> own;
    CPacWriter* writer = param.chunkWriter;
    if (!writer) {
        own = std::make_unique<CPacWriter>();
        if (!own->open(binPath)) {
            param.errorCode = kKvpErrorChunkFileCreate;
            return false;
        }
        writer = own.get();
    }

    TiXmlDocument xml;
    if (!buildKvpXml(doc, xml, *writer, param, nullptr)) {
        param.errorCode = kKvpErrorLayerChunk;
        return false;
    }
    // The result is only noted, so the chunk file is still closed properly when the XML fails. If
    // both fail, the closing error is the one reported.
    const bool xmlOk = writeXmlFile(xml, xmlPath);
    if (own && !own->close()) {
        param.errorCode = kKvpErrorChunkFileClose;
        return false;
    }
    if (!xmlOk) {
        param.errorCode = kKvpErrorXmlWrite;
        return false;
    }
    return true;
}

bool writeKvpDocumentFile(CMangaDoc& doc, const std::wstring& kvpPath,
                          const std::wstring& spoolPath, TKvpSaveParam& param,
                          const TKvpMoreChunks& more)
{
    // 1. The XML part and the chunks other than pixels, those into the spool.
    CPacWriter spool;
    // The chunks need a place to wait: the XML stands before them in the file, but its text is
    // complete only after they have been made. Nothing in this function deletes the spool file.
    if (!spool.open(spoolPath)) {
        param.errorCode = kKvpErrorChunkFileCreate;
        return false;
    }
    // Receives the layers whose pixels are still to be written. The layers must not change between
    // building the tree and writing these pixels.
    std::vector<TKvpPendingPixels> pending;
    TiXmlDocument xml;
    if (!buildKvpXml(doc, xml, spool, param, &pending)) {
        param.errorCode = kKvpErrorLayerChunk;
        return false;
    }
    // Closed before its size is taken and it is opened for reading, so that all buffered bytes are
    // on disk by then.
    if (!spool.close()) {
        param.errorCode = kKvpErrorChunkFileClose;
        return false;
    }
    TiXmlPrinter printer;
    xml.Accept(&printer);
    const std::string& text = printer.Str();
    const int64_t spoolSize = fileSize(spoolPath);
    // The header keeps both lengths in 32 bits. A longer text is refused here, before the output
    // file is opened, as a cut length would point the reader to the wrong place.
    if (uint64_t(text.size()) > 0xFFFFFFFFull) {
        param.errorCode = kKvpErrorXmlWrite;
        return false;
    }

    // 2. The file: header, XML part, the spooled chunks, then every layer's
    // pixels straight from the layer, then what the caller adds. The
    // binary length goes into the header once it is known.
    CPacWriter out;
    TKvpHeader header;
    header.xmlLength = uint32_t(text.size());
    auto failPack = [&param]() {
        param.errorCode = kKvpErrorPack;
        return false;
    };
    if (!out.open(kvpPath))
        return failPack();
    // This first header only holds the place, as its binary length is not yet known. It has the
    // same size as the final one, which later overwrites it.
    bool written = out.write(&header, kKvpHeaderSize);
    written = (text.empty() || out.write(text.data(), int64_t(text.size()))) && written;
    if (spoolSize > 0) {
        // Allocated without exceptions, so a lack of memory is reported as a packing error like
        // the other failures here.
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(kSpoolCopyBytes)]);
        CFileStream in;
        if (!buffer || !in.openRead(spoolPath))
            return failPack();
        copyStreamBytes(out, in, buffer.get(), kSpoolCopyBytes, spoolSize);
        written = !in.readFailed() && written;
    }
    if (!written)
        return failPack();
    if (!writeLayerPixelChunks(out, pending, param)) {
        param.errorCode = kKvpErrorLayerChunk;
        return false;
    }
    // The extra chunks are optional, and an empty function is skipped. They come before the length
    // is taken, so they count as part of the binary.
    if (more && !more(out)) {
        param.errorCode = kKvpErrorLayerChunk;
        return false;
    }
    // Whatever follows the header and the text is binary: 3000 bytes of XML and a position of
    // 10000 past the header give 7000.
    const int64_t binLength = out.position() - kKvpHeaderSize - int64_t(text.size());
    if (binLength < 0 || uint64_t(binLength) > 0xFFFFFFFFull)
        return failPack();
    header.binLength = uint32_t(binLength);
    // The header goes over the placeholder at the start of the file. Closing is part of the test,
    // so success is reported only after the last bytes were accepted.
    if (!out.rewind() || !out.write(&header, kKvpHeaderSize) || !out.close())
        return failPack();
    return true;
}

bool loadKvpXml(CMangaDoc& doc, const std::wstring& xmlPath, const std::wstring& kvpPath,
                int64_t binStart, int64_t binEnd, TKvpLoadParam& param, TProgressFunc progress)
{
    CMemBuffer bytes;
    if (!bytes.loadFile(xmlPath))
        return false;
    return loadKvpXmlBytes(doc, reinterpret_cast<const char*>(bytes.data()), bytes.size(), kvpPath,
                           binStart, binEnd, param, progress);
}

bool loadKvpXmlBytes(CMangaDoc& doc, const char* xml, size_t length, const std::wstring& kvpPath,
                     int64_t binStart, int64_t binEnd, TKvpLoadParam& param,
                     TProgressFunc progress, std::vector<TKvpLayerChunks>* chunks)
{
    CPacReader reader;
    // The binary part has to end exactly where the file ends, which turns away a file that was cut
    // short or grew. This and the chunk check come before any parsing.
    if (!reader.open(kvpPath) || reader.fileSize() != binEnd || binStart < 0 || binStart > binEnd
        || !isKvpChunkPartSound(kvpPath, binStart, binEnd))
        return false;
    if (!xml || length == 0)
        return false;
    TiXmlDocument tree;
    // The text comes from a file, so its nesting is limited to kMaxXmlDepth.
    if (!parseUntrustedXml(tree, xml, length, kMaxXmlDepth))
        return false;
    reader.setBaseOffset(binStart);

    // Taken from the caller's document, because the staging document knows nothing of the layers
    // already there.
    const int idBase = doc.nextLayerId();
    const TiXmlElement* root = tree.FirstChildElement("Kviapp");
    const bool import = param.importLayers;
    std::vector<TKvpLayerChunks> names;

    // Everything is read into a document of its own, which joins the
    // caller's only once the whole file has been read. What the file leaves
    // out keeps the caller's value.
    CMangaDoc staging(doc.toolState(), doc.paintState(), doc.snapState(), doc.canvasSettings());
    TAnimeSettings anime;
    anime.takeFrom(doc.anime());
    TSelectionsRead selections;
    TKvpLayersRead layers;
    bool haveLayers = false;
    if (root) {
        if (import) {
            // An import takes only layers. The staging document gets the caller's size and
            // resolution, and the size, snaps, guides, profiles and selections of the file are not
            // read.
            staging.resetWithSize(doc.width(), doc.height());
            staging.setDpi(doc.dpi());
        } else {
            staging.setBackgroundColor(doc.backgroundColor());
            staging.setCreateTime(doc.createTime());
            staging.setSaveRevision(doc.saveRevision());
            staging.comicGuide() = doc.comicGuide();
            if (doc.colorManager() && staging.colorManager())
                copyColorSettings(*doc.colorManager(), *staging.colorManager());
            // The order matters at the start: readRoot sets up the canvas that the rest is read
            // into. The chain stops at the first failure, while the caller's document is still
            // untouched.
            if (!readRoot(staging, root) || !readTimes(staging, root) || !readSnaps(staging, root)
                || !readGuides(staging, root)
                || !(staging.colorManager() ? readProfiles(*staging.colorManager(), root, reader)
                                            : true)
                || !readComicGuide(staging, root) || !readAnimation(anime, root)
                || !readSelections(selections, root, reader))
                return false;
        }
        if (const TiXmlElement* list = root->FirstChildElement("Layers")) {
            haveLayers = true;
            TKvpLoadParam read = param;
            // The lists are emptied in a copy, so that this call's entries can be told from those
            // already in param. Missing layers are then appended in any case, layer times only on
            // success.
            read.missingLayers.clear();
            read.layerTimes.clear();
            const bool layersRead = readKvpLayers(staging, list, &reader, read, idBase, progress,
                                                  layers, chunks ? &names : nullptr);
            // Also when the open fails: the caller names the layers that broke it.
            param.missingLayers.insert(param.missingLayers.end(), read.missingLayers.begin(),
                                       read.missingLayers.end());
            // Memory trouble is added to what param already says: the flag stays set once it is
            // set, and the larger need wins.
            param.noMemory = param.noMemory || read.noMemory;
            param.neededBytes = std::max(param.neededBytes, read.neededBytes);
            if (!layersRead)
                return false;
            param.layerTimes.insert(param.layerTimes.end(), read.layerTimes.begin(),
                                    read.layerTimes.end());
        }
    }

    // The file has been read whole: from here on nothing fails.
    int active = 0;
    if (root && !import) {
        // Settings come first because they reset the document; layers or selections moved in
        // earlier would meet that reset.
        takeSettings(doc, staging, anime);
        takeSelections(doc, selections);
        (void)moveLayers(staging, doc, 0);
        active = haveLayers ? layers.active : 0;
    } else if (root && import && haveLayers) {
        // Imported layers go right behind the current one: with layer 2 current they start at 3,
        // and in an empty document at 0.
        const int at = doc.layerCount() > 0 ? doc.currentLayerIndex() + 1 : 0;
        const int moved = moveLayers(staging, doc, at);
        // The current layer stays active unless an imported one can take over. Its ID is turned
        // into an index now, before fixDuplicateIds may change IDs.
        active = doc.currentLayerIndex();
        if (moved > 0 && layers.lastImportedId != -1)
            active = doc.layerIndexById(layers.lastImportedId);
    }
    // A file without usable layers would leave nothing to draw on, so one layer is added.
    if (doc.layerCount() == 0) {
        int pos = 0;
        (void)doc.addLayer32(pos, false, false);
        active = 0;
    }
    // Moved layers can carry IDs that the document already uses, so this runs after all of them
    // are in place.
    doc.fixDuplicateIds();
    doc.setCurrentLayer(active);
    // Cached views still show the former content and have to be drawn anew.
    if (doc.viewCache())
        doc.viewCache()->invalidateAll();
    // Handed over only at the end, so after a failed load the caller's list is as it was.
    if (chunks)
        *chunks = std::move(names);
    return true;
}

} // namespace vemo
