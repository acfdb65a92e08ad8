/*
 * Recolours layers by turning a filter's parameters into a lookup table, one entry for each
 * channel value, and handing it to the colour-operation framework. The level, posterize, curve and
 * brightness arithmetic sits in templates that take the top value, 255 or 65535; the public
 * builders bind them to a width, and the filter members build and apply. Allocations and sample
 * counts are checked before a table is applied, so a false answer leaves the layer as it was. The
 * 1-bit negative uses no table: it walks the tiles itself, flips bits or uniform values, reports
 * progress and compacts the image.
 */
#include "filter/table_filters.h"

#include "core/progress.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace vemo {

namespace {

constexpr size_t kCurve8 = 256;
constexpr size_t kCurve16 = 65536;

// A real table value as an entry: truncated, clamped into 0..top, and 0
// for a value that is not a number.
int entryOf(double v, int top)
{
    // Written as a negated comparison because a NaN fails every comparison and so lands here along
    // with zero and the negatives.
    if (!(v > 0.0))
        return 0;
    // Must come before the cast, since converting a double that does not fit an int is undefined.
    // Positive infinity also stops here and gives top.
    if (v >= double(top))
        return top;
    return int(v);
}

int clampEntry(int64_t v, int top)
{
    // Compares in 64 bits and narrows only a value already known to lie within 0..top.
    return v < 0 ? 0 : (v > top ? top : int(v));
}

template <class Table>
void fillLevel(Table& table, const TLevelParams& p, int top)
{
    const double black = p.inputBlack, white = p.inputWhite;
    // Gamma 2 gives the exponent 0.5: with the other settings at their defaults, entry 51 has v =
    // 0.2, t = 0.447 and the value 114. Zero, negative and NaN gammas all fail the test and leave
    // the ramp straight.
    const double exponent = p.gamma > 0.0 ? 1.0 / p.gamma : 1.0;
    for (size_t i = 0; i < table.size(); ++i) {
        const double v = double(i) / double(top);
        double t;
        if (white > black) {
            // Clamping first keeps the base of the power within 0..1; a negative base with a
            // fractional exponent would give NaN.
            const double x = std::min(std::max(v, black), white);
            t = std::pow((x - black) / (white - black), exponent);
        } else {
            // No ramp to stretch over: a plain threshold at input black.
            t = v < black ? 0.0 : 1.0;
        }
        // Output white may lie below output black, which turns the ramp round: with outputs 1 and
        // 0, entry 0 becomes 255 in the 8-bit table.
        table[i] = typename Table::value_type(
            entryOf((p.outputBlack + t * (p.outputWhite - p.outputBlack)) * double(top), top));
    }
}

template <class Table>
void fillPosterize(Table& table, int levels, int top)
{
    // Two levels is the least that keeps n - 1 above zero for the step below.
    const double n = levels < 2 ? 2.0 : double(levels);
    // The input is cut into n bands, but the outputs are only n - 1 steps apart so that they reach
    // both ends. For 4 levels in 8 bits the band is 63.75 and the step 85: entry 100 falls in band
    // 1 and becomes 85. Entry 255 falls in band 4, one past the last, and its 340 is brought back
    // to 255 by entryOf.
    const double band = double(top) / n;
    const double step = double(top) / (n - 1.0);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = typename Table::value_type(
            entryOf(std::trunc(step * std::trunc(double(i) / band)), top));
}

template <class Table>
void fillCurve(Table& table, const double* samples, int top)
{
    // Reads as many samples as the table has entries and has no way to check the pointer's length,
    // so the caller must guarantee it.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = typename Table::value_type(entryOf(samples[i], top));
}

double contrastFactor(int contrast)
{
    // Both branches meet at slope 1 for contrast 0. Contrast -100 gives 0, a flat table, 100 gives
    // 4, and anything below -100 gives a negative slope, which reverses the tones.
    return contrast <= 0 ? (contrast + 100) / 100.0 : contrast / 100.0 * 3.0 + 1.0;
}

template <class Table>
void fillBrightnessContrast(Table& table, int brightness, int contrast, int middle,
                            int brightnessStep, int top)
{
    // The slope turns about the middle value, which contrast alone therefore leaves in place.
    const double k = contrastFactor(contrast);
    for (size_t i = 0; i < table.size(); ++i) {
        // |k| stays below 10^8 for any int contrast, so this fits 64 bits.
        const int64_t base = int64_t(std::trunc(k * double(int64_t(i) - middle) + middle));
        // Brightness is added after the truncation, and multiplied in 64 bits so that a large int
        // times 256 cannot overflow. In 8 bits with contrast 50 and brightness 10, k is 2.5: entry
        // 100 becomes 58 + 10 = 68, while entry 200 reaches 318 and is clamped to 255.
        table[i] = typename Table::value_type(
            clampEntry(base + int64_t(brightness) * brightnessStep, top));
    }
}

bool hasLength(const std::vector<double>& v, size_t n)
{
    // An exact match is asked for, not a minimum: a 256-sample curve is refused for a 64-bit layer
    // and a 65536-sample one for a 32-bit layer.
    return v.size() == n;
}

// The three 16-bit tables of a 64-bit member, or false when one cannot be
// had.
struct TTables16 {
    // The allocations happen as the struct is constructed, and each may come back null. Ask ok()
    // before dereferencing any of them; those that were had are freed with the struct, also on the
    // early return.
    std::unique_ptr<TColorTable16> red = newColorTable16();
    std::unique_ptr<TColorTable16> green = newColorTable16();
    std::unique_ptr<TColorTable16> blue = newColorTable16();
    bool ok() const { return red && green && blue; }
};

} // namespace

// ---- Table builders

void buildLevelTable8(TColorTable8& table, const TLevelParams& params)
{
    fillLevel(table, params, 255);
}

void buildLevelTable16(TColorTable16& table, const TLevelParams& params)
{
    fillLevel(table, params, 65535);
}

void buildInvertTable8(TColorTable8& table)
{
    // The table is its own inverse: 3 maps to 252 and 252 back to 3.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(255 - i);
}

void buildInvertTable16(TColorTable16& table)
{
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(65535 - i);
}

void buildPosterizeTable8(TColorTable8& table, int levels)
{
    fillPosterize(table, levels, 255);
}

void buildPosterizeTable16(TColorTable16& table, int levels)
{
    fillPosterize(table, levels, 65535);
}

void buildCurveTable8(TColorTable8& table, const double* samples)
{
    fillCurve(table, samples, 255);
}

void buildCurveTable16(TColorTable16& table, const double* samples)
{
    fillCurve(table, samples, 65535);
}

void buildBrightnessContrastTable8(TColorTable8& table, int brightness, int contrast)
{
    // The middle is 128 rather than 127.5, so the slope turns about a whole entry.
    fillBrightnessContrast(table, brightness, contrast, 128, 1, 255);
}

void buildBrightnessContrastTable16(TColorTable16& table, int brightness, int contrast)
{
    // Brightness moves in 8-bit steps on both widths.
    fillBrightnessContrast(table, brightness, contrast, 32768, 256, 65535);
}

void buildScaleTable8(TColorTable8& table, double percent)
{
    // At 150 percent entry 100 becomes 150 and entry 200 would be 300, so it stops at 255. A
    // negative percentage gives a table of zeros.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(entryOf(std::trunc(percent * double(i) / 100.0), 255));
}

// ---- Level

bool levelTile64(const TFilterScope& scope, CImageTile64& grid, const TLevelParams& red,
                 const TLevelParams& green, const TLevelParams& blue)
{
    // All three tables are obtained before the first is built, so there is no state in which only
    // some channels have been processed.
    TTables16 t;
    if (!t.ok())
        return false;
    buildLevelTable16(*t.red, red);
    buildLevelTable16(*t.green, green);
    buildLevelTable16(*t.blue, blue);
    applyColorTablesTile64(scope, grid, *t.red, *t.green, *t.blue);
    return true;
}

bool levelTile32(const TFilterScope& scope, CImageTile32& grid, const TLevelParams& red,
                 const TLevelParams& green, const TLevelParams& blue)
{
    // The 256-entry tables are plain locals, so unlike the 16-bit members this one has no failure
    // path.
    TColorTable8 r, g, b;
    buildLevelTable8(r, red);
    buildLevelTable8(g, green);
    buildLevelTable8(b, blue);
    applyColorTablesTile32(scope, grid, r, g, b);
    return true;
}

bool levelTile16(const TFilterScope& scope, CImageTile16& grid, const TLevelParams& params)
{
    std::unique_ptr<TColorTable16> table = newColorTable16();
    if (!table)
        return false;
    buildLevelTable16(*table, params);
    applyColorTableTile16(scope, grid, *table);
    return true;
}

bool levelTile8(const TFilterScope& scope, CImageTile8& grid, const TLevelParams& params)
{
    TColorTable8 table;
    buildLevelTable8(table, params);
    applyColorTableTile8(scope, grid, table);
    return true;
}

// ---- Negative/positive

bool negaPosiTile64(const TFilterScope& scope, CImageTile64& grid)
{
    std::unique_ptr<TColorTable16> table = newColorTable16();
    if (!table)
        return false;
    buildInvertTable16(*table);
    // One table can serve all three channels because the inversion has no per-channel setting.
    applyColorTablesTile64(scope, grid, *table, *table, *table);
    return true;
}

bool negaPosiTile32(const TFilterScope& scope, CImageTile32& grid)
{
    TColorTable8 table;
    buildInvertTable8(table);
    applyColorTablesTile32(scope, grid, table, table, table);
    return true;
}

bool negaPosiTile16(const TFilterScope& scope, CImageTile16& grid)
{
    std::unique_ptr<TColorTable16> table = newColorTable16();
    if (!table)
        return false;
    buildInvertTable16(*table);
    applyColorTableTile16(scope, grid, *table);
    return true;
}

bool negaPosiTile8(const TFilterScope& scope, CImageTile8& grid)
{
    TColorTable8 table;
    buildInvertTable8(table);
    applyColorTableTile8(scope, grid, table);
    return true;
}

bool negaPosiTile1(const TFilterScope& scope, CImageTile1& grid)
{
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    // When there is no rectangle to work on, no pixel changes, yet the image is still compacted
    // and the answer is true.
    if (scope.clampedWorkRect(grid.width, grid.height, cx0, cy0, cx1, cy1)) {
        // A rectangle reaching the right or bottom edge takes the rest of the
        // edge tiles too, so that a uniform tile stays uniform.
        const int64_t x1 = cx1 == grid.width ? int64_t(grid.cols) * 128 : cx1;
        // The limits are tile-grid coordinates and may exceed the image: with 3 columns over a
        // width of 300, x1 is 384. The last column then counts as wholly covered and can take the
        // quick path below.
        const int64_t y1 = cy1 == grid.height ? int64_t(grid.rows) * 128 : cy1;
        for (int r = cy0 / 128; int64_t(r) * 128 < y1; ++r) {
            const int64_t ty = int64_t(r) * 128;
            // The rectangle's limits inside this tile. With cy0 = 200 the first tile row starts at
            // 128, so ly0 is 72; in the next one the difference is negative and ly0 becomes 0.
            const int ly0 = int(std::max<int64_t>(cy0 - ty, 0));
            const int ly1 = int(std::min<int64_t>(y1 - ty, 128));
            for (int c = cx0 / 128; int64_t(c) * 128 < x1; ++c) {
                const int64_t tx = int64_t(c) * 128;
                const int lx0 = int(std::max<int64_t>(cx0 - tx, 0));
                const int lx1 = int(std::min<int64_t>(x1 - tx, 128));
                // The quick path needs full coverage on all four sides, and no mask, since a mask
                // has to be asked pixel by pixel.
                if (!scope.mask && lx0 == 0 && ly0 == 0 && lx1 == 128 && ly1 == 128) {
                    // A whole tile without a selection: a uniform tile just
                    // takes the other value, a real one has every bit flipped.
                    if (CImage1* t = grid.tile(c, r)) {
                        // Goes over the full pitch, so bits beyond the image edge flip along with
                        // the rest and a tile of equal bits keeps equal bits.
                        for (int y = 0; y < t->height; ++y)
                            if (uint8_t* row = t->rowAddress(y))
                                for (int i = 0; i < t->pitch; ++i)
                                    row[i] = uint8_t(~row[i]);
                    } else {
                        // Changes only the stored value, so the tile needs no pixel memory of its
                        // own.
                        grid.setTileUniform(c, r, uint8_t(grid.fillValue(c, r) ^ 1u));
                    }
                    continue;
                }
                // Cuts the widened limits back to the image before single pixels are touched: in
                // the example of width 300, the last column starts at 256 and ends at 300, not
                // 384.
                const int yEnd = int(std::min<int64_t>(ty + ly1, grid.height));
                const int xEnd = int(std::min<int64_t>(tx + lx1, grid.width));
                for (int y = int(ty) + ly0; y < yEnd; ++y)
                    for (int x = int(tx) + lx0; x < xEnd; ++x) {
                        // A 1-bit pixel has no partial strength: half coverage
                        // or more inverts it.
                        if (scope.mask && scope.maskValueAt(x, y) < 128)
                            continue;
                        grid.setPixel(x, y, uint8_t(grid.getPixel(x, y) ^ 1u));
                    }
            }
            // Measured against cy1, not the widened y1, so the count cannot run past the
            // rectangle. For a work rectangle from 0 with height 300 the reports are 128, 256 and
            // 300.
            const int64_t done = std::min<int64_t>(ty + ly1, cy1) - scope.workRect.y;
            (void)reportProgressCount(scope.progress, int(done), scope.workRect.height);
        }
    }
    // Has to come after the loops, as single-pixel writes can leave a real tile with all its
    // pixels equal.
    grid.compact();
    return true;
}

// ---- Posterize

bool posterizeTile64(const TFilterScope& scope, CImageTile64& grid, int levels)
{
    std::unique_ptr<TColorTable16> table = newColorTable16();
    if (!table)
        return false;
    // The level count goes in unchecked because the builder raises anything below 2 to 2.
    buildPosterizeTable16(*table, levels);
    applyColorTablesTile64(scope, grid, *table, *table, *table);
    return true;
}

bool posterizeTile32(const TFilterScope& scope, CImageTile32& grid, int levels)
{
    TColorTable8 table;
    buildPosterizeTable8(table, levels);
    applyColorTablesTile32(scope, grid, table, table, table);
    return true;
}

bool posterizeTile8(const TFilterScope& scope, CImageTile8& grid, int levels)
{
    TColorTable8 table;
    buildPosterizeTable8(table, levels);
    applyColorTableTile8(scope, grid, table);
    return true;
}

// ---- Tone curve

bool toneCurveTile64(const TFilterScope& scope, CImageTile64& grid, const std::vector<double>& red,
                     const std::vector<double>& green, const std::vector<double>& blue)
{
    // Guards the raw pointers handed to the builders, which read 65536 samples each. It also comes
    // before the allocations, so a wrong length costs nothing.
    if (!hasLength(red, kCurve16) || !hasLength(green, kCurve16) || !hasLength(blue, kCurve16))
        return false;
    TTables16 t;
    if (!t.ok())
        return false;
    buildCurveTable16(*t.red, red.data());
    buildCurveTable16(*t.green, green.data());
    buildCurveTable16(*t.blue, blue.data());
    applyColorTablesTile64(scope, grid, *t.red, *t.green, *t.blue);
    return true;
}

bool toneCurveTile32(const TFilterScope& scope, CImageTile32& grid, const std::vector<double>& red,
                     const std::vector<double>& green, const std::vector<double>& blue)
{
    // One short channel refuses the whole call, even if the other two are of the right length.
    if (!hasLength(red, kCurve8) || !hasLength(green, kCurve8) || !hasLength(blue, kCurve8))
        return false;
    TColorTable8 r, g, b;
    buildCurveTable8(r, red.data());
    buildCurveTable8(g, green.data());
    buildCurveTable8(b, blue.data());
    applyColorTablesTile32(scope, grid, r, g, b);
    return true;
}

bool toneCurveTile8(const TFilterScope& scope, CImageTile8& grid,
                    const std::vector<double>& samples)
{
    if (!hasLength(samples, kCurve8))
        return false;
    TColorTable8 table;
    buildCurveTable8(table, samples.data());
    applyColorTableTile8(scope, grid, table);
    return true;
}

// ---- Brightness/contrast

bool brightnessContrastTile64(const TFilterScope& scope, CImageTile64& grid, int brightness,
                              int contrast)
{
    std::unique_ptr<TColorTable16> table = newColorTable16();
    if (!table)
        return false;
    // Red, green and blue share the table, so each channel moves about the middle on its own and
    // the hue of a pixel may shift.
    buildBrightnessContrastTable16(*table, brightness, contrast);
    applyColorTablesTile64(scope, grid, *table, *table, *table);
    return true;
}

bool brightnessContrastTile32(const TFilterScope& scope, CImageTile32& grid, int brightness,
                              int contrast)
{
    TColorTable8 table;
    buildBrightnessContrastTable8(table, brightness, contrast);
    applyColorTablesTile32(scope, grid, table, table, table);
    return true;
}

bool brightnessContrastTile8(const TFilterScope& scope, CImageTile8& grid, int brightness,
                             int contrast)
{
    TColorTable8 table;
    buildBrightnessContrastTable8(table, brightness, contrast);
    applyColorTableTile8(scope, grid, table);
    return true;
}

// ---- Percentage scale and homogenize

bool scaleChannelsTile32(const TFilterScope& scope, CImageTile32& grid, double redPercent,
                         double greenPercent, double bluePercent)
{
    // At 100 percent a table maps each value to itself, so one channel can be scaled while the
    // others stay.
    TColorTable8 r, g, b;
    buildScaleTable8(r, redPercent);
    buildScaleTable8(g, greenPercent);
    buildScaleTable8(b, bluePercent);
    applyColorTablesTile32(scope, grid, r, g, b);
    return true;
}

bool fillNonZeroTile8(const TFilterScope& scope, CImageTile8& grid, uint8_t value)
{
    TColorTable8 table;
    table.fill(value);
    // Must follow the fill, which writes entry 0 as well; the other way round, empty pixels would
    // take the value too.
    table[0] = 0;
    applyColorTableTile8(scope, grid, table);
    return true;
}

} // namespace vemo
