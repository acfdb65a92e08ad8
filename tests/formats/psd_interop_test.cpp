// PSD files against two independent implementations: ImageMagick (convert,
// compare, identify under Debian's own names) and psd-tools (through the scripts in data/). Both are
// installed by tools/install-deps; a missing tool fails these tests.
#include "formats/psd/psd_reader.h"
#include "formats/psd/psd_writer.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"
#include "color/color_manager.h"
#include "formats/psd/psd_layout.h"
#include "render/layer_compositor.h"
#include "support/outside_tool.h"
#include "support/srgb_profile.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTextCodec>
#include <QtGui/QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vemo;

namespace {

// MARROWLARK_TEST_SOURCE must be defined as a string literal, since it is joined to the path by
// literal concatenation.
QString dataFolder()
{
    // Beside this file; not through __FILE__, which a compiler cache may make
    // relative to the build folder.
    return QStringLiteral(MARROWLARK_TEST_SOURCE "/formats/data");
}

// Result of one outside program. The exit code stays -1 when the program did not start and is -1
// after a crash, so a check for 0 fails in both cases.
struct TRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects both output streams, without recording a test failure;
// the callers decide which exit codes are acceptable. compare, for one, uses 1 for pictures that
// differ.
TRun run(const QString& program, const QStringList& args)
{
    TRun r;
    QProcess p;
    p.start(program, args);
    r.started = p.waitForStarted(30000);
    // Nothing has run, so there is no output to read and the defaults stand.
    if (!r.started)
        return r;
    p.waitForFinished(300000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

using vemo::test::kImCompare;
using vemo::test::kImConvert;
using vemo::test::kImIdentify;
using vemo::test::outsideToolPath;

// Debian's Python 3 when it can import psd_tools, or empty.
QString psdToolsPython()
{
    const QString python = vemo::test::requireOutsideTool(vemo::test::kPython3);
    if (python.isEmpty())
        return python;
    // Python itself can be present without the package. A trial import settles that once, so a
    // missing package gives one clear message instead of a failing script later.
    const TRun r = run(python, {QStringLiteral("-c"), QStringLiteral("import psd_tools")});
    return r.started && r.exitCode == 0 ? python : QString();
}

// Pixels that differ by more than fuzz (percent), as ImageMagick counts
// them; -1 when compare could not run.
double differingPixels(const QString& a, const QString& b, int fuzz)
{
    // The AE metric counts the pixels outside the fuzz and prints the number on standard error.
    // The picture of the differences is not wanted, so it goes to null:.
    const TRun r = run(outsideToolPath(kImCompare),
                       {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                        QStringLiteral("%1%").arg(fuzz), a, b, QStringLiteral("null:")});
    // compare exits with 0 for equal and 1 for different pictures; both come with a count. Other
    // codes are errors.
    if (!r.started || (r.exitCode != 0 && r.exitCode != 1))
        return -1;
    bool ok = false;
    // Only the first word is the count; versions of ImageMagick may add more after it. Parsing as
    // a double also takes large counts written with an exponent.
    const double n = QString::fromLatin1(r.err).split(QLatin1Char(' ')).value(0).trimmed().toDouble(&ok);
    return ok ? n : -1;
}

QImage toQImage(const CImageTile32& tiles)
{
    // Format_ARGB32 has straight alpha and the same 0xAARRGGBB layout as the tile pixels, so the
    // values are copied without conversion.
    QImage image(tiles.width, tiles.height, QImage::Format_ARGB32);
    for (int y = 0; y < tiles.height; ++y)
        for (int x = 0; x < tiles.width; ++x)
            image.setPixel(x, y, tiles.getPixel(x, y));
    return image;
}

// The document as this program composes it, straight alpha.
QImage flattened(CMangaDoc& doc)
{
    CImageTile32 tiles;
    EXPECT_TRUE(tiles.resize(doc.width(), doc.height()));
    TRenderOptions options;
    options.init();
    // Takes the background from the document, so the reference picture has the same opaque or
    // transparent paper as the document being written.
    options.setBackground(doc);
    EXPECT_TRUE(doc.compositor()->flattenToTiles(tiles, options));
    return toQImage(tiles);
}

// A document that owns its parts bundle. The bundle is declared first because the document is
// given its address, and so it is also destroyed last. The operators let a test use the wrapper
// like a pointer to the document.
struct TestDoc {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);
    TestDoc(int w, int h) { doc->resetWithSize(w, h); }
    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.get(); }
    // Adds a layer on top of those already there. The list is given a pointer, and the tests go on
    // using earlier references after adding more layers, for example to set a parent once the
    // folder exists.
    CMangaLayer& add(int type, const std::wstring& name)
    {
        auto* l = new CMangaLayer();
        l->initAs(type, doc->width(), doc->height(), doc.get());
        l->setId(doc->maxLayerId() + 1);
        l->setName(name);
        // A pass-through folder blends its contents straight with what lies below, so putting
        // layers into one leaves the expected picture unchanged.
        if (type == kLayerTypeFolder)
            l->setBlendMode(kModeThrough);
        EXPECT_TRUE(doc->layers().insert(l, doc->layerCount()));
        return *l;
    }
};

// Replaces the pixels, alpha included, without blending. The area ends before x0 + w and y0 + h: a
// fill at 5 with width 35 covers columns 5 to 39.
void fill(CImageTile32& grid, int x0, int y0, int w, int h, uint32_t colour)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            grid.setPixel(x, y, colour);
}

class PsdInterop : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Fails at once, by name, when a tool is missing, so that the tests do not report its
        // absence as a fault in a PSD file.
        for (const vemo::test::TOutsideTool& tool : {kImConvert, kImCompare, kImIdentify})
            ASSERT_FALSE(vemo::test::requireOutsideTool(tool).isEmpty());
        m_python = psdToolsPython();
        ASSERT_FALSE(m_python.isEmpty()) << "python3-psd-tools is missing (tools/install-deps)";
    }
    QString file(const char* name) const { return QString::fromStdWString(path(name)); }
    // A member because it opens im.psd in the folder that belongs to the running test.
    void checkImageMagickFile(const QImage& background, const QImage& small, const QImage& shade,
                              const std::string& what);

    QString m_python;
};

// The first three layers of both samples, bottom to top: a gradient, a
// multiplied block at opacity 160 and a hidden block (returned).
CMangaLayer& addGroundLayers(TestDoc& doc)
{
    CMangaLayer& base = doc.add(kLayerType32Bit, L"base");
    // The factors keep each product within one byte, 63 x 4 = 252 and 47 x 5 = 235, so no channel
    // spills into the next.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            base.grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x40u);
    CMangaLayer& mul = doc.add(kLayerType32Bit, L"multiply");
    mul.setBlendMode(kModeMul);
    mul.setOpacity(160);
    fill(mul.grid32, 5, 10, 35, 20, 0xFFC08040u);
    // Strong red in the corner: a reader that ignores the hidden flag changes the composite
    // visibly.
    CMangaLayer& hidden = doc.add(kLayerType32Bit, L"hidden");
    hidden.setVisible(false);
    fill(hidden.grid32, 0, 0, 10, 10, 0xFFFF0000u);
    return hidden;
}

// Bottom to top: a gradient, a multiplied block at opacity 160, a hidden
// block, and a pass-through group holding a masked translucent layer with a
// Japanese name and a coloured 8-bit screen line.
void buildSample(TestDoc& doc)
{
    // The returned hidden layer is not needed here; in this sample it stays at the top level.
    addGroundLayers(doc);
    CMangaLayer& lines = doc.add(kLayerType32Bit, L"\u7DDA\u753B");
    fill(lines.grid32, 30, 20, 30, 20, 0xC00000FFu);
    CLayerMask* mask = lines.createMask(0);
    ASSERT_NE(mask, nullptr);
    // 0xFFFF hides, so the left half of the block, columns 30 to 44, disappears and columns 45 to
    // 59 stay visible.
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 45; ++x)
            mask->image.setPixel(x, y, 0xFFFF);
    // An 8-bit layer stores coverage only and takes its colour from setColor. The line is one
    // pixel wide at column 50, which gives the bounds 50, 5, 51, 45.
    CMangaLayer& ink = doc.add(kLayerType8Bit, L"screen ink");
    ink.setColor(0xFF20A020u);
    ink.setBlendMode(kModeScreen);
    for (int y = 5; y < 45; ++y)
        ink.grid8.setPixel(50, y, 255);
    // The folder comes after its contents, since a folder stands above them in the bottom-to-top
    // order. The parents can be set only now, when the folder has its id.
    CMangaLayer& group = doc.add(kLayerTypeFolder, L"group");
    lines.setParentId(group.id());
    ink.setParentId(group.id());
}

TEST_F(PsdInterop, OurFileOpensInPsdToolsWithItsLayersAndPixels)
{
    TestDoc doc(64, 48);
    buildSample(doc);
    ASSERT_TRUE(writePsd(path("ours.psd"), *doc, TPsdWriteOption(), nullptr, nullptr, nullptr));
    const QImage expected = flattened(*doc);
    ASSERT_TRUE(expected.save(file("expected.png")));

    // The script prints a description of the layers as JSON and is given the test's folder, where
    // the pictures checked further down are found: merged.png, composite.png and one picture per
    // layer.
    const TRun dump = run(m_python, {dataFolder() + QStringLiteral("/psd_tools_dump.py"), file("ours.psd"),
                                     QString::fromStdWString(path(""))});
    ASSERT_TRUE(dump.started);
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(dump.out).object();
    EXPECT_EQ(info.value("width").toInt(), 64);
    EXPECT_EQ(info.value("height").toInt(), 48);
    EXPECT_EQ(info.value("color_mode").toString(), "RGB");

    struct Expect {
        QString name, kind, parent, blend;
        bool visible;
        int opacity;
        // Left, top, right, bottom, with right and bottom just past the last pixel. The group's
        // box is the union of its contents: 30, 20, 60, 40 and 50, 5, 51, 45 give 30, 5, 60, 45.
        std::vector<int> bbox;
        bool mask;
    } expect[] = {
        {"base", "pixel", "", "NORMAL", true, 255, {0, 0, 64, 48}, false},
        {"multiply", "pixel", "", "MULTIPLY", true, 160, {5, 10, 40, 30}, false},
        {"hidden", "pixel", "", "NORMAL", false, 255, {0, 0, 10, 10}, false},
        {QString::fromWCharArray(L"\u7DDA\u753B"), "pixel", "group", "NORMAL", true, 255, {30, 20, 60, 40}, true},
        {"screen ink", "pixel", "group", "SCREEN", true, 255, {50, 5, 51, 45}, false},
        {"group", "group", "", "PASS_THROUGH", true, 255, {30, 5, 60, 45}, false},
    };
    const QJsonArray layers = info.value("layers").toArray();
    // The loop below uses one index for both lists, so a different count has to end the test here.
    ASSERT_EQ(layers.size(), int(std::size(expect)));
    for (int i = 0; i < layers.size(); ++i) {
        const QJsonObject l = layers[i].toObject();
        const Expect& e = expect[i];
        const std::string at = e.name.toStdString();
        EXPECT_EQ(l.value("name").toString(), e.name) << at;
        EXPECT_EQ(l.value("kind").toString(), e.kind) << at;
        EXPECT_EQ(l.value("parent").toString(), e.parent) << at;
        EXPECT_EQ(l.value("blend_mode").toString(), e.blend) << at;
        EXPECT_EQ(l.value("visible").toBool(), e.visible) << at;
        EXPECT_EQ(l.value("opacity").toInt(), e.opacity) << at;
        EXPECT_FALSE(l.value("clipping").toBool()) << at;
        std::vector<int> bbox;
        for (const QJsonValue& v : l.value("bbox").toArray())
            bbox.push_back(v.toInt());
        EXPECT_EQ(bbox, e.bbox) << at;
        EXPECT_EQ(l.value("has_mask").toBool(), e.mask) << at;
        if (e.mask) {
            EXPECT_FALSE(l.value("mask_disabled").toBool()) << at;
            // The value outside the mask's stored rectangle. 255 means shown, so pixels that the
            // mask does not cover stay visible.
            EXPECT_EQ(l.value("mask_background").toInt(), 255) << at;
        }
    }
    // The merged image is ours exactly; psd-tools' own composite of the
    // layers agrees within the rounding of the blend arithmetic.
    EXPECT_EQ(differingPixels(file("merged.png"), file("expected.png"), 0), 0);
    // Fuzz 2 is in percent of the channel range, about 5 levels out of 255. The merged image above
    // gets no margin because nothing is blended again there.
    EXPECT_EQ(differingPixels(file("composite.png"), file("expected.png"), 2), 0);
    // Each layer's pixels as psd-tools decodes them: the hidden layer, then
    // the 8-bit ink in its colour.
    QImage hidden(file("layer2.png"));
    ASSERT_FALSE(hidden.isNull());
    EXPECT_EQ(hidden.size(), QSize(10, 10));
    // Being hidden must not cost the layer its pixels: the file still holds the full 10 x 10
    // block.
    EXPECT_EQ(hidden.convertToFormat(QImage::Format_ARGB32).pixel(3, 3), 0xFFFF0000u);
    QImage ink(file("layer4.png"));
    ASSERT_FALSE(ink.isNull());
    // The picture is cropped to the layer's bounds, so (0, 20) is document pixel (50, 25). Full
    // coverage comes out as alpha 255 in the layer's colour.
    EXPECT_EQ(ink.convertToFormat(QImage::Format_ARGB32).pixel(0, 20), 0xFF20A020u);
}

TEST_F(PsdInterop, OurFileOpensInImageMagickWithItsLayersAndPixels)
{
    TestDoc doc(64, 48);
    buildSample(doc);
    ASSERT_TRUE(writePsd(path("ours.psd"), *doc, TPsdWriteOption(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(flattened(*doc).save(file("expected.png")));

    // One line per image: index, label, compose mode, offsets, size, opacity and the invisible
    // flag. The last two stay empty for the merged image, which is not a layer.
    const TRun id = run(outsideToolPath(kImIdentify),
                        {QStringLiteral("-format"),
                         QStringLiteral("%s|%l|%[compose]|%X|%Y|%w|%h|%[psd:layer.opacity]|%[psd:layer.invisible]\n"),
                         file("ours.psd")});
    ASSERT_TRUE(id.started);
    ASSERT_EQ(id.exitCode, 0) << id.err.toStdString();
    // ImageMagick lists the merged image first and leaves the group records
    // (which hold no pixels) out. It takes the legacy Shift-JIS name.
    QList<QByteArray> frames = id.out.split('\n');
    // Each line ends with a newline, so splitting leaves an empty piece at the end that must not
    // count as a frame.
    while (!frames.isEmpty() && frames.last().isEmpty())
        frames.removeLast();
    const QByteArray sjis = QTextCodec::codecForName("Shift-JIS")->fromUnicode(QString::fromWCharArray(L"\u7DDA\u753B"));
    // ImageMagick reports opacity in 16 bits: 160 x 257 = 41120 and 255 x 257 = 65535. The group
    // has no line, so the expected list ends at index 5 although the document has six layers.
    const QList<QByteArray> expected = {
        "0||Over|+0|+0|64|48||",
        "1|base|Over|+0|+0|64|48|65535|",
        "2|multiply|Multiply|+5|+10|35|20|41120|",
        "3|hidden|None|+0|+0|10|10|65535|true",
        "4|" + sjis + "|Over|+30|+20|30|20|65535|",
        "5|screen ink|Screen|+50|+5|1|40|65535|",
    };
    ASSERT_EQ(frames.size(), expected.size()) << id.out.toStdString();
    for (int i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].toStdString(), expected[i].toStdString());

    // The merged image, and ImageMagick's own flattening of the layers
    // (opacity, modes and the mask applied by it).
    const TRun merged
        = run(outsideToolPath(kImConvert), {file("ours.psd") + QStringLiteral("[0]"), file("im_merged.png")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    EXPECT_EQ(differingPixels(file("im_merged.png"), file("expected.png"), 0), 0);
    // Deleting image 0 leaves only the layers, so the flattened picture depends on their own
    // opacity, modes and mask and cannot borrow from the merged image.
    const TRun flat = run(outsideToolPath(kImConvert),
                          {file("ours.psd"), QStringLiteral("-delete"), QStringLiteral("0"),
                           QStringLiteral("-background"), QStringLiteral("none"),
                           QStringLiteral("-flatten"), file("im_flat.png")});
    ASSERT_EQ(flat.exitCode, 0) << flat.err.toStdString();
    EXPECT_EQ(differingPixels(file("im_flat.png"), file("expected.png"), 2), 0);
}

// Pixels of two pictures that differ: alpha by more than 1, or colour by
// more than tolerance where the pixel is not transparent (a transparent
// pixel has no colour). Straight alpha on both sides.
int differingPictures(const QImage& a, const QImage& b, int tolerance)
{
    // A picture that failed to load has size 0 x 0, so it ends here too. The callers expect 0, and
    // -1 fails them.
    if (a.size() != b.size())
        return -1;
    // Puts both pictures into straight alpha with 8 bits per channel, whatever format the PNG file
    // was loaded in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            bool differs = std::abs(qAlpha(p) - qAlpha(q)) > 1;
            // Alpha is compared for every pixel, colour only where the first picture has some. At
            // alpha 0 two programs may store different colours and still show the same thing.
            if (qAlpha(p) > 0)
                differs = differs || std::abs(qRed(p) - qRed(q)) > tolerance
                          || std::abs(qGreen(p) - qGreen(q)) > tolerance
                          || std::abs(qBlue(p) - qBlue(q)) > tolerance;
            wrong += differs;
        }
    return wrong;
}

// A document with opaque, translucent and empty pixels: the flattened view
// other programs take from the file (ImageMagick's first image, psd-tools'
// merged image) is the picture this program composes.
TEST_F(PsdInterop, TranslucentMergedImageShowsTheSamePictureElsewhere)
{
    TestDoc doc(40, 30);
    // Keeps the paper transparent, so that an area without layers has alpha 0 in the merged image.
    doc->setCheckerBackground(true);
    CMangaLayer& under = doc.add(kLayerType32Bit, L"under");
    fill(under.grid32, 0, 0, 20, 30, 0xFF3060C0u);
    fill(under.grid32, 20, 0, 10, 30, 0x80C04020u);
    CMangaLayer& over = doc.add(kLayerType32Bit, L"over");
    // Columns 10 to 34 cross the opaque area, the half-transparent area and bare paper, so the
    // upper layer is blended over all three kinds of backdrop.
    fill(over.grid32, 10, 10, 25, 10, 0x4020E080u);
    ASSERT_TRUE(writePsd(path("ours.psd"), *doc, TPsdWriteOption(), nullptr, nullptr, nullptr));
    const QImage expected = flattened(*doc);
    // Makes sure that the sample really has all four cases: opaque, half transparent, the upper
    // layer alone on empty paper, and nothing at all. Otherwise the comparisons below would prove
    // less than they seem to.
    ASSERT_EQ(qAlpha(expected.pixel(5, 5)), 255);
    ASSERT_EQ(qAlpha(expected.pixel(25, 5)), 0x80);
    ASSERT_EQ(qAlpha(expected.pixel(32, 15)), 0x40);
    ASSERT_EQ(qAlpha(expected.pixel(35, 25)), 0);

    const TRun merged = run(vemo::test::outsideToolPath(vemo::test::kImConvert), {file("ours.psd") + QStringLiteral("[0]"), file("im_merged.png")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    // Dividing a colour by a small alpha magnifies rounding, so up to 3 levels of difference are
    // accepted.
    EXPECT_EQ(differingPictures(QImage(file("im_merged.png")), expected, 3), 0) << "ImageMagick";

    const TRun dump = run(m_python, {dataFolder() + QStringLiteral("/psd_tools_dump.py"), file("ours.psd"),
                                     QString::fromStdWString(path(""))});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_EQ(differingPictures(QImage(file("merged.png")), expected, 3), 0) << "psd-tools";
}

// What the file says beyond the pixels, as psd-tools parses it: the
// resolution, the current layer, the guides in 1/32 pixel with their
// directions, the JPEG thumbnail, the colour profile, and the flags of protected, clipping, hidden and masked layers
// and of a closed folder; and the same file read back by us keeps them.
TEST_F(PsdInterop, ResourcesAndLayerFlagsReadInPsdToolsAsWeReadThem)
{
    TestDoc doc(40, 30);
    doc->setCheckerBackground(true);
    doc->setDpi(350);
    // Direction first, then position. In 1/32 pixel the positions are 12.5 x 32 = 400, 7 x 32 =
    // 224 and 10.99 x 32 = 351.68, which is cut to 351.
    doc->guides() = {{0, 12.5}, {1, 7.0}, {0, 10.99}};
    CMangaLayer& base = doc.add(kLayerType32Bit, L"base");
    fill(base.grid32, 0, 0, 40, 30, 0xFF808080u);
    CMangaLayer& clip = doc.add(kLayerType32Bit, L"clip");
    clip.setClipping(true);
    clip.setProtectAlpha(true);
    fill(clip.grid32, 2, 2, 5, 5, 0xFF0000FFu);
    CMangaLayer& masked = doc.add(kLayerType32Bit, L"masked");
    masked.setVisible(false);
    fill(masked.grid32, 10, 10, 8, 8, 0xFF00FF00u);
    CLayerMask* mask = masked.createMask(0);
    ASSERT_NE(mask, nullptr);
    for (int x = 10; x < 14; ++x)
        mask->image.setPixel(x, 12, 0xFFFF);
    // The mask is stored but switched off. The flag has to travel separately from the mask's
    // pixels.
    mask->enabled = false;
    CMangaLayer& closed = doc.add(kLayerTypeFolder, L"closed");
    closed.setFolderOpen(false);
    masked.setParentId(closed.id());
    // Layer 1 lies below everything in the folder, so its number is the same whether or not the
    // folder's divider record is counted.
    doc->setCurrentLayer(1);
    const std::vector<uint8_t> icc = vemo::test::wideGamutProfileBytes();
    ASSERT_TRUE(doc->colorManager()->setRgbProfileData(icc.data(), icc.size()));
    // One flat colour, so that JPEG compression changes it very little and the middle pixel can be
    // compared.
    CImage32 thumbnail(30, 20);
    thumbnail.fill(0xFF2060C0u);
    ASSERT_TRUE(writePsd(path("ours.psd"), *doc, TPsdWriteOption(), &thumbnail, encodeJpegInMemory, nullptr));

    const TRun dump = run(m_python, {dataFolder() + QStringLiteral("/psd_tools_resources.py"), file("ours.psd")});
    ASSERT_TRUE(dump.started);
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(dump.out).object();
    // Turns a JSON array into integers. A nested array becomes -1, and a value that is no array
    // gives an empty list, so an unexpected shape fails the comparison instead of passing as 0.
    const auto ints = [](const QJsonValue& v) {
        std::vector<int> out;
        for (const QJsonValue& e : v.toArray())
            out.push_back(e.isArray() ? -1 : e.toInt());
        return out;
    };
    // The resolution is a fixed-point number with 16 bits after the point, hence 350 << 16.
    EXPECT_EQ(ints(info.value("resolution")), (std::vector<int>{350 << 16, 1, 2, 350 << 16, 1, 2}));
    EXPECT_EQ(info.value("target").toInt(-1), 1);
    EXPECT_EQ(ints(info.value("grid")), (std::vector<int>{576, 576}));
    std::vector<std::vector<int>> guides;
    for (const QJsonValue& g : info.value("guides").toArray())
        guides.push_back(ints(g));
    // The file puts the position before the direction, the reverse of the order in which the
    // guides were set, and keeps their sequence.
    EXPECT_EQ(guides, (std::vector<std::vector<int>>{{400, 0}, {224, 1}, {351, 0}}));
    const QJsonObject thumb = info.value("thumbnail").toObject();
    // Rows of the uncompressed picture are padded to four bytes: 30 x 3 = 90 becomes 92, and 20
    // rows make 1840.
    const int rowBytes = ((30 * 24 + 31) / 32) * 4;
    EXPECT_EQ(ints(thumb.value("header")), (std::vector<int>{1, 30, 20, rowBytes, rowBytes * 20, 24, 1}));
    EXPECT_EQ(ints(thumb.value("size")), (std::vector<int>{30, 20}));
    const std::vector<int> middle = ints(thumb.value("middle"));
    ASSERT_EQ(middle.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(middle[size_t(k)], int(0x2060C0u >> (16 - 8 * k) & 255), 6) << "JPEG's rounding only";
    // Comparing hashes holds the embedded profile to the exact bytes without passing them through
    // the JSON.
    EXPECT_EQ(info.value("icc_sha1").toString().toLatin1(),
              QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(icc.data()), int(icc.size())),
                                       QCryptographicHash::Sha1)
                  .toHex());

    // The script keys the layers by name, so the names in this sample have to be unique.
    const QJsonObject layers = info.value("layers").toObject();
    struct {
        const char* name;
        bool protectedAlpha, clipping, visible;
        const char* section;
        int maskDisabled; // -1 without a mask
    } const expect[] = {
        {"base", false, false, true, nullptr, -1},
        {"clip", true, true, true, nullptr, -1},
        {"masked", false, false, false, nullptr, 1},
        {"closed", false, false, true, "CLOSED_FOLDER", -1},
    };
    ASSERT_EQ(layers.size(), int(std::size(expect)));
    for (const auto& e : expect) {
        SCOPED_TRACE(e.name);
        const QJsonObject l = layers.value(QString::fromLatin1(e.name)).toObject();
        ASSERT_FALSE(l.isEmpty());
        EXPECT_EQ(l.value("protected").toBool(), e.protectedAlpha);
        EXPECT_EQ(l.value("clipping").toBool(), e.clipping);
        EXPECT_EQ(l.value("visible").toBool(), e.visible);
        // A layer without a section value gives an empty string, so nullptr in the table stands
        // for an ordinary layer.
        EXPECT_EQ(l.value("section").toString(), QString::fromLatin1(e.section ? e.section : ""));
        // Null means that there is no mask at all, which is different from false, a mask that is
        // in use.
        if (e.maskDisabled < 0)
            EXPECT_TRUE(l.value("mask_disabled").isNull());
        else
            EXPECT_EQ(l.value("mask_disabled").toBool(), e.maskDisabled == 1);
    }

    // Starts at 1 x 1, unlike the file, so the reader has to bring size, layers and settings in by
    // itself.
    TestDoc back(1, 1);
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(path("ours.psd"), *back, options, nullptr));
    EXPECT_EQ(options.complete, 1);
    EXPECT_EQ(back->dpi(), 350);
    ASSERT_EQ(back->guides().size(), 3u);
    // The guide set at 10.99 was stored as 351, and 351 / 32 = 10.96875. The loss belongs to the
    // file's 1/32 pixel steps.
    EXPECT_DOUBLE_EQ(back->guides()[2].pos, 10.96875);
    EXPECT_EQ(back->guides()[1].dir, 1);
    ASSERT_EQ(back->layerCount(), 4);
    EXPECT_EQ(back->currentLayerIndex(), 1);
    const CMangaLayer& c = *back->layerAt(1);
    EXPECT_TRUE(c.isClipping() && c.isProtectAlpha());
    const CMangaLayer& m = *back->layerAt(2);
    EXPECT_FALSE(m.isVisible());
    ASSERT_TRUE(m.hasMask());
    EXPECT_FALSE(m.isMaskEnabled());
    // Ids may be given anew on reading, so the parent is compared with the id of the folder as
    // read and not with a number from the first document.
    EXPECT_EQ(m.parentId(), back->layerAt(3)->id());
    EXPECT_FALSE(back->layerAt(3)->isFolderOpen());
}

TEST_F(PsdInterop, ImageMagicksLayeredFileOpensInOurs)
{
    // Three layer pictures, made here; ImageMagick writes the first image of
    // the list as the merged image and the others as layers.
    QImage background(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            background.setPixel(x, y, qRgba(x * 6, y * 8, 90, 255));
    QImage small(10, 8, QImage::Format_ARGB32);
    small.fill(qRgba(0, 0, 255, 128));
    // A single white, opaque corner in a uniform picture shows a flipped or shifted layer, which
    // the plain blue would not.
    small.setPixel(0, 0, qRgba(255, 255, 255, 255));
    QImage shade(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            shade.setPixel(x, y, qRgba(255, 200 - y * 5, x * 6, 255));
    ASSERT_TRUE(background.save(file("background.png")));
    ASSERT_TRUE(small.save(file("small.png")));
    ASSERT_TRUE(shade.save(file("shade.png")));
    // By default the layers take the compression of the PNG sources (zlib);
    // the second file asks for PackBits.
    for (const QStringList& compression : {QStringList(), QStringList{"-compress", "RLE"}}) {
        const std::string what = compression.join(' ').toStdString();
        const QString open = QStringLiteral("("), close = QStringLiteral(")");
        // The background is given twice: first as the merged image and then as the lowest layer.
        // Each bracket sets the label that becomes the layer's name, and -repage puts the small
        // picture at (5, 7).
        const TRun made = run(outsideToolPath(kImConvert),
                              QStringList{file("background.png"),
                                          open, file("background.png"), "-set", "label", "background", close,
                                          open, file("small.png"), "-set", "label", "small one", "-repage", "+5+7", close,
                                          open, file("shade.png"), "-set", "label", "shade", "-set", "compose", "Multiply", close,
                                          "-type", "TrueColorAlpha"}
                                  + compression + QStringList{file("im.psd")});
        ASSERT_TRUE(made.started);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        checkImageMagickFile(background, small, shade, what);
    }
}

void PsdInterop::checkImageMagickFile(const QImage& background, const QImage& small, const QImage& shade,
                                      const std::string& what)
{
    TestDoc doc(1, 1);
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(path("im.psd"), *doc, options, nullptr)) << what;
    EXPECT_EQ(options.complete, 1) << what;
    EXPECT_EQ(doc->width(), 40);
    EXPECT_EQ(doc->height(), 30);
    // Must end the function on a mismatch, since the three references below index straight into
    // the layers.
    ASSERT_EQ(doc->layerCount(), 3) << what;
    const CMangaLayer& b = *doc->layerAt(0);
    const CMangaLayer& s = *doc->layerAt(1);
    const CMangaLayer& m = *doc->layerAt(2);
    EXPECT_EQ(b.name(), L"background");
    EXPECT_EQ(s.name(), L"small one");
    EXPECT_EQ(m.name(), L"shade");
    EXPECT_EQ(b.blendMode(), kModeNormal);
    EXPECT_EQ(m.blendMode(), kModeMul);
    for (const CMangaLayer* l : {&b, &s, &m}) {
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->opacity(), 255);
        EXPECT_TRUE(l->isTopLevel());
    }
    // Allows a difference of 1 in each channel, alpha included, for rounding in the other program.
    auto near = [](uint32_t got, QRgb want) {
        auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
        return close(int(got >> 24), qAlpha(want)) && close(int((got >> 16) & 0xFF), qRed(want))
               && close(int((got >> 8) & 0xFF), qGreen(want)) && close(int(got & 0xFF), qBlue(want));
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_TRUE(near(b.grid32.getPixel(x, y), background.pixel(x, y))) << x << "," << y;
            ASSERT_TRUE(near(m.grid32.getPixel(x, y), shade.pixel(x, y))) << x << "," << y;
            // The 10 x 8 picture at (5, 7) covers columns 5 to 14 and rows 7 to 14. Inside,
            // document pixel (5, 7) is picture pixel (0, 0).
            const bool inside = x >= 5 && x < 15 && y >= 7 && y < 15;
            const uint32_t sp = s.grid32.getPixel(x, y);
            if (inside) {
                ASSERT_TRUE(near(sp, small.pixel(x - 5, y - 7))) << x << "," << y << " " << std::hex << sp;
            } else {
                // Exactly 0, without the margin used inside: pixels that the layer does not cover
                // must stay empty in colour and alpha.
                ASSERT_EQ(sp, 0u) << x << "," << y;
            }
        }
}

// What a psd-tools file must become in ours: every record but the dividers a
// layer, with its name, folder, blend, opacity, visibility, clipping, pixels
// and mask, as the maker's layout description says.
void checkPsdToolsLayout(const std::wstring& psdPath, const QJsonObject& layout)
{
    // Shared by the test that makes its file on the spot and the one with the kept file. The
    // description gives the expected values, so a change of the layout needs no change here as
    // long as it uses the same keys.
    TestDoc doc(1, 1);
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(psdPath, *doc, options, nullptr));
    EXPECT_EQ(options.complete, 1);
    EXPECT_EQ(doc->width(), layout.value("width").toInt());
    EXPECT_EQ(doc->height(), layout.value("height").toInt());

    // Every record but the dividers becomes a layer, in file order; each
    // group holds the records between its divider and itself.
    std::vector<QJsonObject> records;
    std::vector<int> parents; // index into records, -1 top level
    {
        // The groups that enclose the record now being looked at, innermost last, as indexes into
        // all.
        std::vector<int> open;
        std::vector<QJsonObject> all;
        for (const QJsonValue& v : layout.value("layers").toArray())
            all.push_back(v.toObject());
        std::vector<int> parentOf(all.size(), -1);
        std::vector<int> indexOf(all.size(), -1);
        // Runs from the top record down, so a group is met before its contents and its divider
        // after them. With divider, a, group in file order, the group at 2 is pushed, a gets
        // parent 2, and the divider closes the group.
        for (int i = int(all.size()) - 1; i >= 0; --i) {
            const QString section = all[size_t(i)].value("section").toString();
            if (section == "divider") {
                // Needs a group record above each divider; the description has to be balanced.
                open.pop_back();
                continue;
            }
            parentOf[size_t(i)] = open.empty() ? -1 : open.back();
            if (!section.isEmpty())
                open.push_back(i);
        }
        // A second pass in file order leaves the dividers out and notes each record's new place.
        // It cannot be joined with the loop above, which runs the other way.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].value("section").toString() != "divider") {
                indexOf[i] = int(records.size());
                records.push_back(all[i]);
                parents.push_back(parentOf[i]);
            }
        // Parents are translated only after the pass, since a group comes after its contents and
        // has no new index until then. In the example above the group moves from 2 to 1, so a's
        // parent becomes 1.
        for (int& p : parents)
            p = p < 0 ? -1 : indexOf[size_t(p)];
    }
    ASSERT_EQ(doc->layerCount(), int(records.size()));
    for (int i = 0; i < doc->layerCount(); ++i) {
        const CMangaLayer& l = *doc->layerAt(i);
        const QJsonObject& r = records[size_t(i)];
        const std::string at = r.value("name").toString().toStdString();
        EXPECT_EQ(QString::fromStdWString(l.name()), r.value("name").toString()) << at;
        EXPECT_EQ(doc->parentIndex(i), parents[size_t(i)]) << at;
        const QString section = r.value("section").toString();
        EXPECT_EQ(l.isFolder(), !section.isEmpty()) << at;
        if (l.isFolder()) {
            EXPECT_EQ(l.isFolderOpen(), section == "open") << at;
        }
        // The description leaves out values that are ordinary. A missing key means normal
        // blending, opacity 255, visible and not clipping.
        const QString blend = r.value("blend").toString(QStringLiteral("NORMAL"));
        // Names other than these three count as normal, so a further mode in the layout needs its
        // own case here.
        const int mode = blend == "PASS_THROUGH" ? kModeThrough
                         : blend == "MULTIPLY"   ? kModeMul
                         : blend == "SCREEN"     ? kModeScreen
                                                 : kModeNormal;
        EXPECT_EQ(l.blendMode(), mode) << at;
        EXPECT_EQ(l.opacity(), r.value("opacity").toInt(255)) << at;
        EXPECT_EQ(l.isVisible(), r.value("visible").toBool(true)) << at;
        EXPECT_EQ(l.isClipping(), r.value("clipping").toBool(false)) << at;
        if (r.contains("rect")) {
            const QJsonArray rect = r.value("rect").toArray();
            const QJsonArray c = r.value("colour").toArray();
            // The description lists red, green, blue, alpha; the tiles want alpha in the top byte.
            const uint32_t colour = uint32_t(c[3].toInt()) << 24 | uint32_t(c[0].toInt()) << 16
                                    | uint32_t(c[1].toInt()) << 8 | uint32_t(c[2].toInt());
            const int left = rect[0].toInt(), top = rect[1].toInt();
            const int right = rect[2].toInt(), bottom = rect[3].toInt();
            // Two opposite corners and the pixel diagonally past the second pin down position and
            // size. Right and bottom are exclusive, so (right, bottom) must be empty.
            EXPECT_EQ(l.grid32.getPixel(left, top), colour) << at;
            EXPECT_EQ(l.grid32.getPixel(right - 1, bottom - 1), colour) << at;
            EXPECT_EQ(l.grid32.getPixel(right, bottom), 0u) << at;
        }
        EXPECT_EQ(l.hasMask(), r.contains("mask")) << at;
        // The check above only records a failure and goes on, so a missing mask must be kept from
        // being dereferenced.
        if (r.contains("mask") && l.hasMask()) {
            const QJsonArray rect = r.value("mask").toObject().value("rect").toArray();
            const int left = rect[0].toInt(), top = rect[1].toInt(), right = rect[2].toInt();
            const int mid = left + (right - left) / 2;
            const CLayerMask& mask = *l.mask();
            // The mask image has the opposite sense to the file: 0 shows the layer and 0xFFFF
            // hides it.
            EXPECT_EQ(mask.image.getPixel(left, top), 0) << "the left half shows";
            EXPECT_EQ(mask.image.getPixel(mid, top), 0xFFFF) << "the right half hides";
            EXPECT_EQ(mask.image.getPixel(0, 0), 0xFFFF) << "outside hidden, by the background 0";
        }
    }
}

TEST_F(PsdInterop, PsdToolsFileWithGroupsAndMasksOpensInOurs)
{
    const QString maker = dataFolder() + QStringLiteral("/psd_tools_make_layers.py");
    const TRun made = run(m_python, {maker, file("tools.psd")});
    ASSERT_TRUE(made.started);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The same script writes the file and describes it, so the expected values cannot drift away
    // from the file.
    const TRun described = run(m_python, {maker, QStringLiteral("--describe")});
    ASSERT_EQ(described.exitCode, 0) << described.err.toStdString();
    const QJsonObject layout = QJsonDocument::fromJson(described.out).object();

    checkPsdToolsLayout(path("tools.psd"), layout);
}

// The same layout kept as a file, made once with
//   python3 tests/formats/data/psd_tools_make_layers.py psd_tools_groups.psd
//   python3 tests/formats/data/psd_tools_make_layers.py --describe > psd_tools_groups.json
// so the reader is also held to bytes that do not change with psd-tools.
TEST(PsdToolsFixture, KeptFileWithGroupsAndMasksOpensInOurs)
{
    // Needs no Python, only the two files in the data folder, and therefore runs as a plain test
    // without the tool checks of the fixture.
    QFile json(dataFolder() + QStringLiteral("/psd_tools_groups.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject layout = QJsonDocument::fromJson(json.readAll()).object();
    // Text that cannot be parsed also gives an empty object. Stopping here names the real cause
    // instead of a row of layer mismatches.
    ASSERT_FALSE(layout.isEmpty());
    checkPsdToolsLayout((dataFolder() + QStringLiteral("/psd_tools_groups.psd")).toStdWString(), layout);
}

} // namespace

// GIMP in batch mode, as an independent reader of layered files: it reports
// every record it cannot take, which the other readers pass over.
class PsdGimpInterop : public TempFolderTest {
protected:
    // GIMP's messages and its view of the file: one line per layer from the
    // top, "layer|depth|name|visible|opacity|mode|mask", groups before their
    // contents, and the visible layers merged into composite.png.
    TRun gimpDump(const QString& psd)
    {
        // dump calls itself for a group's children with the depth raised by one. The tree has to
        // be reported before the visible layers are merged, because merging replaces them. Both
        // file names are filled in by one arg call, so a percent sign in the first cannot be taken
        // for a place marker.
        const QString script = QStringLiteral(
            "(define (dump items depth)"
            "  (for-each (lambda (l)"
            "    (gimp-message (string-append \"layer|\" (number->string depth) \"|\" (car (gimp-item-get-name l))"
            "      \"|\" (number->string (car (gimp-item-get-visible l)))"
            "      \"|\" (number->string (car (gimp-layer-get-opacity l)))"
            "      \"|\" (number->string (car (gimp-layer-get-mode l)))"
            "      \"|\" (if (= -1 (car (gimp-layer-get-mask l))) \"\" \"mask\")))"
            "    (if (= 1 (car (gimp-item-is-group l)))"
            "      (dump (vector->list (cadr (gimp-item-get-children l))) (+ depth 1))))"
            "   items))"
            "(let* ((img (car (gimp-file-load RUN-NONINTERACTIVE \"%1\" \"%1\"))))"
            "  (dump (vector->list (cadr (gimp-image-get-layers img))) 0)"
            "  (let ((merged (car (gimp-image-merge-visible-layers img CLIP-TO-IMAGE))))"
            "    (file-png-save-defaults RUN-NONINTERACTIVE img merged \"%2\" \"%2\")))")
                                   .arg(psd, file("composite.png"));
        const vemo::test::TGimpBatchRun run = vemo::test::runGimpBatch(script, QString::fromStdWString(path("")));
        // Only the combined result is carried over; err stays empty, so callers look for GIMP's
        // messages in out.
        TRun r;
        r.started = run.started;
        r.exitCode = run.exitCode;
        r.out = run.out;
        return r;
    }
    QString file(const char* name) const { return QString::fromStdWString(path(name)); }
};

// Folders (one closed, one inside another), hidden layers, blend modes,
// opacities, clipping, a layer's own mask, text, and 8- and 1-bit layers.
void buildGimpSample(TestDoc& doc)
{
    // Keeps the hidden layer, because its parent is set to the outer folder at the end.
    CMangaLayer& hidden = addGroundLayers(doc);
    CMangaLayer& ink = doc.add(kLayerType8Bit, L"ink");
    ink.setColor(0xFF20A020u);
    ink.setBlendMode(kModeScreen);
    for (int y = 5; y < 45; ++y)
        ink.grid8.setPixel(50, y, 255);
    CMangaLayer& tone = doc.add(kLayerType1Bit, L"tone");
    tone.setColor(0xFF2040E0u);
    // Every second column is set, so the 1-bit layer has holes that a reader could lose by
    // treating it as a solid block.
    for (int y = 30; y < 40; ++y)
        for (int x = 2; x < 20; x += 2)
            tone.grid1.setPixel(x, y, 1);
    CMangaLayer& lines = doc.add(kLayerType32Bit, L"lines");
    fill(lines.grid32, 30, 20, 30, 20, 0xFF0000FFu);
    CLayerMask* mask = lines.createMask(0);
    ASSERT_NE(mask, nullptr);
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 45; ++x)
            mask->image.setPixel(x, y, 0xFFFF);
    // Directly above lines, which makes that layer its base. The block covers columns 25 to 54 and
    // the base 30 to 59 with 30 to 44 masked, so only columns 45 to 54 can show.
    CMangaLayer& clip = doc.add(kLayerType32Bit, L"clipped");
    clip.setClipping(true);
    fill(clip.grid32, 25, 25, 30, 5, 0xFFFFFF00u);
    // Each folder is added right after the layers it will hold: tone, lines and clipped lie below
    // inner, and the outer folder closes over everything from hidden to caption.
    CMangaLayer& inner = doc.add(kLayerTypeFolder, L"inner");
    inner.setFolderOpen(false);
    CMangaLayer& text = doc.add(kLayerTypeText, L"caption");
    fill(text.grid32, 2, 2, 12, 4, 0xFF101010u);
    CMangaLayer& outer = doc.add(kLayerTypeFolder, L"outer");
    CMangaLayer& soft = doc.add(kLayerType32Bit, L"soft");
    soft.setOpacity(100);
    soft.setBlendMode(kModeOverlay);
    fill(soft.grid32, 0, 40, 64, 8, 0xFFFFFFFFu);
    // The parents are set last, since a folder and its id exist only after its contents were
    // added. The members of each folder must form one unbroken stretch below it.
    lines.setParentId(inner.id());
    clip.setParentId(inner.id());
    tone.setParentId(inner.id());
    ink.setParentId(outer.id());
    inner.setParentId(outer.id());
    text.setParentId(outer.id());
    hidden.setParentId(outer.id());
}

TEST_F(PsdGimpInterop, OurLayeredFileOpensInGimpWithoutAWordAndWithItsTree)
{
    TestDoc doc(64, 48);
    buildGimpSample(doc);
    ASSERT_TRUE(writePsd(path("ours.psd"), *doc, TPsdWriteOption(), nullptr, nullptr, nullptr));
    // Composed by this program from the same document, as the reference for GIMP's picture.
    const QImage expected = flattened(*doc);

    const TRun r = gimpDump(file("ours.psd"));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    QStringList tree;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        // GIMP may put its own text in front of a message, so the marker is searched for in the
        // line, and the 6 characters of "layer|" are cut off with whatever precedes them.
        const int at = line.indexOf(QLatin1String("layer|"));
        if (at >= 0) {
            tree << line.mid(at + 6);
            continue;
        }
        // GIMP's own leak notes at its exit are not about the file.
        if (line.contains(QLatin1String("GEGL-WARNING")) || line.contains(QLatin1String("GeglBuffers leaked")))
            continue;
        // Only lines that are not layer reports get here, so a layer's name cannot set off this
        // check. Any complaint from GIMP about the file fails the test even if the tree is right.
        EXPECT_FALSE(line.contains(QLatin1String("error"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("(null)"))) << line.toStdString();
    }
    // From the top, a group before its contents: depth|name|visible|opacity|
    // GIMP's mode number (23 overlay, 28 normal, 30 multiply, 31 screen, 61
    // pass-through)|mask. GIMP gathers a clipped layer and its base into a
    // group of its own; opacity is in percent.
    const QStringList want = {
        "0|soft|1|39.21568627|23|",
        "0|outer|1|100.0|61|",
        "1|caption|1|100.0|28|",
        "1|inner|1|100.0|61|",
        "2|Group added by GIMP|1|100.0|28|",
        "3|clipped|1|100.0|28|",
        "3|lines|1|100.0|28|mask",
        "2|tone|1|100.0|28|",
        "1|ink|1|100.0|31|",
        "1|hidden|0|100.0|28|",
        "0|multiply|1|62.74509804|30|",
        "0|base|1|100.0|28|",
    };
    // Joined into one text so that a failure shows both trees whole. The opacities are 100 / 255 =
    // 39.2 and 160 / 255 = 62.7 percent, and the group GIMP adds pushes lines and clipped down to
    // depth 3.
    EXPECT_EQ(tree.join('\n').toStdString(), want.join('\n').toStdString());
    // GIMP's composite of the layers is ours within its rounding of the
    // blend arithmetic (one level, seen on about a third of the pixels).
    const QImage composite(file("composite.png"));
    ASSERT_FALSE(composite.isNull());
    // Tolerance 1 matches the single level of rounding; a wrong mode, mask or folder moves the
    // colours much further.
    EXPECT_EQ(differingPictures(composite, expected, 1), 0);

    // psd-tools reads the same tree: bottom first, a group after its contents.
    const QString python = psdToolsPython();
    ASSERT_FALSE(python.isEmpty()) << "python3-psd-tools is missing (tools/install-deps)";
    // No output folder is passed, because only the description of the layers is used here.
    const TRun dump = run(python, {dataFolder() + QStringLiteral("/psd_tools_dump.py"), file("ours.psd")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    QStringList seen;
    for (const QJsonValue& v : QJsonDocument::fromJson(dump.out).object().value("layers").toArray()) {
        const QJsonObject l = v.toObject();
        // Name, parent, visible, opacity, blend mode and then the two flags, which share the last
        // field: clipped ends in "clip", lines in "mask", and the others in nothing.
        seen << QStringLiteral("%1|%2|%3|%4|%5|%6%7")
                    .arg(l.value("name").toString(), l.value("parent").toString(),
                         l.value("visible").toBool() ? "1" : "0", QString::number(l.value("opacity").toInt()),
                         l.value("blend_mode").toString(), l.value("clipping").toBool() ? "clip" : "",
                         l.value("has_mask").toBool() ? "mask" : "");
    }
    const QStringList psdTools = {
        "base||1|255|NORMAL|",
        "multiply||1|160|MULTIPLY|",
        "hidden|outer|0|255|NORMAL|",
        "ink|outer|1|255|SCREEN|",
        "tone|inner|1|255|NORMAL|",
        "lines|inner|1|255|NORMAL|mask",
        "clipped|inner|1|255|NORMAL|clip",
        "inner|outer|1|255|PASS_THROUGH|",
        "caption|outer|1|255|NORMAL|",
        "outer||1|255|PASS_THROUGH|",
        "soft||1|100|OVERLAY|",
    };
    EXPECT_EQ(seen.join('\n').toStdString(), psdTools.join('\n').toStdString());
}
