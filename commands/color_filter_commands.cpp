/*
 * Wraps each colour, tone, mosaic and noise filter in a small row object: flags for the pixel
 * kinds it takes, its parameters, and one run overload per grid type. The public functions come in
 * pairs that build the same row and pass it to the shared previewRow or applyRow, which pick the
 * grids and call run; the argument checks made here come before that. Aberration and mosaic read
 * pixels around the one they write, so their applies first gather copies of the target grids and
 * give the row a pointer to them, while their previews copy each grid on the spot.
 */
#include "commands/color_filter_commands.h"

#include "_manga/layer_mask.h"
#include "commands/filter_rows.h"
#include "filter/mosaic_filter.h"
#include "filter/noise_filter.h"

#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>

namespace vemo {

namespace {

using filter_rows::applyRow;
using filter_rows::previewRow;
using filter_rows::TRowKinds;
using filter_rows::TRule;

// The grids a row has no variant for.
struct TNoOtherKinds {
    // Generic code calls run with whichever grid type it holds, so an overload must exist for
    // each. A derived row that declares its own run hides these, hence the using-declaration in
    // every such row; its own overload then wins over the inherited one with the same parameters.
    void run(const TFilterScope&, CImageTile64&) const { }
    void run(const TFilterScope&, CImageTile32&) const { }
    void run(const TFilterScope&, CImageTile8&) const { }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TMonoRow : TNoOtherKinds {
    // The flags stand for 64-, 32-, 8- and 1-bit pixels and the mask, in that order; this row
    // takes the first two. A flag and its run overload must agree, or a chosen grid would meet an
    // empty run.
    static constexpr TRowKinds kinds{true, true, false, false, false};
    using TNoOtherKinds::run;
    int mode;
    void run(const TFilterScope& s, CImageTile64& g) const
    {
        // Anything but 0 means the mean here; the public functions let only 0 and 1 through.
        mode == 0 ? monoLumaTile64(s, g) : monoMeanTile64(s, g);
    }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        mode == 0 ? monoLumaTile32(s, g) : monoMeanTile32(s, g);
    }
};

struct TLineExtractRow : TNoOtherKinds {
    static constexpr TRowKinds kinds{false, true, false, false, false};
    using TNoOtherKinds::run;
    TLevelParams levels;
    void run(const TFilterScope& s, CImageTile32& g) const { lineExtractTile32(s, levels, g); }
};

// Hue, HSV and HLS: one row over a three-parameter pair of tile filters.
template <void (*F64)(const TFilterScope&, CImageTile64&, double, double, double),
          void (*F32)(const TFilterScope&, CImageTile32&, double, double, double)>
struct TThreeRow : TNoOtherKinds {
    static constexpr TRowKinds kinds{true, true, false, false, false};
    using TNoOtherKinds::run;
    // What these hold depends on the filter: hue, saturation, value for HSV; hue, lightness,
    // saturation for HLS; hue, brightness, saturation for HLS2.
    double p1, p2, p3;
    void run(const TFilterScope& s, CImageTile64& g) const { F64(s, g, p1, p2, p3); }
    void run(const TFilterScope& s, CImageTile32& g) const { F32(s, g, p1, p2, p3); }
};

using THls2Row = TThreeRow<&hueAdjustTile64, &hueAdjustTile32>;
using THsvRow = TThreeRow<&hsvAdjustTile64, &hsvAdjustTile32>;
using THlsRow = TThreeRow<&hlsAdjustTile64, &hlsAdjustTile32>;

struct TBalanceRow : TNoOtherKinds {
    static constexpr TRowKinds kinds{false, true, false, false, false};
    using TNoOtherKinds::run;
    TBalanceAmounts amounts;
    void run(const TFilterScope& s, CImageTile32& g) const { colorBalanceTile32(s, g, amounts); }
};

struct TChannelOpRow : TNoOtherKinds {
    static constexpr TRowKinds kinds{true, true, false, false, false};
    using TNoOtherKinds::run;
    int a, r, g, b;
    // The grid is called t in this row because g is already the green source.
    void run(const TFilterScope& s, CImageTile64& t) const { channelOperationTile64(s, t, a, r, g, b); }
    void run(const TFilterScope& s, CImageTile32& t) const { channelOperationTile32(s, t, a, r, g, b); }
};

// Unchanged copies of the grids that a filter reads around each pixel while
// it writes them, made before the undo record so that a copy that cannot be
// had stops the apply with nothing changed.
class CSourceCopies {
public:
    // Matches by address, not by content: a copy is found only for the very grid object that was
    // given to add.
    template <class Grid>
    const Grid* find(const Grid& grid) const
    {
        for (const auto& [from, copy] : list<Grid>())
            if (from == &grid)
                return copy.get();
        return nullptr;
    }

    template <class Grid>
    [[nodiscard]] bool add(const Grid& grid)
    {
        // A copy whose size differs from its source counts as failed; it is dropped and the list
        // stays as it was.
        auto copy = std::make_unique<Grid>(grid);
        if (copy->width != grid.width || copy->height != grid.height)
            return false;
        list<Grid>().emplace_back(&grid, std::move(copy));
        return true;
    }

    // Copies of every grid the row will filter on the targets.
    template <class Row>
    [[nodiscard]] bool gather(CMangaDoc& document, const std::vector<int>& targets)
    {
        // Stops at the first copy that fails; those already made are freed with this object. An
        // index without a layer is skipped and is no failure.
        for (int index : targets) {
            CMangaLayer* layer = document.layerAt(index);
            if (!layer)
                continue;
            bool ok = true;
            // ok starts as true, so a layer whose pixels the row does not take passes without a
            // copy.
            if (layer->isEditingLayer())
                filter_rows::visitRowGrid<Row>(*layer, [&](auto& grid) { ok = add(grid); });
            // Testing ok first keeps a good mask copy from covering up a failed pixel copy. A row
            // without the mask flag, such as aberration, gets no mask copy.
            if (ok && layer->isEditingMask() && Row::kinds.kMask && layer->mask())
                ok = add(layer->mask()->image);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    // Each entry owns its copy but only notes the address of the source, which stays with its
    // layer.
    template <class Grid>
    using TList = std::vector<std::pair<const Grid*, std::unique_ptr<Grid>>>;
    TList<CImageTile64> m64;
    TList<CImageTile32> m32;
    TList<CImageTile16> m16;
    TList<CImageTile8> m8;
    TList<CImageTile1> m1;

    template <class Grid>
    TList<Grid>& list()
    {
        if constexpr (std::is_same_v<Grid, CImageTile64>)
            return m64;
        else if constexpr (std::is_same_v<Grid, CImageTile32>)
            return m32;
        else if constexpr (std::is_same_v<Grid, CImageTile16>)
            return m16;
        else if constexpr (std::is_same_v<Grid, CImageTile8>)
            return m8;
        else
            return m1;
    }
    template <class Grid>
    const TList<Grid>& list() const
    {
        // Lets the const find share the type switch above; the cast is harmless because the list
        // goes out as const again.
        return const_cast<CSourceCopies*>(this)->list<Grid>();
    }
};

// Runs f(source, grid) with the gathered copy of grid, or, in a preview, a
// copy made on the spot (nothing when it cannot be had).
template <class Grid, class F>
void withSource(const CSourceCopies* copies, Grid& grid, F&& f)
{
    // A preview, where copies is null, falls through to the copy below, and so does a grid that
    // was never gathered.
    if (const Grid* source = copies ? copies->find(grid) : nullptr) {
        f(*source, grid);
        return;
    }
    // This copy lives only until f returns, so f must not keep a reference to it. If its size is
    // wrong, f is not called and the grid stays unfiltered.
    Grid own(grid);
    if (own.width == grid.width && own.height == grid.height)
        f(own, grid);
}

struct TAberrationRow : TNoOtherKinds {
    static constexpr TRowKinds kinds{true, true, false, false, false};
    using TNoOtherKinds::run;
    int dx, dy;
    // Not owned. Null means a preview; in an apply it points to a local of applyWithSources.
    const CSourceCopies* copies = nullptr;
    void run(const TFilterScope& s, CImageTile64& g) const
    {
        // withSource hands over source then destination, while the tile filter wants the
        // destination first.
        withSource(copies, g, [&](const CImageTile64& src, CImageTile64& dst) {
            chromaticAberrationTile64(s, dst, src, dx, dy);
        });
    }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        withSource(copies, g, [&](const CImageTile32& src, CImageTile32& dst) {
            chromaticAberrationTile32(s, dst, src, dx, dy);
        });
    }
};

// Has no base, since it defines all five overloads itself; that is why it is built as
// TMosaicRow{size}, without the empty braces the derived rows need for their base.
struct TMosaicRow {
    static constexpr TRowKinds kinds{true, true, true, false, true};
    int size;
    const CSourceCopies* copies = nullptr;
    template <class Grid, class F>
    void mosaic(const TFilterScope& s, Grid& g, F f) const
    {
        // size goes in twice, as both sides of the cell, which keeps the cells square.
        withSource(copies, g, [&](const Grid& src, Grid& dst) { f(s, src, dst, size, size, true); });
    }
    void run(const TFilterScope& s, CImageTile64& g) const { mosaic(s, g, &mosaicTile64); }
    void run(const TFilterScope& s, CImageTile32& g) const { mosaic(s, g, &mosaicTile32); }
    void run(const TFilterScope& s, CImageTile8& g) const { mosaic(s, g, &mosaicTile8); }
    void run(const TFilterScope& s, CImageTile16& g) const { mosaic(s, g, &mosaicTile16); }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TNoiseRow {
    static constexpr TRowKinds kinds{false, true, true, true, true};
    double amount;
    // Only the 32-bit filter takes the mode; the other depths work from the amount alone.
    int mode;
    void run(const TFilterScope&, CImageTile64&) const { }
    void run(const TFilterScope& s, CImageTile32& g) const { noiseTile32(s, g, amount, mode); }
    void run(const TFilterScope& s, CImageTile8& g) const { noiseTile8(s, g, amount); }
    void run(const TFilterScope& s, CImageTile16& g) const { noiseTile16(s, g, amount); }
    void run(const TFilterScope& s, CImageTile1& g) const { noiseTile1(s, g, amount); }
};

// Distances on a reduced preview level shrink with it.
struct TShiftAtScale {
    // The conversion to int cuts towards zero: at scale 0.25 a shift of 10 becomes 2 and -10
    // becomes -2, while 3 becomes 0 and shows no shift at all. A scale of 1 or more leaves the row
    // as it is.
    void operator()(TAberrationRow& row, double scale) const
    {
        if (scale < 1.0) {
            row.dx = int(row.dx * scale);
            row.dy = int(row.dy * scale);
        }
    }
};

struct TCellAtScale {
    void operator()(TMosaicRow& row, double scale) const
    {
        // The floor of 1 keeps small cells valid: at scale 0.25 a size of 10 gives 2, but a size
        // of 3 would give 0.
        if (scale < 1.0)
            row.size = std::max(1, int(row.size * scale));
    }
};

// The null check has to come first, as the document is read here before applyRow is reached.
template <class Row>
bool applyWithSources(TFilterCore& core, Row row, const std::string& name, TProgressFunc progress)
{
    if (!core.document || !core.history)
        return false;
    CSourceCopies copies;
    if (!copies.gather<Row>(*core.document, filterTargetLayers(*core.document)))
        return failForMemory(core);
    // copies must outlive the applyRow call, because the row keeps a bare pointer to it. The row
    // came in by value, so the caller's row never holds that pointer.
    row.copies = &copies;
    return applyRow(core, row, TRule::editTarget, false, name, progress);
}

bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

THls2Row hls2Row(int hue, int saturation, int brightness)
{
    THls2Row row;
    // Wraps any hue into 0..359, negative ones included: -30 % 360 is -30 in C++, adding 360 gives
    // 330, and the second remainder keeps it; 370 gives 10.
    row.p1 = ((hue % 360) + 360) % 360;
    // Brightness goes second and saturation third, the reverse of this function's arguments.
    // Percent becomes a factor, so 100 gives 1.0 and 150 gives 1.5.
    row.p2 = brightness / 100.0;
    row.p3 = saturation / 100.0;
    return row;
}

// The values are passed on by position, so callers must give them in the order of the tile filter
// behind Row.
template <class Row>
Row threeRow(double p1, double p2, double p3)
{
    Row row;
    row.p1 = p1;
    row.p2 = p2;
    row.p3 = p3;
    return row;
}

} // namespace

void previewMonoFilter(TFilterCore& core, int mode)
{
    // Another mode leaves without calling previewRow, so no redraw is asked for either.
    if (mode == 0 || mode == 1)
        previewRow(core, TMonoRow{{}, mode});
}

bool applyMonoFilter(TFilterCore& core, int mode, TProgressFunc progress)
{
    if (mode != 0 && mode != 1)
        return false;
    return applyRow(core, TMonoRow{{}, mode}, TRule::editTarget, false,
                    mode == 0 ? "Filter (Mono/Y)" : "Filter (Mono/RGB)", progress);
}

void previewLineExtractFilter(TFilterCore& core, const TLevelParams& levels)
{
    previewRow(core, TLineExtractRow{{}, levels});
}

bool applyLineExtractFilter(TFilterCore& core, const TLevelParams& levels, TProgressFunc progress)
{
    return applyRow(core, TLineExtractRow{{}, levels}, TRule::editTarget, false, "Filter (LineExt)",
                    progress);
}

void previewHls2Filter(TFilterCore& core, int hue, int saturation, int brightness)
{
    previewRow(core, hls2Row(hue, saturation, brightness));
}

bool applyHls2Filter(TFilterCore& core, int hue, int saturation, int brightness,
                     TProgressFunc progress)
{
    return applyRow(core, hls2Row(hue, saturation, brightness), TRule::editTarget, false,
                    "Filter (HLS2)", progress);
}

void previewHsvFilter(TFilterCore& core, double hue, double saturation, double value)
{
    // Keeps NaN and infinity out of the pixel arithmetic.
    if (finite({hue, saturation, value}))
        previewRow(core, threeRow<THsvRow>(hue, saturation, value));
}

bool applyHsvFilter(TFilterCore& core, double hue, double saturation, double value,
                    TProgressFunc progress)
{
    if (!finite({hue, saturation, value}))
        return false;
    return applyRow(core, threeRow<THsvRow>(hue, saturation, value), TRule::editTarget, false,
                    "Filter (HSV)", progress);
}

void previewHlsFilter(TFilterCore& core, double hue, double lightness, double saturation)
{
    if (finite({hue, lightness, saturation}))
        previewRow(core, threeRow<THlsRow>(hue, lightness, saturation));
}

bool applyHlsFilter(TFilterCore& core, double hue, double lightness, double saturation,
                    TProgressFunc progress)
{
    if (!finite({hue, lightness, saturation}))
        return false;
    return applyRow(core, threeRow<THlsRow>(hue, lightness, saturation), TRule::editTarget, false,
                    "Filter (HLS)", progress);
}

void previewBalanceFilter(TFilterCore& core, const TBalanceAmounts& amounts)
{
    previewRow(core, TBalanceRow{{}, amounts});
}

bool applyBalanceFilter(TFilterCore& core, const TBalanceAmounts& amounts, TProgressFunc progress)
{
    return applyRow(core, TBalanceRow{{}, amounts}, TRule::editTarget, false, "Filter (Balance)",
                    progress);
}

void previewChannelOpFilter(TFilterCore& core, int alpha, int red, int green, int blue)
{
    // Filled by position: alpha, red, green, blue must match the order a, r, g, b in the row.
    previewRow(core, TChannelOpRow{{}, alpha, red, green, blue});
}

bool applyChannelOpFilter(TFilterCore& core, int alpha, int red, int green, int blue,
                          TProgressFunc progress)
{
    return applyRow(core, TChannelOpRow{{}, alpha, red, green, blue}, TRule::editTarget, false,
                    "Filter (ChannelOp)", progress);
}

void previewChromaticAberrationFilter(TFilterCore& core, int dx, int dy)
{
    // Unlike the apply, this does not turn away a zero shift, so previewRow still runs when both
    // values return to 0.
    previewRow(core, TAberrationRow{{}, dx, dy}, TShiftAtScale{});
}

bool applyChromaticAberrationFilter(TFilterCore& core, int dx, int dy, TProgressFunc progress)
{
    // One zero is fine; only a shift of zero both ways is refused.
    if (dx == 0 && dy == 0)
        return false;
    return applyWithSources(core, TAberrationRow{{}, dx, dy}, "Filter (ChromaticAb)", progress);
}

void previewMosaicFilter(TFilterCore& core, int size)
{
    // A size of 1 is the smallest accepted, and TCellAtScale keeps to the same floor.
    if (size >= 1)
        previewRow(core, TMosaicRow{size}, TCellAtScale{});
}

bool applyMosaicFilter(TFilterCore& core, int size, TProgressFunc progress)
{
    if (size < 1)
        return false;
    return applyWithSources(core, TMosaicRow{size}, "Filter (Mosaic)", progress);
}

void previewNoiseFilter(TFilterCore& core, double amount, int mode)
{
    if (std::isfinite(amount))
        previewRow(core, TNoiseRow{amount, mode});
}

bool applyNoiseFilter(TFilterCore& core, double amount, int mode, TProgressFunc progress)
{
    if (!std::isfinite(amount))
        return false;
    // Goes straight to applyRow: the noise filters are given only the grid they write, so no
    // source copies are needed.
    return applyRow(core, TNoiseRow{amount, mode}, TRule::editTarget, false, "Filter (Noise)",
                    progress);
}

} // namespace vemo
