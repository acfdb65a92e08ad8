#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_copy.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/parallel_for.h"
#include "core/pac_container.h"
#include "core/path_helpers.h"
#include "core/replacing_file.h"
#include "core/text_convert.h"
#include "core/timer.h"
#include "core/xml_helpers.h"
#include "formats/kvp/document_xml.h"
#include "formats/kvp/layer_records.h"
#include "formats/kvp/vector_records.h"
#include "image/image_base.h"
#include "image/tile_blocks.h"
#include "core/thread_start.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <tinyxml.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace vemo {

namespace {

constexpr char kMagic[8] = {'k', 'v', 'i', 'p', 'a', 'c', 'k', '\0'};
constexpr int64_t kCopyBufferSize = int64_t(1) << 20;
const wchar_t kPartPrefix[] = L"_kviapp_kvi_tmp_";

TKvpInstallHook g_installHook = nullptr;

QString qs(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

std::wstring ws(const QString& s)
{
    return s.toStdWString();
}

uint32_t elapsed32()
{
    return uint32_t(elapsedMs());
}

int32_t msSince(uint32_t start)
{
    return int32_t(elapsed32() - start);
}

// Creates the file only when nothing is there yet.
bool createExclusive(const std::wstring& path)
{
    QFile f(qs(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    f.close();
    return true;
}

// The full save's spool for the chunks other than pixels: a hidden
// temporary file of the target beside it (core/replacing_file.h names it),
// removed when done. One that a dying process leaves is removed by the next
// save of the same file, with the other temporary files of the target.
class CSpoolFile {
public:
    CSpoolFile() = default;
    CSpoolFile(const CSpoolFile&) = delete;
    CSpoolFile& operator=(const CSpoolFile&) = delete;
    ~CSpoolFile() { removeFile(m_path); }

    bool create(const std::wstring& target)
    {
        const QFileInfo info(qs(target));
        m_path = createTempFileFor(ws(info.absolutePath()), ws(info.fileName()), L".kvibin");
        return !m_path.empty();
    }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

// Lets go of a file held open on a thread of its own, so that freeing it
// keeps nobody waiting; here when no thread can be had.
void closeLater(int fd)
{
    std::thread closing;
    if (tryStartThread(closing, [fd] { (void)::close(fd); }))
        closing.detach();
    else
        (void)::close(fd);
}

// Puts the finished file in place; the test hook stands in for a process
// dying just before the rename.
//
// A rename over a large file frees the old one's blocks and cached pages
// inside the rename itself (about 0.1 s for a file of 250 MB). The old file
// is held open across it instead, so that the rename only takes its name,
// and freed when that hold is closed after the save. It has no name by
// then, so nothing is left beside the document, and the system frees it
// whatever becomes of this process.
bool install(CReplacingFile& file)
{
    file.setHook(g_installHook);
    const int previous = file.target().empty()
                             ? -1
                             : ::open(QFile::encodeName(qs(file.target())).constData(),
                                      O_PATH | O_CLOEXEC | O_NOFOLLOW);
    const bool installed = file.commit();
    if (previous >= 0) {
        if (installed)
            closeLater(previous);
        else
            (void)::close(previous);
    }
    return installed;
}

bool readHeader(CFileStream& in, TKvpHeader& header)
{
    return in.read(&header, kKvpHeaderSize);
}

// The header and the size of the file; false when there is no header.
bool readHeaderOf(const std::wstring& path, TKvpHeader& header, int64_t& size)
{
    size = fileSize(path);
    if (size < kKvpHeaderSize)
        return false;
    CFileStream in;
    return in.openRead(path) && readHeader(in, header);
}

// The checks of extraction: magic, reserved word and an XML part inside
// the file.
bool checkHeader(const TKvpHeader& header, int64_t size)
{
    return header.hasMagic() && header.reserved == 0
           && int64_t(kKvpHeaderSize) + int64_t(header.xmlLength) <= size
           && int64_t(header.xmlLength) <= kKvpMaxXmlBytes;
}

// Reads the XML part into bytes (plus a NUL); false when it cannot be had.
bool readXmlPart(const std::wstring& path, const TKvpHeader& header, std::vector<char>& bytes)
{
    CFileStream in;
    if (!in.openRead(path) || !in.skip(kKvpHeaderSize))
        return false;
    try {
        bytes.assign(size_t(header.xmlLength) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return header.xmlLength == 0 || in.read(bytes.data(), int64_t(header.xmlLength));
}

// ---- Verification

struct TChunkPos {
    int64_t data = 0;   // offset of the first data byte
    uint32_t stored = 0;
    int32_t compression = 0;
};

// Walks every chunk header from base to the end of the file; false unless
// they run exactly to the end. The first chunk of a name is the one readers
// find.
bool walkChunks(FILE* f, int64_t base, int64_t end, std::map<std::string, TChunkPos>* chunks)
{
    int64_t pos = base;
    while (pos < end) {
        TPacHeader h;
        if (end - pos < kPacHeaderSize || ::fseeko(f, pos, SEEK_SET) != 0
            || std::fread(&h, 1, kPacHeaderSize, f) != size_t(kPacHeaderSize)
            || std::memcmp(h.tag, "PAC ", 4) != 0)
            return false;
        pos += kPacHeaderSize;
        if (int64_t(h.storedSize) > end - pos)
            return false;
        if (chunks) {
            TChunkPos c;
            c.data = pos;
            c.stored = h.storedSize;
            c.compression = h.compression;
            chunks->emplace(pacHeaderName(h), c);
        }
        pos += h.storedSize;
    }
    return pos == end;
}


// The frame of a stored tile block: the count, the tile size and records
// whose lengths stay inside the chunk and end exactly at its end. The tiles
// themselves are not inflated. Positioned reads, so that several chunks of
// one open file can be checked at once.
bool checkTileBlockFrame(int fd, const TChunkPos& c)
{
    if (c.compression != kPacStored)
        return true; // older row-block chunks carry no frame to check
    const int64_t size = c.stored;
    uint32_t head[2] = {0, 0};
    if (size < 4 || !preadAll(fd, head, 4, c.data))
        return false;
    const uint32_t count = head[0];
    if (count == 0)
        return size == 4;
    if (size < 8 || !preadAll(fd, head + 1, 4, c.data + 4))
        return false;
    const uint32_t tileSize = head[1];
    if (tileSize == 0 || tileSize > 1024 || uint64_t(count) > uint64_t(size - 8) / 16)
        return false;
    int64_t pos = 8;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t rec[4];
        if (size - pos < 16 || !preadAll(fd, rec, 16, c.data + pos))
            return false;
        const int32_t col = int32_t(rec[0]), row = int32_t(rec[1]), kind = int32_t(rec[2]);
        const int64_t length = int32_t(rec[3]);
        pos += 16;
        if (col < 0 || row < 0 || (kind != kTileBlockZlib && kind != kTileBlockSnappy)
            || length <= 0 || length > size - pos)
            return false;
        pos += length;
        pos = (pos + 3) & ~int64_t(3);
    }
    return pos == size;
}

// The frames of the listed tile blocks, checked on the workers; a large
// document's records are tens of thousands of reads.
struct TFrameChecks {
    int fd = -1;
    std::vector<const TChunkPos*> blocks;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
};

void frameCheckWorker(void* param)
{
    auto& job = *static_cast<TFrameChecks*>(static_cast<TParallelFuncParam*>(param)->item);
    for (size_t k = job.next++; k < job.blocks.size() && !job.failed.load(); k = job.next++)
        if (!checkTileBlockFrame(job.fd, *job.blocks[k]))
            job.failed.store(true);
}

struct TRequiredChunk {
    std::string name;
    bool tileBlock = false;
};

bool isPixelKind(const std::string& type)
{
    return type == "64bpp" || type == "32bpp" || type == "16bpp" || type == "8bpp"
           || type == "1bpp" || type == "text";
}

void need(std::vector<TRequiredChunk>& list, const std::string& name, bool tileBlock)
{
    list.push_back({name, tileBlock});
}

// The chunks the XML names, and the number of "Layer" elements (-1 without
// "Layers").
int collectRequired(const TiXmlElement* root, std::vector<TRequiredChunk>& list)
{
    if (const TiXmlElement* thumb = root->FirstChildElement("Thumb"))
        need(list, xmlAttr(thumb, "bin"), false);
    if (const TiXmlElement* icc = root->FirstChildElement("ICCProfiles"))
        for (const TiXmlElement* p = icc->FirstChildElement("ICCProfile"); p;
             p = p->NextSiblingElement("ICCProfile"))
            need(list, xmlAttr(p, "bin"), false);
    if (const TiXmlElement* sel = root->FirstChildElement("Selections"))
        for (const TiXmlElement* s = sel->FirstChildElement("Selection"); s;
             s = s->NextSiblingElement("Selection"))
            need(list, xmlAttr(s, "bin"), true);
    const TiXmlElement* layers = root->FirstChildElement("Layers");
    if (!layers)
        return -1;
    int count = 0;
    for (const TiXmlElement* l = layers->FirstChildElement("Layer"); l;
         l = l->NextSiblingElement("Layer"), ++count) {
        if (isPixelKind(xmlAttr(l, "type")))
            need(list, xmlAttr(l, "bin"), xmlAttr(l, "binType") == "2");
        if (const TiXmlElement* mask = l->FirstChildElement("LayerMask"))
            need(list, xmlAttr(mask, "bin"), xmlAttr(mask, "binType") == "2");
        for (const TiXmlElement* m = l->FirstChildElement("Material"); m;
             m = m->NextSiblingElement("Material"))
            if (xmlAttr(m, "type") == "bitmap")
                need(list, xmlAttr(m, "bin"), false);
        for (const TiXmlElement* s = l->FirstChildElement("S"); s; s = s->NextSiblingElement("S")) {
            if (s->Attribute("bin"))
                need(list, xmlAttr(s, "bin"), false);
            if (s->Attribute("srcBin"))
                need(list, xmlAttr(s, "srcBin"), false);
        }
    }
    return count;
}

// ---- The fast save's knowledge of the previous file

struct TOldLayer {
    const CMangaLayer* layer = nullptr;
    TKvpLayerChunks chunks;
};

bool hasPixelChunk(const CMangaLayer& layer)
{
    return layer.isRaster() || layer.isText();
}

// The previous file's layers by the ids the file gave them; ids that occur
// more than once are left out, since they cannot tell which layer is which.
std::unordered_map<int, TOldLayer> indexOldLayers(const CMangaDoc& old,
                                                  const std::vector<TKvpLayerChunks>& chunks)
{
    std::unordered_map<int, TOldLayer> byId;
    std::unordered_map<int, int> seen;
    const size_t n = std::min(chunks.size(), size_t(old.layerCount()));
    for (size_t i = 0; i < n; ++i)
        ++seen[chunks[i].id];
    for (size_t i = 0; i < n; ++i)
        if (seen[chunks[i].id] == 1)
            byId[chunks[i].id] = TOldLayer{old.layerAt(int(i)), chunks[i]};
    return byId;
}

// Whether the previous file holds the layer as it is now, apart from
// pixels the changed mark speaks for.
bool matchesOld(const CMangaLayer& layer, const TOldLayer* old)
{
    if (!old || !old->layer || old->layer->type() != layer.type())
        return false;
    if (layer.isRaster()
        && (old->layer->width() != layer.width() || old->layer->height() != layer.height()))
        return false;
    if (hasPixelChunk(layer) && old->chunks.image.empty())
        return false;
    return layer.hasMask() == !old->chunks.mask.empty();
}

bool openKvpFile(CMangaDoc& doc, const std::wstring& path, TKvpLoadParam& loadParam,
                 TProgressFunc progress, std::vector<TKvpLayerChunks>* chunks)
{
    std::vector<char> xml;
    int64_t binStart = 0, binEnd = 0;
    if (!extractKvpXmlToBuffer(path, xml, binStart, binEnd))
        return false;
    return loadKvpXmlBytes(doc, xml.data(), xml.size() - 1, path, binStart, binEnd, loadParam,
                           progress, chunks);
}

// The whole document into a new verified file at target (which must not
// be the document's current file unless the caller installs it): written
// beside the target in one pass (the chunks other than pixels spooled in a
// hidden file beside it first), verified, renamed.
bool writeKvpFileSafely(CMangaDoc& doc, const std::wstring& target, TKvpSaveParam& param)
{
    CReplacingFile packed;
    if (!packed.begin(target)) {
        param.errorCode = kKvpErrorPack;
        return false;
    }
    CSpoolFile spool;
    if (!spool.create(packed.target())) {
        param.errorCode = kKvpErrorChunkFileCreate;
        return false;
    }
    if (!writeKvpDocumentFile(doc, packed.tempPath(), spool.path(), param))
        return false;
    if (!verifyKvpLayers(packed.tempPath(), doc.layerCount())) {
        param.errorCode = kKvpErrorVerify;
        return false;
    }
    if (!install(packed)) {
        param.errorCode = kKvpErrorPack;
        return false;
    }
    return true;
}

} // namespace

TKvpHeader::TKvpHeader() : reserved(0), xmlLength(0), binLength(0)
{
    std::memcpy(magic, kMagic, sizeof magic);
}

bool TKvpHeader::hasMagic() const
{
    return std::memcmp(magic, kMagic, sizeof magic) == 0;
}

bool packKvp(const std::wstring& xmlPath, const std::wstring& binPath, const std::wstring& targetPath)
{
    const int64_t xmlSize = fileSize(xmlPath);
    const int64_t binSize = fileSize(binPath);
    if (xmlSize > int64_t(0xFFFFFFFFu) || binSize > int64_t(0xFFFFFFFFu))
        return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBufferSize]);
    if (!buffer)
        return false;
    CFileStream xml, bin;
    const bool xmlOpen = xmlSize == 0 || xml.openRead(xmlPath);
    const bool binOpen = binSize == 0 || bin.openRead(binPath);

    CFileStream out;
    if (!out.openWrite(targetPath))
        return false;
    TKvpHeader header;
    header.xmlLength = uint32_t(xmlSize);
    header.binLength = uint32_t(binSize);
    (void)out.write(&header, kKvpHeaderSize);
    if (xmlSize > 0 && xmlOpen)
        copyStreamBytes(out, xml, buffer.get(), kCopyBufferSize, xmlSize);
    if (binSize > 0 && binOpen)
        copyStreamBytes(out, bin, buffer.get(), kCopyBufferSize, binSize);
    const bool closed = out.close() == 0;
    const bool readOk = (xmlSize == 0 || !xml.readFailed()) && (binSize == 0 || !bin.readFailed());
    return xmlOpen && binOpen && readOk && closed && !out.writeFailed();
}

bool packKvpOver(const std::wstring& xmlPath, const std::wstring& binPath,
                 const std::wstring& targetPath)
{
    CReplacingFile packed;
    return packed.begin(targetPath) && packKvp(xmlPath, binPath, packed.tempPath())
           && verifyKvpLayers(packed.tempPath()) && install(packed);
}

bool isKvpChunkPartSound(const std::wstring& path, int64_t binStart, int64_t binEnd)
{
    FILE* f = openFileW(path, L"rb");
    if (!f)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> hold(f, &std::fclose);
    return binStart >= 0 && binStart <= binEnd && walkChunks(f, binStart, binEnd, nullptr);
}

bool isKvpSizeValid(const std::wstring& path)
{
    TKvpHeader header;
    int64_t size = 0;
    if (!fileExists(path) || !readHeaderOf(path, header, size))
        return false;
    return size == int64_t(kKvpHeaderSize) + int64_t(header.xmlLength) + int64_t(header.binLength);
}

bool verifyKvpLayers(const std::wstring& path, int expectedLayers)
{
    if (!isKvpSizeValid(path))
        return false;
    TKvpHeader header;
    int64_t size = 0;
    std::vector<char> xml;
    if (!readHeaderOf(path, header, size) || !checkHeader(header, size)
        || !readXmlPart(path, header, xml) || header.xmlLength == 0)
        return false;
    TiXmlDocument tree;
    if (!parseUntrustedXml(tree, xml.data(), size_t(header.xmlLength), kMaxXmlDepth))
        return false;

    FILE* f = openFileW(path, L"rb");
    if (!f)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> hold(f, &std::fclose);
    std::map<std::string, TChunkPos> chunks;
    const int64_t base = int64_t(kKvpHeaderSize) + header.xmlLength;
    if (!walkChunks(f, base, size, &chunks))
        return false;

    const TiXmlElement* root = tree.FirstChildElement("Kviapp");
    if (!root)
        return expectedLayers <= 0;
    std::vector<TRequiredChunk> required;
    const int layers = collectRequired(root, required);
    if (expectedLayers >= 0 && (layers < 0 ? 0 : layers) != expectedLayers)
        return false;
    TFrameChecks frames;
    frames.fd = ::fileno(f);
    for (const TRequiredChunk& r : required) {
        const auto it = chunks.find(r.name);
        if (it == chunks.end())
            return false;
        if (r.tileBlock) {
            try {
                frames.blocks.push_back(&it->second);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    const size_t blocks = std::min<size_t>(frames.blocks.size(), kMaxParallelTasks);
    runWorkerOnEach(&frameCheckWorker, &frames, clampWorkerCount(int(blocks)));
    return !frames.failed.load();
}

bool writeKvpParts(CMangaDoc& doc, const std::wstring& xmlPath, TKvpSaveParam& param)
{
    return writeKvpXml(doc, xmlPath, replaceFileExt(xmlPath, L".kvibin"), param);
}

bool writeKvpCopy(CMangaDoc& doc, const std::wstring& target, TKvpSaveParam& param)
{
    return writeKvpFileSafely(doc, target, param);
}

bool saveKvpFile(CMangaDoc& doc, const std::wstring& targetPath, TKvpSaveParam& param)
{
    if (!writeKvpFileSafely(doc, targetPath, param))
        return false;
    doc.clearChangedFlags();
    return true;
}

bool saveKvpFast(CMangaDoc& doc, TKvpFastSaveInfo& info, const std::wstring& existingPath,
                 const std::wstring& xmlPath, const std::wstring& binPath,
                 const std::wstring& outPath)
{
    if (existingPath == outPath)
        return false;
    if (!fileExists(existingPath)) {
        TKvpSaveParam full(info.progress);
        return writeKvpFileSafely(doc, outPath, full);
    }
    uint32_t start = elapsed32();
    auto step = [&info, &start]() {
        info.stepTimes.push_back(msSince(start));
        start = elapsed32();
    };
    auto fail = [&]() {
        removeFile(xmlPath);
        removeFile(binPath);
        removeFile(outPath);
        return false;
    };

    // The previous file without pixels; one that cannot be read holds no
    // layers, so everything is written.
    CMangaDoc old(doc.toolState(), doc.paintState(), doc.snapState(), doc.canvasSettings());
    info.loadParam.loadPixels = false;
    info.loadParam.importLayers = false;
    std::vector<TKvpLayerChunks> oldChunks;
    if (!openKvpFile(old, existingPath, info.loadParam, info.progress, &oldChunks))
        oldChunks.clear();
    const std::unordered_map<int, TOldLayer> byId = indexOldLayers(old, oldChunks);
    step();

    auto findOld = [&byId](const CMangaLayer& layer) -> const TOldLayer* {
        const auto it = byId.find(layer.id());
        return it == byId.end() ? nullptr : &it->second;
    };
    for (int i = 0; i < doc.layerCount(); ++i) {
        CMangaLayer* layer = doc.layerAt(i);
        if (layer && !matchesOld(*layer, findOld(*layer)))
            layer->markChanged();
    }

    // The new file in one pass: the changed layers from the document, then
    // the unchanged layers' stored chunks, under the names of this save,
    // straight from the previous file.
    TKvpHeader header;
    int64_t size = 0;
    CPacReader reader;
    if (!readHeaderOf(existingPath, header, size) || !checkHeader(header, size)
        || !reader.open(existingPath))
        return fail();
    reader.setBaseOffset(int64_t(kKvpHeaderSize) + header.xmlLength);
    const auto copyUnchanged = [&](CPacWriter& out) {
        step();
        for (int i = 0; i < doc.layerCount(); ++i) {
            const CMangaLayer* layer = doc.layerAt(i);
            if (!layer || layer->needsChunksWritten())
                continue;
            const TOldLayer* old = findOld(*layer);
            if (!old)
                continue;
            const uint32_t copyStart = elapsed32();
            // A chunk the previous file lacks is not there to copy; the
            // verification then tells whether the new file can do without.
            if (hasPixelChunk(*layer))
                (void)reader.copyChunkTo(old->chunks.image, layerChunkName(i, "img"), out);
            if (layer->hasMask())
                (void)reader.copyChunkTo(old->chunks.mask, layerChunkName(i, "mask"), out);
            info.layerCopyTimes.push_back(msSince(copyStart));
        }
        return !out.writeFailed();
    };
    TKvpSaveParam p(info.progress);
    p.changedLayersOnly = 1;
    const bool written = writeKvpDocumentFile(doc, outPath, binPath, p, copyUnchanged);
    removeFile(xmlPath);
    removeFile(binPath);
    step();
    if (!written)
        return fail();
    const bool verified = verifyKvpLayers(outPath, doc.layerCount());
    step();
    if (!verified)
        return fail();
    return true;
}

bool saveKvp(CMangaDoc& doc, TKvpFastSaveInfo& info, const std::wstring& existingPath,
             const std::wstring& folder, std::wstring& outPath)
{
    outPath.clear();
    const std::wstring resolved = CReplacingFile::resolveTarget(existingPath);
    const std::wstring name = ws(QFileInfo(qs(resolved.empty() ? existingPath : resolved)).fileName());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::wstring kvp = createTempFileFor(folder, name, L".kvp");
        if (kvp.empty())
            return false;
        const std::wstring stem = kvp.substr(0, kvp.size() - 4);
        const std::wstring xml = stem + L".kvi", bin = stem + L".kvibin";
        if (!createExclusive(xml)) {
            removeFile(kvp);
            continue;
        }
        if (!createExclusive(bin)) {
            removeFile(xml);
            removeFile(kvp);
            continue;
        }
        outPath = kvp;
        const bool ok = saveKvpFast(doc, info, existingPath, xml, bin, kvp);
        removeFile(xml);
        removeFile(bin);
        if (!ok)
            removeFile(kvp);
        return ok;
    }
    return false;
}

bool saveKvpDocument(CMangaDoc& doc, const std::wstring& targetPath, bool fast,
                     TKvpFastSaveInfo& info, TKvpSaveParam& param)
{
    // The new file goes beside the file a link names, where the rename puts it.
    const std::wstring resolved = CReplacingFile::resolveTarget(targetPath);
    info.wroteFast = false;
    if (fast && !resolved.empty() && fileExists(resolved)) {
        std::wstring out;
        const QString folder = QFileInfo(qs(resolved)).absolutePath();
        if (saveKvp(doc, info, targetPath, ws(folder), out) && installKvpFile(out, targetPath)) {
            doc.clearChangedFlags();
            info.wroteFast = true;
            return true;
        }
        removeFile(out);
    }
    return saveKvpFile(doc, targetPath, param);
}

bool installKvpFile(const std::wstring& newFile, const std::wstring& target)
{
    if (newFile.empty() || target.empty() || newFile == target)
        return false;
    CReplacingFile file;
    return file.adopt(newFile, target) && install(file);
}

bool extractKvpXml(const std::wstring& path, std::wstring& xmlPathOut, int64_t& binStart,
                   int64_t& binEnd)
{
    xmlPathOut.clear();
    const std::wstring folder = tempFolder();
    QTemporaryFile file(qs(folder) + QString::fromWCharArray(kPartPrefix)
                        + QStringLiteral("XXXXXX.kvi"));
    if (folder.size() <= 1 || !file.open())
        return false;
    file.setAutoRemove(false);
    xmlPathOut = ws(file.fileName());
    file.close();

    std::vector<char> bytes;
    if (!extractKvpXmlToBuffer(path, bytes, binStart, binEnd))
        return false;
    CFileStream out;
    if (!out.openWrite(xmlPathOut))
        return false;
    const int64_t n = int64_t(bytes.size()) - 1;
    const bool written = n == 0 || out.write(bytes.data(), n);
    const bool closed = out.close() == 0;
    return written && closed && !out.writeFailed();
}

bool extractKvpXmlToBuffer(const std::wstring& path, std::vector<char>& bytesOut, int64_t& binStart,
                           int64_t& binEnd)
{
    bytesOut.clear();
    TKvpHeader header;
    int64_t size = 0;
    if (!readHeaderOf(path, header, size) || !checkHeader(header, size))
        return false;
    binStart = int64_t(kKvpHeaderSize) + header.xmlLength;
    binEnd = binStart + int64_t(header.binLength);
    return readXmlPart(path, header, bytesOut);
}

bool openKvp(CMangaDoc& doc, const std::wstring& path, TKvpLoadParam& loadParam,
             TProgressFunc progress)
{
    // Whatever ran out of memory, it was not the file: an open that failed
    // while an image allocation failed, or that met an exception of the
    // kind, is told as memory, never as damage.
    const uint64_t failuresBefore = imageAllocFailureCount();
    try {
        if (openKvpFile(doc, path, loadParam, progress, nullptr))
            return true;
    } catch (const std::bad_alloc&) {
        loadParam.noMemory = true;
        loadParam.missingLayers.clear();
        return false;
    }
    if (imageAllocFailureCount() != failuresBefore)
        loadParam.noMemory = true;
    // A layer a failed allocation left short is no damage of the file.
    if (loadParam.noMemory)
        loadParam.missingLayers.clear();
    return false;
}

void setKvpInstallHookForTest(TKvpInstallHook hook)
{
    g_installHook = hook;
}

} // namespace vemo
