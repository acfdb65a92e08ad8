// The comic panel dialogs' texts: the rows by id in every language, the ids
// around them empty, and the width caption in millimetres.
#include "ui/texts/comic_panel_texts.h"

#include "text_test_support.h"

namespace {

using texttest::use;
using vemo::comicPanelTexts;

class ComicPanelTexts : public texttest::TextTableTest {};

TEST_F(ComicPanelTexts, RowsByIdAndTheirLanguages)
{
    // Pairs each named constant with its English text, so a constant that is moved to another
    // row's id fails here.
    texttest::expectNamedRows(comicPanelTexts, {
        {vemo::kComicPanelDivideTitle, "Divide Comic Panel"},
        {vemo::kComicPanelVerticalCount, "Number of vertical divisions"},
        {vemo::kComicPanelHorizontalCount, "Number of horizontal divisions"},
        {vemo::kComicPanelPropertyTitle, "Comic Panel Property"},
        {vemo::kComicPanelLineWidth, "Line Width"},
        {vemo::kComicPanelBorderColor, "Border Color"},
        {vemo::kComicPanelBlack, "Black"},
        {vemo::kComicPanelForeground, "Foreground Color"},
        {vemo::kComicPanelPosition, "Position"},
        {vemo::kComicPanelUnspecified, "Unspecified"},
        {vemo::kComicPanelInnerFrame, "Inner Frame"},
        {vemo::kComicPanelOuterFrame, "Outer Frame"},
    });
    // 1299 lies directly below row 1300, so a lookup that took the nearest row would show here.
    // English is in the list because an id without a row has no English text to fall back on
    // either.
    for (const char* language : {"en", "ja", "ko", "pt", "ru", "ja_hira"})
        for (int id : {3, 1299, 1309}) {
            use(language);
            EXPECT_TRUE(comicPanelTexts(id).isEmpty()) << language << " " << id;
        }
    use("ja");
    EXPECT_EQ(comicPanelTexts(1300), QString::fromUtf8("コマのプロパティ"));
    // These languages have no wording of their own for row 1307 and must show the English one
    // instead of an empty text.
    for (const char* language : {"pt", "es", "de", "fr", "ru", "hi", "pl", "ja_hira"}) {
        use(language);
        EXPECT_EQ(comicPanelTexts(1307), QStringLiteral("Inner Frame")) << language;
    }
}

TEST_F(ComicPanelTexts, WidthCaptionInMillimetres)
{
    // The width is pixels * 25.4 / dpi with at most two decimals and no trailing zeros: 10 * 25.4
    // / 350 = 0.7257 gives "0.73 mm", and 600 at 254 gives "60 mm". A dpi of 0 yields an empty
    // caption instead of a division.
    const struct {
        int pixels, dpi;
        const char* caption;
    } rows[] = {
        {10, 350, "0.73 mm"}, {30, 600, "1.27 mm"}, {600, 254, "60 mm"}, {15, 254, "1.5 mm"},
        {10, 0, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(vemo::comicPanelWidthCaption(r.pixels, r.dpi), QString::fromLatin1(r.caption))
            << r.pixels << " at " << r.dpi;
}

} // namespace
