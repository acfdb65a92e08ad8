// Summary reads of native documents: size, counts, thumbnail and title from
// a document the engine saved and from hand-made parts, and clean failures
// on damaged files that leave the outputs alone.
#include "formats/kvp/kvp_summary.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/pac_container.h"
#include "core/file_system.h"
#include "formats/kvp/document_xml.h"
#include "formats/kvp/kvp_document.h"
#include "image/image32.h"
#include "kvp_test_files.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// Adds to the file fixture a way to make a binary part by hand, so a test can name the chunk and
// choose its length freely.
class KvpSummary : public KvpFileTest {
protected:
    // A binary part of one chunk, stored.
    QByteArray chunkPart(const std::string& name, const QByteArray& data)
    {
        // The archive writer works on a path, so the part goes through a scratch file. Every call
        // reuses the same name, which is fine because the bytes are read back into memory before
        // the next call overwrites it.
        const std::wstring p = path("part.kvibin");
        CPacWriter w;
        EXPECT_TRUE(w.open(p));
        EXPECT_TRUE(w.writeChunk(data.constData(), size_t(data.size()), name, kPacStored));
        EXPECT_TRUE(w.close());
        return readAll(p);
    }
};

// Takes the whole path from a document in memory through a full save to the four summary readers,
// each of which opens the file by its path again.
TEST_F(KvpSummary, ASavedDocumentGivesItsSizeCountsThumbnailAndTitle)
{
    TOwnDoc doc;
    doc->initNew(300, 200, kLayerType32Bit);
    doc->setDpi(350);
    int pos = 0;
    // The new document already has one layer, so this one makes the count of 2 expected below, and
    // layerAt(1) exists for the second name.
    ASSERT_NE(doc->addLayer8(pos, false, 0), nullptr);
    doc->layerAt(0)->setName(L"ja:\u7D19");
    doc->layerAt(1)->setName(L"en:Paper");
    TKvpSaveParam param;
    const std::wstring file = path("doc.kvp");
    ASSERT_TRUE(saveKvpFile(*doc, file, param));

    TKvpInfo info;
    ASSERT_TRUE(readKvpInfo(file, info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 200);
    EXPECT_EQ(info.dpi, 350u);
    EXPECT_EQ(info.layerCount, 2);
    EXPECT_EQ(info.comicFrameCount, 0);

    CImage32 thumb;
    // w and h receive the size of the document, not of the thumbnail. The image itself is measured
    // against kvpThumbnailSize.
    int w = 0, h = 0;
    ASSERT_TRUE(readKvpThumbnail(thumb, file, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    int tw = 0, th = 0;
    kvpThumbnailSize(300, 200, tw, th);
    EXPECT_EQ(thumb.width, tw);
    EXPECT_EQ(thumb.height, th);

    // The prefix picks the layer name and is cut off the result. No layer has "fr:", so the second
    // call falls back to "en:" and gives "Paper".
    EXPECT_EQ(readKvpTitle(file, L"ja:", L"en:"), L"\u7D19");
    EXPECT_EQ(readKvpTitle(file, L"fr:", L"en:"), L"Paper");
}

TEST_F(KvpSummary, TheThumbnailReadsFromAnExtractedXmlPartWhileTheFileKeepsItsSize)
{
    TOwnDoc doc;
    doc->initNew(120, 80, kLayerType32Bit);
    TKvpSaveParam param;
    const std::wstring file = path("doc.kvp");
    ASSERT_TRUE(saveKvpFile(*doc, file, param));
    std::wstring xmlPath;
    // The two offsets bound the binary part inside the original file. The extracted XML holds no
    // pixels, so the reader below needs both the XML path and the original file.
    int64_t binStart = 0, binEnd = 0;
    ASSERT_TRUE(extractKvpXml(file, xmlPath, binStart, binEnd));
    CImage32 fromBuffer, fromFile;
    int w = 0, h = 0;
    ASSERT_TRUE(readKvpThumbnail(fromBuffer, file, w, h));
    // Cleared so that the checks below see what the second read stored and not values left by the
    // first.
    w = h = 0;
    ASSERT_TRUE(readKvpThumbnailFromXmlFile(fromFile, xmlPath, file, binStart, binEnd, w, h));
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    // Sizes are asserted first, since comparing one pixel means little between images of different
    // shape.
    ASSERT_EQ(fromFile.width, fromBuffer.width);
    ASSERT_EQ(fromFile.height, fromBuffer.height);
    EXPECT_EQ(fromFile.getPixel(3, 3), fromBuffer.getPixel(3, 3));
    CImage32 untouched;
    const int widthBefore = untouched.width;
    // An end offset one byte off stands for a file whose length changed after the extraction. The
    // read must refuse it before touching the image.
    EXPECT_FALSE(readKvpThumbnailFromXmlFile(untouched, xmlPath, file, binStart, binEnd + 1, w, h))
        << "the file is no longer the one extracted";
    EXPECT_EQ(untouched.width, widthBefore);
    // The extracted XML stays on disk after the reads, so the test deletes it.
    removeFile(xmlPath);
}

TEST_F(KvpSummary, CountsComicFramesOnVectorLayersAndReadsAMissingDpiAsZero)
{
    // Frames count only on vector layers: one on the first, none on the 32bpp layer although it
    // has a comic element, one on the third beside a line. That gives 2 frames on 3 layers.
    const QByteArray xml =
        "<Kviapp width=\"800\" height=\"600\"><Layers>"
        "<Layer type=\"vector\"><S type=\"comic\" innerWidth=\"10\" innerHeight=\"20\" "
        "outerWidth=\"11\""
        " outerHeight=\"21\" cutSize=\"1\" openOffset=\"0\"/></Layer>"
        "<Layer type=\"32bpp\"><S type=\"comic\" innerWidth=\"99\"/></Layer>"
        "<Layer type=\"vector\"><S type=\"line\"/><S type=\"comic\" innerWidth=\"12\" "
        "innerHeight=\"22\""
        " outerWidth=\"13\" outerHeight=\"23\" cutSize=\"2\" openOffset=\"0\"/></Layer>"
        "</Layers></Kviapp>";
    TKvpInfo info;
    ASSERT_TRUE(readKvpInfo(writeKvp("comic.kvp", xml), info));
    EXPECT_EQ(info.dpi, 0u);
    EXPECT_EQ(info.layerCount, 3);
    EXPECT_EQ(info.comicFrameCount, 2);
    // With several frames the last counted one supplies the page: 12 and 2 from the third layer,
    // not 10 and 1 from the first, nor 99 from the skipped layer.
    EXPECT_DOUBLE_EQ(info.comicPage.innerWidth, 12.0);
    EXPECT_DOUBLE_EQ(info.comicPage.cutSize, 2.0);
}

TEST(KvpTitle, TheLanguagePrefixWinsThenTheFallbackThenTheFirstName)
{
    struct Case {
        std::vector<std::wstring> names;
        const wchar_t* title;
    };
    // The prefix is searched for anywhere in a name and whatever stands before it is dropped, so
    // "x ja:inside" gives "inside". A name with some other prefix, such as "de:Leinwand", does not
    // match, and the fallback "en:Canvas" wins over it.
    const Case cases[] = {
        {{L"Texture", L"en:Canvas", L"ja:Kanbasu"}, L"Kanbasu"},
        {{L"Texture", L"en:Canvas", L"de:Leinwand"}, L"Canvas"},
        {{L"Texture", L"Other"}, L"Texture"},
        // A later name that is just the fallback prefix empties it again.
        {{L"Texture", L"en:Canvas", L"en:"}, L"Texture"},
        {{L"x ja:inside"}, L"inside"},
        {{}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvpTitleFromNames(c.names, L"ja:", L"en:"), c.title) << c.names.size();
}

TEST_F(KvpSummary, DamagedFilesFailCleanlyAndLeaveTheImageAlone)
{
    // Four by four pixels of 4 bytes make 64 bytes. The case cut to 60 is therefore exactly one
    // pixel short.
    const QByteArray pixels(4 * 4 * 4, '\x7f');
    struct Case {
        const char* name;
        QByteArray file;
        // The thumbnail must fail in every case. This says whether readKvpInfo still succeeds,
        // which needs sound XML with the right root but neither a thumbnail nor its chunk.
        bool infoReads;
    };
    const QByteArray good = "<Kviapp width=\"64\" height=\"32\"><Thumb width=\"4\" height=\"4\" "
                            "bin=\"thumb\"/></Kviapp>";
    // joinKvp computes the header lengths from the pieces it gets, so most cases have a consistent
    // header and fail on their content. "header only" is the exception: its lengths promise XML
    // that was cut away. Thirty bytes of the good XML end just before the closing bracket of the
    // root tag. The huge thumbnail would need 40,000,000,000 bytes, more than 32 bits can count,
    // against a chunk of 64.
    const Case cases[] = {
        {"not a kvp", QByteArray("hello, this is no document at all"), false},
        {"header only", joinKvp({good, {}}).left(kKvpHeaderSize), false},
        {"xml cut short", joinKvp({good.left(30), chunkPart("thumb", pixels)}), false},
        {"other root", joinKvp({"<Other width=\"4\"/>", {}}), false},
        {"no thumb", joinKvp({"<Kviapp width=\"64\" height=\"32\"/>", {}}), true},
        {"chunk missing", joinKvp({good, chunkPart("other", pixels)}), true},
        {"chunk too short", joinKvp({good, chunkPart("thumb", pixels.left(60))}), true},
        {"huge thumb",
         joinKvp({"<Kviapp width=\"64\" height=\"32\"><Thumb width=\"100000\" height=\"100000\" "
                  "bin=\"thumb\"/></Kviapp>",
                  chunkPart("thumb", pixels)}),
         true},
        {"negative thumb",
         joinKvp({"<Kviapp width=\"64\" height=\"32\"><Thumb width=\"-4\" height=\"4\" "
                  "bin=\"thumb\"/></Kviapp>",
                  chunkPart("thumb", pixels)}),
         true},
        {"words for numbers",
         joinKvp({"<Kviapp width=\"lots\" height=\"32px\"><Thumb width=\"4x\" height=\"4\" "
                  "bin=\"thumb\"/></Kviapp>",
                  chunkPart("thumb", pixels)}),
         true},
    };
    for (const Case& c : cases) {
        const std::wstring file = path("damaged.kvp");
        writeAll(file, c.file);
        CImage32 image;
        // A 3 by 2 image in a known colour differs from the 4 by 4 thumbnail in both size and
        // content, so a reader that resizes or fills before it has checked everything is caught.
        ASSERT_TRUE(image.resize(3, 2));
        image.fill(0xFF123456u);
        int w = -1, h = -1;
        EXPECT_FALSE(readKvpThumbnail(image, file, w, h)) << c.name;
        EXPECT_EQ(image.width, 3) << c.name;
        EXPECT_EQ(image.getPixel(2, 1), 0xFF123456u) << c.name;
        TKvpInfo info;
        EXPECT_EQ(readKvpInfo(file, info), c.infoReads) << c.name;
    }
    // The sound form of the same file reads.
    const std::wstring file = path("sound.kvp");
    // Same XML and pixels as the damaged cases. If this did not read, the failures above could
    // come from the test data itself and would prove nothing.
    writeAll(file, joinKvp({good, chunkPart("thumb", pixels)}));
    CImage32 image;
    int w = 0, h = 0;
    ASSERT_TRUE(readKvpThumbnail(image, file, w, h));
    EXPECT_EQ(image.width, 4);
    // All four bytes of a pixel are equal, so the expected value does not depend on channel order.
    EXPECT_EQ(image.getPixel(3, 3), 0x7f7f7f7fu);
    EXPECT_EQ(w, 64);
    TKvpInfo words;
    // An unreadable number becomes 0 without failing the read or disturbing its neighbours: height
    // is still 32. The dpi "1e3" gives 0, neither 1000 nor 1, because exponent notation is not
    // accepted there.
    writeAll(file, joinKvp({"<Kviapp width=\"lots\" height=\"32\" dpi=\"1e3\"/>", {}}));
    ASSERT_TRUE(readKvpInfo(file, words));
    EXPECT_EQ(words.width, 0);
    EXPECT_EQ(words.height, 32);
    EXPECT_EQ(words.dpi, 0u);
}

} // namespace
} // namespace vemo::test
