#include "formats/psd/psd_reader.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/bit_tables.h"
#include "blend/pixel_color.h"
#include "color/color_manager.h"
#include "core/mem_buffer.h"
#include "core/numeric.h"
#include "core/parallel_items.h"
#include "core/text_convert.h"
#include "formats/psd/psd_channel_codec.h"
#include "formats/psd/psd_input.h"
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_packbits.h"
#include "formats/psd/psd_zip.h"
#include "image/image_base.h"
#include "image/tile_memory.h"
#include "core/thread_start.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vemo {

namespace {

// Records may hold a divider per folder besides the layers themselves.
constexpr int kMaxRecords = 2 * CMangaDoc::kMaxLayers;

struct THeader {
    int channels = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int mode = 0;
};

// Where a channel's rows lie, found before any of them is decoded, so that
// bands of rows can be decoded apart.
struct TChannelPlan {
    bool decode = false;      // the channel has rows this reader places
    bool mask = false;        // rows of the user mask (its own rectangle)
    uint16_t compression = 0; // 0 raw, 1 PackBits, 2 or 3 zlib
    int64_t rows = 0;         // where the rows begin (past any table)
    int64_t end = 0;          // the channel's end
    std::vector<uint32_t> rowStart; // PackBits: row r's bytes from rows, height + 1 entries
};

struct TChannel {
    int id = 0;
    uint32_t length = 0;
    TChannelPlan plan;
};

// A rectangle of the file in canvas coordinates, kept in 64 bits so that no
// field combination overflows; sides are checked to be 0..30000.
struct TFileRect {
    int64_t top = 0;
    int64_t left = 0;
    int64_t bottom = 0;
    int64_t right = 0;
    int width() const { return int(right - left); }
    int height() const { return int(bottom - top); }
    bool isEmpty() const { return right <= left || bottom <= top; }
};

class CPsdReader;

struct TRecord {
    TFileRect rect;
    std::vector<TChannel> channels;
    uint8_t key[4] = {'n', 'o', 'r', 'm'};
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    uint8_t flags = 0;
    bool hasMask = false;
    TFileRect maskRect;
    uint8_t maskDefault = 0;
    uint8_t maskFlags = 0;
    std::wstring name;
    int section = kPsdSectionOther;
    bool hasSectionKey = false;
    uint8_t sectionKey[4] = {};
    CMangaLayer* layer = nullptr; // staged, owned by the reader until commit
    CPsdReader* reader = nullptr; // for the finishing task
    int64_t finishBytes = 0;            // what the finished layer holds

    bool hasChannel(int id) const
    {
        for (const TChannel& c : channels)
            if (c.id == id)
                return true;
        return false;
    }
};

// A Little CMS transform with its two profiles, closed together.
struct TCmsTransform {
    cmsHTRANSFORM transform = nullptr;
    TCmsTransform() = default;
    TCmsTransform(const TCmsTransform&) = delete;
    TCmsTransform& operator=(const TCmsTransform&) = delete;
    ~TCmsTransform()
    {
        if (transform)
            cmsDeleteTransform(transform);
    }
};

bool readRect(CPsdInput& in, TFileRect& r)
{
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!in.readI32(top) || !in.readI32(left) || !in.readI32(bottom) || !in.readI32(right))
        return false;
    r.top = top;
    r.left = left;
    r.bottom = bottom;
    r.right = right;
    const int64_t w = r.right - r.left, h = r.bottom - r.top;
    return w >= 0 && h >= 0 && w <= kPsdMaxSide && h <= kPsdMaxSide;
}

// Whether every pixel is transparent or opaque in one single colour.
bool isTwoLevel32(const CImageTile32& grid)
{
    bool haveColour = false;
    uint32_t colour = 0;
    auto accept = [&](uint32_t p) {
        const uint32_t a = p >> 24;
        if (a == 0)
            return true;
        if (a != 255)
            return false;
        if (!haveColour) {
            haveColour = true;
            colour = p;
        }
        return p == colour;
    };
    for (size_t i = 0; i < grid.tileCount; ++i) {
        if (const CImage32* t = grid.tileAt(i)) {
            for (int y = 0; y < t->height; ++y)
                for (int x = 0; x < t->width; ++x)
                    if (!accept(t->getPixelUnchecked(x, y)))
                        return false;
        } else if (!accept(grid.fillAt(i))) {
            return false;
        }
    }
    return true;
}

// The record's layer mask, made and set to its default colour and flags
// before its rows arrive; null when it cannot be had.
CLayerMask* startMask(TRecord& r)
{
    CLayerMask* mask = r.layer->createMask(0);
    if (!mask)
        return nullptr;
    // Outside its rectangle a mask holds its default colour.
    const uint16_t outside = uint16_t((255 - r.maskDefault) * 257);
    if (outside)
        mask->image.fill(outside);
    mask->enabled = (r.maskFlags & 2) ? 0 : 1;
    return mask;
}

class CPsdReader {
public:
    // Without a document the layers are staged alone (owned by none) until
    // commitTo gives them one.
    CPsdReader(CPsdInput& in, CMangaDoc* doc, TPsdReadOption& options, TProgressFunc progress)
        : m_in(in), m_doc(doc), m_options(options), m_progress(progress)
    {
    }
    ~CPsdReader()
    {
        for (TRecord& r : m_records)
            delete r.layer;
        delete m_flatLayer;
    }
    CPsdReader(const CPsdReader&) = delete;
    CPsdReader& operator=(const CPsdReader&) = delete;

    bool run();
    // run without the commit: the file read and decoded, nothing touched.
    bool stage();
    // Hands the staged content to the document and sets the outputs.
    void commitTo(CMangaDoc& doc);

private:
    bool readHeader();
    bool readColorModeData();
    bool readResources();
    void takeResource(int id, const std::vector<uint8_t>& data);
    bool readLayerSection();
    bool readRecord(TRecord& r, int64_t infoEnd);
    bool readExtraData(TRecord& r, int64_t extraEnd);
    bool stageLayers();
    bool readChannelData(int64_t infoEnd);
    bool readChannel(TRecord& r, const TChannel& c, int64_t channelEnd);
    bool planChannels(int64_t infoEnd);
    bool planChannel(TRecord& r, TChannel& c, int64_t channelEnd);
    bool decodePlanned();
    bool decodeBand(TRecord& r, bool mask, int64_t y0, int64_t y1, CPsdInput& in);
    int64_t finishLayerPixels(TRecord& r);
    bool decodeRows(int compression, int width, int height, int64_t channelEnd, const TPsdRowSink& sink);
    bool finishLayer(TRecord& r);
    struct TBand;
    static void runBand(TBand& band, int slot);
    static void runFinish(TRecord*& r, int slot);
    bool readMergedImage();
    bool chargeMemory(int64_t bytes);
    void prepareCmykTransform();
    void buildTree();
    void commit();

    bool isCmyk() const { return m_header.mode == kPsdModeCmyk; }
    // The part of a file rectangle on the canvas.
    TRect clipToCanvas(const TFileRect& r) const
    {
        const int x0 = int(std::clamp<int64_t>(r.left, 0, m_header.width));
        const int y0 = int(std::clamp<int64_t>(r.top, 0, m_header.height));
        const int x1 = int(std::clamp<int64_t>(r.right, 0, m_header.width));
        const int y1 = int(std::clamp<int64_t>(r.bottom, 0, m_header.height));
        return x1 > x0 && y1 > y0 ? TRect(x0, y0, x1 - x0, y1 - y0) : TRect();
    }
    bool isColourChannel(int id) const
    {
        switch (m_header.mode) {
        case kPsdModeRgb: return id >= 0 && id <= 2;
        case kPsdModeCmyk: return id >= 0 && id <= 3;
        default: return id == 0;
        }
    }
    void place(CMangaLayer& layer, int id, const TPsdPlaneRow& row);

    CPsdInput& m_in;
    CMangaDoc* m_doc = nullptr;
    TPsdReadOption& m_options;
    TProgressFunc m_progress;

    THeader m_header;
    bool m_complete = false;
    uint8_t m_palette[768] = {};
    bool m_hasDpi = false;
    int m_dpi = 0;
    bool m_hasTarget = false;
    int m_target = -1;
    bool m_hasGuides = false;
    std::vector<TGuideLine> m_guides;
    std::vector<uint8_t> m_icc;
    std::vector<uint8_t> m_monitorProfile;
    TCmsTransform m_cmyk;
    uint8_t m_warnings = 0;

    std::vector<TRecord> m_records;
    CImageTile8 m_cmykAlpha;     // the transparency of one CMYK record
    CMangaLayer* m_flatLayer = nullptr; // the merged image's layer, owned until commit
    int64_t m_budget = 0;        // bytes the staged document may still take
    // The band decoders' inputs, one per task slot, and their failure.
    std::unique_ptr<CPsdInput> m_inputs[kMaxParallelTasks];
    std::atomic<bool> m_bandFailed{false};
};

bool CPsdReader::run()
{
    if (!stage())
        return false;
    commitTo(*m_doc);
    return true;
}

bool CPsdReader::stage()
{
    const size_t cap = imageMemoryCap();
    m_budget = cap > size_t(INT64_MAX) ? INT64_MAX : int64_t(cap);
    if (!readHeader() || !readColorModeData() || !readResources())
        return false;
    if (!m_doc && isCmyk())
        return false; // its transform needs the interface's display profile
    prepareCmykTransform();
    if (!readLayerSection())
        return false;
    bool anyLayer = false;
    for (const TRecord& r : m_records)
        anyLayer = anyLayer || r.layer;
    bool complete = false;
    if (anyLayer) {
        // The merged image of a layered file only has to be passed; a damaged
        // one leaves the layers good but the file incomplete.
        uint16_t compression = 0;
        const int bits = m_header.depth == 1 ? 1 : 8;
        complete = m_in.readU16(compression)
                   && psdSkipChannelData(m_in, compression, m_header.channels, m_header.width,
                                         m_header.height, bits)
                   && m_in.position() == m_in.size();
    } else {
        if (!readMergedImage())
            return false;
        complete = m_in.position() == m_in.size();
    }
    buildTree();
    m_complete = complete;
    return true;
}

void CPsdReader::commitTo(CMangaDoc& doc)
{
    if (m_doc != &doc) {
        // Staged without a document: the layers and masks take this one,
        // and their thumbnails its settings.
        m_doc = &doc;
        auto adopt = [&](CMangaLayer* layer) {
            if (!layer)
                return;
            layer->copyProperties(*layer, &doc); // the owner alone
            if (CLayerMask* mask = layer->mask())
                mask->owner = &doc;
            layer->updateThumbnail();
        };
        for (TRecord& r : m_records)
            adopt(r.layer);
        adopt(m_flatLayer);
    }
    commit();
    m_options.complete = m_complete ? 1 : 0;
    m_options.warnings = m_warnings;
}

bool CPsdReader::readHeader()
{
    uint8_t b[kPsdHeaderBytes];
    if (!m_in.read(b, sizeof(b)) || std::memcmp(b, "8BPS", 4) != 0 || psdLoad16(b + 4) != 1)
        return false;
    m_header.channels = psdLoad16(b + 12);
    const uint32_t height = psdLoad32(b + 14), width = psdLoad32(b + 18);
    m_header.depth = psdLoad16(b + 22);
    m_header.mode = psdLoad16(b + 24);
    if (m_header.channels < 1 || m_header.channels > kPsdMaxChannels)
        return false;
    if (width < 1 || height < 1 || width > uint32_t(kPsdMaxSide) || height > uint32_t(kPsdMaxSide))
        return false;
    m_header.width = int(width);
    m_header.height = int(height);
    m_options.depth = uint16_t(m_header.depth);
    if (m_header.mode > kPsdModeCmyk) {
        if (m_header.mode >= kPsdModeMultichannel && m_header.mode <= kPsdModeLab)
            m_options.unsupported = kPsdUnsupportedMode;
        return false;
    }
    const int depth = m_header.mode == kPsdModeBitmap ? 1 : 8;
    if (m_header.depth != depth && (m_header.depth == 16 || m_header.depth == 32))
        m_options.unsupported = kPsdUnsupportedDepth;
    return m_header.depth == depth;
}

bool CPsdReader::readColorModeData()
{
    uint32_t length = 0;
    if (!m_in.readU32(length) || int64_t(length) > m_in.remaining())
        return false;
    if (m_header.mode != kPsdModeIndexed)
        return m_in.skip(length);
    // 256 red, 256 green, 256 blue entries; anything beyond is not ours.
    if (length < sizeof(m_palette))
        return false;
    return m_in.read(m_palette, sizeof(m_palette)) && m_in.skip(length - sizeof(m_palette));
}

bool CPsdReader::readResources()
{
    uint32_t length = 0;
    if (!m_in.readU32(length) || int64_t(length) > m_in.remaining())
        return false;
    const int64_t end = m_in.position() + length;
    std::vector<uint8_t> data;
    // Signature, id, empty name with its pad, size: 12 bytes at the least.
    while (end - m_in.position() >= 12) {
        uint8_t sig[4];
        uint16_t id = 0;
        uint8_t nameLength = 0;
        if (!m_in.read(sig, 4))
            return false;
        if (!is8BimSignature(sig))
            break; // the rest of the section is not ours to read
        if (!m_in.readU16(id) || !m_in.readU8(nameLength))
            return false;
        const int64_t namePad = (1 + nameLength) % 2;
        uint32_t size = 0;
        if (end - m_in.position() < nameLength + namePad + 4 || !m_in.skip(nameLength + namePad)
            || !m_in.readU32(size))
            return false;
        if (int64_t(size) > end - m_in.position())
            return false;
        const bool wanted = id == kPsdResResolution || id == kPsdResTargetLayer
                            || id == kPsdResGuides || id == kPsdResIccProfile;
        if (wanted) {
            data.resize(size);
            if (size && !m_in.read(data.data(), size))
                return false;
            takeResource(id, data);
        } else if (!m_in.skip(size)) {
            return false;
        }
        if (size % 2 && m_in.position() < end && !m_in.skip(1))
            return false;
    }
    return m_in.seek(end);
}

void CPsdReader::takeResource(int id, const std::vector<uint8_t>& data)
{
    switch (id) {
    case kPsdResResolution:
        m_hasDpi = psdParseResolution(data.data(), data.size(), m_dpi) || m_hasDpi;
        break;
    case kPsdResTargetLayer:
        if (data.size() == 2) {
            m_hasTarget = true;
            m_target = psdLoad16(data.data());
        }
        break;
    case kPsdResGuides:
        m_hasGuides = psdParseGuides(data.data(), data.size(), m_guides) || m_hasGuides;
        break;
    case kPsdResIccProfile:
        m_icc = data;
        break;
    default:
        break;
    }
}

bool CPsdReader::readLayerSection()
{
    uint32_t length = 0;
    if (!m_in.readU32(length) || int64_t(length) > m_in.remaining())
        return false;
    const int64_t sectionEnd = m_in.position() + length;
    if (length >= 4) {
        uint32_t infoLength = 0;
        if (!m_in.readU32(infoLength) || int64_t(infoLength) > sectionEnd - m_in.position())
            return false;
        const int64_t infoEnd = m_in.position() + infoLength;
        if (infoLength >= 2) {
            int16_t signedCount = 0;
            if (!m_in.readI16(signedCount))
                return false;
            // A negative count says the first alpha channel is the merged
            // transparency; the records are the same.
            const int count = signedCount < 0 ? -int(signedCount) : int(signedCount);
            // Bitmap documents have no layers; records there are not ours.
            if (count > kMaxRecords || (count > 0 && m_header.mode == kPsdModeBitmap))
                return false;
            m_records.resize(size_t(count));
            for (int i = 0; i < count; ++i) {
                (void)reportProgressCount(m_progress, i, count);
                if (!readRecord(m_records[size_t(i)], infoEnd))
                    return false;
            }
            if (!stageLayers() || !readChannelData(infoEnd))
                return false;
        }
    }
    return m_in.seek(sectionEnd);
}

bool CPsdReader::readRecord(TRecord& r, int64_t infoEnd)
{
    // Rectangle, channel count: 18 bytes.
    if (infoEnd - m_in.position() < 18 || !readRect(m_in, r.rect))
        return false;
    uint16_t channelCount = 0;
    if (!m_in.readU16(channelCount) || channelCount > kPsdMaxChannels)
        return false;
    if (infoEnd - m_in.position() < int64_t(channelCount) * 6 + 16)
        return false;
    r.channels.resize(channelCount);
    for (TChannel& c : r.channels) {
        int16_t id = 0;
        if (!m_in.readI16(id) || !m_in.readU32(c.length))
            return false;
        c.id = id;
    }
    uint8_t sig[4];
    uint8_t bytes[4];
    uint32_t extraLength = 0;
    if (!m_in.read(sig, 4) || !is8BimSignature(sig) || !m_in.read(r.key, 4) || !m_in.read(bytes, 4)
        || !m_in.readU32(extraLength))
        return false;
    r.opacity = bytes[0];
    r.clipping = bytes[1] == 1;
    r.flags = bytes[2];
    if (int64_t(extraLength) > infoEnd - m_in.position())
        return false;
    const int64_t extraEnd = m_in.position() + extraLength;
    return readExtraData(r, extraEnd) && m_in.seek(extraEnd);
}

bool CPsdReader::readExtraData(TRecord& r, int64_t extraEnd)
{
    auto left = [&]() { return extraEnd - m_in.position(); };
    if (left() < 4)
        return true; // a record may end before its mask field
    uint32_t maskLength = 0;
    if (!m_in.readU32(maskLength) || int64_t(maskLength) > left())
        return false;
    const int64_t maskEnd = m_in.position() + maskLength;
    if (maskLength >= 18) {
        if (!readRect(m_in, r.maskRect) || !m_in.readU8(r.maskDefault) || !m_in.readU8(r.maskFlags))
            return false;
        r.hasMask = true;
    }
    if (!m_in.seek(maskEnd))
        return false;

    uint32_t rangesLength = 0;
    if (left() < 4)
        return true;
    if (!m_in.readU32(rangesLength) || int64_t(rangesLength) > left() || !m_in.skip(rangesLength))
        return false;

    if (left() < 1)
        return true;
    const int64_t nameStart = m_in.position();
    uint8_t nameLength = 0;
    if (!m_in.readU8(nameLength) || nameLength > left())
        return false;
    uint8_t name[255];
    if (nameLength && !m_in.read(name, nameLength))
        return false;
    (void)psdDecodeShiftJis(name, nameLength, r.name);
    const int64_t nameEnd = nameStart + ((1 + int64_t(nameLength) + 3) & ~int64_t(3));
    if (!m_in.seek(std::min(nameEnd, extraEnd)))
        return false;

    // Additional layer information: signature, key, length, data.
    while (left() >= 12) {
        uint8_t sig[4], key[4];
        uint32_t length = 0;
        if (!m_in.read(sig, 4) || !m_in.read(key, 4) || !m_in.readU32(length))
            return false;
        if ((!is8BimSignature(sig) && std::memcmp(sig, "8B64", 4) != 0) || int64_t(length) > left())
            break; // not a block we can walk: the rest of the record is passed
        const int64_t blockEnd = m_in.position() + length;
        if (std::memcmp(key, "luni", 4) == 0 && length >= 4) {
            uint32_t count = 0;
            if (!m_in.readU32(count))
                return false;
            const uint32_t units = std::min<uint32_t>(count, (length - 4) / 2);
            std::vector<uint8_t> text(size_t(units) * 2);
            if (units && !m_in.read(text.data(), int64_t(text.size())))
                return false;
            std::wstring unicodeName;
            if (psdDecodeUtf16Be(text.data(), units, unicodeName))
                r.name = unicodeName;
        } else if ((std::memcmp(key, "lsct", 4) == 0 || std::memcmp(key, "lsdk", 4) == 0)
                   && length >= 4) {
            uint32_t type = 0;
            if (!m_in.readU32(type))
                return false;
            if (type >= kPsdSectionOpenFolder && type <= kPsdSectionDivider)
                r.section = int(type);
            if (length >= 12) {
                uint8_t keySig[4];
                if (!m_in.read(keySig, 4) || !m_in.read(r.sectionKey, 4))
                    return false;
                r.hasSectionKey = true;
            }
        }
        if (!m_in.seek(blockEnd))
            return false;
    }
    return true;
}

bool CPsdReader::chargeMemory(int64_t bytes)
{
    m_budget -= bytes;
    return m_budget >= 0;
}

bool CPsdReader::stageLayers()
{
    int layers = 0;
    for (const TRecord& r : m_records)
        layers += r.section != kPsdSectionDivider ? 1 : 0;
    if (layers > CMangaDoc::kMaxLayers)
        return false;
    // What an empty layer costs before any pixel arrives: the scratch rows
    // and tile arrays of its five grids and their levels. A file of many
    // records on a large canvas is refused here rather than by the kernel.
    const int64_t cols = (int64_t(m_header.width) + 127) / 128;
    const int64_t tiles = cols * ((int64_t(m_header.height) + 127) / 128);
    const int64_t perLayer = 2 * 16 * cols * 128 * 16 + tiles * 64 * 4 / 3;
    if (!chargeMemory(perLayer * layers))
        return false;
    int id = 0;
    for (TRecord& r : m_records) {
        if (r.section == kPsdSectionDivider)
            continue;
        auto* layer = new (std::nothrow) CMangaLayer();
        if (!layer)
            return false;
        r.layer = layer;
        const bool folder = r.section == kPsdSectionOpenFolder || r.section == kPsdSectionClosedFolder;
        layer->initAs(folder ? kLayerTypeFolder : kLayerType32Bit, m_header.width, m_header.height,
                      m_doc);
        if (layer->grid32.width != m_header.width)
            return false; // the grids could not be had
        layer->setId(++id);
        layer->setName(r.name);
        psdBlendModeFromKey(r.key, *layer);
        if (r.hasSectionKey)
            psdBlendModeFromKey(r.sectionKey, *layer);
        layer->setOpacity(r.opacity);
        layer->setClipping(r.clipping != 0);
        layer->setProtectAlpha(r.flags & 1);
        layer->setVisible(!(r.flags & 2));
        if (folder)
            layer->setFolderOpen(r.section == kPsdSectionOpenFolder);
    }
    return !isCmyk() || m_cmykAlpha.resize(m_header.width, m_header.height);
}

void CPsdReader::prepareCmykTransform()
{
    if (!isCmyk())
        return;
    if (m_icc.empty()) {
        m_warnings |= kPsdWarnNoProfile;
        return;
    }
    const std::wstring monitorPath = displayProfileName();
    if (!monitorPath.empty()) {
        CMemBuffer file;
        if (file.loadFile(monitorPath))
            m_monitorProfile.assign(file.data(), file.data() + file.size());
    }
    cmsHPROFILE input = cmsOpenProfileFromMem(m_icc.data(), cmsUInt32Number(m_icc.size()));
    cmsHPROFILE output = nullptr;
    if (!m_monitorProfile.empty())
        output = cmsOpenProfileFromMem(m_monitorProfile.data(), cmsUInt32Number(m_monitorProfile.size()));
    if (!output) {
        m_monitorProfile.clear();
        output = cmsCreate_sRGBProfile();
    }
    if (input && output && cmsGetColorSpace(input) == cmsSigCmykData
        && cmsGetColorSpace(output) == cmsSigRgbData)
        m_cmyk.transform = cmsCreateTransform(input, TYPE_CMYK_8, output, TYPE_RGB_8,
                                              INTENT_PERCEPTUAL, 0);
    if (input)
        cmsCloseProfile(input);
    if (output)
        cmsCloseProfile(output);
    if (!m_cmyk.transform) {
        // A profile that does not open or convert counts as none.
        m_warnings |= kPsdWarnNoProfile;
        m_icc.clear();
        m_monitorProfile.clear();
    } else if (m_monitorProfile.empty()) {
        m_warnings |= kPsdWarnNoMonitorProfile;
    }
}

bool CPsdReader::readChannelData(int64_t infoEnd)
{
    if (!isCmyk())
        return planChannels(infoEnd) && decodePlanned();
    // CMYK records share one transparency image and are read in turn.
    int total = 0;
    for (const TRecord& r : m_records)
        total += int(r.channels.size());
    int done = 0;
    for (TRecord& r : m_records) {
        CMangaLayer* layer = r.layer;
        const bool pixels = layer && !layer->isFolder();
        if (pixels) {
            if (isCmyk())
                m_cmykAlpha.clear();
            else if (!r.hasChannel(kPsdChannelAlpha))
                psdMakeOpaque(layer->grid32, clipToCanvas(r.rect));
        }
        for (const TChannel& c : r.channels) {
            (void)reportProgressCount(m_progress, done++, total);
            if (int64_t(c.length) > infoEnd - m_in.position())
                return false;
            const int64_t channelEnd = m_in.position() + c.length;
            if (!readChannel(r, c, channelEnd) || m_in.position() > channelEnd || !m_in.seek(channelEnd))
                return false;
        }
        if (layer && !finishLayer(r))
            return false;
    }
    return true;
}

// ---- The layers' rows on several threads
//
// The channels are walked once in file order: each one's compression,
// where its rows begin and, for PackBits, its table of row counts are read
// and checked against the channel's length, and masks are made. Then bands
// of rows (a tile row of the canvas each) are decoded by the workers, each
// through an input of its own over the same file, every band taking all
// channels of its record in file order, so the pixels are those of reading
// the channels one after another. Bands of one record touch distinct tiles;
// a record with a zlib channel is one band, since its stream cannot be cut.
// Records go in groups whose most possible memory fits what the budget has
// left, so a hostile file is refused before it is decoded, as in turn.

bool CPsdReader::planChannel(TRecord& r, TChannel& c, int64_t channelEnd)
{
    TChannelPlan& plan = c.plan;
    plan = TChannelPlan();
    CMangaLayer* layer = r.layer;
    if (c.length < 2 || !layer || (layer->isFolder() && c.id != kPsdChannelUserMask))
        return true;
    if (!m_in.readU16(plan.compression))
        return false;
    int64_t width = 0, height = 0;
    if (c.id == kPsdChannelUserMask) {
        if (!r.hasMask)
            return true;
        if (!startMask(r))
            return false;
        if (r.maskRect.isEmpty())
            return true;
        plan.mask = true;
        width = r.maskRect.width();
        height = r.maskRect.height();
    } else {
        if ((!isColourChannel(c.id) && c.id != kPsdChannelAlpha) || r.rect.isEmpty())
            return true;
        width = r.rect.width();
        height = r.rect.height();
    }
    plan.end = channelEnd;
    const int64_t left = channelEnd - m_in.position();
    switch (plan.compression) {
    case 0:
        if (width * height > left)
            return false;
        break;
    case 1: {
        if (height * 2 > left)
            return false;
        std::vector<uint16_t> table;
        if (!psdReadByteCounts(m_in, table, height))
            return false;
        plan.rowStart.resize(size_t(height) + 1);
        uint32_t at = 0;
        for (int64_t i = 0; i < height; ++i) {
            plan.rowStart[size_t(i)] = at;
            at += table[size_t(i)];
        }
        plan.rowStart[size_t(height)] = at;
        if (int64_t(at) > channelEnd - m_in.position())
            return false;
        break;
    }
    case 2:
    case 3: break;
    default: return false;
    }
    plan.rows = m_in.position();
    plan.decode = true;
    return true;
}

bool CPsdReader::planChannels(int64_t infoEnd)
{
    for (TRecord& r : m_records)
        for (TChannel& c : r.channels) {
            if (int64_t(c.length) > infoEnd - m_in.position())
                return false;
            const int64_t channelEnd = m_in.position() + c.length;
            if (!planChannel(r, c, channelEnd) || m_in.position() > channelEnd || !m_in.seek(channelEnd))
                return false;
        }
    return true;
}

// Rows [y0, y1) of the record's (or its mask's) rectangle, in file
// coordinates, from every planned channel of that kind in file order.
bool CPsdReader::decodeBand(TRecord& r, bool mask, int64_t y0, int64_t y1, CPsdInput& in)
{
    CMangaLayer& layer = *r.layer;
    const TFileRect& rect = mask ? r.maskRect : r.rect;
    const int width = rect.width();
    const int64_t first = y0 - rect.top, count = y1 - y0;
    std::vector<uint8_t> packed, row;
    if (!mask && !isCmyk() && !r.hasChannel(kPsdChannelAlpha)) {
        // Opaque where the record lies, placed as an alpha row of 255s
        // straight into the tiles (other bands run at the same time, so no
        // scratch row of the grid may be used).
        const TRect clipped = clipToCanvas(r.rect);
        row.assign(size_t(std::max(clipped.width, 0)) + 1, 255);
        const int64_t top = std::max<int64_t>(clipped.y, y0);
        const int64_t bottom = std::min<int64_t>(int64_t(clipped.y) + clipped.height, y1);
        for (int64_t y = top; y < bottom; ++y)
            psdPlaceRgbPlane(layer.grid32, {row.data(), clipped.width, clipped.x, y}, kPsdChannelAlpha);
    }
    for (const TChannel& c : r.channels) {
        const TChannelPlan& plan = c.plan;
        if (!plan.decode || plan.mask != mask)
            continue;
        const int id = c.id;
        auto sink = [&](int k, const uint8_t* bytes) {
            const TPsdPlaneRow line{bytes, width, rect.left, y0 + k};
            if (mask)
                psdPlaceMaskPlane(layer.mask()->image, line);
            else
                place(layer, id, line);
        };
        if (plan.compression >= 2) {
            // Only a band of the whole rectangle holds a zlib channel.
            if (first != 0 || count != rect.height() || !in.seek(plan.rows)
                || !psdInflateRows(in, plan.end - plan.rows, width, count, plan.compression == 3,
                                   false, sink))
                return false;
        } else if (plan.compression == 0) {
            if (!in.seek(plan.rows + first * width) || !psdReadRawRows(in, width, int(count), sink))
                return false;
        } else {
            const uint32_t from = plan.rowStart[size_t(first)];
            const uint32_t to = plan.rowStart[size_t(first + count)];
            packed.resize(size_t(to - from) + 1);
            row.resize(size_t(width) + 1);
            if (!in.seek(plan.rows + from) || !in.read(packed.data(), to - from))
                return false;
            for (int64_t k = 0; k < count; ++k) {
                const uint32_t a = plan.rowStart[size_t(first + k)] - from;
                const uint32_t b = plan.rowStart[size_t(first + k + 1)] - from;
                if (!psdDecodeRow(packed.data() + a, b - a, row.data(), width))
                    return false;
                sink(int(k), row.data());
            }
        }
    }
    return true;
}

struct CPsdReader::TBand {
    CPsdReader* reader = nullptr;
    TRecord* record = nullptr;
    bool mask = false;
    int64_t y0 = 0;
    int64_t y1 = 0;
};

void CPsdReader::runBand(TBand& band, int slot)
{
    CPsdReader& reader = *band.reader;
    if (reader.m_bandFailed.load(std::memory_order_relaxed))
        return;
    std::unique_ptr<CPsdInput>& in = reader.m_inputs[size_t(slot) % kMaxParallelTasks];
    bool ok = true;
    if (!in) {
        in.reset(new (std::nothrow) CPsdInput());
        ok = in && in->openAlike(reader.m_in);
        if (!ok)
            in.reset();
    }
    ok = ok && reader.decodeBand(*band.record, band.mask, band.y0, band.y1, *in);
    if (!ok)
        reader.m_bandFailed.store(true, std::memory_order_relaxed);
}

void CPsdReader::runFinish(TRecord*& r, int)
{
    r->finishBytes = r->reader->finishLayerPixels(*r);
}

bool CPsdReader::decodePlanned()
{
    // What a record can take at the most once decoded: its tiles in full
    // and their reduced levels, for the layer and the mask.
    auto mostBytes = [&](const TRecord& r) {
        auto tiles = [&](const TFileRect& f) {
            const TRect c = clipToCanvas(f);
            if (c.width <= 0 || c.height <= 0)
                return int64_t(0);
            return int64_t((c.x + c.width - 1) / 128 - c.x / 128 + 1)
                   * int64_t((c.y + c.height - 1) / 128 - c.y / 128 + 1);
        };
        return tiles(r.rect) * 65536 * 4 / 3 + (r.hasMask ? tiles(r.maskRect) * 32768 * 4 / 3 : 0);
    };
    // Bands split at the canvas's tile rows; rows above or below the canvas
    // go with the first or last band (they are decoded, and dropped).
    auto addBands = [&](std::vector<TBand>& bands, TRecord& r, bool mask) {
        const TFileRect& f = mask ? r.maskRect : r.rect;
        bool any = false, zlib = false;
        for (const TChannel& c : r.channels)
            if (c.plan.decode && c.plan.mask == mask) {
                any = true;
                zlib = zlib || c.plan.compression >= 2;
            }
        if (!any && (mask || isCmyk() || r.hasChannel(kPsdChannelAlpha)))
            return;
        if (f.isEmpty())
            return;
        int64_t y = f.top;
        while (y < f.bottom) {
            int64_t next = f.bottom;
            if (!zlib) {
                const int64_t cut = (std::max<int64_t>(y, 0) / 128 + 1) * 128;
                if (cut < f.bottom && cut < m_header.height)
                    next = cut;
            }
            bands.push_back({this, &r, mask, y, next});
            y = next;
        }
    };

    std::vector<TRecord*> pixels;
    for (TRecord& r : m_records)
        if (r.layer) {
            r.reader = this;
            pixels.push_back(&r);
        }
    int64_t totalBands = 0;
    {
        std::vector<TBand> all;
        for (TRecord* r : pixels)
            if (!r->layer->isFolder())
                addBands(all, *r, false);
        totalBands = int64_t(all.size());
    }
    int64_t bandsDone = 0;
    const int workers = clampToThreadCount(0);
    for (size_t at = 0; at < pixels.size();) {
        // A group of records whose most possible memory fits the budget left;
        // one at the least, which its own charge then refuses if it must.
        size_t end = at;
        int64_t most = 0;
        while (end < pixels.size()) {
            const int64_t bytes = mostBytes(*pixels[end]);
            if (end > at && most + bytes > m_budget)
                break;
            most += bytes;
            ++end;
        }
        std::vector<TBand> bands;
        for (size_t i = at; i < end; ++i) {
            TRecord& r = *pixels[i];
            if (!r.layer->isFolder())
                addBands(bands, r, false);
            addBands(bands, r, true);
        }
        // Shared out in rounds, with the progress reported between them on
        // this thread.
        const size_t round = size_t(std::max(1, workers)) * 4;
        for (size_t b = 0; b < bands.size(); b += round) {
            (void)reportProgressCount(m_progress, int(std::min(bandsDone, totalBands)), int(totalBands));
            parallelForEachPulled<TBand, &CPsdReader::runBand>(bands, b, std::min(bands.size(), b + round));
            if (m_bandFailed.load())
                return false;
            for (size_t k = b; k < std::min(bands.size(), b + round); ++k)
                bandsDone += bands[k].mask ? 0 : 1;
        }
        std::vector<TRecord*> group(pixels.begin() + std::ptrdiff_t(at), pixels.begin() + std::ptrdiff_t(end));
        parallelForEachPulled<TRecord*, &CPsdReader::runFinish>(group, 0, group.size());
        for (TRecord* r : group)
            if (!chargeMemory(r->finishBytes))
                return false;
        at = end;
    }
    return true;
}

bool CPsdReader::decodeRows(int compression, int width, int height, int64_t channelEnd,
                            const TPsdRowSink& sink)
{
    if (compression == 0) {
        if (int64_t(width) * height > channelEnd - m_in.position())
            return false;
        return psdReadRawRows(m_in, width, height, sink);
    }
    if (compression == 2 || compression == 3)
        return psdInflateRows(m_in, channelEnd - m_in.position(), width, height, compression == 3,
                              false, sink);
    if (compression != 1 || int64_t(height) * 2 > channelEnd - m_in.position())
        return false;
    std::vector<uint16_t> table;
    if (!psdReadByteCounts(m_in, table, height))
        return false;
    int64_t packed = 0;
    for (uint16_t n : table)
        packed += n;
    if (packed > channelEnd - m_in.position())
        return false;
    return psdDecodeRows(m_in, width, height, table, 0, sink);
}

void CPsdReader::place(CMangaLayer& layer, int id, const TPsdPlaneRow& row)
{
    switch (m_header.mode) {
    case kPsdModeRgb: psdPlaceRgbPlane(layer.grid32, row, id); break;
    case kPsdModeCmyk: psdPlaceCmykPlane(layer.grid32, &m_cmykAlpha, row, id); break;
    case kPsdModeIndexed: psdPlaceIndexedPlane(layer.grid32, row, id, m_palette); break;
    default: psdPlaceGrayAlphaPlane(layer.grid32, row, id); break;
    }
}

bool CPsdReader::readChannel(TRecord& r, const TChannel& c, int64_t channelEnd)
{
    CMangaLayer* layer = r.layer;
    // A channel too short for its compression field carries nothing.
    if (c.length < 2 || !layer || (layer->isFolder() && c.id != kPsdChannelUserMask))
        return true;
    uint16_t compression = 0;
    if (!m_in.readU16(compression))
        return false;
    if (c.id == kPsdChannelUserMask) {
        if (!r.hasMask)
            return true;
        CLayerMask* mask = startMask(r);
        if (!mask)
            return false;
        if (r.maskRect.isEmpty())
            return true;
        const TFileRect& m = r.maskRect;
        return decodeRows(compression, m.width(), m.height(), channelEnd,
                          [&](int row, const uint8_t* bytes) {
                              psdPlaceMaskPlane(mask->image, {bytes, m.width(), m.left, m.top + row});
                          });
    }
    if (!isColourChannel(c.id) && c.id != kPsdChannelAlpha)
        return true; // other channels (a real user mask among them) are passed
    if (r.rect.isEmpty())
        return true;
    const int id = c.id;
    return decodeRows(compression, r.rect.width(), r.rect.height(), channelEnd,
                      [&](int row, const uint8_t* bytes) {
                          place(*layer, id, {bytes, r.rect.width(), r.rect.left, r.rect.top + row});
                      });
}

bool CPsdReader::finishLayer(TRecord& r)
{
    return chargeMemory(finishLayerPixels(r));
}

// The layer's clean-up once its pixels are in; returns the bytes it holds.
// Touches the layer alone, so layers can be finished on several threads.
int64_t CPsdReader::finishLayerPixels(TRecord& r)
{
    CMangaLayer& layer = *r.layer;
    int64_t bytes = 0;
    if (CLayerMask* mask = layer.mask()) {
        mask->updateMipmap();
        bytes += tileImageBytes(mask->image) + mipmapLevelBytes(mask->mipmap);
    }
    if (layer.isFolder())
        return bytes;
    CImageTile32& grid = layer.grid32;
    const TRect clipped = clipToCanvas(r.rect);
    if (isCmyk())
        psdCmykTilesToRgbManaged(grid, r.hasChannel(kPsdChannelAlpha) ? &m_cmykAlpha : nullptr,
                                 clipped, m_cmyk.transform);
    if (m_options.lineArt) {
        for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
            uint32_t* line = grid.getLine(0, y);
            if (!line || !grid.readLine(line, clipped.x, y, clipped.width))
                continue;
            for (int x = clipped.x; x < clipped.x + clipped.width; ++x) {
                const uint32_t a = line[x] >> 24;
                line[x] = a ? (a * uint32_t(255 - luma32(line[x])) / 255) << 24 : 0;
            }
            (void)grid.writeLine(line, clipped.x, y, clipped.width);
        }
    }
    grid.compact();
    if (!(m_options.skipTwoLevelRefresh && isTwoLevel32(grid))) {
        layer.mip32.rebuildFull();
        layer.mip32.compactLevels(0, 0, grid.width, grid.height);
    }
    layer.contentBounds = grid.tileBounds();
    layer.setHistogramStale(true);
    bytes += tileImageBytes(grid) + mipmapLevelBytes(layer.mip32);
    return bytes;
}

bool CPsdReader::readMergedImage()
{
    uint16_t compression = 0;
    if (!m_in.readU16(compression) || compression > 3)
        return false;
    const int w = m_header.width, h = m_header.height, channels = m_header.channels;
    int planes = 1;
    int type = kLayerType32Bit;
    switch (m_header.mode) {
    case kPsdModeBitmap: type = kLayerType1Bit; break;
    case kPsdModeGrayscale: type = kLayerType8Bit; break;
    case kPsdModeRgb: planes = 3; break;
    case kPsdModeCmyk: planes = 4; break;
    default: break;
    }
    if (channels < planes)
        return false;
    const int rowBytes = type == kLayerType1Bit ? (w + 7) / 8 : w;
    // The header's size is not believed before the data: the flat layer is
    // only made once the bytes left could hold its first plane.
    if (!psdMergedPlaneFits(rowBytes, h, channels, compression, m_in.remaining(), uint64_t(w) * uint64_t(h) * 4))
        return false;
    const int64_t cols = (int64_t(w) + 127) / 128;
    if (!chargeMemory(2 * 16 * cols * 128 * 16 + int64_t(w) * h * 4))
        return false;
    m_flatLayer = new (std::nothrow) CMangaLayer();
    if (!m_flatLayer)
        return false;
    CMangaLayer& layer = *m_flatLayer;
    layer.initAs(type, w, h, m_doc);
    layer.setId(1);
    layer.setName(L"Layer 1");
    const bool ok = type == kLayerType1Bit ? layer.grid1.width == w
                    : type == kLayerType8Bit ? layer.grid8.width == w
                                             : layer.grid32.width == w;
    if (!ok)
        return false;
    if (type == kLayerType32Bit && m_header.mode != kPsdModeCmyk)
        psdMakeOpaque(layer.grid32, TRect(0, 0, w, h));

    const int totalRows = planes * h;
    auto placeRow = [&](int p, int row, const uint8_t* bytes) {
        (void)reportProgressRatio(m_progress, p * h + row, totalRows);
        if (type == kLayerType1Bit) {
            uint8_t* line = layer.grid1.getLine(0, row);
            if (!line)
                return;
            std::memset(line, 0, size_t(layer.grid1.cols) * CImageTile1::kSegmentBytes);
            for (int i = 0; i < rowBytes; ++i) {
                uint8_t b = bytes[i];
                reverseBits(b);
                line[i] = b;
            }
            // Bits past the last pixel are not the file's to set.
            if (w % 8)
                line[rowBytes - 1] &= uint8_t((1u << (w % 8)) - 1);
            (void)layer.grid1.writeLine(line, 0, row, w);
        } else if (type == kLayerType8Bit) {
            uint8_t* line = layer.grid8.getLine(0, row);
            if (!line)
                return;
            for (int x = 0; x < w; ++x)
                line[x] = uint8_t(255 - bytes[x]);
            (void)layer.grid8.writeLine(line, 0, row, w);
        } else if (m_header.mode == kPsdModeCmyk) {
            psdPlaceCmykPlane(layer.grid32, nullptr, {bytes, w, 0, row}, p);
        } else {
            place(layer, p, {bytes, w, 0, row});
        }
    };

    if (compression >= 2) {
        // One stream holds every plane; the ones this program has no use for
        // (extra alpha channels) are inflated and dropped.
        if (!psdInflateRows(m_in, m_in.remaining(), rowBytes, int64_t(channels) * h, compression == 3,
                            true, [&](int r, const uint8_t* bytes) {
                                if (r / h < planes)
                                    placeRow(r / h, r % h, bytes);
                            }))
            return false;
    } else {
        std::vector<uint16_t> table;
        if (compression == 1 && !psdReadByteCounts(m_in, table, int64_t(channels) * h))
            return false;
        for (int p = 0; p < planes; ++p) {
            auto sink = [&](int row, const uint8_t* bytes) { placeRow(p, row, bytes); };
            const bool decoded = compression == 1 ? psdDecodeRows(m_in, rowBytes, h, table, p, sink)
                                                  : psdReadRawRows(m_in, rowBytes, h, sink);
            if (!decoded)
                return false;
        }
        // Extra planes are passed over.
        if (compression == 1) {
            int64_t rest = 0;
            for (size_t i = size_t(planes) * size_t(h); i < table.size(); ++i)
                rest += table[i];
            if (!m_in.skip(rest))
                return false;
        } else if (!m_in.skip(int64_t(channels - planes) * h * rowBytes)) {
            return false;
        }
    }

    if (type == kLayerType1Bit) {
        layer.grid1.compact();
        layer.mip1.rebuildFull();
        layer.mip1.compactLevels(0, 0, w, h);
        layer.contentBounds = layer.grid1.tileBounds();
    } else if (type == kLayerType8Bit) {
        layer.grid8.compact();
        layer.mip8.rebuildFull();
        layer.mip8.compactLevels(0, 0, w, h);
        layer.contentBounds = layer.grid8.tileBounds();
    } else {
        if (m_header.mode == kPsdModeCmyk)
            psdCmykPlanesToRgbManaged(layer.grid32, TRect(0, 0, w, h), m_cmyk.transform);
        layer.grid32.compact();
        layer.mip32.rebuildFull();
        layer.mip32.compactLevels(0, 0, w, h);
        layer.contentBounds = layer.grid32.tileBounds();
    }
    layer.setHistogramStale(true);
    return true;
}

void CPsdReader::buildTree()
{
    // From the top down a folder record opens its folder and the divider
    // below its contents closes it; unbalanced markers close nothing or
    // leave the folder open to the bottom.
    std::vector<int> open;
    for (size_t i = m_records.size(); i-- > 0;) {
        TRecord& r = m_records[i];
        if (r.section == kPsdSectionDivider) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (!r.layer)
            continue;
        r.layer->setParentId(open.empty() ? -1 : open.back());
        if (r.layer->isFolder())
            open.push_back(r.layer->id());
    }
}

void CPsdReader::commit()
{
    m_doc->resetWithSize(m_header.width, m_header.height);
    if (m_hasDpi)
        m_doc->setDpi(m_dpi);
    if (m_hasGuides)
        m_doc->guides() = m_guides;

    CColorManager* colours = m_doc->colorManager();
    if (colours && !m_icc.empty()) {
        if (m_header.mode == kPsdModeRgb) {
            if (colours->setRgbProfileData(m_icc.data(), m_icc.size()))
                colours->setEnabled(true);
        } else if (isCmyk() && m_cmyk.transform) {
            const bool cmyk = colours->setCmykProfileData(m_icc.data(), m_icc.size());
            if (!m_monitorProfile.empty()
                && colours->setRgbProfileData(m_monitorProfile.data(), m_monitorProfile.size()) && cmyk) {
                colours->setEnabled(true);
                colours->setProofing(true);
            }
        }
        colours->invalidate();
    }

    for (TRecord& r : m_records)
        if (r.layer) {
            if (m_doc->layers().insert(r.layer, m_doc->layerCount()))
                r.layer = nullptr;
        }
    if (m_flatLayer && m_doc->layers().insert(m_flatLayer, m_doc->layerCount()))
        m_flatLayer = nullptr;

    const int count = m_doc->layerCount();
    const int current = m_hasTarget && m_target >= 0 && m_target < count ? m_target : count - 1;
    if (count > 0)
        m_doc->setCurrentLayer(current);
}

bool readWith(CPsdInput& in, CMangaDoc& document, TPsdReadOption& options, TProgressFunc progress)
{
    options.complete = 0;
    options.unsupported = kPsdSupported;
    options.depth = 0;
    CPsdReader reader(in, &document, options, progress);
    return reader.run();
}

// ---- The read ahead of a file named on the command line

// What stands for the file: its size and modification time, so a file
// changed since the read began is read again.
struct TFileStamp {
    int64_t size = -1;
    int64_t modified = 0;
    bool operator==(const TFileStamp& o) const { return size == o.size && modified == o.modified; }
};

TFileStamp stampOf(const std::wstring& path)
{
    struct stat st = {};
    if (::stat(wstringToUtf8(path).c_str(), &st) != 0)
        return {};
    return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// One read ahead at a time. The worker stages the file into layers of its
// own; the open that asks for the same path, with the default options,
// waits for it and commits it.
struct TPreread {
    std::mutex lock;
    std::condition_variable finished;
    std::thread worker;
    bool started = false;
    bool taken = false;
    bool done = false;
    bool staged = false; // the read succeeded
    std::wstring path;
    TFileStamp stamp;
    CPsdInput in;
    TPsdReadOption options;
    std::unique_ptr<CPsdReader> reader;
    std::atomic<int32_t> progressDone{0};
    std::atomic<int32_t> progressTotal{0};
};

TPreread& preread()
{
    static TPreread p;
    return p;
}

int prereadProgress(TProgress p)
{
    if (p.kind == 1) {
        preread().progressDone.store(p.done, std::memory_order_relaxed);
        preread().progressTotal.store(p.total, std::memory_order_relaxed);
    }
    return 1;
}

void runPreread()
{
    TPreread& p = preread();
    bool staged = false;
    if (p.in.openFile(p.path)) {
        p.reader = std::make_unique<CPsdReader>(p.in, nullptr, p.options, &prereadProgress);
        staged = p.reader->stage();
        if (!staged)
            p.reader.reset();
    }
    std::lock_guard<std::mutex> hold(p.lock);
    p.staged = staged;
    p.done = true;
    p.finished.notify_all();
}

bool isDefaultOption(const TPsdReadOption& o)
{
    return o.skipTwoLevelRefresh == 0 && o.lineArt == 0;
}

} // namespace

void startPsdPreread(const std::wstring& path)
{
    TPreread& p = preread();
    std::unique_lock<std::mutex> hold(p.lock);
    if (p.started && !p.taken)
        return;
    // The one before was taken: its worker has ended or is about to.
    hold.unlock();
    if (p.worker.joinable())
        p.worker.join();
    hold.lock();
    p.reader.reset();
    p.options = TPsdReadOption();
    p.progressDone.store(0);
    p.progressTotal.store(0);
    p.started = true;
    p.taken = false;
    p.done = false;
    p.staged = false;
    p.path = path;
    p.stamp = stampOf(path);
    if (!tryStartThread(p.worker, &runPreread))
        p.done = true; // no thread: the open reads the file itself
}

void waitForPsdPreread()
{
    TPreread& p = preread();
    std::unique_lock<std::mutex> hold(p.lock);
    p.finished.wait(hold, [&] { return !p.started || p.done; });
}

void endPsdPreread()
{
    TPreread& p = preread();
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.taken = true;
    }
    if (p.worker.joinable())
        p.worker.join();
    std::lock_guard<std::mutex> hold(p.lock);
    p.reader.reset();
}

bool takePsdPreread(const std::wstring& path, CMangaDoc& document, TPsdReadOption& options,
                    TProgressFunc progress, bool& read)
{
    TPreread& p = preread();
    std::unique_lock<std::mutex> hold(p.lock);
    if (!p.started || p.taken || p.path != path || !isDefaultOption(options))
        return false;
    p.taken = true;
    while (!p.done) {
        if (progress && p.progressTotal.load(std::memory_order_relaxed) > 0)
            (void)progress(TProgress(p.progressDone.load(std::memory_order_relaxed),
                                     p.progressTotal.load(std::memory_order_relaxed)));
        p.finished.wait_for(hold, std::chrono::milliseconds(100));
    }
    hold.unlock();
    if (p.worker.joinable())
        p.worker.join();
    std::unique_ptr<CPsdReader> reader = std::move(p.reader);
    if (!reader || !(stampOf(path) == p.stamp))
        return false; // refused, CMYK or changed: the open reads it again, and says why
    options.unsupported = p.options.unsupported;
    options.depth = p.options.depth;
    reader->commitTo(document);
    options.complete = p.options.complete;
    options.warnings = p.options.warnings;
    read = true;
    return true;
}

bool readPsd(const std::wstring& path, CMangaDoc& document, TPsdReadOption& options,
             TProgressFunc progress)
{
    bool read = false;
    if (takePsdPreread(path, document, options, progress, read))
        return read;
    options.complete = 0;
    CPsdInput in;
    if (!in.openFile(path))
        return false;
    return readWith(in, document, options, progress);
}

bool readPsdFromMemory(const uint8_t* data, size_t size, CMangaDoc& document,
                       TPsdReadOption& options, TProgressFunc progress)
{
    CPsdInput in;
    in.openMemory(data, size);
    return readWith(in, document, options, progress);
}

} // namespace vemo
