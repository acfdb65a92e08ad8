// The gradient's tables and stop edits, and the presets made in code.
#include "brush/gradient.h"
#include "brush/gradient_presets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;

namespace {

// Builds an opaque grey by repeating g in all three colour bytes, so grey(127) is 0xFF7F7F7F.
// Nothing masks g: a value above 255 would spill into the next channel.
uint32_t grey(uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; }

// The first stop's interpolation shapes the whole run, because the second stop sits at 1.0 and has
// no segment after it. Passing kGradientFlat therefore gives black throughout.
CGradient blackToWhite(int firstInterp = kGradientLinear)
{
    CGradient g;
    g.addStop(0xFF000000u, 1.0, firstInterp, 0.0);
    g.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    return g;
}

// The two colours matter only to gradients with foreground or background stops; the others can
// leave the defaults.
TGradientTable table(const CGradient& g, uint32_t fore = 0xFF000000u, uint32_t back = 0xFFFFFFFFu)
{
    TGradientTable t;
    g.buildTable(t, fore, back);
    return t;
}

} // namespace

TEST(Gradient, LinearRampEndsOneStepShortOfTheLastStop)
{
    const TGradientTable t = table(blackToWhite());
    ASSERT_EQ(t.entries.size(), size_t(kGradientTableSize));
    EXPECT_EQ(t.entries[0], 0xFF000000u);
    EXPECT_EQ(t.entries[32767], grey(127));
    // 65278 is 254 * 257 and 65535 is 255 * 257, so on a run of 65535 steps this is the first
    // index to reach 254. Full white would need the very end, yet the last entry is expected to
    // stay at 254 too.
    EXPECT_EQ(t.entries[65278], grey(254));
    EXPECT_EQ(t.entries[65534], grey(254));
    EXPECT_EQ(t.entries[65535], grey(254));
}

TEST(Gradient, FlatFirstSegmentHoldsItsColour)
{
    const TGradientTable t = table(blackToWhite(kGradientFlat));
    // ASSERT rather than EXPECT stops at the first wrong entry instead of reporting up to 65536
    // failures.
    for (uint32_t e : t.entries)
        ASSERT_EQ(e, 0xFF000000u);
}

TEST(Gradient, RepeatFoldsTheRun)
{
    const TGradientTable once = table(blackToWhite());
    for (int r : {2, 40}) {
        CGradient g = blackToWhite();
        g.setRepeat(r);
        const TGradientTable t = table(g);
        const int rr = std::min(r, kGradientMaxRepeat);
        // For r = 2, n is 32767: entry k matches entry 2k of the single run, and the second copy
        // starts at n. The stride of 97 samples each copy to keep the loop short.
        const int n = 65535 / rr;
        for (int k = 0; k < n; k += 97) {
            ASSERT_EQ(t.entries[size_t(k)], once.entries[size_t(std::min(k * rr, 65534))]) << r;
            ASSERT_EQ(t.entries[size_t(n + k)], t.entries[size_t(k)]) << r;
        }
        // The division leaves a remainder: two copies of 32767 fill entries 0 to 65533, so the
        // last entry lies past them and must still end as the single run does.
        EXPECT_EQ(t.entries[65535], once.entries[65535]);
    }
    CGradient g = blackToWhite();
    g.setRepeat(40);
    CGradient g32 = blackToWhite();
    g32.setRepeat(32);
    EXPECT_EQ(table(g).entries, table(g32).entries);
}

TEST(Gradient, HueTurnsColoursAndLeavesGreys)
{
    CGradient g;
    g.addStop(0xFFFF0000u, 1.0, kGradientFlat, 0.0);
    g.addStop(0xFFFF0000u, 1.0, kGradientFlat, 1.0);
    g.setHue(180);
    EXPECT_EQ(table(g).entries[100], 0xFF00FFFFu);
    // Greys have no saturation, so turning the hue by any angle must leave the whole table as it
    // was.
    CGradient bw = blackToWhite();
    bw.setHue(123);
    EXPECT_EQ(table(bw).entries, table(blackToWhite()).entries);
}

TEST(Gradient, ForegroundStopTakesTheColourAndItsOpacity)
{
    CGradient g;
    g.addKindStop(kGradientFore, 0.5, kGradientFlat, 0.0);
    g.addKindStop(kGradientBack, 1.0, kGradientLinear, 1.0);
    // The colour comes from the argument and the alpha from the stop: 0.5 * 255 truncates to 127,
    // or 0x7F.
    EXPECT_EQ(table(g, 0xFF336699u).entries[10], 0x7F336699u);
}

TEST(Gradient, FewerThanTwoStopsGiveTheGreyRamp)
{
    CGradient g;
    g.addStop(0xFFFF0000u, 1.0, kGradientLinear, 0.5);
    const TGradientTable t = table(g);
    EXPECT_EQ(t.entries[0], grey(0));
    EXPECT_EQ(t.entries[65535], grey(254));
    TGradientTable64 t64;
    g.buildTable64(t64, 0, 0);
    // The product divided by 65536 truncates to 65534, one short of full white in 16 bits, while
    // the alpha in the top word is full.
    EXPECT_EQ(t64.entries[65535] & 0xFFFF, uint64_t(65535ll * 65535 / 65536));
    EXPECT_EQ(t64.entries[65535] >> 48, 0xFFFFu);
}

TEST(Gradient, InsertBetweenMixesTheNeighbours)
{
    CGradient g;
    g.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    g.addStop(0xFFFFFFFFu, 0.0, kGradientLinear, 1.0);
    // Stop 1 is the last and has no right-hand neighbour, so the call must add nothing.
    g.insertStopBetween(1, 0, 0);
    EXPECT_EQ(g.stopCount(), 2);
    g.insertStopBetween(0, 0, 0);
    ASSERT_EQ(g.stopCount(), 3);
    EXPECT_EQ(g.stopAt(1)->color, 0xFF7F7F7Fu);
    EXPECT_EQ(g.stopAt(1)->alpha, 0.5);
    EXPECT_EQ(g.stopAt(1)->position, 0.5);
}

TEST(Gradient, InvertKeepsFlatColoursOnTheirSide)
{
    CGradient g;
    g.addStop(0xFF0000AAu, 1.0, kGradientFlat, 0.0);
    g.addStop(0xFF0000BBu, 1.0, kGradientFlat, 0.5);
    g.addStop(0xFF0000CCu, 1.0, kGradientLinear, 1.0);
    // BB fills the second half and CC never shows as a band. Mirrored, BB must come first and AA
    // second, with the end stop repeating AA; reversing the stops alone would bring CC into view.
    g.invertStops();
    ASSERT_EQ(g.stopCount(), 3);
    EXPECT_EQ(g.stopAt(0)->color, 0xFF0000BBu);
    EXPECT_EQ(g.stopAt(0)->interp, kGradientFlat);
    EXPECT_EQ(g.stopAt(1)->color, 0xFF0000AAu);
    EXPECT_EQ(g.stopAt(1)->position, 0.5);
    EXPECT_EQ(g.stopAt(2)->color, 0xFF0000AAu);
}

TEST(Gradient, FinishPinsTheEndsAndTheSourceTracksChanges)
{
    CGradient g;
    g.addStop(0xFF000001u, 1.0, kGradientLinear, 0.1);
    g.addStop(0xFF000002u, 1.0, kGradientFlat, 0.5);
    g.addStop(0xFF000003u, 1.0, kGradientLinear, 0.8);
    // The last stop takes the colour of the flat stop before it, since that colour holds up to the
    // end. With true, the result also becomes the state that revert returns to.
    g.finishStops(g.stops(), true);
    EXPECT_EQ(g.stopAt(0)->position, 0.0);
    EXPECT_EQ(g.stopAt(2)->position, 1.0);
    EXPECT_EQ(g.stopAt(2)->color, 0xFF000002u);
    EXPECT_FALSE(g.isModified());
    g.setHue(30);
    EXPECT_TRUE(g.isModifiedFlagged());
    // Clearing the mark leaves the hue at 30 and the saved source alone, which is why revert can
    // still bring the hue back to 0.
    g.setModifiedMark(false);
    EXPECT_FALSE(g.isModifiedFlagged());
    g.revert();
    EXPECT_EQ(g.hue(), 0);
    EXPECT_FALSE(g.isModified());

    // A flat foreground stop holds no colour of its own in its word (a file
    // never stores it): the last stop keeps its own.
    CGradient fore;
    fore.addStop(0xFF000001u, 1.0, kGradientLinear, 0.0);
    fore.addStop(0xFF0A2C03u, 1.0, kGradientFlat, 0.5);
    fore.addStop(0xFF000003u, 1.0, kGradientLinear, 1.0);
    // Only the kind changes, so the word keeps 0xFF0A2C03, a value that would stand out if it were
    // copied to the last stop.
    fore.stops()[1].colorKind = kGradientFore;
    fore.finishStops(fore.stops(), false);
    EXPECT_EQ(fore.stopAt(2)->color, 0xFF000003u);
}

TEST(Gradient, NormalizeMakesFileValuesSafe)
{
    CGradient g;
    g.addStop(0xFF000000u, 7.0, 99, 0.3);
    g.addStop(0x00000000u, -1.0, kGradientLinear, std::nan(""));
    g.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, -4.0);
    g.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 0.9);
    g.setHue(-90);
    g.setRepeat(0);
    g.setType(7);
    ASSERT_TRUE(normalizeGradient(g));
    // A negative hue wraps round the circle, -90 + 360 = 270, rather than being clamped to 0.
    EXPECT_EQ(g.hue(), 270);
    EXPECT_EQ(g.repeat(), 1);
    EXPECT_EQ(g.type(), 0);
    double last = 0.0;
    for (const TGradientStop& s : g.stops()) {
        // Equal neighbours are allowed, but a NaN position fails here because every ordered
        // comparison with NaN is false.
        EXPECT_GE(s.position, last);
        EXPECT_LE(s.position, 1.0);
        EXPECT_GE(s.alpha, 0.0);
        EXPECT_LE(s.alpha, 1.0);
        last = s.position;
    }
    EXPECT_EQ(g.stops().back().position, 1.0);
    EXPECT_EQ(g.stopAt(0)->interp, kGradientLinear);
    table(g); // within the table whatever the file said

    CGradient lone;
    lone.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    // One stop is refused here, although buildTable still answers such a gradient with the grey
    // ramp.
    EXPECT_FALSE(normalizeGradient(lone));
}

TEST(GradientPresets, StripesSplitAtTheirShare)
{
    const uint32_t fore = 0xFF102030u, back = 0xFFA0B0C0u;
    const TGradientTable s34 = table(makeGradientStripe34(L"s"), fore, back);
    // The split falls at 0.34 * 65535 = 22281.9, truncated to 22281, which is the first entry of
    // the second colour.
    EXPECT_EQ(s34.entries[22280], fore);
    EXPECT_EQ(s34.entries[22281], back);
    EXPECT_EQ(s34.entries[65535], back);
    const TGradientTable b10 = table(makeGradientStripeB10(L"s"), fore, back);
    EXPECT_EQ(b10.entries[6552], fore);
    // 0.1 * 65535 truncates to 6553. From there this stripe shows the foreground with zero alpha,
    // not the background colour.
    EXPECT_EQ(b10.entries[6553], fore & 0x00FFFFFFu);
}

TEST(GradientPresets, BuiltInListInItsOrderAndUnmodified)
{
    std::vector<CGradient> list;
    CGradient fromFile = blackToWhite();
    fromFile.setName(L"file");
    // The file's gradient lands at index 4, after four built-in ones, and the remaining twelve
    // follow it.
    appendBuiltinGradients(list, {L"F", L"B", L"Pole", L"Stripe", L"Spectrum"}, {fromFile});
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list[1].name(), L"F 2");
    EXPECT_EQ(list[4].name(), L"file");
    EXPECT_EQ(list[7].name(), L"Stripe (50:50)");
    EXPECT_EQ(list[16].name(), L"Spectrum 2");
    EXPECT_EQ(list[5].stops().back().color, 0xFFFFFFFFu);
    EXPECT_EQ(list[16].stops().back().color, 0xFFFF0000u);
    for (size_t i = 0; i < list.size(); ++i)
        if (i != 4) {
            EXPECT_FALSE(list[i].isModified()) << i;
        }
    // Swapping the two colours must change the first entry, which shows that this preset refers to
    // the foreground instead of storing a fixed colour.
    const TGradientTable a = table(list[0], 0xFF000000u, 0xFFFFFFFFu);
    const TGradientTable b = table(list[0], 0xFFFFFFFFu, 0xFF000000u);
    EXPECT_EQ(a.entries[0], 0xFF000000u);
    EXPECT_EQ(b.entries[0], 0xFFFFFFFFu);
}
