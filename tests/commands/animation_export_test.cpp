// The animation as an APNG, read back by ffprobe, and as a GIF, read back by
// gifsicle, ffprobe and Qt: one frame per frame layer at the canvas size,
// each frame's length kept, the background as asked; and a target that
// cannot be made is reported with the earlier file kept.
#include "commands/animation_export.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"

#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vemo;

namespace {

// makeDoc builds the document most tests export, and the results are read back from the temporary
// folder by tools or readers other than the exporter.
class AnimationExport : public TempFolderTest {
protected:
    // Two frame layers, the upper one lasting three frames; transparent
    // background unless a colour is given.
    void makeDoc(uint32_t background)
    {
        // Tests call makeDoc again on each pass of a loop, so it starts from a new document;
        // layers left from the pass before would add frames.
        doc.initNew(24, 16, kLayerType32Bit);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer32(pos, false, false));
        // A background of 0 stands for no paper colour and turns the checkerboard on; another
        // value is the ARGB colour of an opaque paper.
        doc.setCheckerBackground(background == 0);
        if (background != 0)
            doc.setBackgroundColor(background);
        // Each layer gets one pixel of its own colour at its own place, so a frame made from the
        // wrong layer shows up.
        doc.layerAt(0)->grid32.setPixel(1, 1, 0xFF0000FFu);
        doc.layerAt(1)->grid32.setPixel(2, 2, 0xFF00FF00u);
        doc.layerAt(1)->setFrameNum(3);
    }

    // ffprobe's "width,height,frames" of the file.
    QString probe(const std::wstring& file)
    {
        // nb_read_frames is the number of frames ffprobe really read from the stream, not a number
        // taken from the header.
        return test::probeVideoStream(QString::fromStdWString(file),
                                      QStringLiteral("width,height,nb_read_frames"));
    }

    // Declared before doc, which is built with its address; members are destroyed in reverse
    // order, so the bundle outlives the document.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// The background goes to makeDoc and the transparent flag to the exporter. With an opaque paper
// the flag changes nothing, so the third case expects red although transparency is asked.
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
        // A delay is the layer's length over the frame rate: the lower layer shows for 1/12 s, the
        // upper for 3/12 s, a quarter of a second.
        EXPECT_EQ(frames->info[0].delayNumerator, 1);
        EXPECT_EQ(frames->info[1].delayNumerator, 3);
        EXPECT_EQ(frames->info[1].delayDenominator, 12);
    }
}

// Every frame of an APNG exported with transparency keeps its alpha, half
// covered pixels included, as apngdis takes the frames apart; without it
// every frame lies on white.
TEST_F(AnimationExport, EveryApngFrameKeepsItsAlphaForApngdisWhenTransparencyIsAsked)
{
    const QString apngdis = test::requireOutsideTool(test::kApngdis);
    ASSERT_FALSE(apngdis.isEmpty());
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "on white");
        makeDoc(0);
        doc.layerAt(0)->grid32.setPixel(5, 5, 0x80FF0000u);
        doc.layerAt(1)->grid32.setPixel(6, 6, 0x400000FFu);
        // Each pass has its own folder, so a frame left by the transparent pass cannot be taken
        // for one of the white pass.
        const QString folder = QString::fromStdWString(path(transparent ? "clear" : "white"));
        ASSERT_TRUE(QDir().mkpath(folder));
        TApngExportOptions options;
        options.transparent = transparent;
        ASSERT_EQ(exportApngAnimation(doc, (folder + "/anim.png").toStdWString(), options), kAnimationWritten);
        QProcess p;
        p.setWorkingDirectory(folder);
        // The second argument is the name prefix of the extracted files. apngdis counts from 1, so
        // frame1.png holds layer 0.
        p.start(apngdis, {"anim.png", "frame"});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        // Frame 0: layer 0 alone; frame 1: layer 1 alone.
        const struct {
            // The half covered pixels show the blend on white. Red at alpha 128 leaves 255 - 128 =
            // 127 in green and blue; blue at alpha 64 leaves 255 - 64 = 191 in red and green.
            const char* file;
            QPoint at;
            QRgb clear;   // with transparency
            QRgb onWhite; // without
        } pixels[] = {
            {"frame1.png", {10, 10}, qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},
            {"frame1.png", {1, 1}, qRgb(0, 0, 255), qRgb(0, 0, 255)},
            {"frame1.png", {5, 5}, qRgba(255, 0, 0, 128), qRgb(255, 127, 127)},
            {"frame2.png", {1, 1}, qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},
            {"frame2.png", {2, 2}, qRgb(0, 255, 0), qRgb(0, 255, 0)},
            {"frame2.png", {6, 6}, qRgba(0, 0, 255, 64), qRgb(191, 191, 255)},
        };
        for (const auto& px : pixels) {
            // Brought to one format, so that a file stored without an alpha channel reads as
            // opaque and compares like the others.
            const QImage frame = QImage(folder + '/' + px.file).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(frame.isNull()) << px.file;
            const QRgb got = frame.pixel(px.at);
            const QRgb want = transparent ? px.clear : px.onWhite;
            // A clear pixel's colour is not the file's to say.
            if (qAlpha(want) == 0) {
                EXPECT_EQ(qAlpha(got), 0) << px.file << " " << px.at.x() << "," << px.at.y();
                continue;
            }
            // The differences of the four channels are added up, and a sum of 3 is allowed for the
            // rounding of the blend.
            EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want))
                          + std::abs(qBlue(got) - qBlue(want)) + std::abs(qAlpha(got) - qAlpha(want)),
                      3)
                << px.file << " " << px.at.x() << "," << px.at.y() << ": " << std::hex << got << " for " << want;
        }
    }
}

TEST_F(AnimationExport, ATargetThatCannotBeMadeIsReportedAndTheEarlierFileKept)
{
    makeDoc(0);
    // The exporter does not create the missing folder; it reports the failure and leaves no file
    // in the parent.
    EXPECT_EQ(exportApngAnimation(doc, path("missing/anim.png"), TApngExportOptions()), kAnimationWriteFailed);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    const std::wstring file = path("kept.png");
    writeAll(file, QByteArray("the previous file"));
    // Kept outside the block so that the checks below run once the limit object is gone and their
    // own output is not cut short.
    int result = kAnimationWritten;
    {
        CFileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        result = exportApngAnimation(doc, file, TApngExportOptions());
    }
    EXPECT_EQ(result, kAnimationWriteFailed);
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    // The listing must hold the earlier file alone, so a partly written file left beside it fails
    // the test too.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

// What the tool prints about the file.
QString toolOutput(const test::TOutsideTool& tool, const QStringList& args)
{
    // A missing tool, a timeout or an error exit gives an empty string. A check for a text being
    // absent would pass on that, so callers also look for a text that must be there.
    const QString program = test::requireOutsideTool(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

TEST_F(AnimationExport, AGifHasEachFrameWithItsDelayAndTheLoopAsked)
{
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        makeDoc(0);
        const std::wstring file = path("anim.gif");
        TGifExportOptions options;
        // At 12 frames a second a length of 1 is 8.33 hundredths, stored as 8, and a length of 3
        // is exactly 25. These are the 0.08s and 0.25s expected below.
        options.fps = 12;
        options.loop = loop;
        ASSERT_EQ(exportGifAnimation(doc, file, options), kAnimationWritten);
        const QString name = QString::fromStdWString(file);
        // gifsicle's account: frame count, delays, loop and the screen.
        const QString info = toolOutput(test::kGifsicle, {"--info", name});
        EXPECT_TRUE(info.contains(QStringLiteral("2 images"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("logical screen 24x16"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("delay 0.08s"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("delay 0.25s"))) << info.toStdString();
        // Without the loop option the text must be absent. The checks above have already shown
        // that gifsicle did report on the file.
        EXPECT_EQ(info.contains(QStringLiteral("loop forever")), loop) << info.toStdString();
        // ImageMagick's: each frame with its delay.
        EXPECT_EQ(toolOutput(test::kImIdentify, {"-format", "%n:%wx%h:%T ", name}),
                  QStringLiteral("2:24x16:8 2:24x16:25 "));
        // ffprobe decodes it as well: the size and both frames.
        EXPECT_EQ(probe(file), QStringLiteral("24,16,2"));

        // The frames on white, as a picture reader composes them.
        QImageReader reader(QString::fromStdWString(file), "gif");
        QImage frame;
        ASSERT_TRUE(reader.read(&frame));
        EXPECT_EQ(frame.pixel(10, 10), 0xFFFFFFFFu);
        EXPECT_EQ(frame.pixel(1, 1), 0xFF0000FFu);
        // The second read gives the next frame of the same file, composed by Qt, so the order of
        // the reads matters.
        ASSERT_TRUE(reader.read(&frame));
        EXPECT_EQ(frame.pixel(2, 2), 0xFF00FF00u);
    }
}

// Both GIF writers, the animation export and the recording's conversion,
// write frames that GIMP, ImageMagick and Pillow read alike and as made,
// GIMP loading every frame as a layer without a word about the file.
TEST_F(AnimationExport, GifFramesOfBothWritersReadTheSameInGimpImageMagickAndPillow)
{
    // Three frames on white, each a block of its own colour and place, the
    // later ones covering less than the one before.
    const QRgb colours[3] = {qRgb(200, 30, 30), qRgb(30, 160, 40), qRgb(20, 40, 210)};
    // The first block spans the full width of rows 0 to 9. The second covers only columns 4 to 12
    // of rows 6 to 12, so a writer that fails to bring the rest back to white leaves red behind.
    const QRect blocks[3] = {QRect(0, 0, 24, 10), QRect(4, 6, 9, 7), QRect(15, 2, 3, 12)};
    doc.initNew(24, 16, kLayerType32Bit);
    doc.setCheckerBackground(true);
    std::vector<QImage> expected;
    for (int i = 0; i < 3; ++i) {
        int pos = i;
        // A new document already has its first layer, so only the later frames add one, each on
        // top of the last; layerAt(i) is then the layer just added.
        if (i > 0) {
            ASSERT_TRUE(doc.addLayer32(pos, false, false));
        }
        QImage frame(24, 16, QImage::Format_RGB32);
        frame.fill(Qt::white);
        // The bottom and right of a QRect are its last row and column, not one past them, hence
        // the inclusive comparison.
        for (int y = blocks[i].top(); y <= blocks[i].bottom(); ++y)
            for (int x = blocks[i].left(); x <= blocks[i].right(); ++x) {
                doc.layerAt(i)->grid32.setPixel(x, y, colours[i]);
                frame.setPixel(x, y, colours[i]);
            }
        expected.push_back(frame);
    }
    TApngExportOptions apngOptions;
    // Three frames at 10 a second play for 0.3 s, the length passed to convertApngToGif below. The
    // 0 before it asks for no thinning, so both GIFs keep three frames.
    apngOptions.fps = 10;
    ASSERT_EQ(exportApngAnimation(doc, path("recorded.png"), apngOptions), kAnimationWritten);
    ASSERT_EQ(exportGifAnimation(doc, path("exported.gif"), TGifExportOptions()), kAnimationWritten);
    ASSERT_EQ(convertApngToGif(path("recorded.png"), path("converted.gif"), 0, 0.3), kAnimationWritten);

    const QString python = test::requireOutsideTool(test::kPython3);
    const QString convert = test::requireOutsideTool(test::kImConvert);
    ASSERT_FALSE(python.isEmpty() || convert.isEmpty());
    for (const char* name : {"exported", "converted"}) {
        SCOPED_TRACE(name);
        const QString gif = QString::fromStdWString(path(name)) + QStringLiteral(".gif");
        const QString folder = QString::fromStdWString(path(name));
        ASSERT_TRUE(QDir().mkpath(folder));

        // The script loads the GIF and reports its number of layers as a message, which lands in
        // the output that is filtered below.
        const test::TGimpBatchRun gimp = test::runGimpBatch(
            QStringLiteral("(let* ((img (car (gimp-file-load RUN-NONINTERACTIVE \"%1\" \"%1\"))))"
                           "  (gimp-message (string-append \"layers|\""
                           "    (number->string (car (gimp-image-get-layers img))))))")
                .arg(gif),
            folder);
        ASSERT_TRUE(gimp.started);
        EXPECT_EQ(gimp.exitCode, 0) << gimp.out.toStdString();
        QStringList said;
        for (const QString& line : QString::fromUtf8(gimp.out).split(QLatin1Char('\n'))) {
            // GIMP's own notes on how the batch ran, on its plug-ins' pipes
            // and its leaks at exit are not about the file.
            const char* notes[] = {"batch command executed successfully", "GEGL-WARNING", "GeglBuffers leaked",
                                   "EEEEeEeek", "LibGimpBase-WARNING"};
            if (line.trimmed().isEmpty()
                || std::any_of(std::begin(notes), std::end(notes),
                               [&](const char* note) { return line.contains(QLatin1String(note)); }))
                continue;
            said << line.trimmed();
        }
        // After the filter this one line must be the whole output. A wrong layer count fails, and
        // so does any further message GIMP prints while loading.
        EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(), "script-fu-Warning: layers|3");

        // ImageMagick's and Pillow's frames, composed as a viewer shows them.
        QProcess im;
        // Coalescing turns each frame into the full picture a viewer would show, even where the
        // file stores only the changed part.
        im.start(convert, {gif, "-coalesce", folder + "/im-%d.png"});
        ASSERT_TRUE(im.waitForFinished(120000));
        EXPECT_EQ(im.exitCode(), 0);
        // The tool can warn about a file and still exit with 0, so its error output must be empty
        // as well.
        EXPECT_TRUE(im.readAllStandardError().isEmpty());
        QProcess pil;
        // Pillow composes a frame on top of those before it as it seeks, so the frames are visited
        // in order and saved whole.
        pil.start(python, {"-c",
                           "import sys\n"
                           "from PIL import Image\n"
                           "im = Image.open(sys.argv[1])\n"
                           "for f in range(im.n_frames):\n"
                           "    im.seek(f)\n"
                           "    im.convert('RGB').save('%s/pil-%d.png' % (sys.argv[2], f))\n",
                           gif, folder});
        ASSERT_TRUE(pil.waitForFinished(120000));
        EXPECT_EQ(pil.exitCode(), 0);
        EXPECT_TRUE(pil.readAllStandardError().isEmpty());
        // The comparison below opens only frames 0 to 2; the counts here catch a writer that adds
        // a fourth.
        EXPECT_EQ(QDir(folder).entryList({"im-*.png"}).size(), 3);
        EXPECT_EQ(QDir(folder).entryList({"pil-*.png"}).size(), 3);
        for (int i = 0; i < 3; ++i)
            for (const char* reader : {"im", "pil"}) {
                // A picture that is missing or cannot be read loads as a null image, which never
                // equals the expected one.
                const QImage got(QStringLiteral("%1/%2-%3.png").arg(folder).arg(reader).arg(i));
                EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32), expected[size_t(i)]) << reader << " frame " << i;
            }
    }
}

TEST_F(AnimationExport, AnOpaquePaperIsUnderEveryGifFrame)
{
    // The export options are the defaults here, so the red at an unpainted pixel comes from the
    // document's own paper.
    makeDoc(0xFFFF0000u);
    const std::wstring file = path("paper.gif");
    ASSERT_EQ(exportGifAnimation(doc, file, TGifExportOptions()), kAnimationWritten);
    QImageReader reader(QString::fromStdWString(file), "gif");
    QImage frame;
    ASSERT_TRUE(reader.read(&frame));
    EXPECT_EQ(frame.pixel(10, 10), 0xFFFF0000u);
}

TEST_F(AnimationExport, GifDelaysAreHundredthsWithTheFractionDropped)
{
    // The delay is 100 times the length divided by the rate, cut to a whole number: 100/30 is 3.33
    // and gives 3, 300/12 gives 25, and 100/120 is 0.83 and gives 0.
    const struct {
        int length;
        int fps;
        int delay;
    } cases[] = {{1, 12, 8}, {1, 30, 3}, {1, 24, 4}, {3, 12, 25}, {1, 120, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gifFrameDelay(c.length, c.fps), c.delay) << c.length << " at " << c.fps;
}

TEST_F(AnimationExport, AGifThatCannotBeWrittenIsReportedAndTheEarlierFileKept)
{
    makeDoc(0);
    EXPECT_EQ(exportGifAnimation(doc, path("missing/anim.gif"), TGifExportOptions()), kAnimationWriteFailed);
    // Hidden files are listed too, so a temporary file with a leading dot counts as a leftover.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const std::wstring file = path("kept.gif");
    writeAll(file, QByteArray("the previous file"));
    int result = kAnimationWritten;
    {
        CFileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        result = exportGifAnimation(doc, file, TGifExportOptions());
    }
    EXPECT_EQ(result, kAnimationWriteFailed);
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.gif"});
}

TEST_F(AnimationExport, ARecordingBecomesALoopingGifThinnedToTheSecondsAsked)
{
    // Four frames of half a second each: two seconds of play.
    const std::wstring apng = path("lapse.png");
    {
        CApngWriter writer;
        ASSERT_TRUE(writer.open(apng, 2, 1));
        for (int i = 0; i < 4; ++i) {
            CImage32 frame(6, 4);
            // The reds 0, 60, 120 and 180 make every frame different, so no two could be merged as
            // repeats and upset the frame counts.
            frame.fill(0xFF000000u | uint32_t(i * 60) << 16);
            ASSERT_TRUE(writer.addFrame(frame, 1));
        }
        ASSERT_TRUE(writer.finish());
    }
    // With 0, or the full 2 seconds, all four frames stay. Asking for 1 second keeps three frames
    // rather than two, and -1 is accepted and keeps two. The 0.50s delay must still be found each
    // time, so thinning does not shorten the frames to fit.
    const struct {
        int seconds;
        int frames;
    } cases[] = {{0, 4}, {1, 3}, {2, 4}, {-1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::wstring gif = path("lapse.gif");
        ASSERT_EQ(convertApngToGif(apng, gif, c.seconds, 2.0), kAnimationWritten);
        const QString info = toolOutput(test::kGifsicle, {"--info", QString::fromStdWString(gif)});
        EXPECT_TRUE(info.contains(QStringLiteral("%1 images").arg(c.frames))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("loop forever"))) << "whatever the recording's play count";
        EXPECT_TRUE(info.contains(QStringLiteral("delay 0.50s"))) << info.toStdString();
    }
    writeAll(path("plain.png"), QByteArray("not an animation"));
    // A source without animation frames has its own result, distinct from a target that cannot be
    // written.
    EXPECT_EQ(convertApngToGif(path("plain.png"), path("x.gif"), 0, 1.0), kAnimationNoFrames);
    EXPECT_EQ(convertApngToGif(apng, path("missing/x.gif"), 0, 2.0), kAnimationWriteFailed);

    const std::wstring kept = path("kept.gif");
    writeAll(kept, QByteArray("the previous file"));
    EXPECT_EQ(onAFullDisk(64, [&] { return convertApngToGif(apng, kept, 0, 2.0); }), kAnimationWriteFailed);
    EXPECT_EQ(readAll(kept), QByteArray("the previous file"));
    // The list also shows that the attempt on plain.png left no x.gif behind; lapse.gif is the
    // last file written by the loop above.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.gif"}, QDir::Files | QDir::Hidden),
              (QStringList{"kept.gif", "lapse.gif"}));
}

// Clear pixels of a recording stay clear in its GIF, also where a frame
// clears what the frame before showed, as Pillow composes the frames and
// gifsicle reads their transparency and disposal.
TEST_F(AnimationExport, ATransparentRecordingKeepsItsClearPixelsClearInTheGif)
{
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
    CImage32 frames[3] = {CImage32(6, 4), CImage32(6, 4), CImage32(6, 4)};
    frames[0].fill(0);
    frames[0].fillRect(3, 0, 3, 4, red); // left half clear
    frames[1].fill(blue);
    // A clear pixel in a GIF paints nothing, so the red of the frame before would show through
    // here unless that frame is taken away first. That is why the test asks gifsicle for the
    // background disposal.
    frames[1].setPixel(5, 3, 0); // shown red before, clear now
    frames[2] = frames[1];
    // The third frame differs from the second in one pixel. The clear corner at (5, 3) must stay
    // clear although nothing changes there.
    frames[2].setPixel(0, 0, green); // only this changes
    const std::wstring apng = path("clear.png");
    {
        CApngWriter writer;
        ASSERT_TRUE(writer.open(apng, 3, 1));
        for (const CImage32& frame : frames)
            ASSERT_TRUE(writer.addFrame(frame, 1));
        ASSERT_TRUE(writer.finish());
    }
    const QString gif = QString::fromStdWString(path("clear.gif"));
    ASSERT_EQ(convertApngToGif(apng, gif.toStdWString(), 0, 3.0), kAnimationWritten);

    const QString info = toolOutput(test::kGifsicle, {"--info", gif});
    EXPECT_TRUE(info.contains(QStringLiteral("3 images"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("transparent 0"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("disposal background"))) << info.toStdString();

    // Pillow's composed frames, as "frame x y r g b a" lines.
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "for f in range(im.n_frames):\n"
        "    im.seek(f)\n"
        "    rgba = im.convert('RGBA')\n"
        "    for (x, y) in [(0, 0), (5, 0), (5, 3)]:\n"
        "        print(f, x, y, *rgba.getpixel((x, y)))\n");
    const QString composed = toolOutput(test::kPython3, {"-c", script, gif});
    QMap<QString, QStringList> seen; // "frame x y" to r, g, b, a
    for (const QString& got : composed.split('\n')) {
        // A line has seven words: the first three form the key and the last four the value, so "0
        // 5 0 255 0 0 255" is kept under "0 5 0". The empty line at the end has fewer and is
        // dropped.
        const QStringList g = got.trimmed().split(' ');
        if (g.size() == 7)
            seen[g.mid(0, 3).join(' ')] = g.mid(3);
    }
    const struct {
        const char* at;
        const char* rgba; // a clear pixel's colour is not the file's to say
    } expected[] = {
        {"0 0 0", "clear"},         {"0 5 0", "255 0 0 255"}, {"0 5 3", "255 0 0 255"},
        {"1 0 0", "0 0 255 255"},   {"1 5 0", "0 0 255 255"}, {"1 5 3", "clear"},
        {"2 0 0", "0 255 0 255"},   {"2 5 0", "0 0 255 255"}, {"2 5 3", "clear"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.at);
        const QStringList got = seen.value(QString::fromLatin1(e.at));
        // A pixel the script did not report comes back as an empty list, so the size check fails
        // before the values are read.
        ASSERT_EQ(got.size(), 4) << composed.toStdString();
        if (QLatin1String(e.rgba) == QLatin1String("clear")) {
            EXPECT_EQ(got.last(), QStringLiteral("0")) << got.join(' ').toStdString();
        } else {
            EXPECT_EQ(got.join(' '), QString::fromLatin1(e.rgba));
        }
    }
}

TEST_F(AnimationExport, SerialFramesAreNumberedFilesBottomFirst)
{
    // Numbers are padded to three digits and grow beyond that without being cut. The first file is
    // 000.
    const std::pair<int, const wchar_t*> names[] = {{0, L"000.png"}, {99, L"099.png"}, {100, L"100.png"},
                                                    {1000, L"1000.png"}};
    for (const auto& [position, name] : names)
        EXPECT_EQ(serialFrameName(position), name);

    makeDoc(0);
    // The PNG stores dots per metre: 300 / 0.0254 is 11811.02, which is read back as 11811.
    doc.setDpi(300);
    const std::wstring folder = m_dir.path().toStdWString();
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "on white");
        // The second pass needs an empty folder, because the export refuses to start when a frame
        // file is already there.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        ASSERT_EQ(exportSerialFrames(doc, folder, transparent), kSerialWritten);
        // The upper layer lasts three frames but still makes one file: the export numbers layers,
        // not the time they are shown.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"000.png", "001.png"}));
        const QImage first(m_dir.filePath("000.png"));
        const QImage second(m_dir.filePath("001.png"));
        EXPECT_EQ(first.pixel(1, 1), 0xFF0000FFu) << "the bottom frame first";
        EXPECT_EQ(second.pixel(2, 2), 0xFF00FF00u);
        EXPECT_EQ(first.pixel(10, 10), transparent ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(first.dotsPerMeterX(), 11811) << "300 dpi";
    }
}

TEST_F(AnimationExport, SerialExportWritesNothingOverAnExistingFrameAndStopsAtAFailure)
{
    makeDoc(0);
    // Only the second frame's name is taken. 000.png must still not appear, so the names are
    // checked before the first frame is written.
    writeAll(path("001.png"), QByteArray("earlier"));
    std::wstring problem;
    EXPECT_EQ(exportSerialFrames(doc, m_dir.path().toStdWString(), false, &problem), kSerialFileExists);
    EXPECT_EQ(problem, path("001.png"));
    EXPECT_EQ(firstExistingSerialFrame(doc, m_dir.path().toStdWString()), path("001.png"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"001.png"});
    EXPECT_EQ(readAll(path("001.png")), QByteArray("earlier"));

    // In a missing folder no name is taken, so the export gets as far as writing and reports the
    // first frame as the one that failed.
    EXPECT_EQ(exportSerialFrames(doc, path("missing"), false, &problem), kSerialWriteFailed);
    EXPECT_EQ(problem, path("missing/000.png"));

    // A full disk stops at the frame it cut short, which is not left behind.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("full"));
    EXPECT_EQ(onAFullDisk(64, [&] { return exportSerialFrames(doc, path("full"), false, &problem); }),
              kSerialWriteFailed);
    EXPECT_EQ(problem, path("full/000.png"));
    EXPECT_TRUE(QDir(QString::fromStdWString(path("full"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AnimationExport, TheTypedFrameRateIsANumberFromOneTo120)
{
    // Text that is not a number, or is empty, gives 8. A number outside the range is moved to the
    // nearer end: 0 and -3 become 1, and 500 becomes 120.
    const std::pair<const wchar_t*, int> cases[] = {{L"12", 12}, {L"abc", 8}, {L"", 8},
                                                    {L"0", 1},   {L"-3", 1},  {L"500", 120}};
    for (const auto& [text, fps] : cases)
        EXPECT_EQ(animationFpsFromText(text), fps);
}

} // namespace
