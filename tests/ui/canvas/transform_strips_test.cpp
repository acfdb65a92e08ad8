/*
 * Drives the two transform strips through their real widgets against a fake host that stands in
 * for the canvas. A test sets up the host's answers, builds a strip on it, then clicks boxes and
 * buttons or calls start, and reads the result back from the host's record and the widgets. The
 * strip goes on calling the host after construction, so the host is declared first and outlives
 * it. The angle text is checked by itself, without a widget.
 */
#include "ui/canvas/transform_strips.h"

#include "ui/canvas/transform_strip_host.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <string>
#include <vector>

using namespace vemo;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records what the strips ask of the canvas.
class FakeHost : public TransformStripHost {
public:
    bool canvas = true;
    bool plain = true;
    double radians = 0.0;
    TTransformChoices remembered;
    // Calls in the order they came, compared as a whole, so an extra or swapped call fails too.
    // The preview filter and mesh size go to fields of their own and never show up here.
    std::vector<std::string> calls;
    // Values no strip should send, so a test can tell that nothing was set yet.
    int columns = 0, rows = 0, previewFilter = -1;
    bool flipped = false;

    bool hasCanvas() const override { return canvas; }
    TTransformChoices& choices() override { return remembered; }
    bool isPlainTransform() const override { return plain; }
    double angle() const override { return radians; }
    void toggleFlip() override { flipped = !flipped; calls.push_back("flip"); }
    void setPerspective(bool on) override { calls.push_back(on ? "persp on" : "persp off"); }
    void setAnchorFixCenter(bool on) override { calls.push_back(on ? "centre" : "diagonal"); }
    void setPreviewFilter(int f) override { previewFilter = f; }
    void setMeshSize(int c, int r) override { columns = c; rows = r; }
    void setMeshSymmetry(bool x, bool y) override
    {
        calls.push_back(std::string("symmetry ") + (x ? "x" : "-") + (y ? "y" : "-"));
    }
    void setMeshLocked(bool on) override { calls.push_back(on ? "lock" : "unlock"); }
    void relayout() override { calls.push_back("relayout"); }
    void commit() override { calls.push_back("commit"); }
    void cancel() override { calls.push_back("cancel"); }
};

double degrees(double d) { return d * kPi / 180.0; }

} // namespace

TEST(TransformAngle, ShowsTenthsInPlusMinus180)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {190.0, "-170 Degree"}, {12.36, "12.3 Degree"}, {359.96, "0 Degree"},
        {45.0, "45 Degree"},    {0.0, "0 Degree"},
    };
    for (const auto& [d, expected] : cases)
        EXPECT_EQ(transformAngleText(degrees(d)), expected) << d;
}

TEST(TransformStrip, ControlsReachTheCanvasOnlyWhenThereIsOne)
{
    uitest::application();
    FakeHost host;
    WidgetTransform strip(host);
    EXPECT_TRUE(strip.perspectiveCheck->isChecked());
    // A click must not take the keyboard focus away from where it was.
    EXPECT_EQ(strip.flipButton->focusPolicy(), Qt::NoFocus);
    strip.flipButton->click();
    strip.perspectiveCheck->click();
    strip.okButton->click();
    // Flip and perspective are each followed by a relayout; commit is not.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"flip", "relayout", "persp off", "relayout",
                                                    "commit"}));

    host.calls.clear();
    host.canvas = false;
    strip.flipButton->click();
    strip.cancelButton->click();
    strip.updateAngle();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(strip.angleLabel->text(), "0 deg");
}

TEST(TransformStrip, StartTakesTheRememberedChoices)
{
    uitest::application();
    FakeHost host;
    host.remembered = {7, 2, 1}; // a filter outside the list starts as bilinear
    host.plain = false;
    WidgetTransform strip(host);
    strip.start(false, false);
    EXPECT_EQ(strip.filter(), 1);
    EXPECT_FALSE(strip.filterCombo->isEnabled());
    EXPECT_EQ(strip.anchorCombo->currentIndex(), 1);
    EXPECT_FALSE(strip.perspectiveCheck->isChecked());
    EXPECT_EQ(host.previewFilter, 1);
    // The perspective box was cleared without a call to the host.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"diagonal"}));
    EXPECT_EQ(strip.angleLabel->text(), ""); // not a plain Transform
}

TEST(MeshStrip, NeverAOneByOneMesh)
{
    uitest::application();
    FakeHost host;
    WidgetTransformMesh strip(host);
    EXPECT_EQ(strip.columnCombo->currentText(), "4");
    EXPECT_EQ(host.columns, 0); // building changes nothing
    strip.rowCombo->setCurrentIndex(0);
    strip.columnCombo->setCurrentIndex(0);
    // One by one is refused: the row choice moves up a step. The host gets one more than the cells
    // chosen, so 1 by 2 cells arrives as 2 and 3.
    EXPECT_EQ(strip.rowCombo->currentIndex(), 1);
    EXPECT_EQ(host.columns, 2);
    EXPECT_EQ(host.rows, 3);
}

TEST(MeshStrip, StartAndBoxesReachTheState)
{
    uitest::application();
    FakeHost host;
    host.remembered.meshFilter = 2;
    WidgetTransformMesh strip(host);
    strip.start(true, true, true, false);
    EXPECT_EQ(host.columns, 5);
    EXPECT_EQ(host.rows, 5);
    EXPECT_EQ(strip.filter(), 2);
    EXPECT_TRUE(strip.lockCheck->isChecked());
    strip.symmetryYCheck->click();
    strip.lockCheck->click();
    // Start reports the symmetry but not the lock, though it ticks that box. Each symmetry call
    // carries both axes.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"symmetry x-", "symmetry xy", "unlock"}));
}
