// The snap commands: the kind is set; a guide that lacks its points is
// placed at once when a document is open; placing starts from no points.
#include "_manga/snap_state.h"
#include "core/ui_language.h"
#include "ui/commands/snap_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vemo::CSnapState;

struct KindCase {
    int kind;
    int fourPoints;
    int curvePoints;
    bool documentOpen;
    bool placing; // the guide is being placed afterwards
};

TEST(SnapCommands, AKindWithoutItsGuidePointsIsPlacedAtOnceWithADocument)
{
    const KindCase cases[] = {
        {CSnapState::kFourPoint, 3, 0, true, true},  {CSnapState::kFourPoint, 4, 0, true, false},
        {CSnapState::kFourPoint, 0, 0, false, false}, {CSnapState::kCurve, 0, 2, true, true},
        {CSnapState::kCurve, 0, 3, true, false},     {CSnapState::kCurve, 0, 0, false, false},
        {CSnapState::kParallel, 0, 0, true, false},  {CSnapState::kGrid, 0, 0, true, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " points " << c.fourPoints << "/"
                                        << c.curvePoints << " document " << c.documentOpen);
        CSnapState snap;
        snap.fourPointCount = c.fourPoints;
        snap.curvePoints.resize(size_t(c.curvePoints));
        EXPECT_TRUE(vemo::setSnapKind(snap, c.kind, c.documentOpen));
        EXPECT_EQ(snap.snapKind(), c.kind);
        EXPECT_EQ(snap.settingPoints, c.placing);
    }
}

// Choosing the curve again while its points are set ends the setting: three
// points or more are kept as the curve, fewer start the setting anew.
TEST(SnapCommands, TheCurveChosenAgainEndsItsSetting)
{
    for (const int points : {4, 2}) {
        SCOPED_TRACE(points);
        CSnapState snap;
        snap.curvePoints.clear();
        ASSERT_TRUE(vemo::setSnapKind(snap, CSnapState::kCurve, true));
        ASSERT_TRUE(snap.settingPoints);
        for (int i = 0; i < points; ++i)
            snap.curvePoints.push_back({double(i * 10), double(i)});
        ASSERT_TRUE(vemo::setSnapKind(snap, CSnapState::kCurve, true));
        if (points >= 3) {
            EXPECT_FALSE(snap.settingPoints);
            EXPECT_EQ(snap.curvePoints.size(), size_t(points));
            EXPECT_EQ(snap.curveBackup, snap.curvePoints);
        } else {
            EXPECT_TRUE(snap.settingPoints);
            EXPECT_TRUE(snap.curvePoints.empty());
        }
    }
}

TEST(SnapCommands, AKindOutsideTheNineIsRefused)
{
    CSnapState snap;
    snap.setSnapKind(CSnapState::kRadial);
    for (int kind : {-1, 9}) {
        EXPECT_FALSE(vemo::setSnapKind(snap, kind, true));
        EXPECT_EQ(snap.snapKind(), CSnapState::kRadial);
    }
}

TEST(SnapCommands, PlacingNeedsADocumentAKindWithAGuideAndNoPlacingUnderWay)
{
    for (int kind = CSnapState::kOff; kind <= CSnapState::kGrid; ++kind) {
        SCOPED_TRACE(kind);
        CSnapState snap;
        snap.setSnapKind(kind);
        const bool hasGuide = kind != CSnapState::kOff && kind != CSnapState::kXY && kind != CSnapState::kGrid;
        EXPECT_FALSE(vemo::beginSnapSetting(snap, false));
        EXPECT_EQ(vemo::beginSnapSetting(snap, true), hasGuide);
        EXPECT_EQ(snap.settingPoints, hasGuide);
        EXPECT_FALSE(vemo::beginSnapSetting(snap, true));
    }
}

TEST(SnapCommands, PlacingAVanishingPointOrACurveStartsFromNoPoints)
{
    CSnapState snap;
    snap.setSnapKind(CSnapState::kFourPoint);
    snap.fourPointCount = 4;
    ASSERT_TRUE(vemo::beginSnapSetting(snap, true));
    EXPECT_EQ(snap.fourPointCount, 0);

    snap = CSnapState();
    snap.setSnapKind(CSnapState::kCurve);
    snap.curvePoints.resize(5);
    snap.curveClosed = true;
    ASSERT_TRUE(vemo::beginSnapSetting(snap, true));
    EXPECT_TRUE(snap.curvePoints.empty());
    EXPECT_FALSE(snap.curveClosed);
}

} // namespace

// Saved rulers: the newest first, ten at most; choosing one brings it to the
// front and makes it the ruler.
TEST(SnapCommands, SavedRecordsKeepTheTenNewestAndChoosingOneMovesItFirst)
{
    std::vector<vemo::TSnapRecord> records;
    CSnapState snap;
    snap.setSnapKind(CSnapState::kRadial);
    for (int i = 0; i < 11; ++i) {
        snap.centre = {i, 2 * i};
        vemo::saveSnapRecord(records, snap, std::to_wstring(i));
    }
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records.front().name, L"10");
    EXPECT_EQ(records.back().name, L"1");
    // The XY kind has no record of its own: a parallel ruler at angle 0.
    snap.setSnapKind(CSnapState::kXY);
    vemo::saveSnapRecord(records, snap, L"xy");
    EXPECT_EQ(records.front().type, vemo::TSnapRecord::kParallel);
    EXPECT_EQ(records.front().angle, 0.0);

    CSnapState other;
    other.settingPoints = true;
    ASSERT_TRUE(vemo::chooseSnapRecord(records, other, 4));
    EXPECT_EQ(records.front().name, L"7");
    EXPECT_EQ(records[4].name, L"8");
    EXPECT_EQ(other.snapKind(), CSnapState::kRadial);
    EXPECT_EQ(other.centre.y, 14);
    EXPECT_FALSE(other.settingPoints);
    EXPECT_FALSE(vemo::chooseSnapRecord(records, other, 10));
}

namespace {

// A saved ruler's Snap menu row names its kind before its name, in the
// interface's language; a kind the table does not know shows only ": ".
TEST(SnapCommands, SavedRulerRowsNameTheirKind)
{
    vemo::UiLanguage* language = vemo::UiLanguage::instance();
    const int savedIndex = language->language();
    const struct {
        int type;
        int language;
        const char* text;
    } cases[] = {
        {vemo::TSnapRecord::kParallel, 0, "Parallel: ruler"},
        {vemo::TSnapRecord::kRadial, 0, "Radial: ruler"},
        {vemo::TSnapRecord::kCircle, 0, "Circle: ruler"},
        {vemo::TSnapRecord::kCurve, 0, "Curve: ruler"},
        {vemo::TSnapRecord::kFourPoint, 0, "Vanishing Point: ruler"},
        {7, 0, ": ruler"},
        {-1, 0, ": ruler"},
        {vemo::TSnapRecord::kCurve, 1, "曲線: ruler"},
    };
    for (const auto& c : cases) {
        language->setLanguage(c.language);
        vemo::TSnapRecord record;
        record.type = c.type;
        record.name = L"ruler";
        EXPECT_EQ(vemo::snapRecordMenuText(record), QString::fromUtf8(c.text)) << c.type;
    }
    language->setLanguage(savedIndex);
}

} // namespace
