/*
 * Checks byte layouts that the PSD writer helpers append to a CByteArray, mostly by parsing the
 * same bytes back with the reader helpers. Resource tests pass each array through blockData, which
 * takes one resource block apart and hands back its data for comparison with literal bytes. Layer
 * name tests index the array directly, since those fields carry no resource header. The blend
 * tests go from mode to key and back, then apply keys to a layer. The writers that take a swap
 * flag get kSwap, so the expected big-endian bytes are the same on either kind of host.
 */
#include "formats/psd/psd_layout.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vemo;

namespace {

const bool kSwap = psdHostNeedsSwap;

std::vector<uint8_t> bytesOf(const CByteArray& a)
{
    return std::vector<uint8_t>(a.data(), a.data() + a.size());
}

// The data of the single resource block in the array (name field parsed).
std::vector<uint8_t> blockData(const CByteArray& a, int& id, size_t& nameField)
{
    const uint8_t* p = a.data();
    EXPECT_TRUE(is8BimSignature(p));
    id = psdLoad16(p + 4);
    // The name field is a length byte plus the name, rounded up to even: "Resolution" gives 1 + 10
    // = 11, so 12. The size field can only be found after this rounding.
    nameField = 1 + p[6];
    nameField += nameField % 2;
    const uint8_t* sizeField = p + 6 + nameField;
    const uint32_t size = psdLoad32(sizeField);
    // The 6 covers the signature and the id, the 4 the size field. An odd data size is stored
    // unpadded, but its pad byte counts here, and equality also proves that nothing follows the
    // block.
    EXPECT_EQ(a.size(), 6 + nameField + 4 + size + size % 2);
    return std::vector<uint8_t>(sizeField + 4, sizeField + 4 + size);
}

TEST(PsdLayout, TextCodecsOfTheLayerNamesExist)
{
    EXPECT_TRUE(psdTextCodecsAvailable());
}

TEST(PsdLayout, ResolutionWrittenAsFixedPointAndReadAsTheMean)
{
    CByteArray a;
    appendPsdResolution(a, 72, kSwap);
    int id = 0;
    size_t nameField = 0;
    const std::vector<uint8_t> d = blockData(a, id, nameField);
    EXPECT_EQ(id, kPsdResResolution);
    EXPECT_EQ(nameField, 12u);
    // Each half starts with 72 as 16.16 fixed point: 0x0048 is the whole part and the next two
    // bytes are a zero fraction.
    const std::vector<uint8_t> expected = {0, 0x48, 0, 0, 0, 1, 0, 2, 0, 0x48, 0, 0, 0, 1, 0, 2};
    EXPECT_EQ(d, expected);
    int dpi = 0;
    ASSERT_TRUE(psdParseResolution(d.data(), d.size(), dpi));
    EXPECT_EQ(dpi, 72);

    // 300 horizontally and 301 vertically give the integer part of the mean.
    std::vector<uint8_t> mixed = d;
    // 0x012C is 300 and 0x012D is 301, so the mean of 300.5 must lose its fraction.
    mixed[0] = 0x01, mixed[1] = 0x2C;
    mixed[8] = 0x01, mixed[9] = 0x2D;
    ASSERT_TRUE(psdParseResolution(mixed.data(), mixed.size(), dpi));
    EXPECT_EQ(dpi, 300);
    // One byte less than the 16 that were written is refused.
    EXPECT_FALSE(psdParseResolution(d.data(), 15, dpi));
}

TEST(PsdLayout, ResourceNamesTakeTheirPaddedFieldSizes)
{
    // The length byte is part of the padded field: "TargetLayer" fills 1 + 11 = 12 without a pad,
    // "Guides" takes 1 + 6 = 7 and grows to 8, and the empty name still takes 2.
    struct Case {
        const char* name;
        size_t field;
    } cases[] = {{"Resolution", 12}, {"TargetLayer", 12}, {"Thumbnail", 10}, {"Guides", 8},
                 {"ICC Profile", 12}, {"", 2}};
    for (const Case& c : cases) {
        CByteArray a;
        const uint8_t one = 7;
        appendPsdResource(a, 1000, c.name, &one, 1, kSwap);
        int id = 0;
        size_t field = 0;
        const std::vector<uint8_t> d = blockData(a, id, field);
        EXPECT_EQ(field, c.field) << c.name;
        EXPECT_EQ(d, std::vector<uint8_t>{7}) << c.name;
        EXPECT_EQ(a.size() % 2, 0u) << "the odd data byte is padded";
    }
}

TEST(PsdLayout, TargetLayerWithoutLayersIs65535)
{
    CByteArray a;
    appendPsdTargetLayer(a, -1, kSwap);
    int id = 0;
    size_t field = 0;
    // The index is stored in 16 bits, so -1 becomes 0xFFFF.
    EXPECT_EQ(blockData(a, id, field), (std::vector<uint8_t>{0xFF, 0xFF}));
    CByteArray b;
    appendPsdTargetLayer(b, 3, kSwap);
    EXPECT_EQ(blockData(b, id, field), (std::vector<uint8_t>{0, 3}));
}

TEST(PsdLayout, GuidesInThirtySecondsOfAPixel)
{
    // Positions are multiplied by 32 and lose their fraction: 10.99 gives 351.68, stored as 351,
    // and -2.5 gives exactly -80.
    std::vector<TGuideLine> guides = {{0, 10.99}, {1, -2.5}};
    CByteArray a;
    appendPsdGuideList(a, guides, kSwap);
    int id = 0;
    size_t field = 0;
    const std::vector<uint8_t> d = blockData(a, id, field);
    EXPECT_EQ(id, kPsdResGuides);
    // 16 bytes come before the guides, and each guide takes 5: a four-byte position and a
    // direction byte.
    ASSERT_EQ(d.size(), 16u + 10);
    EXPECT_EQ(psdLoad32(d.data()), 1u);
    EXPECT_EQ((std::vector<uint8_t>(d.begin() + 4, d.begin() + 12)),
              (std::vector<uint8_t>{0, 0, 2, 0x40, 0, 0, 2, 0x40}));
    EXPECT_EQ(psdLoad32(d.data() + 12), 2u);
    EXPECT_EQ(int32_t(psdLoad32(d.data() + 16)), 351);
    EXPECT_EQ(d[20], 0);
    EXPECT_EQ(int32_t(psdLoad32(d.data() + 21)), -80);
    EXPECT_EQ(d[25], 1);

    std::vector<TGuideLine> back;
    ASSERT_TRUE(psdParseGuides(d.data(), d.size(), back));
    ASSERT_EQ(back.size(), 2u);
    // 351 / 32 is 10.96875, so a position that is no multiple of 1/32 does not come back exactly.
    EXPECT_DOUBLE_EQ(back[0].pos, 10.96875);
    EXPECT_EQ(back[0].dir, 0);
    EXPECT_DOUBLE_EQ(back[1].pos, -2.5);
    EXPECT_EQ(back[1].dir, 1);

    // An empty list appends no block at all, rather than one with a count of zero.
    CByteArray none;
    appendPsdGuideList(none, {}, kSwap);
    EXPECT_EQ(none.size(), 0u);
}

TEST(PsdLayout, GuideCountIsCappedByTheData)
{
    // The last four bytes claim 0x7FFFFFFF guides, while only 6 bytes follow. The parser must
    // return the one whole guide, at 256 / 32 = 8, and still succeed.
    std::vector<uint8_t> d = {0, 0, 0, 1, 0, 0, 2, 0x40, 0, 0, 2, 0x40, 0x7F, 0xFF, 0xFF, 0xFF};
    const uint8_t guide[5] = {0, 0, 1, 0, 1};
    d.insert(d.end(), guide, guide + 5);
    d.push_back(9); // a stray byte, not a whole guide
    std::vector<TGuideLine> back;
    ASSERT_TRUE(psdParseGuides(d.data(), d.size(), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].pos, 8.0);
}

TEST(PsdLayout, LegacyNameFieldIsPaddedToFour)
{
    // The length byte is included in the padding to four: 1 + 5 gives 8, 1 + 3 is already 4, and
    // two characters of two bytes each give 1 + 4, so 8.
    struct Case {
        std::wstring name;
        size_t bytes; // of the encoded name
        size_t field;
    } cases[] = {{L"abcde", 5, 8}, {L"abc", 3, 4}, {L"", 0, 4}, {L"\u7DDA\u753B", 4, 8}};
    for (const Case& c : cases) {
        CByteArray a;
        appendPsdLayerNameText(a, c.name);
        ASSERT_EQ(a.size(), c.field);
        // The length byte counts encoded bytes, not characters and not padding.
        EXPECT_EQ(a.data()[0], c.bytes);
        for (size_t i = 1 + c.bytes; i < c.field; ++i)
            EXPECT_EQ(a.data()[i], 0);
        std::wstring back;
        ASSERT_TRUE(psdDecodeShiftJis(a.data() + 1, a.data()[0], back));
        EXPECT_EQ(back, c.name);
    }
}

TEST(PsdLayout, LongLegacyNameIsCutAtACharacterBoundary)
{
    // 200 two-byte characters: 127 of them fit the 255-byte field.
    const std::wstring name(200, L'\u3042');
    CByteArray a;
    appendPsdLayerNameText(a, name);
    // 127 characters take 254 bytes. Byte 255 stays unused, because it could only hold half of the
    // next character. With the length byte the field is 255 long and is padded to 256.
    EXPECT_EQ(a.data()[0], 254);
    EXPECT_EQ(a.size(), 256u);
    std::wstring back;
    ASSERT_TRUE(psdDecodeShiftJis(a.data() + 1, a.data()[0], back));
    EXPECT_EQ(back, std::wstring(127, L'\u3042'));
}

TEST(PsdLayout, UnicodeNameCountsUtf16Units)
{
    CByteArray empty;
    appendPsdUnicodeNameText(empty, L"", kSwap);
    EXPECT_EQ(bytesOf(empty), (std::vector<uint8_t>{'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 4,
                                                    0, 0, 0, 0}));

    // One character beyond the basic plane takes two units.
    const std::wstring name = L"a\U0001F600";
    CByteArray a;
    appendPsdUnicodeNameText(a, name, kSwap);
    // 16 bytes cover signature, key, length and unit count. The text is 3 units of two bytes: one
    // for 'a' and a surrogate pair for the other character. The length field counts the unit count
    // as well, hence 4 + 6.
    ASSERT_EQ(a.size(), 16u + 6);
    EXPECT_EQ(psdLoad32(a.data() + 8), 4u + 6);
    EXPECT_EQ(psdLoad32(a.data() + 12), 3u);
    EXPECT_EQ(a.data()[16], 0); // 'a' big-endian
    EXPECT_EQ(a.data()[17], 'a');
    std::wstring back;
    ASSERT_TRUE(psdDecodeUtf16Be(a.data() + 16, 3, back));
    EXPECT_EQ(back, name);

    // Trailing zero units that pad the text are not part of the name.
    const uint8_t padded[] = {0, 'x', 0, 0, 0, 0};
    ASSERT_TRUE(psdDecodeUtf16Be(padded, 3, back));
    EXPECT_EQ(back, L"x");
}

TEST(PsdLayout, BlendKeysRoundTripExceptTheModesWithoutKeys)
{
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
        const char* key = psdBlendKeyForMode(mode);
        // Keys are compared as four raw bytes, so a shorter one needs trailing spaces, as "div "
        // has.
        ASSERT_EQ(std::strlen(key), 4u);
        const int back = psdBlendModeForKey(reinterpret_cast<const uint8_t*>(key));
        if (mode == kModeNormal || mode == kModeInverse || mode == kModeLDodge) {
            EXPECT_STREQ(key, "norm") << mode;
            // The key "norm" is shared by three modes, so reading it back cannot tell which was
            // meant and gives -1.
            EXPECT_EQ(back, -1) << mode;
        } else {
            EXPECT_EQ(back, mode) << key;
        }
    }
    EXPECT_STREQ(psdBlendKeyForMode(99), "norm");
    EXPECT_STREQ(psdBlendKeyForMode(kModeThrough), "pass");
    EXPECT_STREQ(psdBlendKeyForMode(kModeDodge), "div ");
}

TEST(PsdLayout, UnlistedKeysLeaveTheLayersMode)
{
    CMangaLayer layer;
    // The layer starts in a mode other than normal, so a key that reset it to normal would show.
    layer.setBlendMode(kModeScreen);
    // "mul" is still four readable bytes, as its terminating zero is the fourth.
    for (const char* key : {"norm", "NORM", "xxxx", "mul"}) {
        psdBlendModeFromKey(reinterpret_cast<const uint8_t*>(key), layer);
        EXPECT_EQ(layer.blendMode(), kModeScreen) << key;
    }
    psdBlendModeFromKey(reinterpret_cast<const uint8_t*>("pass"), layer);
    EXPECT_EQ(layer.blendMode(), kModeThrough);
}

} // namespace
