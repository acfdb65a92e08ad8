#include "formats/psd/psd_writer.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/bit_tables.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "color/color_manager.h"
#include "core/byte_array.h"
#include "core/file_stream.h"
#include "core/parallel_for.h"
#include "core/replacing_file.h"
#include "formats/psd/psd_channel_codec.h"
#include "formats/psd/psd_output.h"
#include "render/layer_compositor.h"
#include "core/thread_start.h"

#include <QtCore/QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vemo {

namespace {

constexpr int kDivider = -1;

// Whether every pixel inside width x height has alpha 255.
bool isOpaque(const CImageTile32& grid, int width, int height)
{
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const CImage32* t = grid.tile(c, r);
            if (!t) {
                if ((grid.fillValue(c, r) >> 24) != 255)
                    return false;
                continue;
            }
            const int w = std::min(128, width - c * 128), h = std::min(128, height - r * 128);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((t->getPixelUnchecked(x, y) >> 24) != 255)
                        return false;
        }
    return true;
}

// Readers take the merged image's colour as blended over white and remove
// that white again where alpha is below 255: the pixel becomes its colour
// over white, with its alpha kept (a transparent pixel is white). True when
// the pixel is not opaque.
bool matteWithWhite(uint32_t& pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 255)
        return false;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (pixel >> shift) & 0xFFu;
        out |= ((c * a + 255u * (255u - a) + 127u) / 255u) << shift;
    }
    pixel = out;
    return true;
}

// Where a layer's pixels come from when its channels are written.
enum TSource {
    kSourceEmpty,    // dividers, folders, adjustments: records without pixels
    kSourceGrid32,   // 32-bit, vector, text and pen layers
    kSourceGrid64,   // 64-bit layers, reduced to 8 bits a channel
    kSourceGrid16,   // 16-bit layers, as 8-bit coverage of the layer colour
    kSourceGrid8,    // 8-bit coverage of the layer colour
    kSourceGrid1,    // 1-bit pixels in the layer colour
    kSourceHalftone, // an 8-bit layer's halftone screen (its 1-bit grid)
};

struct TEntry {
    int index = kDivider;         // document index, or a divider
    const CMangaLayer* layer = nullptr;
    int source = kSourceEmpty;
    bool materials = false;       // the materials' composite drawn over the pixels
    int originX = 0;              // canvas position of the grid's pixel (0, 0)
    int originY = 0;
    TRect rect;                   // canvas rectangle of the record
    uint32_t colour = 0xFF000000u; // what mono sources are painted in
    bool masked = false;
    TRect maskRect;               // canvas rectangle of the user mask
    std::vector<size_t> lengthFields; // offsets in the records buffer, per channel
    int firstStrip = 0;           // the entry's strips in its group's list
    int colourStrips = 0;
    int maskStrips = 0;           // after the colour strips
};

// Rows a channel-packing task takes on: its strip of a record (and a band
// of the merged image, the compositor's band height).
constexpr int kStripRows = 128;

// Channel data is packed in groups of records whose raw channels come to
// about this many bytes (a larger record is a group of its own); two
// groups' packed rows are held at most.
std::atomic<int64_t> g_groupBytes{int64_t(256) << 20};

// One task's share of a record's channel data: rows [row0, row0 + rows) of
// its four colour channels, or of its mask channel (channels[0]).
struct TStrip {
    int entry = 0;
    bool mask = false;
    int row0 = 0;
    int rows = 0;
    CPsdPackedRows channels[4];
};

// One band of the merged image, its four planes packed.
struct TBandPlanes {
    CPsdPackedRows channels[4];
};

// What each worker of a pulled run gets: the shared task counter and body.
struct TPullRun {
    const std::function<void(int task, int slot)>* body = nullptr;
    std::atomic<int>* next = nullptr;
    std::atomic<bool>* failed = nullptr;
    int count = 0;
};

void pullWorker(void* param)
{
    int slot = 0, batchSize = 0, itemId = 0;
    auto* run = static_cast<TPullRun*>(static_cast<TParallelFuncParam*>(param)->get(slot, batchSize, itemId));
    if (!run)
        return;
    for (;;) {
        const int task = run->next->fetch_add(1, std::memory_order_relaxed);
        if (task >= run->count)
            return;
        try {
            (*run->body)(task, slot);
        } catch (const std::bad_alloc&) {
            run->failed->store(true, std::memory_order_relaxed);
        }
    }
}

// Runs body(task, slot) for tasks 0 .. count - 1 on the parallel-for: each
// worker takes the next task nobody has taken yet, so that tasks of uneven
// cost share out evenly under a single barrier. slot is the worker's
// scratch slot (0..15). False when a task ran out of memory.
bool runPulled(int count, const std::function<void(int task, int slot)>& body)
{
    if (count <= 0)
        return true;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const int workers = isMultiThreadEnabled() ? clampWorkerCount(count) : 1;
    std::vector<TPullRun> runs(size_t(workers), TPullRun{&body, &next, &failed, count});
    std::vector<void*> items;
    for (TPullRun& run : runs)
        items.push_back(&run);
    TParallelJob job(&pullWorker);
    parallelFor(&job, items);
    return !failed.load(std::memory_order_relaxed);
}

// Runs one job at a time beside the caller: on a thread of its own when
// multi-threading is on (and a thread can be had), else at once. wait (and
// the destructor) return once the job has finished.
class CBackgroundJob {
public:
    CBackgroundJob() = default;
    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;
    ~CBackgroundJob() { wait(); }

    void start(std::function<void()> job)
    {
        wait();
        m_job = std::move(job);
        if (isMultiThreadEnabled()) {
            if (tryStartThread(m_thread, [this] { m_job(); }))
                return;
            // No thread: the job runs here instead.
        }
        m_job();
    }
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::function<void()> m_job;
    std::thread m_thread;
};

// Puts the paper layer in for the write and takes it out again, leaving
// the stack, the current layer and every selected flag as they were.
class CPaperLayer {
public:
    explicit CPaperLayer(CMangaDoc& doc) : m_doc(doc) {}
    ~CPaperLayer() { remove(); }
    CPaperLayer(const CPaperLayer&) = delete;
    CPaperLayer& operator=(const CPaperLayer&) = delete;

    bool add()
    {
        TPtrArray<CMangaLayer>& layers = m_doc.layers();
        m_current = layers.current();
        m_flagCurrent = layers.flagCurrent();
        m_flags.clear();
        for (int i = 0; i < layers.count(); ++i)
            m_flags.push_back(layers.isSelected(i));
        m_added = m_doc.addBackgroundLayer(m_doc.backgroundColor()) != nullptr;
        if (!m_added)
            restoreSelection();
        return m_added;
    }
    bool added() const { return m_added; }

private:
    void remove()
    {
        if (!m_added)
            return;
        m_doc.layers().removeAt(0);
        m_added = false;
        restoreSelection();
    }
    void restoreSelection()
    {
        TPtrArray<CMangaLayer>& layers = m_doc.layers();
        for (int i = 0; i < layers.count() && i < int(m_flags.size()); ++i)
            layers.setFlag(i, m_flags[size_t(i)]);
        layers.setCurrent(m_current);
        layers.setFlagCurrent(m_flagCurrent);
        layers.fixSelection();
    }

    CMangaDoc& m_doc;
    bool m_added = false;
    int m_current = 0;
    int m_flagCurrent = 0;
    std::vector<bool> m_flags;
};

class CPsdWriter {
public:
    CPsdWriter(CPsdOutput& out, CMangaDoc& doc, const TPsdWriteOption& options,
               const CImage32* thumbnail, TPsdJpegEncoder encoder, TProgressFunc progress,
               int targetIndex)
        : m_out(out), m_doc(doc), m_options(options), m_thumbnail(thumbnail), m_encoder(encoder),
          m_progress(progress), m_target(targetIndex)
    {
    }

    bool write();

private:
    void buildRecordOrder();
    void describe(TEntry& e);
    void appendRecord(CByteArray& records, TEntry& e);
    void writeHeader(int channels, int depth, int mode);
    void writeResources();
    bool writeLayerSection();
    bool writeChannelData(std::vector<TEntry>& entries, int64_t recordsStart);
    void packColourStrip(const TEntry& e, TStrip& s, int slot) const;
    void packMaskStrip(const TEntry& e, TStrip& s, int slot) const;
    bool packMergedImage();
    bool writeMergedImage();
    void writeFlatImage();
    int targetRecordIndex() const;

    CPsdOutput& m_out;
    CMangaDoc& m_doc;
    const TPsdWriteOption& m_options;
    const CImage32* m_thumbnail;
    TPsdJpegEncoder m_encoder;
    TProgressFunc m_progress;
    int m_target;                 // document index of the layer to make current, or -1
    std::vector<int> m_writable;  // document indices, bottom first
    std::vector<int> m_order;     // record order, top first: writable index or divider
    std::vector<TBandPlanes> m_merged; // the merged image's packed bands
    bool m_mergedPacked = false;       // packMergedImage has run (m_merged empty: it failed)
    std::atomic<bool> m_mergedTranslucent{false}; // a merged pixel has alpha below 255
};

bool CPsdWriter::write()
{
    for (int i = 0; i < m_doc.layerCount(); ++i)
        if (!m_doc.layerAt(i)->isMasking())
            m_writable.push_back(i);
    buildRecordOrder();
    const bool layered = psdNeedsLayerData(m_doc);
    const CMangaLayer* flat = layered ? nullptr : m_doc.layerAt(0);

    if (!flat)
        writeHeader(4, 8, kPsdModeRgb);
    else if (flat->is8bpp())
        writeHeader(1, 8, kPsdModeGrayscale);
    else if (flat->is1bpp())
        writeHeader(1, 1, kPsdModeBitmap);
    else
        writeHeader(m_options.noAlpha ? 3 : 4, 8, kPsdModeRgb);
    m_out.writeU32(0); // colour mode data
    writeResources();
    if (flat) {
        m_out.writeU32(0); // no layer and mask information
        writeFlatImage();
        return !m_out.failed();
    }
    return writeLayerSection() && writeMergedImage() && !m_out.failed();
}

void CPsdWriter::buildRecordOrder()
{
    // From the top down; written from the end of the list, which puts each
    // folder's divider below its contents and the folder's record above.
    const int n = int(m_writable.size());
    int key = -1, previousDepth = 0;
    auto layer = [&](int i) { return m_doc.layerAt(m_writable[size_t(i)]); };
    auto dividers = [&](int count) {
        for (int k = 0; k < count; ++k)
            m_order.push_back(kDivider);
    };
    for (int i = n - 1; i >= 0; --i) {
        const CMangaLayer* l = layer(i);
        const int depth = m_doc.layerDepth(m_writable[size_t(i)]);
        if (l->parentId() != key)
            dividers(std::max(0, previousDepth - depth) + (i + 1 < n && layer(i + 1)->isFolder() ? 1 : 0));
        m_order.push_back(i);
        key = l->isFolder() ? l->id() : l->parentId();
        previousDepth = depth;
    }
    if (n > 0)
        dividers(m_doc.layerDepth(m_writable[0]) + (layer(0)->isFolder() ? 1 : 0));
}

int CPsdWriter::targetRecordIndex() const
{
    // The reader rebuilds the written layers in stack order and drops the
    // dividers: the target's place among them.
    if (m_target < 0 || m_writable.empty())
        return -1;
    int index = 0;
    for (int i : m_writable)
        if (i < m_target)
            ++index;
    return std::min(index, int(m_writable.size()) - 1);
}

void CPsdWriter::writeHeader(int channels, int depth, int mode)
{
    m_out.write("8BPS", 4);
    m_out.writeU16(1);
    m_out.writeZeros(6);
    m_out.writeU16(uint16_t(channels));
    m_out.writeU32(uint32_t(m_doc.height()));
    m_out.writeU32(uint32_t(m_doc.width()));
    m_out.writeU16(uint16_t(depth));
    m_out.writeU16(uint16_t(mode));
}

void CPsdWriter::writeResources()
{
    const bool swap = psdHostNeedsSwap;
    CByteArray blocks;
    appendPsdResolution(blocks, m_doc.dpi(), swap);
    appendPsdTargetLayer(blocks, targetRecordIndex(), swap);
    if (m_thumbnail)
        (void)appendPsdThumbnail(blocks, *m_thumbnail, swap, m_encoder);
    appendPsdGuides(blocks, m_doc, swap);
    if (const CColorManager* colours = m_doc.colorManager())
        if (colours->hasRgbProfile())
            appendPsdIccProfile(blocks, colours->rgbProfileData(), swap);
    m_out.writeU32(uint32_t(blocks.size()));
    m_out.write(blocks);
}

void CPsdWriter::describe(TEntry& e)
{
    if (e.index == kDivider)
        return;
    const CMangaLayer& l = *m_doc.layerAt(e.index);
    e.layer = &l;
    e.originX = l.offsetX();
    e.originY = l.offsetY();
    e.colour = l.color();
    if (m_options.blackOrWhiteColor)
        e.colour = blackOrWhiteFor(e.colour);
    TRect bounds;
    if (l.usesColorGrid() || l.isVector()) {
        e.source = kSourceGrid32;
        bounds = l.grid32.contentBounds();
        if (l.isText()) {
            e.originX += l.textData().x();
            e.originY += l.textData().y();
        }
    } else if (l.is64bpp()) {
        e.source = kSourceGrid64;
        bounds = l.grid64.contentBounds();
    } else if (l.is16bpp()) {
        e.source = kSourceGrid16;
        bounds = l.grid16.contentBounds();
    } else if (l.is8bpp()) {
        e.source = l.halftoneType() != kHalftoneNone && !m_options.grayHalftoneLayers
                       ? kSourceHalftone
                       : kSourceGrid8;
        bounds = l.grid8.contentBounds();
    } else if (l.is1bpp()) {
        e.source = kSourceGrid1;
        bounds = l.grid1.contentBounds();
    }
    if (!bounds.isNull())
        bounds.translate(e.originX, e.originY);
    if (e.source != kSourceEmpty && l.materials().hasMaterials()) {
        const TRect extra = l.materials().composite.contentBounds();
        if (!extra.isNull()) {
            e.materials = true;
            bounds.unite(extra);
        }
    }
    // Records are limited to the version-1 side; larger content is cut to
    // the canvas, which the reader keeps anyway.
    if (bounds.width > kPsdMaxSide || bounds.height > kPsdMaxSide)
        bounds = intersectRects(bounds, TRect(m_doc.width(), m_doc.height()));
    e.rect = bounds;
    if (const CLayerMask* mask = l.mask()) {
        e.masked = true;
        TRect m = mask->image.contentBounds();
        if (!m.isNull())
            m.translate(mask->offsetX(), mask->offsetY());
        // Over the layer's pixels the mask is written out even where it
        // shows them, for readers that take everything outside the mask's
        // rectangle as hidden whatever its default colour says.
        m.unite(bounds);
        if (m.width > kPsdMaxSide || m.height > kPsdMaxSide)
            m = intersectRects(m, TRect(m_doc.width(), m_doc.height()));
        e.maskRect = m;
    }
}

void CPsdWriter::appendRecord(CByteArray& records, TEntry& e)
{
    const bool swap = psdHostNeedsSwap;
    const TRect& r = e.rect;
    records.appendInt32Order(uint32_t(r.y), swap);
    records.appendInt32Order(uint32_t(r.x), swap);
    records.appendInt32Order(uint32_t(r.y + r.height), swap);
    records.appendInt32Order(uint32_t(r.x + r.width), swap);
    const int channels = e.masked ? 5 : 4;
    records.appendInt16Order(uint16_t(channels), swap);
    static const int16_t kIds[5] = {0, 1, 2, kPsdChannelAlpha, kPsdChannelUserMask};
    for (int c = 0; c < channels; ++c) {
        records.appendInt16Order(uint16_t(kIds[c]), swap);
        e.lengthFields.push_back(records.size());
        records.appendInt32Order(0, swap); // patched once the channel is written
    }
    records.appendString("8BIM");
    const CMangaLayer* l = e.layer;
    records.append(l ? psdBlendKey(*l) : "norm", 4);
    records.appendByte(l ? uint8_t(l->opacity()) : 255);
    records.appendByte(l && l->isClipping() ? 1 : 0);
    uint8_t flags = 0x08;
    if (l && l->isProtectAlpha())
        flags |= 0x01;
    if (l && !l->isVisible())
        flags |= 0x02;
    records.appendByte(flags);
    records.appendByte(0);

    CByteArray extra;
    if (e.masked) {
        const TRect& m = e.maskRect;
        extra.appendInt32Order(20, swap);
        extra.appendInt32Order(uint32_t(m.y), swap);
        extra.appendInt32Order(uint32_t(m.x), swap);
        extra.appendInt32Order(uint32_t(m.y + m.height), swap);
        extra.appendInt32Order(uint32_t(m.x + m.width), swap);
        extra.appendByte(255);
        extra.appendByte(l->isMaskEnabled() ? 0 : 2);
        extra.appendInt16Order(0, swap);
    } else {
        extra.appendInt32Order(0, swap);
    }
    extra.appendInt32Order(0, swap); // blending ranges
    // A folder's closing divider is named as other writers name it: some
    // readers take an empty name for a missing one and refuse the layer.
    const std::wstring name = l ? l->name() : std::wstring(L"</Layer group>");
    appendPsdLayerNameText(extra, name);
    appendPsdUnicodeNameText(extra, name, swap);
    int section = kPsdSectionOther;
    if (!l)
        section = kPsdSectionDivider;
    else if (l->isFolder())
        section = l->isFolderOpen() ? kPsdSectionOpenFolder : kPsdSectionClosedFolder;
    if (section == kPsdSectionDivider) {
        extra.appendString("8BIMlsct");
        extra.appendInt32Order(4, swap);
        extra.appendInt32Order(uint32_t(section), swap);
    } else if (section != kPsdSectionOther) {
        // Folders repeat their blend key here: readers take a folder's mode
        // (pass-through or not) from this block rather than the record.
        extra.appendString("8BIMlsct");
        extra.appendInt32Order(12, swap);
        extra.appendInt32Order(uint32_t(section), swap);
        extra.appendString("8BIM");
        extra.append(psdBlendKey(*l), 4);
    }
    records.appendInt32Order(uint32_t(extra.size()), swap);
    records.append(extra.data(), extra.size());
}

// The grid's scratch row `slot`, allocated on its first use. When a grid
// that has rows cannot hand this one out, bad_alloc fails the write (the
// strip packers run under runPulled, which catches it) rather than letting
// the grid's rows go out empty.
template <class Grid>
auto* scratchRowOrThrow(const Grid& grid, int slot)
{
    auto* row = grid.getLine(slot, 0);
    if (!row && grid.hasScratchRows())
        throw std::bad_alloc();
    return row;
}

// Row y of the layer's grid from column gx on, width pixels, as 32-bit
// pixels (mono sources painted in the entry's colour); 0 outside the grid.
// Reads through the grids' scratch row `slot`.
void sourceRow(const TEntry& e, int y, int gx, int width, uint32_t* pixels, int slot)
{
    std::fill(pixels, pixels + width, 0u);
    const CMangaLayer& l = *e.layer;
    const uint32_t rgb = e.colour & 0x00FFFFFFu;
    auto span = [&](const auto& grid, auto convert) {
        const int x0 = std::max(gx, 0);
        const int x1 = int(std::min<int64_t>(int64_t(gx) + width, grid.width));
        if (y < 0 || y >= grid.height || x0 >= x1)
            return;
        const auto* line = grid.readLine(scratchRowOrThrow(grid, slot), x0, y, x1 - x0);
        for (int x = x0; line && x < x1; ++x)
            pixels[x - gx] = convert(line, x);
    };
    switch (e.source) {
    case kSourceGrid32:
        span(l.grid32, [](const uint32_t* line, int x) { return line[x]; });
        break;
    case kSourceGrid64:
        span(l.grid64, [](const uint64_t* line, int x) { return color64To32(line[x]); });
        break;
    case kSourceGrid16:
        span(l.grid16, [rgb](const uint16_t* line, int x) {
            return rgb | uint32_t(value16To8(line[x])) << 24;
        });
        break;
    case kSourceGrid8:
        span(l.grid8, [rgb](const uint8_t* line, int x) { return rgb | uint32_t(line[x]) << 24; });
        break;
    case kSourceGrid1:
    case kSourceHalftone:
        span(l.grid1, [rgb](const uint8_t* line, int x) {
            return ((line[x >> 3] >> (x & 7)) & 1) ? rgb | 0xFF000000u : 0u;
        });
        break;
    default:
        break;
    }
}

void CPsdWriter::packColourStrip(const TEntry& e, TStrip& s, int slot) const
{
    static const int kShift[4] = {16, 8, 0, 24};
    const bool compress = m_options.compress != 0;
    const TRect& r = e.rect;
    const int w = r.width;
    for (CPsdPackedRows& c : s.channels)
        c.reset(compress, s.rows, w);
    std::vector<uint8_t> bytes(size_t(w) * 4);
    uint8_t* const planes[4] = {bytes.data(), bytes.data() + w, bytes.data() + 2 * size_t(w),
                                bytes.data() + 3 * size_t(w)};
    const CMangaLayer& l = *e.layer;
    const int gx = r.x - e.originX, gy = r.y - e.originY;
    if (e.source == kSourceGrid32 && !e.materials) {
        for (int row = s.row0; row < s.row0 + s.rows; ++row) {
            const bool uniform = psdSplitRow32(l.grid32, gx, gy + row, w, planes);
            for (int c = 0; c < 4; ++c)
                s.channels[c].addRow(planes[c], w, uniform);
        }
        return;
    }
    // Every other case as 32-bit rows: the grid's pixels with the materials'
    // composite (canvas coordinates) laid over them. The colour channels of
    // a mono layer without materials are its colour throughout.
    const bool mono = e.source == kSourceGrid8 || e.source == kSourceGrid1
                      || e.source == kSourceHalftone || e.source == kSourceGrid16;
    const bool constantColour = mono && !e.materials;
    std::vector<uint32_t> pixels(static_cast<size_t>(w));
    for (int row = s.row0; row < s.row0 + s.rows; ++row) {
        sourceRow(e, gy + row, gx, w, pixels.data(), slot);
        if (e.materials) {
            const CImageTile32& composite = l.materials().composite;
            const int cy = r.y + row;
            const int c0 = std::max(r.x, 0);
            const int c1 = int(std::min<int64_t>(int64_t(r.x) + w, composite.width));
            const uint32_t* line = cy >= 0 && cy < composite.height && c0 < c1
                                       ? composite.readLine(scratchRowOrThrow(composite, slot), c0, cy, c1 - c0)
                                       : nullptr;
            for (int x = c0; line && x < c1; ++x)
                if (line[x] >> 24)
                    pixelBlend32NormalOver(pixels[size_t(x - r.x)], line[x], 255);
        }
        psdSplitPixels32(pixels.data(), w, planes);
        for (int c = 0; c < 4; ++c) {
            if (constantColour && c != 3)
                s.channels[c].addRun(w, uint8_t(e.colour >> kShift[c]));
            else
                s.channels[c].addRow(planes[c], w);
        }
    }
}

void CPsdWriter::packMaskStrip(const TEntry& e, TStrip& s, int slot) const
{
    const CLayerMask* mask = e.layer->mask();
    const TRect& r = e.maskRect;
    CPsdPackedRows& out = s.channels[0];
    out.reset(m_options.compress != 0, s.rows, r.width);
    std::vector<uint8_t> bytes(size_t(r.width));
    const int x = r.x - mask->offsetX(), y = r.y - mask->offsetY();
    (void)scratchRowOrThrow(mask->image, slot); // psdMaskRow reads through it
    for (int row = s.row0; row < s.row0 + s.rows; ++row) {
        const bool constant = psdMaskRow(mask->image, x, y + row, r.width, bytes.data(), slot);
        out.addRow(bytes.data(), r.width, constant);
    }
}

bool CPsdWriter::writeLayerSection()
{
    std::vector<TEntry> entries;
    for (size_t k = m_order.size(); k-- > 0;) {
        TEntry e;
        e.index = m_order[k] == kDivider ? kDivider : m_writable[size_t(m_order[k])];
        entries.push_back(e);
    }
    const bool swap = psdHostNeedsSwap;
    CByteArray records;
    records.appendInt16Order(uint16_t(entries.size()), swap);
    for (size_t i = 0; i < entries.size(); ++i) {
        (void)reportProgressCount(m_progress, int(i), int(entries.size()));
        describe(entries[i]);
        appendRecord(records, entries[i]);
    }
    records.alignTo(2);

    const int64_t sectionStart = m_out.position();
    m_out.writeU32(0); // section length
    m_out.writeU32(0); // layer info length
    const int64_t recordsStart = m_out.position();
    m_out.write(records);
    if (!writeChannelData(entries, recordsStart))
        return false;
    if (!m_mergedPacked && !packMergedImage())
        return false;
    // A negative count tells readers that the merged image's alpha channel
    // is its transparency; with a positive one they show it opaque.
    if (m_mergedTranslucent.load(std::memory_order_relaxed))
        m_out.patchU16(recordsStart, uint16_t(-int(entries.size())));

    // The layer info is kept to an even length.
    int64_t infoLength = m_out.position() - recordsStart;
    if (infoLength % 2) {
        m_out.writeU8(0);
        ++infoLength;
    }
    m_out.writeU32(0); // global layer mask info
    const int64_t end = m_out.position();
    m_out.patchU32(sectionStart, uint32_t(end - sectionStart - 4));
    m_out.patchU32(sectionStart + 4, uint32_t(infoLength));
    return !m_out.failed();
}

bool CPsdWriter::writeChannelData(std::vector<TEntry>& entries, int64_t recordsStart)
{
    auto hasColour = [](const TEntry& e) { return e.layer && e.rect.width > 0 && e.rect.height > 0; };
    auto hasMask = [](const TEntry& e) {
        return e.layer && e.masked && e.layer->mask() && e.maskRect.width > 0 && e.maskRect.height > 0;
    };
    auto rawBytes = [&](const TEntry& e) {
        int64_t n = 0;
        if (hasColour(e))
            n += int64_t(e.rect.width) * e.rect.height * 4;
        if (hasMask(e))
            n += int64_t(e.maskRect.width) * e.maskRect.height;
        return n;
    };
    int total = 0;
    for (const TEntry& e : entries)
        total += int(e.lengthFields.size());
    int done = 0;
    const uint16_t compression = m_options.compress ? 1 : 0;

    // Writes records [start, end) from their group's strips; it runs beside
    // the packing of the next group and touches nothing but the output, the
    // strips and those records.
    auto writeGroup = [this, &entries, recordsStart, compression](const std::vector<TStrip>& strips,
                                                                  size_t start, size_t end) {
        try {
            std::vector<const CPsdPackedRows*> parts;
            for (size_t k = start; k < end; ++k) {
                const TEntry& e = entries[k];
                for (size_t c = 0; c < e.lengthFields.size(); ++c) {
                    m_out.writeU16(compression);
                    parts.clear();
                    const bool mask = c == 4;
                    const int first = e.firstStrip + (mask ? e.colourStrips : 0);
                    const int count = mask ? e.maskStrips : e.colourStrips;
                    for (int i = first; i < first + count; ++i)
                        parts.push_back(&strips[size_t(i)].channels[mask ? 0 : c]);
                    const int64_t bytes = psdWritePackedRows(m_out, parts.data(), parts.size());
                    m_out.patchU32(recordsStart + int64_t(e.lengthFields[c]), uint32_t(bytes + 2));
                }
            }
        } catch (const std::bad_alloc&) {
            m_out.fail();
        }
    };

    // Groups of records are packed in parallel strips; each group is written
    // while the next one (and after the last, the merged image) is packed,
    // so two groups' strips are held at most.
    const int64_t groupLimit = g_groupBytes.load(std::memory_order_relaxed);
    CBackgroundJob writing;
    std::vector<TStrip> buffers[2];
    int group = 0;
    bool ok = true;
    for (size_t start = 0; ok && start < entries.size(); ++group) {
        size_t end = start;
        int64_t groupBytes = 0;
        while (end < entries.size() && (end == start || groupBytes + rawBytes(entries[end]) <= groupLimit))
            groupBytes += rawBytes(entries[end++]);

        // The other buffer's group may still be being written.
        std::vector<TStrip>& strips = buffers[group % 2];
        strips.clear();
        for (size_t k = start; k < end; ++k) {
            TEntry& e = entries[k];
            e.firstStrip = int(strips.size());
            e.colourStrips = e.maskStrips = 0;
            auto add = [&](bool mask, int height, int& count) {
                for (int row0 = 0; row0 < height; row0 += kStripRows) {
                    strips.emplace_back();
                    TStrip& s = strips.back();
                    s.entry = int(k);
                    s.mask = mask;
                    s.row0 = row0;
                    s.rows = std::min(kStripRows, height - row0);
                    ++count;
                }
            };
            if (hasColour(e))
                add(false, e.rect.height, e.colourStrips);
            if (hasMask(e))
                add(true, e.maskRect.height, e.maskStrips);
        }
        const std::function<void(int, int)> pack = [&](int task, int slot) {
            TStrip& s = strips[size_t(task)];
            const TEntry& e = entries[size_t(s.entry)];
            if (s.mask)
                packMaskStrip(e, s, slot);
            else
                packColourStrip(e, s, slot);
        };
        ok = runPulled(int(strips.size()), pack);
        for (const TStrip& s : strips)
            for (const CPsdPackedRows& c : s.channels)
                ok = ok && !c.failed();
        writing.wait();
        for (size_t k = start; k < end; ++k)
            done += int(entries[k].lengthFields.size());
        (void)reportProgressCount(m_progress, done, total);
        if (ok)
            writing.start([&writeGroup, &strips, start, end] { writeGroup(strips, start, end); });
        start = end;
    }
    // The merged image does not depend on the file: it is composed while
    // the last group goes out.
    if (ok)
        ok = packMergedImage();
    writing.wait();
    if (!ok)
        m_out.fail();
    return !m_out.failed();
}

bool CPsdWriter::packMergedImage()
{
    m_mergedPacked = true;
    (void)reportProgressCount(m_progress, 0, 100);
    if (!m_doc.compositor())
        return false;
    TRenderOptions options;
    options.init();
    options.setBackground(m_doc);
    const CComposition composition(m_doc, options);
    const int w = m_doc.width(), h = m_doc.height();
    const bool compress = m_options.compress != 0;
    const int bands = (h + kStripRows - 1) / kStripRows;

    // Each band is composed once and split into its four planes, packed
    // apart; the file wants every red row before the first green one.
    m_merged.clear();
    m_merged.resize(size_t(bands));
    std::vector<CImage32> scratch(kMaxParallelTasks);
    std::atomic<bool> failed{false};
    const std::function<void(int, int)> pack = [&](int band, int slot) {
        CImage32& image = scratch[size_t(slot) % scratch.size()];
        if (!image.resize(w, kStripRows)) {
            failed.store(true, std::memory_order_relaxed);
            return;
        }
        composition.composeBand(&image, nullptr, band, 0, slot);
        const int rows = std::min(kStripRows, h - band * kStripRows);
        TBandPlanes& out = m_merged[size_t(band)];
        for (CPsdPackedRows& c : out.channels)
            c.reset(compress, rows, w);
        std::vector<uint8_t> bytes(size_t(w) * 4);
        uint8_t* const rowPlanes[4] = {bytes.data(), bytes.data() + w, bytes.data() + 2 * size_t(w),
                                       bytes.data() + 3 * size_t(w)};
        bool translucent = false;
        for (int y = 0; y < rows; ++y) {
            uint32_t* line = image.pixelPtrUnchecked(0, y);
            for (int x = 0; x < w; ++x)
                translucent = matteWithWhite(line[x]) || translucent;
            psdSplitPixels32(line, w, rowPlanes);
            for (int c = 0; c < 4; ++c)
                out.channels[c].addRow(rowPlanes[c], w);
        }
        if (translucent)
            m_mergedTranslucent.store(true, std::memory_order_relaxed);
    };
    // In rounds of a few bands per worker, for progress on this thread.
    const int round = std::max(1, 2 * (isMultiThreadEnabled() ? threadCount() : 1));
    for (int first = 0; first < bands; first += round) {
        const int count = std::min(round, bands - first);
        if (!runPulled(count, [&](int task, int slot) { pack(first + task, slot); }))
            failed.store(true, std::memory_order_relaxed);
        if (failed.load(std::memory_order_relaxed))
            break;
        (void)reportProgressCount(m_progress, int(int64_t(first + count) * 100 / bands), 100);
    }
    for (const TBandPlanes& band : m_merged)
        for (const CPsdPackedRows& c : band.channels)
            if (c.failed())
                failed.store(true, std::memory_order_relaxed);
    if (failed.load(std::memory_order_relaxed)) {
        m_merged.clear();
        return false;
    }
    return true;
}

bool CPsdWriter::writeMergedImage()
{
    if (!m_mergedPacked && !packMergedImage())
        return false;
    if (m_merged.empty())
        return false;
    std::vector<const CPsdPackedRows*> parts;
    for (int c = 0; c < 4; ++c)
        for (const TBandPlanes& band : m_merged)
            parts.push_back(&band.channels[c]);
    m_out.writeU16(m_options.compress ? 1 : 0);
    (void)psdWritePackedRows(m_out, parts.data(), parts.size());
    (void)reportProgressCount(m_progress, 100, 100);
    m_merged.clear();
    return !m_out.failed();
}

void CPsdWriter::writeFlatImage()
{
    const CMangaLayer& l = *m_doc.layerAt(0);
    const int w = m_doc.width(), h = m_doc.height();
    const bool compress = m_options.compress != 0;
    // The rows below go through slot 0; without it they would go out empty.
    auto rowMissing = [](const auto& grid) { return !grid.getLine(0, 0) && grid.hasScratchRows(); };
    if (l.is8bpp() ? rowMissing(l.grid8) : l.is1bpp() ? rowMissing(l.grid1) : rowMissing(l.grid32)) {
        m_out.fail();
        return;
    }
    m_out.writeU16(compress ? 1 : 0);
    auto progress = [&](int row) {
        if (row % 128 == 0)
            (void)reportProgressCount(m_progress, row, h);
    };
    if (l.is8bpp()) {
        (void)psdWritePlanes(m_out, compress, w, h, 1, [&](int, int row, uint8_t* bytes) {
            progress(row);
            const uint8_t* line = l.grid8.readLine(l.grid8.getLine(0, row), 0, row, w);
            for (int x = 0; x < w; ++x)
                bytes[x] = uint8_t(255 - (line ? line[x] : 0));
            return false;
        });
    } else if (l.is1bpp()) {
        const int rowBytes = (w + 7) / 8;
        (void)psdWritePlanes(m_out, compress, rowBytes, h, 1, [&](int, int row, uint8_t* bytes) {
            progress(row);
            const uint8_t* line = l.grid1.readLine(l.grid1.getLine(0, row), 0, row, w);
            for (int i = 0; i < rowBytes; ++i) {
                uint8_t b = line ? line[i] : 0;
                if (i == rowBytes - 1 && w % 8)
                    b &= uint8_t((1u << (w % 8)) - 1); // past the last pixel
                reverseBits(b);
                bytes[i] = b;
            }
            return false;
        });
    } else {
        static const int kShift[4] = {16, 8, 0, 24};
        const int channels = m_options.noAlpha ? 3 : 4;
        (void)psdWritePlanes(m_out, compress, w, h, channels, [&](int c, int row, uint8_t* bytes) {
            if (c == 0)
                progress(row);
            const uint32_t* line = l.grid32.readLine(l.grid32.getLine(0, row), 0, row, w);
            for (int x = 0; x < w; ++x)
                bytes[x] = line ? uint8_t(line[x] >> kShift[c]) : 0;
            return false;
        });
    }
}

} // namespace

int64_t setPsdPackGroupBytes(int64_t bytes)
{
    const int64_t before = g_groupBytes.load(std::memory_order_relaxed);
    if (bytes >= 1)
        g_groupBytes.store(bytes, std::memory_order_relaxed);
    return before;
}

bool psdNeedsLayerData(const CMangaDoc& document)
{
    if (document.layerCount() != 1)
        return true;
    const CMangaLayer& l = *document.layerAt(0);
    if (!(l.usesColorGrid() || l.is8bpp() || l.is1bpp()))
        return true; // vector, folder, adjustment, 16- and 64-bit layers have no flat form
    if (l.materials().hasMaterials() || l.hasMask() || !l.isAtOrigin())
        return true;
    if (l.width() != document.width() || l.height() != document.height())
        return true;
    // A flat file carries none of the layer's properties.
    if (!l.isVisible() || l.opacity() != 255 || l.blendMode() > 1 || l.isClipping()
        || l.isProtectAlpha())
        return true;
    if (l.usesColorGrid()) {
        if (l.isText() && (l.textData().x() != 0 || l.textData().y() != 0))
            return true;
        return !isOpaque(l.grid32, document.width(), document.height());
    }
    return (l.color() & 0x00FFFFFFu) != 0;
}

bool writePsd(const std::wstring& path, CMangaDoc& document, const TPsdWriteOption& options,
              const CImage32* thumbnail, TPsdJpegEncoder encoder, TProgressFunc progress)
{
    if (document.width() < 1 || document.height() < 1 || document.width() > kPsdMaxSide
        || document.height() > kPsdMaxSide)
        return false;
    CReplacingFile target;
    if (!target.begin(path))
        return false;
    // The writer seeks back to patch lengths, so it goes through a Qt device
    // on the temporary file's own descriptor.
    QFile file;
    if (!file.open(target.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    const int current = document.currentIndexOrNone();
    bool ok = false;
    {
        CPaperLayer paper(document);
        if (!document.isCheckerBackground() && !paper.add())
            return false;
        const int layer = current < 0 ? -1 : current + (paper.added() ? 1 : 0);
        CPsdOutput out(&file);
        CPsdWriter writer(out, document, options, thumbnail, encoder, progress, layer);
        ok = writer.write();
        // The save's message tells why (the writes may have run on a thread
        // of their own).
        if (out.systemError())
            noteFileWriteError(out.systemError());
    }
    document.clearMergedCache();
    if (ok && !file.flush()) {
        noteFileWriteError(file.error() == QFileDevice::ResourceError ? ENOSPC : errno);
        ok = false;
    }
    file.close();
    return ok && target.commit();
}

} // namespace vemo
