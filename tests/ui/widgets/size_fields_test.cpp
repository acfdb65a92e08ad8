// Size fields: reading a typed size in pixel, cm or inch into a pixel count
// within 1..20000, showing a count in a unit with two decimals, and the
// width/height pair's unit picks and exchange.
#include "support/offscreen_application.h"
#include "ui/widgets/size_fields.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

// The application exists before any member widget of a fixture is made.
class SizeFields : public ::testing::Test {
protected:
    // A base constructor runs before the members of a derived fixture are built, and a QWidget
    // cannot be made without an application. SetUp would be too late for that; it only checks the
    // result, as ASSERT_TRUE cannot be used in a constructor.
    SizeFields() { vemo::test::offscreenApplication(); }
    void SetUp() override { ASSERT_TRUE(vemo::test::offscreenApplication()); }
};

TEST_F(SizeFields, ReadingATypedSize)
{
    struct Case {
        const char* text;
        int unit;
        int dpi;
        int count;
        const char* textAfter;
    };
    // Lengths are cut to whole pixels, not rounded: 21.0 cm at 350 dpi is 21 / 2.54 * 350 = 2893.7
    // and gives 2893. The count is then held within its limits, so 0.01 cm at 1 dpi becomes 1. The
    // text is rewritten only for a pixel entry above the limit; 0, -5 and 300 cm keep what was
    // typed.
    const Case cases[] = {
        {"25000", kUnitPixel, 350, 20000, "20000"},
        {"0", kUnitPixel, 350, 1, "0"},
        {"-5", kUnitPixel, 350, 1, "-5"},
        {"1600", kUnitPixel, 350, 1600, "1600"},
        {"12.5", kUnitPixel, 350, 77, "12.5"}, // not a whole number: the count stays
        {"21.0", kUnitCm, 350, 2893, "21.0"},
        {"29.7", kUnitCm, 350, 4092, "29.7"},
        {"300", kUnitCm, 350, 20000, "300"},
        {"0.01", kUnitCm, 1, 1, "0.01"},
        {"21", kUnitCm, 600, 4960, "21"},
        {"2", kUnitInch, 350, 700, "2"},
        {"", kUnitCm, 350, 77, ""},
        {".", kUnitInch, 350, 77, "."},
        {"10", 5, 350, 77, "10"}, // no such unit
    };
    for (const Case& c : cases) {
        QLineEdit field(QString::fromLatin1(c.text));
        // A start value no valid row yields: where 77 is expected, the text or unit was refused
        // and the count left alone.
        int count = 77;
        sizeFieldToPixels(count, c.dpi, c.unit, &field);
        EXPECT_EQ(count, c.count) << c.text << " unit " << c.unit;
        EXPECT_EQ(field.text(), QString::fromLatin1(c.textAfter)) << c.text;
    }
}

TEST_F(SizeFields, ShowingACount)
{
    struct Case {
        int pixels;
        int dpi;
        int unit;
        const char* text;
    };
    // Decimals are cut here too: 1200 pixels at 350 dpi are 8.7086 cm, shown as 8.7 with the
    // trailing zero dropped. So 21 cm read as 2893 pixels comes back as 20.99. A resolution of 0
    // shows 0.
    const Case cases[] = {
        {1600, 350, kUnitCm, "11.61"}, {1600, 350, kUnitInch, "4.57"},
        {1200, 350, kUnitCm, "8.7"},   {2893, 350, kUnitCm, "20.99"},
        {1600, 350, kUnitPixel, "1600"}, {700, 350, kUnitInch, "2"},
        {100, 0, kUnitCm, "0"},
    };
    for (const Case& c : cases) {
        QLineEdit field;
        showPixelsInSizeField(c.pixels, c.dpi, c.unit, &field);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text)) << c.pixels << " unit " << c.unit;
    }
    // An unknown unit leaves the field's text as it was.
    QLineEdit untouched(QStringLiteral("keep"));
    showPixelsInSizeField(10, 350, 3, &untouched);
    EXPECT_EQ(untouched.text(), QStringLiteral("keep"));
}

TEST_F(SizeFields, ResolutionTextIsLimited)
{
    // Text that is no number falls to the lower limit of 1, just like zero and negative entries.
    const std::pair<const char*, int> cases[] = {
        {"350", 350}, {"abc", 1}, {"0", 1}, {"-3", 1}, {"2401", 2400}, {"99999", 2400}, {"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolutionFromText(QString::fromLatin1(c.first)), c.second) << c.first;
}

// The pair points at the fields and boxes, so it is declared after them and destroyed before them.
struct PairFixture : SizeFields {
    QLineEdit widthField{QStringLiteral("1600")}, heightField{QStringLiteral("1200")};
    QComboBox widthBox, heightBox;
    CSizeFieldPair pair;
    void SetUp() override
    {
        SizeFields::SetUp();
        // The boxes are filled first, since an empty combo box ignores setCurrentIndex; the unit
        // constants serve as its indexes.
        fillUnitBox(&widthBox);
        fillUnitBox(&heightBox);
        pair.width = {&widthField, &widthBox, 1600, kUnitPixel};
        pair.height = {&heightField, &heightBox, 1200, kUnitPixel};
    }
};

TEST_F(PairFixture, UnitPicksRewriteTheTextButNotTheCount)
{
    CSizeFieldPair::pickUnit(pair.width, kUnitCm, 350);
    EXPECT_EQ(widthField.text(), QStringLiteral("11.61"));
    EXPECT_EQ(pair.width.count, 1600);
    widthField.setText(QStringLiteral("edited"));
    CSizeFieldPair::pickUnit(pair.width, kUnitCm, 350); // the unit already shown
    EXPECT_EQ(widthField.text(), QStringLiteral("edited"));
    // The text is rebuilt from the count. Reading 11.61 cm back would give 1599 pixels, so
    // switching units to and fro must not go through the text.
    CSizeFieldPair::pickUnit(pair.width, kUnitPixel, 350);
    EXPECT_EQ(widthField.text(), QStringLiteral("1600"));
    CSizeFieldPair::setUnit(pair.height, kUnitInch, 350);
    EXPECT_EQ(heightBox.currentIndex(), kUnitInch);
    EXPECT_EQ(pair.height.unit, kUnitInch);
}

TEST_F(PairFixture, ExchangeSwapsEverythingWithoutReading)
{
    widthField.setText(QStringLiteral("21"));
    widthBox.setCurrentIndex(kUnitCm);
    // Nothing connects the box to the pair in this fixture, so the unit is set by hand before
    // read() uses it.
    pair.width.unit = kUnitCm;
    CSizeFieldPair::read(pair.width, 350);
    ASSERT_EQ(pair.width.count, 2893);
    // The exchange gets no resolution and moves the texts as they stand: the height shows the
    // typed 21, where a text made from 2893 would be 20.99.
    pair.exchange();
    EXPECT_EQ(widthField.text(), QStringLiteral("1200"));
    EXPECT_EQ(heightField.text(), QStringLiteral("21"));
    EXPECT_EQ(widthBox.currentIndex(), kUnitPixel);
    EXPECT_EQ(heightBox.currentIndex(), kUnitCm);
    EXPECT_EQ(pair.width.count, 1200);
    EXPECT_EQ(pair.height.count, 2893);
    EXPECT_EQ(pair.width.unit, kUnitPixel);
    EXPECT_EQ(pair.height.unit, kUnitCm);
}

} // namespace
