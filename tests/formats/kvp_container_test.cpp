// The kvp container: its header checks, the verification run after every
// save, and opening files that are damaged or hostile, which must fail
// cleanly and leave the open document as it was.
#include "formats/kvp/kvp_document.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/pac_container.h"
#include "formats/kvp/document_xml.h"
#include "history/doc_compare.h"
#include "kvp_chunk_test_support.h"
#include "kvp_sample_doc.h"
#include "kvp_test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// Builds the 20-byte container header: the magic at 0, then three 32-bit words at 8, 12 and 16.
// Eight bytes are read from magic, so it must point at no fewer; a seven-letter literal fits
// because its terminator is the eighth.
QByteArray header(const char* magic, uint32_t reserved, uint32_t xml, uint32_t bin)
{
    QByteArray h(kKvpHeaderSize, '\0');
    std::memcpy(h.data(), magic, 8);
    std::memcpy(h.data() + 8, &reserved, 4);
    std::memcpy(h.data() + 12, &xml, 4);
    std::memcpy(h.data() + 16, &bin, 4);
    return h;
}

const char kMagic[] = "kvipack";

// Keeps its cached pieces for one test, since gtest makes a new fixture object for each.
class KvpContainer : public KvpFileTest {
protected:
    // A small saved document taken apart, to be edited by the tests.
    TKvpPieces savedPieces()
    {
        // The save runs on the first call; later calls find the XML filled in. The layers land in
        // the stack as text 0, raster with its mask 1 and vector 2, and the tests look their
        // chunks up by those numbers.
        if (m_pieces.xml.isEmpty()) {
            TOwnDoc doc;
            doc->resetWithSize(200, 130);
            int pos = 0;
            CMangaLayer* text = doc->addTextLayer(pos, false);
            paintPattern(text->grid32, 0xFF00FF00u, 0);
            CMangaLayer* raster = doc->addLayer32(pos, false, false);
            paintPattern(raster->grid32, 0xFF123456u, 0x80000000u);
            raster->createMask(0)->image.setPixel(4, 4, 9);
            (void)doc->addVectorLayer(pos, false);
            TKvpSaveParam param;
            const std::wstring file = path("small.kvp");
            EXPECT_TRUE(saveKvpFile(*doc, file, param));
            EXPECT_TRUE(splitKvp(readAll(file), m_pieces));
        }
        // Returned by value, so a test can damage its pieces and still get sound ones from the
        // next call.
        return m_pieces;
    }

    std::wstring write(const char* name, const QByteArray& bytes)
    {
        const std::wstring p = path(name);
        writeAll(p, bytes);
        return p;
    }

    TKvpPieces m_pieces;
};

// The two checks are independent. The size check compares header plus both lengths with the file's
// length and ignores magic and reserved word; the extraction looks at those two words but lets a
// surplus byte at the end pass.
TEST_F(KvpContainer, SizeCheckAndExtractionReadTheHeader)
{
    struct TCase {
        const char* name;
        QByteArray bytes;
        bool sizeValid;
        bool extracts;
    };
    const QByteArray xml = "<Kviapp/>";
    // The XML is 9 bytes, so "one part" makes a file of 20 + 9 = 29 bytes, and "byte too many" is
    // 30 against a sum of 29. In "lengths wrap" the file is 20 + 17 = 37 bytes, which is 0x25,
    // just what a 32-bit sum would give.
    const TCase cases[] = {
        {"19 bytes", header(kMagic, 0, 0, 0).left(19), false, false},
        {"empty parts", header(kMagic, 0, 0, 0), true, true},
        {"one part", header(kMagic, 0, uint32_t(xml.size()), 0) + xml, true, true},
        {"wrong magic", header("kvipacx", 0, uint32_t(xml.size()), 0) + xml, true, false},
        {"reserved set", header(kMagic, 1, uint32_t(xml.size()), 0) + xml, true, false},
        {"byte too many", header(kMagic, 0, uint32_t(xml.size()), 0) + xml + "x", false, true},
        {"xml past the end", header(kMagic, 0, 100, 0) + xml, false, false},
        // 20 + 0xFFFFFFF0 + 0x21 wraps to 0x25 in 32 bits: the size check
        // must not be fooled by it.
        {"lengths wrap", header(kMagic, 0, 0xFFFFFFF0u, 0x21) + QByteArray(17, 'x'), false, false},
    };
    for (const TCase& c : cases) {
        const std::wstring file = write("case.kvp", c.bytes);
        EXPECT_EQ(isKvpSizeValid(file), c.sizeValid) << c.name;
        std::vector<char> bytes;
        int64_t start = 0, end = 0;
        EXPECT_EQ(extractKvpXmlToBuffer(file, bytes, start, end), c.extracts) << c.name;
        if (c.extracts) {
            // The buffer holds the XML and one added zero byte, hence the minus one. For the
            // 9-byte XML it has 10 bytes and the chunk part starts at 20 + 10 - 1 = 29; for empty
            // parts it has 1 and the start is 20.
            EXPECT_EQ(start, kKvpHeaderSize + int64_t(bytes.size()) - 1) << c.name;
            EXPECT_EQ(bytes.back(), '\0') << c.name;
        }
    }
    EXPECT_FALSE(isKvpSizeValid(path("missing.kvp")));
}

TEST_F(KvpContainer, ExtractionToAFileNamesItsPrivateFileEvenOnFailure)
{
    const QByteArray xml = "<Kviapp width='3'/>";
    const std::wstring good = write("good.kvp", header(kMagic, 0, uint32_t(xml.size()), 0) + xml);
    std::wstring part;
    int64_t start = 0, end = 0;
    ASSERT_TRUE(extractKvpXml(good, part, start, end));
    EXPECT_EQ(readAll(part), xml);
    // With a binary length of 0 the chunk part is empty, so its end is the end of the XML: 20 + 19
    // = 39.
    EXPECT_EQ(end, kKvpHeaderSize + xml.size());
    // The extracted file belongs to the caller, who has to remove it.
    removeFile(part);

    std::wstring other;
    // Seven bytes cannot even hold a header. The name is still filled in, so a caller can clean up
    // the same way after success and failure.
    EXPECT_FALSE(extractKvpXml(write("bad.kvp", "nothing"), other, start, end));
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, part);
    removeFile(other);
}

// Zero lengths pass both the size check and the extraction, so the refusal has to come from the
// later steps, which find no XML to read.
TEST_F(KvpContainer, OpeningAnEmptyContainerFails)
{
    const std::wstring file = write("empty.kvp", header(kMagic, 0, 0, 0));
    TOwnDoc doc;
    TKvpLoadParam param;
    EXPECT_FALSE(openKvp(*doc, file, param, nullptr));
    EXPECT_FALSE(verifyKvpLayers(file));
}

TEST_F(KvpContainer, VerificationFindsWhatTheXmlNames)
{
    const TKvpPieces good = savedPieces();
    ASSERT_TRUE(verifyKvpLayers(write("good.kvp", joinKvp(good)), 3));
    // The saved document has three layers: the same file that passes for a count of 3 has to fail
    // for 4. The calls below give no count, which is why a file without its Layers element can
    // still pass.
    EXPECT_FALSE(verifyKvpLayers(write("good.kvp", joinKvp(good)), 4));

    struct TCase {
        const char* name;
        const char* from;
        const char* to;
        bool passes;
    };
    const TCase cases[] = {
        {"no layers element", "Layers", "Others", true},
        {"text layer chunk missing", "bin=\"layer0img\"", "bin=\"gone\"", false},
        {"raster chunk missing", "bin=\"layer1img\"", "bin=\"gone\"", false},
        {"vector layer names no chunk", "bin=\"layer2img\"", "bin=\"gone\"", true},
        {"mask chunk missing", "bin=\"layer1mask\"", "bin=\"gone\"", false},
        {"thumbnail missing", "bin=\"thumb\"", "bin=\"gone\"", false},
        {"selection missing", "bin=\"select0\"", "bin=\"gone\"", false},
    };
    for (const TCase& c : cases) {
        TKvpPieces p = good;
        // Without this a changed spelling in the writer would leave the XML untouched, and the
        // case would test an undamaged file.
        ASSERT_GE(p.xml.indexOf(c.from), 0) << c.name;
        p.xml.replace(c.from, c.to); // every occurrence
        EXPECT_EQ(verifyKvpLayers(write("case.kvp", joinKvp(p))), c.passes) << c.name;
    }

    // The binary part must be whole chunks to its very end.
    TKvpPieces extra = good;
    extra.bin.append("trailing");
    EXPECT_FALSE(verifyKvpLayers(write("extra.kvp", joinKvp(extra))));
    // A tile block whose record runs past its chunk.
    TKvpPieces broken = good;
    const int img = broken.bin.indexOf("layer1img");
    ASSERT_GE(img, 0);
    // The name fills the last 64 bytes of a chunk header, so stepping back kPacHeaderSize - 64
    // from it reaches the header's start, and adding the header size reaches the chunk's data.
    const int data = img - (kPacHeaderSize - 64) + kPacHeaderSize;
    const uint32_t bigLength = 0x7FFFFFF0u;
    // The tile block opens with 8 bytes, the tile count first. Each record then has a 16-byte head
    // with the column at 0, the row at 4 and the stream length at 12, so the first length sits at
    // data + 20.
    std::memcpy(broken.bin.data() + data + 8 + 12, &bigLength, 4);
    EXPECT_FALSE(verifyKvpLayers(write("broken.kvp", joinKvp(broken))));
}

// ---- Hostile files leave the open document as it was

class KvpHostile : public KvpContainer {
protected:
    // Gives the target values that a half-finished open would disturb. The copy is taken last, so
    // that it includes them all.
    void SetUp() override
    {
        KvpContainer::SetUp();
        m_target->resetWithSize(64, 48);
        m_target->setDpi(144);
        int pos = 0;
        CMangaLayer* l = m_target->addLayer8(pos, false, 0);
        l->grid8.setPixel(3, 3, 77);
        l->setName(L"keep me");
        m_target->snaps().resize(2);
        copyDocument(*m_target, *m_copy);
    }

    // Opening the bytes must fail and change nothing; with layers, importing
    // their layers too (an import reads nothing else).
    void expectRefused(const QByteArray& bytes, const std::string& what, bool layers = true)
    {
        const std::wstring file = write("hostile.kvp", bytes);
        TKvpLoadParam param;
        EXPECT_FALSE(openKvp(*m_target, file, param, nullptr)) << what;
        // Cases whose damage lies outside the layer records pass false, because an import does not
        // read that part and would have no reason to fail.
        if (layers) {
            TKvpLoadParam import;
            import.importLayers = true;
            EXPECT_FALSE(openKvp(*m_target, file, import, nullptr)) << what;
        }
        // Compared after both attempts, so layers added by a failed import would show here too.
        EXPECT_EQ(compareDocuments(*m_copy, *m_target), "") << what;
        EXPECT_EQ(m_target->dpi(), 144) << what;
        // Snaps are not part of what compareDocuments looks at, so they need a check of their own.
        EXPECT_EQ(m_target->snaps().size(), 2u) << what;
        EXPECT_EQ(m_target->layerAt(0)->name(), L"keep me") << what;
    }

    TOwnDoc m_target;
    TOwnDoc m_copy;
};

TEST_F(KvpHostile, TruncatedFilesAreRefused)
{
    const QByteArray whole = joinKvp(savedPieces());
    // Cuts at each length from 0 to 64, which covers the whole header and the first bytes of the
    // XML, then every 97 bytes: 64, 161, 258 and so on.
    for (int n = 0; n < whole.size(); n += n < 64 ? 1 : 97)
        expectRefused(whole.left(n), "first " + std::to_string(n) + " bytes");
    expectRefused(whole.left(whole.size() - 1), "all but the last byte");
}

TEST_F(KvpHostile, DamagedRecordsAreRefused)
{
    const TKvpPieces good = savedPieces();
    struct TCase {
        const char* name;
        const char* from;
        const char* to;
        bool layers;
    };
    // Some cases replace a value and others put characters in front of one that differs from save
    // to save: the creation time gets eleven nines before its own digits, the revision two minus
    // signs. The number 1e999 is too large for a double. The last column says whether the damage
    // is in a layer record.
    const TCase cases[] = {
        {"canvas too wide", "<Kviapp width=\"200\"", "<Kviapp width=\"99999\"", false},
        {"canvas without width", "<Kviapp width=\"200\"", "<Kviapp", false},
        {"negative height", "height=\"130\" dpi", "height=\"-130\" dpi", false},
        {"dpi not a number", "dpi=\"600\"", "dpi=\"6o0\"", false},
        {"background not a number", "bgColorR=\"255\"", "bgColorR=\"0x10\"", false},
        {"creation time out of range", "<CreateTime time=\"", "<CreateTime time=\"99999999999", false},
        {"revision not a number", "rev=\"", "rev=\"--", false},
        {"fps not a number", "fps=\"24\"", "fps=\"24fps\"", false},
        {"guide not finite", "<Guides />", "<Guides><Guide pos=\"inf\"/></Guides>", false},
        {"snap angle not a number", "<Snaps />", "<Snaps><Snap type=\"para\" rad=\"x\"/></Snaps>", false},
        {"comic guide size", "<Animation", "<ComicGuide outerWidth=\"1e999\"/><Animation", false},
        {"selection size", "<Selection mode=\"0\" width=\"200\"", "<Selection mode=\"0\" width=\"-7\"", false},
        {"layer too wide", "width=\"200\" height=\"130\" mode", "width=\"70000\" height=\"130\" mode", true},
        {"layer height negative", "width=\"200\" height=\"130\" mode", "width=\"200\" height=\"-1\" mode", true},
        {"opacity with junk", "alpha=\"255\"", "alpha=\"255 \"", true},
        {"id not a number", "id=\"1\"", "id=\"one\"", true},
        {"frame number real", "parentId=\"-1\"", "parentId=\"-1\" frameNum=\"1.5\"", true},
        {"offset far away", "parentId=\"-1\"", "parentId=\"-1\" ofsx=\"2000000000\"", true},
        {"text position not a number", "tofsx=\"0\"", "tofsx=\"nan\"", true},
        {"mask size zero", "<LayerMask width=\"200\"", "<LayerMask width=\"0\"", true},
        {"vector count", "vectorCount=\"0\"", "vectorCount=\"zero\"", true},
    };
    for (const TCase& c : cases) {
        TKvpPieces p = good;
        ASSERT_GE(p.xml.indexOf(c.from), 0) << c.name;
        // Replaces the first occurrence alone, so each search text has to be long enough to hit
        // the intended element first; "height=\"130\" dpi" picks the canvas, not a layer of the
        // same height.
        p.xml.replace(p.xml.indexOf(c.from), int(std::strlen(c.from)), c.to);
        expectRefused(joinKvp(p), c.name, c.layers);
    }
}

TEST_F(KvpHostile, DamagedChunksAndDeepXmlAreRefused)
{
    const TKvpPieces good = savedPieces();
    const int img = good.bin.indexOf("layer1img");
    ASSERT_GE(img, 0);

    // A chunk header whose size runs past the end of the file.
    TKvpPieces size = good;
    const uint32_t huge = 0xFFFFFF00u;
    // The chunk's size is the 32-bit word at 12 in its header. The value 0xFFFFFF00 would be -256
    // if it were taken as signed, so a signed check against the file's end could let it through.
    std::memcpy(size.bin.data() + img - (kPacHeaderSize - 64) + 12, &huge, 4);
    expectRefused(joinKvp(size), "chunk size");

    // Elements nested far deeper than any document nests them.
    TKvpPieces deep = good;
    // The elements are balanced, so the XML is well formed and its depth is the one thing to
    // refuse. It adds 200000 x 7 bytes, about 1.4 MB; a reader that called itself once per level
    // could exhaust the stack.
    const QByteArray open = QByteArray("<a>").repeated(200000);
    const QByteArray close = QByteArray("</a>").repeated(200000);
    deep.xml.replace("<Animation", open + close + "<Animation");
    expectRefused(joinKvp(deep), "deep nesting");

    // Many layers of the largest size: more table memory than any real
    // document could have needed.
    TKvpPieces big = good;
    QByteArray layers;
    // With tiles 128 pixels a side, each layer needs 512 x 512 = 262144 table entries, so the
    // hundred need over 26 million, though the file grows by just a few kilobytes.
    for (int i = 0; i < 100; ++i)
        layers += "<Layer width=\"65535\" height=\"65535\" type=\"8bpp\"/>";
    big.xml.replace("</Layers>", layers + "</Layers>");
    expectRefused(joinKvp(big), "huge layers");

    TKvpPieces notXml = good;
    notXml.xml = "<Kviapp width=\"3\"";
    expectRefused(joinKvp(notXml), "unfinished XML");
}

// The layers' pixels are decoded together, after every record has been
// read; one damaged among them opens with what it still holds and is named,
// every other layer whole, whether it was decoded with the others or on its
// own (a layer off the tile grid is decoded before it is moved into place).
TEST_F(KvpHostile, OneDamagedLayerAmongManyIsNamedAndEveryOtherTileKept)
{
    constexpr int kLayers = 12;
    TOwnDoc doc;
    doc->resetWithSize(400, 300);
    for (int i = 0; i < kLayers; ++i) {
        int pos = 0;
        CMangaLayer* layer = doc->addLayer32(pos, false, false);
        // Each layer has its own colour, layer 2 for example 0xFF020406, so a tile decoded into
        // the wrong layer shows up in the comparison.
        paintPattern(layer->grid32, 0xFF000000u | uint32_t(i * 0x010203), 0x80FFFFFFu);
    }
    TKvpSaveParam save; // zlib tiles: a damaged stream cannot pass for a tile
    const std::wstring file = path("many.kvp");
    ASSERT_TRUE(saveKvpFile(*doc, file, save));
    TKvpPieces good;
    ASSERT_TRUE(splitKvp(readAll(file), good));
    {
        TOwnDoc back;
        TKvpLoadParam param;
        ASSERT_TRUE(openKvp(*back, file, param, nullptr));
        // The undamaged file must come back exactly, so that any difference found below is due to
        // the damage.
        EXPECT_EQ(compareDocuments(*doc, *back), "");
    }

    const struct {
        int layer;
        bool offGrid;
        bool count; // else the first tile
    } cases[] = {{5, false, false}, {kLayers - 1, false, false}, {0, false, false},
                 {5, true, false}, {3, false, true}};
    for (const auto& c : cases) {
        const std::string what = "layer " + std::to_string(c.layer) + (c.offGrid ? " off the grid" : "")
                                 + (c.count ? " count" : "");
        TKvpPieces p = good;
        const QByteArray name = QByteArray("layer") + QByteArray::number(c.layer) + "img";
        // The terminator makes the match end where the stored name ends, so a longer name with the
        // same beginning is not taken for it.
        const int at = p.bin.indexOf(name + '\0');
        ASSERT_GE(at, 0) << what;
        const int data = at - (kPacHeaderSize - 64) + kPacHeaderSize;
        ASSERT_GE(wordAt(p.bin, data), 1u) << what;
        TOwnDoc expected;
        // Starts from the whole document and takes away just what the damage should cost.
        copyDocument(*doc, *expected);
        CImageTile32& lost = expected->layerAt(c.layer)->grid32;
        if (c.count) {
            // A tile count far beyond the chunk: nothing of the block can
            // be trusted, the layer opens empty.
            const uint32_t many = 0x40000000u;
            std::memcpy(p.bin.data() + data, &many, 4);
            lost.clear();
        } else {
            // The first record of the chunk's tile block: its framing stays
            // sound, the second half of its zlib stream is garbled. Only
            // its tile is lost.
            const uint32_t n = wordAt(p.bin, data + 8 + 12);
            ASSERT_GT(n, 8u) << what;
            // With n = 100, bytes 50 to 99 are changed. The length stays as it was, so the reader
            // still finds the next record. An XOR with a nonzero value alters each byte it
            // touches.
            for (uint32_t k = n / 2; k < n; ++k)
                p.bin[data + 8 + 16 + int(k)] = char(p.bin[data + 8 + 16 + int(k)] ^ 0x5A);
            // The lost tile's column and row come from its own record, and such a tile is expected
            // to read as uniform 0.
            lost.setTileUniform(int(wordAt(p.bin, data + 8)), int(wordAt(p.bin, data + 12)), 0);
        }
        if (c.offGrid) {
            const QByteArray bin = "bin=\"" + name + "\"";
            ASSERT_GE(p.xml.indexOf(bin), 0) << what;
            // An offset of 5 is not a multiple of the tile side, so this layer cannot take its
            // tiles in place and goes through the separate decoding.
            p.xml.replace(bin, "ofsx=\"5\" " + bin);
        }
        const std::wstring file = write("damaged.kvp", joinKvp(p));
        TOwnDoc back;
        TKvpLoadParam param;
        ASSERT_TRUE(openKvp(*back, file, param, nullptr)) << what;
        // The open succeeds in spite of the damage. The whole list is compared, so naming a second
        // layer would fail as well.
        EXPECT_EQ(param.missingLayers, (std::vector<std::wstring>{doc->layerAt(c.layer)->name()})) << what;
        // The expected document was made without the offset of 5, so it cannot stand for the moved
        // layer; in that case the other layers are compared one by one.
        if (!c.offGrid) {
            EXPECT_EQ(compareDocuments(*expected, *back), "") << what;
            continue;
        }
        ASSERT_EQ(back->layerCount(), kLayers) << what;
        for (int i = 0; i < kLayers; ++i)
            if (i != c.layer) {
                // Comparing inside EXPECT_TRUE keeps a failure from printing the raw pixel bytes
                // that make up these strings.
                EXPECT_TRUE(test::gridState(back->layerAt(i)->grid32) == test::gridState(doc->layerAt(i)->grid32))
                    << what << ", layer " << i;
            }
    }
}

TEST_F(KvpHostile, AChunkPartThatDoesNotEndTheFileIsRefused)
{
    TOwnDoc doc;
    TKvpLoadParam param;
    const std::wstring file = write("small.kvp", joinKvp(savedPieces()));
    std::vector<char> xml;
    int64_t start = 0, end = 0;
    ASSERT_TRUE(extractKvpXmlToBuffer(file, xml, start, end));
    // The size leaves out the zero byte that the extraction adds. With end - 1 the chunk part
    // stops one byte short of the file's end, which is the single thing wrong with this call.
    EXPECT_FALSE(loadKvpXmlBytes(*m_target, xml.data(), xml.size() - 1, file, start, end - 1,
                                 param, nullptr));
    EXPECT_EQ(compareDocuments(*m_copy, *m_target), "");
    // The same bytes with the true end load into a fresh document, which shows that the refusal
    // above came from the end position.
    EXPECT_TRUE(loadKvpXmlBytes(*doc, xml.data(), xml.size() - 1, file, start, end, param,
                                nullptr));
}

} // namespace
