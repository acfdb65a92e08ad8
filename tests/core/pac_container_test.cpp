/*
 * Exercises a container file made of chunks, where a 132-byte header with a tag, sizes and a name
 * is followed by stored or deflated data. The tests write files through CPacWriter, or assemble
 * the bytes by hand when they need contents the writer would not produce, and read them back
 * through CPacReader. A lookup walks from a base offset, header to header, until the name matches
 * or a header proves invalid. Writers are closed before their files are read. Buffers that the
 * reader hands out belong to the caller, and Freed releases them.
 */
#include "core/pac_container.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Owns a buffer that the reader allocates and that must go back to std::free. The pointer starts
// as null because tests check that a failed read leaves it so, and freeing null does nothing.
struct Freed {
    void* p = nullptr;
    ~Freed() { std::free(p); }
};

class PacContainer : public TempFolderTest {
protected:
    static Bytes fileBytes(const std::wstring& p)
    {
        const QByteArray all = readAll(p);
        return Bytes(all.begin(), all.end());
    }

    static void writeBytes(const std::wstring& p, const Bytes& bytes)
    {
        writeAll(p, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    }

    // The sizes are stored as given, even when they contradict the data that follows. chunkSize is
    // a 32-bit sum and can wrap: 0xFFFFFF7C + 132 is 0.
    static Bytes header(const std::string& name, int32_t code, uint32_t stored, uint32_t raw)
    {
        vemo::TPacHeader h;
        EXPECT_TRUE(vemo::makePacHeader(h, name, code));
        h.storedSize = stored;
        h.rawSize = raw;
        h.chunkSize = stored + 132;
        const auto* p = reinterpret_cast<const uint8_t*>(&h);
        return Bytes(p, p + sizeof h);
    }

    static Bytes sample(size_t n)
    {
        Bytes b(n);
        // 7 * i alone would repeat every 256 bytes; mixing in i >> 5 makes neighbouring blocks
        // differ, so data read from a wrong offset shows up.
        for (size_t i = 0; i < n; ++i)
            b[i] = uint8_t((i * 7) ^ (i >> 5));
        return b;
    }
};

TEST_F(PacContainer, StoredAndDeflatedChunksRoundTrip)
{
    const Bytes a = sample(5000), b = sample(70000);
    // The name field has 64 bytes including the terminating NUL, so 63 characters is the longest
    // name the writer takes.
    const std::string longest(63, 'n');
    {
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("a.pac")));
        EXPECT_TRUE(w.writeChunk(a.data(), a.size(), "layer", vemo::kPacStored));
        EXPECT_TRUE(w.writeChunk(b.data(), b.size(), "Layer", vemo::kPacZlib));
        EXPECT_TRUE(w.writeChunk(a.data(), 100, longest, vemo::kPacZlib));
        EXPECT_TRUE(w.writeChunk(b.data(), 10, "layer", vemo::kPacStored)); // duplicate name
        EXPECT_TRUE(w.close());
    }
    vemo::CPacReader r;
    ASSERT_TRUE(r.open(path("a.pac")));
    struct Case {
        std::string name;
        Bytes expected;
        int code;
    } cases[] = {
        {"layer", a, vemo::kPacStored}, // nearer the base wins
        {"Layer", b, vemo::kPacZlib},   // names are case-sensitive
        {longest, Bytes(a.begin(), a.begin() + 100), vemo::kPacZlib},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::TPacHeader h;
        Freed data;
        ASSERT_TRUE(r.readChunk(c.name, h, data.p));
        ASSERT_NE(data.p, nullptr);
        EXPECT_EQ(h.compression, c.code);
        EXPECT_EQ(h.rawSize, c.expected.size());
        EXPECT_EQ(h.chunkSize, h.storedSize + 132);
        EXPECT_EQ(0, std::memcmp(data.p, c.expected.data(), c.expected.size()));
    }
    vemo::TPacHeader h;
    Freed none;
    EXPECT_FALSE(r.readChunk("missing", h, none.p));
    EXPECT_EQ(none.p, nullptr);
}

TEST_F(PacContainer, DeflatedChunkIsABareZlibStream)
{
    const Bytes b = sample(20000);
    {
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("z.pac")));
        ASSERT_TRUE(w.writeChunk(b.data(), b.size(), "z", vemo::kPacZlib));
        ASSERT_TRUE(w.close());
    }
    const Bytes file = fileBytes(path("z.pac"));
    ASSERT_GT(file.size(), 134u);
    vemo::TPacHeader h;
    std::memcpy(&h, file.data(), 132);
    EXPECT_EQ(0, std::memcmp(h.tag, "PAC ", 4));
    EXPECT_EQ(h.storedSize, file.size() - 132);
    EXPECT_EQ(h.rawSize, b.size());
    EXPECT_EQ(h.chunkSize, file.size());
    EXPECT_EQ(file[132], 0x78); // zlib header, no length prefix
}

TEST_F(PacContainer, EmptyChunksAreLoneHeaders)
{
    {
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("e.pac")));
        EXPECT_TRUE(w.writeChunk(nullptr, 0, "stored", vemo::kPacStored));
        EXPECT_TRUE(w.writeChunk(nullptr, 0, "zlib", vemo::kPacZlib));
        EXPECT_TRUE(w.close());
    }
    // Two headers of 132 bytes and nothing else: even the zlib chunk stores no empty stream.
    EXPECT_EQ(fileBytes(path("e.pac")).size(), 264u);
    for (const char* name : {"stored", "zlib"}) {
        vemo::TPacHeader h;
        Freed data;
        // Success with a null pointer means an empty chunk, so callers have to test the return
        // value, not the pointer, to tell it from a missing one.
        EXPECT_TRUE(vemo::readPacChunk(path("e.pac"), 0, name, h, data.p)) << name;
        EXPECT_EQ(data.p, nullptr);
        EXPECT_EQ(h.storedSize, 0u);
        EXPECT_EQ(h.rawSize, 0u);
        EXPECT_EQ(h.chunkSize, 132u);
    }
}

TEST_F(PacContainer, RefusedWritesLeaveNothing)
{
    const Bytes a = sample(10);
    vemo::CPacWriter w;
    ASSERT_TRUE(w.open(path("n.pac")));
    // 64 characters leave no room for the NUL. These calls are turned down before anything reaches
    // the file, so the position stays 0 and close still succeeds.
    EXPECT_FALSE(w.writeChunk(a.data(), a.size(), std::string(64, 'x'), vemo::kPacStored));
    EXPECT_FALSE(w.writeChunk(a.data(), a.size(), "odd", 2));
    EXPECT_FALSE(w.patchHeader(0, 10, std::string(64, 'x')));
    EXPECT_EQ(w.position(), 0);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(fileBytes(path("n.pac")).empty());
}

TEST_F(PacContainer, ReservedHeaderIsPatchedAroundStreamedData)
{
    const Bytes a = sample(3000), b = sample(40);
    {
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("p.pac")));
        ASSERT_TRUE(w.writeChunk(b.data(), b.size(), "before", vemo::kPacStored));
        int64_t offset = -1;
        // reserveHeader leaves room for a header whose size is not known yet and reports where it
        // is. The data is then streamed, and its length is the difference of the two positions,
        // 3000 here.
        ASSERT_TRUE(w.reserveHeader(offset));
        const int64_t start = w.position();
        ASSERT_TRUE(w.write(a.data(), 1000));
        ASSERT_TRUE(w.write(a.data() + 1000, 2000));
        const int64_t end = w.position();
        ASSERT_TRUE(w.patchHeader(offset, end - start, "streamed"));
        // Patching must return to the end of the data; otherwise the next chunk would overwrite
        // what was just streamed.
        EXPECT_EQ(w.position(), end);
        ASSERT_TRUE(w.writeChunk(b.data(), b.size(), "after", vemo::kPacZlib));
        ASSERT_TRUE(w.close());
    }
    vemo::CPacReader r;
    ASSERT_TRUE(r.open(path("p.pac")));
    for (auto [name, expected] : {std::pair{"streamed", a}, std::pair{"after", b}, std::pair{"before", b}}) {
        vemo::TPacHeader h;
        Freed data;
        ASSERT_TRUE(r.readChunk(name, h, data.p)) << name;
        ASSERT_EQ(h.rawSize, expected.size());
        EXPECT_EQ(0, std::memcmp(data.p, expected.data(), expected.size()));
    }
}

TEST_F(PacContainer, PatchWithImpossibleSizeFailsTheFile)
{
    vemo::CPacWriter w;
    ASSERT_TRUE(w.open(path("big.pac")));
    int64_t offset = 0;
    ASSERT_TRUE(w.reserveHeader(offset));
    // 2^32 is one more than a 32-bit size field can hold. The reserved header is already part of
    // the file, so the failure sticks and close reports it, unlike the refused names above, which
    // leave close successful.
    EXPECT_FALSE(w.patchHeader(offset, int64_t(1) << 32, "huge"));
    EXPECT_FALSE(w.close());
}

TEST_F(PacContainer, CopyKeepsStoredBytesButRenames)
{
    const Bytes b = sample(150000); // more than one copy buffer
    {
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("src.pac")));
        ASSERT_TRUE(w.writeChunk(b.data(), b.size(), "old", vemo::kPacZlib));
        ASSERT_TRUE(w.close());
    }
    {
        vemo::CPacReader r;
        ASSERT_TRUE(r.open(path("src.pac")));
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("dst.pac")));
        // Copying cuts an overlong name to 63 characters, whereas writeChunk refuses one.
        EXPECT_TRUE(r.copyChunkTo("old", std::string(80, 'r'), w));
        EXPECT_FALSE(r.copyChunkTo("absent", "x", w));
        ASSERT_TRUE(w.close());
    }
    Bytes src = fileBytes(path("src.pac")), dst = fileBytes(path("dst.pac"));
    ASSERT_EQ(src.size(), dst.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&dst[68]), 63), std::string(63, 'r'));
    EXPECT_EQ(dst[68 + 63], 0);
    std::memset(&src[68], 0, 64);
    std::memset(&dst[68], 0, 64);
    EXPECT_EQ(src, dst);
}

TEST_F(PacContainer, BaseOffsetSkipsLeadingContent)
{
    // Twenty bytes that are no header stand before the chunk. From base 0 the walk meets them
    // first and fails; from base 20 it starts on the tag.
    Bytes file(20, 0xAB);
    Bytes h = header("thumb", vemo::kPacStored, 3, 3);
    file.insert(file.end(), h.begin(), h.end());
    file.insert(file.end(), {1, 2, 3});
    writeBytes(path("k.pac"), file);

    vemo::TPacHeader out;
    Freed data;
    EXPECT_FALSE(vemo::readPacChunk(path("k.pac"), 0, "thumb", out, data.p));
    ASSERT_TRUE(vemo::readPacChunk(path("k.pac"), 20, "thumb", out, data.p));
    EXPECT_EQ(0, std::memcmp(data.p, "\1\2\3", 3));
    Freed past, missing;
    EXPECT_FALSE(vemo::readPacChunk(path("k.pac"), 1000, "thumb", out, past.p));
    EXPECT_FALSE(vemo::readPacChunk(path("none.pac"), 0, "thumb", out, missing.p));
}

TEST_F(PacContainer, CorruptFilesFailAtOnce)
{
    const Bytes good = header("a", vemo::kPacStored, 4, 4);
    auto with = [](Bytes b, const Bytes& tail) {
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    Bytes wrongTag = good;
    wrongTag[3] = 'X';
    // Copying moves the stored bytes without decoding them, while reading also checks raw size,
    // compression code and zlib data. In the seek-back case 0xFFFFFF7C is -132 as a signed number,
    // so skipping by it would land on the same header again and the walk would not end.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* name;
        bool framed; // headers and sizes hold, only the content is bad: copying works
    } cases[] = {
        {"empty file", {}, "a", false},
        {"short header", Bytes(good.begin(), good.begin() + 100), "a", false},
        {"wrong tag", with(wrongTag, {1, 2, 3, 4}), "a", false},
        {"stored size past the end", with(header("a", 0, 400, 400), {1, 2, 3, 4}), "a", false},
        {"skip past the end", with(header("b", 0, 400, 400), {1, 2, 3, 4}), "a", false},
        {"size that would seek back onto the header", with(header("b", 0, 0xFFFFFF7Cu, 0xFFFFFF7Cu), {}), "a", false},
        {"raw size unequal to stored size", with(header("a", 0, 4, 0x7FFFFFFF), {1, 2, 3, 4}), "a", true},
        {"huge raw size for a zlib chunk", with(header("a", 1, 4, 0xFFFFFFF0u), {0x78, 0x9C, 3, 0}), "a", true},
        {"zlib stream shorter than its raw size", with(header("a", 1, 4, 4000), {0x78, 0x9C, 3, 0}), "a", true},
        {"garbage zlib data", with(header("a", 1, 4, 4), {9, 9, 9, 9}), "a", true},
        {"unknown compression code", with(header("a", 7, 4, 4), {1, 2, 3, 4}), "a", true},
        {"trailing bytes that are no header", with(with(good, {1, 2, 3, 4}), Bytes(200, 'q')), "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("bad.pac"), c.bytes);
        vemo::CPacReader r;
        // Opening succeeds even for an empty file; damage shows only when a chunk is looked up.
        ASSERT_TRUE(r.open(path("bad.pac")));
        vemo::TPacHeader h;
        Freed data;
        EXPECT_FALSE(r.readChunk(c.name, h, data.p));
        EXPECT_EQ(data.p, nullptr);
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("copy.pac")));
        EXPECT_EQ(r.copyChunkTo(c.name, "x", w), c.framed);
        EXPECT_TRUE(w.close());
    }
}

// ---- Lookups remember the walk: every header is read once, and the answer
// is the one a fresh walk from the base would give.

// A stored chunk of that data under a name of up to 64 bytes (a full 64-byte
// name has no NUL, as only a foreign writer would make it).
Bytes rawChunk(const std::string& name, const std::string& data, const char* tag = "PAC ")
{
    vemo::TPacHeader h;
    // Clearing first zero-fills the rest of the name field, which the byte comparison with a
    // copied chunk relies on.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.tag, tag, 4);
    h.storedSize = h.rawSize = uint32_t(data.size());
    h.chunkSize = h.storedSize + 132;
    std::memcpy(h.name, name.data(), std::min<size_t>(name.size(), sizeof h.name));
    Bytes b(sizeof h + data.size());
    std::memcpy(b.data(), &h, sizeof h);
    if (!data.empty())
        std::memcpy(b.data() + sizeof h, data.data(), data.size());
    return b;
}

// What readChunk gives for the name: the data, or "-" when not found.
std::string lookUp(vemo::CPacReader& r, const std::string& name)
{
    vemo::TPacHeader h;
    Freed data;
    if (!r.readChunk(name, h, data.p))
        return "-";
    // An empty chunk comes back as a null pointer and becomes an empty string, which keeps it
    // apart from "-".
    return data.p ? std::string(static_cast<const char*>(data.p), h.rawSize) : std::string();
}

TEST_F(PacContainer, LookupsInAnyOrderFindTheFirstChunkOfAName)
{
    const std::string full(64, 'f');
    Bytes file(10, 0xEE); // leading bytes the base offset skips
    // The "PAK " tag on "d" breaks the chain there, so "e" stays out of reach although its own
    // header is valid.
    for (const Bytes& c : {rawChunk("a", "1"), rawChunk("b", "22"), rawChunk("a", "333"),
                           rawChunk(full, "4444"), rawChunk("", "5"), rawChunk("c", "6"),
                           rawChunk("d", "7", "PAK "), rawChunk("e", "8")})
        file.insert(file.end(), c.begin(), c.end());
    writeBytes(path("dup.pac"), file);

    // Behind the header that is no chunk's nothing is found, however the
    // walk got there.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b", "22"}, {"a", "1"}, {full, "4444"}, {"", "5"}, {"c", "6"},
        {"d", "-"},  {"e", "-"}, {"zz", "-"},    {"a", "1"}, {full.substr(0, 63), "-"},
    };
    // The reversed order begins with a name that is not there, which forces the walk as far as it
    // goes before the other lookups; the answers must not change.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        vemo::CPacReader r;
        ASSERT_TRUE(r.open(path("dup.pac")));
        r.setBaseOffset(10);
        std::vector<std::pair<std::string, std::string>> order = expected;
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (const auto& e : order)
            EXPECT_EQ(lookUp(r, e.first), e.second) << "'" << e.first << "'";

        // The other ways in agree, and a stream left at the data reads it.
        vemo::TPacHeader h;
        // findChunk must leave the read position at the chunk's data, even though "a" has been
        // looked up before and other chunks were read since.
        ASSERT_TRUE(r.findChunk("a", h));
        char byte = 0;
        ASSERT_TRUE(r.read(&byte, 1));
        EXPECT_EQ(byte, '1');
        int64_t offset = 0;
        ASSERT_TRUE(r.locateChunk("c", h, offset));
        Freed data;
        ASSERT_TRUE(r.readChunkDataAt(h, offset, data.p));
        EXPECT_EQ(static_cast<const char*>(data.p)[0], '6');
        vemo::CPacWriter w;
        ASSERT_TRUE(w.open(path("copy.pac")));
        EXPECT_TRUE(r.copyChunkTo("a", "z", w));
        EXPECT_FALSE(r.copyChunkTo("e", "z", w));
        ASSERT_TRUE(w.close());
        EXPECT_EQ(fileBytes(path("copy.pac")), rawChunk("z", "1"));

        // A new base is a new walk: from the second "a" on, it is the first.
        r.setBaseOffset(10 + 2 * (132 + 1) + 1);
        // The first "a" takes 133 bytes and "b" 134, so the new base is 10 + 133 + 134 = 277, the
        // start of the second "a".
        EXPECT_EQ(lookUp(r, "a"), "333");
        EXPECT_EQ(lookUp(r, "b"), "-");
        // Going back must drop what was remembered for the other base, or "a" would still give
        // "333".
        r.setBaseOffset(10);
        EXPECT_EQ(lookUp(r, "a"), "1");
    }
}

TEST_F(PacContainer, MoreNamesThanTheReaderKeepsAreStillFoundInFull)
{
    // Past the names the reader keeps, "late" comes twice and a kept name
    // once more; the first of each must still be the one found.
    const size_t kept = vemo::CPacReader::kMaxRememberedChunks;
    Bytes file;
    file.reserve((kept + 8) * 140);
    for (size_t i = 0; i < kept + 4; ++i) {
        const Bytes c = rawChunk("n" + std::to_string(i), i == 5 ? "early" : "");
        file.insert(file.end(), c.begin(), c.end());
    }
    for (const Bytes& c : {rawChunk("late", "first"), rawChunk("n5", "again"), rawChunk("late", "second")})
        file.insert(file.end(), c.begin(), c.end());
    writeBytes(path("many.pac"), file);

    // Four of the numbered names go beyond the limit, so this last one can only be found by
    // reading on past the remembered names.
    const std::string last = "n" + std::to_string(kept + 3);
    // The first order begins beyond the limit and then returns to a kept name; the second asks for
    // a missing name early, so the whole file has been walked before "late" is looked up.
    const std::vector<std::vector<std::pair<std::string, std::string>>> orders = {
        {{"late", "first"}, {"n5", "early"}, {last, ""}, {"late", "first"}, {"none", "-"}},
        {{"n5", "early"}, {"none", "-"}, {"late", "first"}, {last, ""}, {"n7", ""}},
    };
    for (const auto& order : orders) {
        vemo::CPacReader r;
        ASSERT_TRUE(r.open(path("many.pac")));
        for (const auto& e : order)
            EXPECT_EQ(lookUp(r, e.first), e.second) << e.first;
    }
}

TEST_F(PacContainer, WriteFailuresAreReportedAtClose)
{
    vemo::CPacWriter never;
    EXPECT_FALSE(never.close());
    EXPECT_FALSE(never.open(path("no/such/folder/x.pac")));
    EXPECT_FALSE(never.close());

    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    vemo::CPacWriter full;
    ASSERT_TRUE(full.open(L"/dev/full"));
    const Bytes b = sample(300000);
    // The result is not checked, because buffered data may meet the full device only when it is
    // flushed; close is where the error must show.
    full.writeChunk(b.data(), b.size(), "x", vemo::kPacStored);
    EXPECT_FALSE(full.close());
}

} // namespace
