/*
 * Saves a document in small steps: saveChangedLayers does one piece of work per call, and
 * packCycle turns the finished part files into the recovery file. isDue gates each step by
 * comparing the history's revision with the last packed one, then checking the timers and the
 * document's state. The chunk writer, the part paths and m_nextLayer carry a cycle from one call
 * to the next. Failures while writing or packing go through failCycle, which drops the part files
 * and starts the back-off. The remaining functions measure free memory and read and write the
 * index file.
 */
#include "formats/kvp/autosave.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/file_system.h"
#include "core/mem_buffer.h"
#include "core/memory_room.h"
#include "core/pac_container.h"
#include "core/replacing_file.h"
#include "core/text_convert.h"
#include "core/timer.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/layer_records.h"
#include "formats/kvp/mask_records.h"
#include "formats/kvp/vector_records.h"
#include "history/undo_history.h"

#include <tinyxml.h>

#include <sys/sysinfo.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace vemo {

namespace {

// An index file is a single short element.
constexpr int64_t kMaxIndexBytes = 1 << 20;
const wchar_t kUntitled[] = L"Untitled";

uint32_t processClock()
{
    // The cast wraps after about 49.7 days, so these times may only be subtracted from each other,
    // never ordered directly.
    return uint32_t(elapsedMs());
}

bool systemHasMemory()
{
    return availableMemoryBytes() >= CAutoSave::kMinFreeMemory;
}

// The number after key in /proc/meminfo, in bytes; -1 when absent.
int64_t meminfoBytes(const char* key)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    int64_t value = 0;
    std::string unit;
    // Takes a name and a number, then leaves the rest of the line to getline as the unit. A line
    // whose second word is no number ends the search.
    while (in >> name >> value) {
        std::getline(in, unit);
        if (name == key)
            return unit.find("kB") != std::string::npos ? value * 1024 : value;
    }
    return -1;
}

// The first number in a one-line file; -1 when it holds none ("max").
int64_t fileNumber(const char* path)
{
    std::ifstream in(path);
    int64_t v = -1;
    // A failed extraction may overwrite v with 0, so the failure is returned explicitly instead of
    // relying on the initial -1.
    if (!(in >> v))
        return -1;
    return v;
}

} // namespace

int64_t availableMemoryBytes()
{
    int64_t available = meminfoBytes("MemAvailable:");
    if (available < 0) {
        struct sysinfo info {};
        if (::sysinfo(&info) == 0)
            available = int64_t(info.freeram + info.bufferram) * int64_t(info.mem_unit);
    }
    // A memory limit of the control group (cgroup v2) can be far below what
    // the machine has free.
    const int64_t limit = fileNumber("/sys/fs/cgroup/memory.max");
    const int64_t used = fileNumber("/sys/fs/cgroup/memory.current");
    // A limit of 512 MiB with 500 MiB used leaves 12 MiB, whatever the machine has free. Usage can
    // stand above the limit, hence the floor at 0.
    if (limit > 0 && used >= 0) {
        const int64_t room = limit > used ? limit - used : 0;
        if (available < 0 || room < available)
            available = room;
    }
    // So can an address-space limit.
    const uint64_t left = addressSpaceLeft();
    // The first test keeps the cast from turning a huge value negative, which would then pass for
    // the smallest figure.
    if (left < uint64_t(INT64_MAX) && (available < 0 || int64_t(left) < available))
        available = int64_t(left);
    // With no source readable the answer is 0, so the memory check fails and no layer is written.
    return available < 0 ? 0 : available;
}

CAutoSave::CAutoSave() : CAutoSave(nullptr) {}

CAutoSave::CAutoSave(TClock clock) : m_clock(clock)
{
    m_changeTime = m_lastInputTime = m_cycleStart = now();
}

CAutoSave::~CAutoSave() = default;

uint32_t CAutoSave::now() const
{
    return m_clock ? m_clock() : processClock();
}

// A fresh history gives 0, which equals the initial m_savedRevision, so an untouched document is
// not due.
uint32_t CAutoSave::revisionOf(const CMangaUndo& history)
{
    // The serial starts at 1 and moves with every push, undo and redo.
    return history.serial() - 1u;
}

void CAutoSave::noteInput()
{
    m_lastInputTime = now();
}

// The result of close is dropped because the file is being abandoned here; the step that completes
// a cycle closes the writer itself and checks it.
void CAutoSave::closeStream()
{
    if (m_chunkWriter)
        (void)m_chunkWriter->close();
    m_chunkWriter.reset();
}

bool CAutoSave::openStream(const std::wstring& path)
{
    closeStream();
    m_chunkWriter = std::make_unique<CPacWriter>();
    return m_chunkWriter->open(path);
}

void CAutoSave::removeParts()
{
    // Part files are this cycle's own; on a full disk they hold the last
    // free bytes.
    for (const std::wstring* p : {&m_binPath, &m_xmlPath})
        if (!p->empty() && fileExists(*p))
            removeFile(*p);
    m_partsReady = 0;
}

void CAutoSave::failCycle()
{
    closeStream();
    removeParts();
    m_savingRevision = kNone;
    m_nextLayer = -1;
    // Tested before the counter moves, so only the first failure of a run raises the report.
    if (m_failures == 0)
        m_reportPending = 1;
    if (m_failures < 30)
        ++m_failures;
    m_suspended = 1;
    m_failTime = now();
}

bool CAutoSave::takeFailureReport()
{
    const bool report = m_reportPending != 0;
    m_reportPending = 0;
    return report;
}

bool CAutoSave::hasMemory()
{
    const bool ok = m_memoryProbe ? m_memoryProbe() : systemHasMemory();
    if (!ok)
        failCycle();
    return ok;
}

uint32_t CAutoSave::retryDelay() const
{
    uint32_t delay = kRetryDelayMs;
    // One failure waits 60 s, two 120 s, three 240 s; from the fifth on it stays at 960 s.
    for (int i = 1; i < m_failures && delay < kMaxRetryDelayMs; ++i)
        delay *= 2;
    return std::min(delay, kMaxRetryDelayMs);
}

uint32_t CAutoSave::msUntilDue() const
{
    const uint32_t t = now();
    const auto left = [t](uint32_t from, uint32_t span) {
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 gives 512 ms.
        const uint32_t gone = t - from;
        return gone < span ? span - gone : 0u;
    };
    uint32_t wait = m_suspended ? left(m_failTime, retryDelay()) : 0u;
    if (m_changePending)
        wait = std::max({wait, left(m_changeTime, kFirstSaveDelayMs), left(m_lastInputTime, kInputQuietMs)});
    return wait;
}

bool CAutoSave::isDue(const CMangaDoc& doc, const CMangaUndo& history)
{
    const uint32_t t = now();
    if (m_suspended) {
        if (t - m_failTime < retryDelay())
            return false;
        // m_failures is kept, so another failure right after this wait doubles the next one.
        m_suspended = 0;
    }
    if (m_savedRevision == revisionOf(history))
        return false;
    // The time is taken only at the first sight, so further edits do not push the 60 s back; pen
    // input can still delay the save.
    if (!m_changePending) {
        m_changePending = 1;
        m_changeTime = t;
    }
    if (t - m_changeTime < kFirstSaveDelayMs || t - m_lastInputTime < kInputQuietMs)
        return false;
    // Mid-operation the layers may hold pixels that live elsewhere until the
    // operation ends.
    if (doc.isBusy() || doc.anyDirtyRegions())
        return false;
    if (!doc.isModified()) {
        // Forgetting the revision makes the next due step begin a new cycle instead of resuming at
        // m_nextLayer.
        m_savingRevision = kNone;
        return false;
    }
    return true;
}

// A document of three layers takes five successful calls: kStarted, three times kLayerDone, then
// kComplete. Each call checks isDue again, so input or a busy document pauses the cycle between
// layers without losing its place.
int CAutoSave::saveChangedLayers(CMangaDoc& doc, const CMangaUndo& history,
                                 const std::wstring& xmlPath, const std::wstring& binPath,
                                 bool zlibTiles)
{
    if (!isDue(doc, history))
        return kNotDue;
    const uint32_t revision = revisionOf(history);
    // A complete cycle that was not packed is written again.
    if (revision != m_savingRevision || m_nextLayer < 0) {
        // Must come before the paths are replaced, since it removes the files the old paths name.
        removeParts();
        m_xmlPath = xmlPath;
        m_binPath = binPath;
        // A failure to create the file shows at the first layer.
        (void)openStream(binPath);
        m_savedRevision = 0;
        m_savingRevision = revision;
        m_nextLayer = 0;
        m_layerWriteMs = 0;
        m_cycleStart = now();
        return kStarted;
    }

    TKvpSaveParam param;
    param.zlibTiles = zlibTiles ? 1 : 0;
    if (m_nextLayer >= 0 && m_nextLayer < doc.layerCount()) {
        CMangaLayer* layer = doc.layerAt(m_nextLayer);
        if (!layer) {
            ++m_nextLayer;
            return kLayerDone;
        }
        if (!hasMemory())
            return kFailed;
        const uint32_t start = now();
        const bool ok = m_chunkWriter && m_chunkWriter->isOpen()
                        && writeLayerPixelChunk(*m_chunkWriter, layerChunkName(m_nextLayer, "img"),
                                                *layer, param)
                        && writeKvpMaskChunk(*m_chunkWriter, 2, layerChunkName(m_nextLayer, "mask"),
                                             *layer, param);
        // ok is tested first: when it is true the writer is known to exist, so the second test can
        // use it.
        if (!ok || m_chunkWriter->writeFailed()) {
            failCycle();
            return kFailed;
        }
        ++m_nextLayer;
        m_layerWriteMs += int32_t(now() - start);
        return kLayerDone;
    }

    if (!hasMemory())
        return kFailed;
    // The layer steps already put the pixels into the chunk file, so this part is told to leave
    // them out and shares the same open writer.
    param.writeLayerPixels = 0;
    param.chunkWriter = m_chunkWriter.get();
    const bool written = param.chunkWriter && writeKvpParts(doc, xmlPath, param);
    // Closed even when writing failed, and its result counts: a cycle is complete only if the
    // close succeeds too.
    const bool closed = m_chunkWriter && m_chunkWriter->close();
    m_chunkWriter.reset();
    if (!written || !closed) {
        failCycle();
        return kFailed;
    }
    // If packCycle does not follow, the negative index makes the next due step start over.
    m_nextLayer = -1;
    m_partsReady = 1;
    return kComplete;
}

bool CAutoSave::packCycle(const std::wstring& targetPath)
{
    if (!m_partsReady)
        return false;
    if (!packAutoSaveFiles(m_xmlPath, m_binPath, targetPath)) {
        failCycle();
        return false;
    }
    removeParts();
    // Marks the revision the cycle wrote, not the current one, so an edit made since kComplete
    // still counts as unsaved.
    m_savedRevision = m_savingRevision;
    m_changePending = 0;
    m_failures = 0;
    m_reportPending = 0;
    m_changeTime = m_lastInputTime = now();
    return true;
}

bool packAutoSaveFiles(const std::wstring& xmlPath, const std::wstring& binPath,
                       const std::wstring& targetPath)
{
    return packKvpOver(xmlPath, binPath, targetPath);
}

bool writeAutoSaveIndex(const std::wstring& indexPath, const std::wstring& documentPath)
{
    TiXmlDocument xml;
    xml.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("Kviapp");
    xmlSetAttrW(&root, "path", documentPath);
    xml.InsertEndChild(root);
    TiXmlPrinter printer;
    xml.Accept(&printer);
    // The text belongs to the printer, which has to live until the file is written.
    const std::string& text = printer.Str();
    return replaceFileWith(indexPath, text.data(), text.size());
}

std::wstring readAutoSaveIndex(const std::wstring& indexPath)
{
    CMemBuffer bytes;
    // The size is checked first, so an oversized file is refused without being loaded.
    if (fileSize(indexPath) > kMaxIndexBytes || !bytes.loadFile(indexPath))
        return kUntitled;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    TiXmlDocument xml;
    const TiXmlElement* root =
        parseUntrustedXml(xml, text, bytes.size(), kMaxXmlDepth) ? xml.FirstChildElement("Kviapp") : nullptr;
    if (!root)
        return kUntitled;
    // No path holds a zero character (an empty character reference reads as
    // one), and the index written again would cut the path there.
    const std::wstring documentPath = xmlAttrW(root, "path");
    return documentPath.find(L'\0') == std::wstring::npos ? documentPath : kUntitled;
}

} // namespace vemo
