/*
 * Checks CFileStream, the byte copy between two streams, and CMemBuffer loading a whole file. A
 * stream keeps one failure flag for reading and one for writing; opening clears the flag of its
 * own direction, and later calls set it when they fail. Callers can therefore run a series of
 * calls and look at the flag at the end, even after close. Each test works on files in the
 * fixture's temporary folder and compares the bytes on disk.
 */
#include "core/file_stream.h"
#include "core/mem_buffer.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class FileStream : public TempFolderTest {
protected:
    static std::vector<uint8_t> bytesOf(const std::wstring& p)
    {
        // char may be signed, so the bytes are converted to uint8_t to compare equal to literals
        // such as 0xDD.
        const QByteArray all = readAll(p);
        return std::vector<uint8_t>(all.begin(), all.end());
    }

    static void writeText(const std::wstring& p, const QByteArray& bytes) { writeAll(p, bytes); }
};

TEST_F(FileStream, FlagsFollowTheOpenedDirection)
{
    vemo::CFileStream s;
    // Both flags start out set, so a stream that was never opened reads as failed in either
    // direction.
    EXPECT_TRUE(s.readFailed());
    EXPECT_TRUE(s.writeFailed());
    EXPECT_EQ(s.handle(), nullptr);
    EXPECT_EQ(s.close(), 0);
    EXPECT_FALSE(s.write("x", 1)); // no handle
    EXPECT_FALSE(s.skip(1));

    const std::wstring p = path("flags.bin");
    ASSERT_TRUE(s.openWrite(p));
    EXPECT_TRUE(s.readFailed());
    EXPECT_FALSE(s.writeFailed());
    EXPECT_EQ(s.close(), 0);
    EXPECT_FALSE(s.writeFailed()); // close keeps the flags

    vemo::CFileStream r;
    ASSERT_TRUE(r.openRead(p));
    EXPECT_FALSE(r.readFailed());
    EXPECT_TRUE(r.writeFailed());

    vemo::CFileStream missing;
    EXPECT_FALSE(missing.openRead(path("nope.bin")));
    EXPECT_TRUE(missing.readFailed());
}

TEST_F(FileStream, WritesAndPadding)
{
    const std::wstring p = path("w.bin");
    vemo::CFileStream s;
    ASSERT_TRUE(s.openWrite(p));
    // A false result alone does not mean a failed write: a zero length also returns false but
    // leaves the flag clear.
    EXPECT_FALSE(s.write("abc", 0)); // nothing written, flag unchanged
    EXPECT_FALSE(s.writeFailed());
    // The value has four bytes, so a width of 5 is turned down before anything is written and the
    // position stays at 0.
    EXPECT_FALSE(s.writeValue(0x11223344u, 5)); // refused
    EXPECT_EQ(s.position(), 0);

    // Values go out low byte first, and width 3 drops the high byte 0xAA.
    EXPECT_TRUE(s.writeValue(0xAABBCCDDu, 3));  // DD CC BB
    EXPECT_TRUE(s.writeInt32(-2));              // FE FF FF FF
    EXPECT_EQ(s.position(), 7);
    // Three bytes plus four make position 7, so one zero byte reaches the next multiple of 4.
    EXPECT_TRUE(s.alignWrite(4));               // 00
    EXPECT_EQ(s.position(), 8);
    EXPECT_TRUE(s.writeBytes("123456", 6));
    // padTo4 works from the length it is given, not from the stream position: 6 needs two more
    // bytes and 8 needs none. The second argument selects 0xFF or zero as filler.
    EXPECT_TRUE(s.padTo4(6, true));             // FF FF
    EXPECT_TRUE(s.padTo4(8, true));             // nothing
    EXPECT_TRUE(s.writeBytes("7", 1));
    EXPECT_TRUE(s.padTo4(1, false));            // 00 00 00
    // 8 bytes, then 6 and 2 of padding, then 1 and 3 of padding make 20.
    EXPECT_EQ(s.position(), 20);
    // 20 is already a multiple of 5, yet the call returns false; the write flag is still clear
    // after close.
    EXPECT_FALSE(s.alignWrite(5));
    EXPECT_EQ(s.close(), 0);
    EXPECT_FALSE(s.writeFailed());

    const std::vector<uint8_t> expected = {
        0xDD, 0xCC, 0xBB, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, '1', '2', '3', '4', '5', '6',
        0xFF, 0xFF, '7', 0, 0, 0};
    EXPECT_EQ(bytesOf(p), expected);
}

TEST_F(FileStream, ReadPastEndSetsFlagAndCountsAnyway)
{
    const std::wstring p = path("r.bin");
    writeText(p, "0123456789");
    vemo::CFileStream s;
    ASSERT_TRUE(s.openRead(p));
    char buf[16] = {};
    EXPECT_TRUE(s.read(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Four bytes were read, so aligning to 8 passes over 4567 and the next byte read is 8.
    EXPECT_TRUE(s.alignRead(8)); // to 8
    EXPECT_EQ(s.position(), 8);
    EXPECT_TRUE(s.read(buf, 1));
    EXPECT_EQ(buf[0], '8');
    EXPECT_FALSE(s.readFailed());

    EXPECT_FALSE(s.read(buf, 5)); // only one byte left
    EXPECT_TRUE(s.readFailed());
    // The position advances by the length asked for, 9 + 5 = 14, although the file has only 10
    // bytes. After a failed read it is no longer a file offset.
    EXPECT_EQ(s.position(), 14);

    EXPECT_TRUE(s.rewind());
    EXPECT_EQ(s.position(), 0);
    EXPECT_TRUE(s.skip(3));
    EXPECT_TRUE(s.read(buf, 1));
    EXPECT_EQ(buf[0], '3');
    // Skips are relative: after reading the 3 the stream stands at 4, and two back is the 2.
    EXPECT_TRUE(s.skip(-2));
    EXPECT_TRUE(s.read(buf, 1));
    EXPECT_EQ(buf[0], '2');
}

TEST_F(FileStream, FailedSkipMarksTheReader)
{
    const std::wstring p = path("s.bin");
    writeText(p, "abcd");
    vemo::CFileStream s;
    ASSERT_TRUE(s.openRead(p));
    EXPECT_FALSE(s.skip(-10)); // before the start
    EXPECT_TRUE(s.readFailed());
}

TEST_F(FileStream, AppendAddsAndCreates)
{
    const std::wstring p = path("a.bin");
    vemo::CFileStream s;
    ASSERT_TRUE(s.openAppend(p)); // missing: created
    EXPECT_TRUE(s.write("ab", 2));
    EXPECT_EQ(s.close(), 0);
    ASSERT_TRUE(s.openAppend(p));
    EXPECT_EQ(s.position(), 0);   // counts from the open, not the file offset
    EXPECT_TRUE(s.write("cd", 2));
    EXPECT_EQ(s.close(), 0);
    EXPECT_EQ(bytesOf(p), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
}

TEST_F(FileStream, NonAsciiPath)
{
    const std::wstring p = path("\xe6\xbc\xab\xe7\x94\xbb \\ x.bin"); // a backslash is a name character
    vemo::CFileStream s;
    ASSERT_TRUE(s.openWrite(p));
    EXPECT_TRUE(s.write("z", 1));
    EXPECT_EQ(s.close(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdWString(p)));
    EXPECT_EQ(vemo::openFileW(p, L"r\u00e9"), nullptr); // a mode must be ASCII
}

TEST_F(FileStream, CopyStreamBytes)
{
    const std::wstring from = path("from.bin");
    QByteArray data;
    // The pattern repeats every 256 bytes and neighbouring blocks of 64 differ, so a block that is
    // lost, doubled or swapped with the next shows in the comparison.
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    writeText(from, data);

    vemo::CFileStream src;
    vemo::CFileStream dst;
    ASSERT_TRUE(src.openRead(from));
    ASSERT_TRUE(dst.openWrite(path("to.bin")));
    // Much smaller than the data on purpose: 1000 bytes take 15 full buffers and a last one of 40
    // bytes.
    char buffer[64];
    vemo::copyStreamBytes(dst, src, buffer, sizeof(buffer), 1000);
    EXPECT_FALSE(src.readFailed());
    EXPECT_FALSE(dst.writeFailed());
    EXPECT_EQ(dst.close(), 0);
    const std::vector<uint8_t> copied = bytesOf(path("to.bin"));
    EXPECT_EQ(copied, std::vector<uint8_t>(data.begin(), data.end()));

    // A source shorter than asked must not pass stale buffer bytes on as
    // if they were data: both sides report the failure.
    ASSERT_TRUE(src.rewind());
    // The stream object is used again after close; opening it gives it a fresh write flag.
    ASSERT_TRUE(dst.openWrite(path("short.bin")));
    vemo::copyStreamBytes(dst, src, buffer, sizeof(buffer), 1100);
    EXPECT_TRUE(src.readFailed());
    EXPECT_TRUE(dst.writeFailed());
    EXPECT_EQ(dst.close(), 0);
    // Only an upper bound, so the test leaves open whether the 40 good bytes of the last partial
    // buffer are written.
    EXPECT_LE(bytesOf(path("short.bin")).size(), 1000u);
}

TEST_F(FileStream, MemBufferLoadsWholeFiles)
{
    vemo::CMemBuffer buf;
    EXPECT_FALSE(buf.loadFile(path("missing.bin")));
    writeText(path("empty.bin"), QByteArray());
    // An empty file counts as a failed load, just like a missing one.
    EXPECT_FALSE(buf.loadFile(path("empty.bin")));

    // The length is given because the text holds a NUL, where a plain string conversion would
    // stop.
    writeText(path("full.bin"), QByteArray("hello\0world", 11));
    ASSERT_TRUE(buf.loadFile(path("full.bin")));
    ASSERT_EQ(buf.size(), 11u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), buf.size()),
              std::string("hello\0world", 11));

    // A failed load leaves no stale content behind.
    EXPECT_FALSE(buf.loadFile(path("missing.bin")));
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_EQ(buf.data(), nullptr);

    // A folder exists and has a size, but is not a file that reads whole.
    EXPECT_FALSE(buf.loadFile(m_dir.path().toStdWString()));

    ASSERT_TRUE(buf.assign("abc", 3));
    EXPECT_EQ(buf.size(), 3u);
    // The block now belongs to the caller, who must release it with free, not delete. The buffer
    // reports size 0 from here on, so a caller that needs the size has to take it before.
    uint8_t* block = buf.release();
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
    std::free(block);
}

} // namespace
