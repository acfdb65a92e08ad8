// The animation as an APNG, read back by ffprobe: one frame per frame layer
// at the canvas size, each frame's length kept, the background as asked;
// and a target that cannot be made is reported with the earlier file kept.
#include "commands/animation_export.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"

#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace vemo;

namespace {

class AnimationExport : public TempFolderTest {
protected:
    // Two frame layers, the upper one lasting three frames; transparent
    // background unless a colour is given.
    void makeDoc(uint32_t background)
    {
        doc.initNew(24, 16, kLayerType32Bit);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer32(pos, false, false));
        doc.setCheckerBackground(background == 0);
        if (background != 0)
            doc.setBackgroundColor(background);
        doc.layerAt(0)->grid32.setPixel(1, 1, 0xFF0000FFu);
        doc.layerAt(1)->grid32.setPixel(2, 2, 0xFF00FF00u);
        doc.layerAt(1)->setFrameNum(3);
    }

    // ffprobe's "width,height,frames" of the file.
    QString probe(const std::wstring& file)
    {
        const QString program = test::requireOutsideTool(test::kFfprobe);
        if (program.isEmpty())
            return QString();
        QProcess process;
        process.start(program, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height,nb_read_frames", "-of", "csv=p=0",
                                QString::fromStdWString(file)});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return QString();
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }

    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

struct TApngCase {
    const char* name;
    uint32_t background;
    bool transparent;
    uint32_t empty; // a pixel no layer paints, in the first frame
};

TEST_F(AnimationExport, EachFrameLayerIsOneFrameOnTheBackgroundAsked)
{
    const TApngCase cases[] = {
        {"transparent paper kept", 0, true, 0},
        {"transparent paper on white", 0, false, 0xFFFFFFFFu},
        {"red paper, transparency has no effect", 0xFFFF0000u, true, 0xFFFF0000u},
    };
    for (const TApngCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeDoc(c.background);
        TApngExportOptions options;
        options.fps = 12;
        options.transparent = c.transparent;
        const std::wstring file = path("anim.png");
        ASSERT_EQ(exportApngAnimation(doc, file, options), kAnimationWritten);
        EXPECT_EQ(probe(file), QStringLiteral("24,16,2"));

        auto frames = std::make_unique<TApngFrameList>();
        ASSERT_TRUE(loadApngFrames(file, *frames));
        ASSERT_EQ(frames->count, 2);
        EXPECT_EQ(frames->frame(0)->getPixel(10, 10), c.empty);
        EXPECT_EQ(frames->frame(0)->getPixel(1, 1), 0xFF0000FFu);
        EXPECT_EQ(frames->info[0].delayNumerator, 1);
        EXPECT_EQ(frames->info[1].delayNumerator, 3);
        EXPECT_EQ(frames->info[1].delayDenominator, 12);
    }
}

TEST_F(AnimationExport, ATargetThatCannotBeMadeIsReportedAndTheEarlierFileKept)
{
    makeDoc(0);
    EXPECT_EQ(exportApngAnimation(doc, path("missing/anim.png"), TApngExportOptions()), kAnimationWriteFailed);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    const std::wstring file = path("kept.png");
    writeAll(file, QByteArray("the previous file"));
    int result = kAnimationWritten;
    {
        CFileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        result = exportApngAnimation(doc, file, TApngExportOptions());
    }
    EXPECT_EQ(result, kAnimationWriteFailed);
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

TEST_F(AnimationExport, TheTypedFrameRateIsANumberFromOneTo120)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"12", 12}, {L"abc", 8}, {L"", 8},
                                                    {L"0", 1},   {L"-3", 1},  {L"500", 120}};
    for (const auto& [text, fps] : cases)
        EXPECT_EQ(animationFpsFromText(text), fps);
}

} // namespace
