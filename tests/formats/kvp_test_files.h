// Helpers of the kvp document tests: a fixture with a private folder, whole
// kvp files taken apart into header, XML and binary part and put together
// again (for hand-edited variants), and a second document sharing nothing
// with the first.
#pragma once

#include "_manga/manga_doc.h"
#include "formats/kvp/kvp_document.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>

#include <cstring>
#include <memory>
#include <string>

namespace vemo::test {

// A kvp file in its three pieces.
struct TKvpPieces {
    QByteArray xml;
    QByteArray bin;
};

inline uint32_t wordAt(const QByteArray& b, int offset)
{
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// False when the bytes are not a whole kvp file.
inline bool splitKvp(const QByteArray& file, TKvpPieces& out)
{
    if (file.size() < kKvpHeaderSize)
        return false;
    const uint32_t xml = wordAt(file, 12), bin = wordAt(file, 16);
    if (int64_t(file.size()) != int64_t(kKvpHeaderSize) + xml + bin)
        return false;
    out.xml = file.mid(kKvpHeaderSize, int(xml));
    out.bin = file.mid(kKvpHeaderSize + int(xml));
    return true;
}

inline QByteArray joinKvp(const TKvpPieces& p)
{
    TKvpHeader header;
    header.xmlLength = uint32_t(p.xml.size());
    header.binLength = uint32_t(p.bin.size());
    QByteArray out(reinterpret_cast<const char*>(&header), kKvpHeaderSize);
    return out + p.xml + p.bin;
}

// The XML part without the attributes that change with every save (the
// update time and the revision), for comparing two saves.
inline QByteArray stableXml(QByteArray xml)
{
    const int start = xml.indexOf("<UpdateTime");
    if (start >= 0) {
        const int end = xml.indexOf("/>", start);
        xml.remove(start, end + 2 - start);
    }
    return xml;
}

// A document of its own, with its own four shared parts.
struct TOwnDoc {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);
    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.get(); }
};

class KvpFileTest : public TempFolderTest {
protected:
    // A kvp file of the XML text and a binary part (none by default).
    std::wstring writeKvp(const char* name, const QByteArray& xml, const QByteArray& bin = {})
    {
        const std::wstring p = path(name);
        writeAll(p, joinKvp({xml, bin}));
        return p;
    }

    // Opens the XML text (no chunks) into doc.
    bool openXml(CMangaDoc& doc, const QByteArray& xml, TKvpLoadParam& param)
    {
        return openKvp(doc, writeKvp("xml.kvp", xml), param, nullptr);
    }
    bool openXml(CMangaDoc& doc, const QByteArray& xml)
    {
        TKvpLoadParam param;
        return openXml(doc, xml, param);
    }

    // Saves doc with the full save and gives the XML part of the file.
    QByteArray savedXml(CMangaDoc& doc, const char* name = "saved.kvp")
    {
        TKvpSaveParam param;
        const std::wstring p = path(name);
        EXPECT_TRUE(saveKvpFile(doc, p, param)) << param.errorCode;
        TKvpPieces pieces;
        EXPECT_TRUE(splitKvp(readAll(p), pieces));
        return pieces.xml;
    }

    // The names of every file in the folder, for spotting leftovers.
    QStringList folderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace vemo::test
