// The brush and dot bars' values in the configuration: what is saved reads
// back, and stored values outside the lists come back as list values.
#include "ui/app/brush_bar_settings.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Checks the brush bar settings by sending paint state values through an INI file in a temporary
// directory that each test gets for itself. One test saves and loads; the others write raw keys
// first and look at what loading makes of them.
class BrushBarSettings : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Config.ini")); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BrushBarSettings, SavedValuesReadBack)
{
    CPaintState saved;
    saved.brushAA = false;
    saved.brushCorrection = 50;
    saved.brushBothZero = true;
    saved.dotBrush.options.dotSize = 3;
    {
        // Leaving this block destroys the writing QSettings, which flushes its values before the
        // second one loads them.
        QSettings config(path(), QSettings::IniFormat);
        saveBrushBarSettings(config, saved);
        // Without a stored false here, loading would switch anti-aliasing on and hide the saved
        // brushAA.
        config.setValue(QStringLiteral("env/initAA"), false);
    }
    QSettings config(path(), QSettings::IniFormat);
    CPaintState loaded;
    loadBrushBarSettings(config, loaded);
    EXPECT_FALSE(loaded.brushAA);
    EXPECT_EQ(loaded.brushCorrection, 50);
    EXPECT_TRUE(loaded.brushBothZero);
    EXPECT_EQ(loaded.dotBrush.options.dotSize, 3);
}

TEST_F(BrushBarSettings, AntiAliasingAtStartOverridesTheStoredBox)
{
    // The invalid QVariant stands for a key that is not stored.
    for (const QVariant& initAA : {QVariant(), QVariant(true)}) {
        QSettings config(path(), QSettings::IniFormat);
        config.clear();
        config.setValue(QStringLiteral("tool/brushAA"), false);
        if (initAA.isValid())
            config.setValue(QStringLiteral("env/initAA"), initAA);
        CPaintState loaded;
        // Starts false, so the true expected below can only come from loading.
        loaded.brushAA = false;
        loadBrushBarSettings(config, loaded);
        EXPECT_TRUE(loaded.brushAA);
    }
}

TEST_F(BrushBarSettings, StoredValuesComeBackAsListValues)
{
    struct TCase {
        QVariant correction, dotPixel;
        int level, size;
    };
    // Level 55 falls to the listed 50, 1000 and -5 stop at 100 and 0; dot sizes 7 and 0 become 3
    // and 1. Missing keys give 2 and 1, while unreadable text gives 0 and 1.
    const std::vector<TCase> cases = {
        {55, 2, 50, 2},           {1000, 7, 100, 3},  {-5, 0, 0, 1},
        {QVariant(), QVariant(), 2, 1}, {"abc", "x", 0, 1}, {40, 3, 40, 3},
    };
    for (const TCase& c : cases) {
        QSettings config(path(), QSettings::IniFormat);
        config.clear();
        if (c.correction.isValid())
            config.setValue(QStringLiteral("tool/brushCorrection"), c.correction);
        if (c.dotPixel.isValid())
            config.setValue(QStringLiteral("tool/dotPixel"), c.dotPixel);
        CPaintState loaded;
        // No case expects 7, so a level left untouched by loading fails.
        loaded.brushCorrection = 7;
        loadBrushBarSettings(config, loaded);
        EXPECT_EQ(loaded.brushCorrection, c.level) << c.correction.toString().toStdString();
        EXPECT_EQ(loaded.dotBrush.options.dotSize, c.size) << c.dotPixel.toString().toStdString();
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
