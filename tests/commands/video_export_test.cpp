// The animation as an MP4 through Debian's ffmpeg, read back by ffprobe:
// one video frame per frame layer at the canvas size cut to even sides, at
// the frame rate asked; a missing or failing encoder is reported with the
// earlier file kept and nothing left behind.
#include "commands/video_export.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace vemo;

namespace {

class VideoExport : public TempFolderTest {
protected:
    // Two frame layers on an odd canvas, the upper one lasting three frames.
    void makeDoc()
    {
        doc.initNew(25, 15, kLayerType32Bit);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer32(pos, false, false));
        doc.setCheckerBackground(true);
        doc.layerAt(0)->grid32.setPixel(1, 1, 0xFF0000FFu);
        doc.layerAt(1)->grid32.setPixel(2, 2, 0xFF00FF00u);
        doc.layerAt(1)->setFrameNum(3);
    }

    QString probe(const std::wstring& file)
    {
        return test::probeVideoStream(QString::fromStdWString(file),
                                      QStringLiteral("codec_name,width,height,r_frame_rate,nb_read_frames"));
    }

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(VideoExport, EachFrameLayerIsOneVideoFrameAtEvenSides)
{
    ASSERT_FALSE(test::requireOutsideTool(test::TOutsideTool{"ffmpeg", "ffmpeg"}).isEmpty());
    makeDoc();
    TVideoExportOptions options;
    options.fps = 12;
    const std::wstring file = path("anim.mp4");
    std::string log;
    ASSERT_EQ(exportMp4Animation(doc, file, options, nullptr, &log), kVideoWritten) << log;
    EXPECT_EQ(probe(file), QStringLiteral("h264,24,14,12/1,2"));
    EXPECT_EQ(files(), QStringList{"anim.mp4"}) << "nothing left beside the video";
}

TEST_F(VideoExport, TheEncoderGetsItsArgumentsAsAList)
{
    EXPECT_EQ(videoEncoderArguments(12, QStringLiteral("/a folder/it's \"here\".mp4")),
              (QStringList{"-y", "-framerate", "12", "-i", "%06d.png", "-v", "error", "-stats", "-vcodec", "libx264",
                           "-pix_fmt", "yuv420p", "-f", "mp4", "/a folder/it's \"here\".mp4"}));
    const std::pair<std::pair<int, int>, std::pair<int, int>> sizes[] = {
        {{1001, 600}, {1000, 600}}, {{640, 481}, {640, 480}}, {{25, 15}, {24, 14}}, {{2, 2}, {2, 2}}};
    for (const auto& [given, even] : sizes) {
        int w = given.first, h = given.second;
        evenVideoSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), even);
    }
}

TEST_F(VideoExport, AMissingOrFailingEncoderIsReportedAndTheEarlierFileKept)
{
    makeDoc();
    const std::wstring file = path("kept.mp4");
    writeAll(file, QByteArray("the previous file"));
    TVideoExportOptions options;
    options.encoder = QStringLiteral("/nonexistent/ffmpeg");
    EXPECT_EQ(exportMp4Animation(doc, file, options), kVideoNoEncoder);
    options.encoder = QStringLiteral("/bin/false");
    std::string log;
    EXPECT_EQ(exportMp4Animation(doc, file, options, nullptr, &log), kVideoEncoderFailed);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    EXPECT_EQ(files(), QStringList{"kept.mp4"});
    options.encoder.clear();
    EXPECT_EQ(exportMp4Animation(doc, path("missing/anim.mp4"), options), kVideoWriteFailed);
}

// The encoder inherits the size limit of a full disk and exits with 0 after
// failing to write its file's end: the cut file is reported, not left
// behind, and the earlier file stays.
TEST_F(VideoExport, AFullDiskIsReportedAndTheEarlierFileKept)
{
    makeDoc();
    ASSERT_FALSE(findVideoEncoder(QString()).isEmpty()) << "tools/install-deps installs ffmpeg";
    const std::wstring file = path("kept.mp4");
    writeAll(file, QByteArray("the previous file"));
    EXPECT_EQ(onAFullDisk(512, [&] { return exportMp4Animation(doc, file, TVideoExportOptions()); }),
              kVideoEncoderFailed);
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    EXPECT_EQ(files(), QStringList{"kept.mp4"});
}

} // namespace
