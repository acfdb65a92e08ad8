// The kvp document file and the ways it is saved and opened.
//
// Layout (little-endian 32-bit words):
//
//   0   "kvipack\0"      magic
//   8   0                reserved; any other value is refused
//   12  XML length
//   16  binary length
//   20  the XML part (formats/kvp/document_xml.h)
//   20 + XML length      the binary part, a PAC chunk file whose chunks are
//                        found by name from that offset on
//
// An intact file is exactly 20 + XML length + binary length bytes long.
//
// Saving never puts the previous file at risk. Both saves build the new
// file under a private name beside the target, flush it to disk, verify it,
// and only then rename it over the target; any failure removes the new file
// and leaves the target as it was. The layers' changed marks are cleared
// only once the new file is in place. The target is replaced as
// core/replacing_file.h does it: a link is followed to the file it names
// (the link stays), a read-only target is refused, permission bits are kept.
//
//   full save   the new file is written in one pass (writeKvpDocumentFile):
//               the XML part, the small chunks (spooled first through a
//               hidden temporary file of the target beside it, named as
//               core/replacing_file.h names them, ".kvibin" at its end,
//               removed by the next save after a crash), then each layer's
//               pixels, compressed on all cores while they are written;
//   fast save   the previous file is read without pixels, only changed and
//               new layers are encoded, and the stored chunks of the other
//               layers are copied from the previous file byte for byte, by
//               the names they were read under, straight into the new file.
//
// Chunk order: the thumbnail, the profiles, the layers' masks, materials and
// objects, the selections, then the layers' pixels (the fast save's copied
// chunks last). Readers find chunks by name, so older files, with the
// pixels among the other layer chunks, read the same.
//
// Opening parses the XML part in memory; no temporary file is involved, so
// any number of opens and saves may run at once, in this process or another.
// The layer records are read first, then every layer's pixels are read and
// decoded together on all cores, all into a staging document that replaces
// the open one only when everything has been read.
#pragma once

#include "core/progress.h"
#include "formats/kvp/kvp_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;

constexpr int kKvpHeaderSize = 20;
// An XML part larger than this is not read (no document comes near it).
constexpr int64_t kKvpMaxXmlBytes = int64_t(1) << 30;

// The 20-byte header as it lies in the file.
struct TKvpHeader {
    char magic[8];
    uint32_t reserved;
    uint32_t xmlLength;
    uint32_t binLength;

    // The magic set, the three words 0.
    TKvpHeader();
    bool hasMagic() const;
};
static_assert(sizeof(TKvpHeader) == kKvpHeaderSize, "the header is 20 bytes on disk");

// The record of one fast save; the caller owns it. The fast save appends
// timings (milliseconds) and reads the previous file with loadParam,
// clearing its loadPixels.
struct TKvpFastSaveInfo {
    std::vector<int32_t> stepTimes;
    std::vector<int32_t> layerCopyTimes;
    TKvpLoadParam loadParam;
    TProgressFunc progress = nullptr;
    // Set by saveKvpDocument: the fast road wrote the file (else the whole
    // writer did, or nothing was written).
    bool wroteFast = false;
};

// Builds a kvp file at targetPath from an XML part file and a chunk file
// (a missing part counts as empty). Writes targetPath in place: callers give
// it a fresh name. False when a part is too large for the header, cannot be
// read whole, or the target cannot be written. (The saves write their files
// directly; the autosave packs its parts.)
[[nodiscard]] bool packKvp(const std::wstring& xmlPath, const std::wstring& binPath,
                           const std::wstring& targetPath);

// packKvp into a new private file beside targetPath, verified and then
// renamed over targetPath; the previous file survives any failure.
[[nodiscard]] bool packKvpOver(const std::wstring& xmlPath, const std::wstring& binPath,
                               const std::wstring& targetPath);

// Whether the chunk headers from binStart on are all sound and run exactly
// to binEnd. A header cut short or sized past the end would hide every
// chunk after it, which a reader would take for chunks that were never
// written.
[[nodiscard]] bool isKvpChunkPartSound(const std::wstring& path, int64_t binStart, int64_t binEnd);

// The file exists, holds a header and is exactly as long as the header says.
// The magic is not examined.
bool isKvpSizeValid(const std::wstring& path);

// The check run on every file a save produced: the size holds, the XML part
// parses, the chunk headers run exactly to the end of the file, every chunk
// the XML names is there (layer pixels, masks, materials, objects, the
// thumbnail, profiles, selections), and every tile-block chunk is framed
// soundly. With expectedLayers >= 0 the number of "Layer" elements must be
// that. A file whose XML has no "Layers" passes as far as layers go.
[[nodiscard]] bool verifyKvpLayers(const std::wstring& path, int expectedLayers = -1);

// writeKvpXml with the chunk file at xmlPath with the extension ".kvibin".
[[nodiscard]] bool writeKvpParts(CMangaDoc& doc, const std::wstring& xmlPath,
                                 TKvpSaveParam& param);

// The full save of doc over targetPath (see above). On failure errorCode
// says why: the writer's codes, 100 when packing or the final rename failed
// or the target was refused (read-only, not a file), 200 when the new file
// failed verification. The target is untouched then.
[[nodiscard]] bool saveKvpFile(CMangaDoc& doc, const std::wstring& targetPath,
                               TKvpSaveParam& param);

// The fast save: writes a verified new file at outPath from doc and the
// previous version existingPath, and gives it to the caller to put in
// place (saveKvpDocument does that). Without a previous file the whole
// document is written. The changed marks are not cleared here, since the
// file is not in place yet; layers the previous file does not hold, or holds
// in another shape, are marked changed. False, with the part files and
// outPath removed, when existingPath and outPath are the same text or any
// step fails.
[[nodiscard]] bool saveKvpFast(CMangaDoc& doc, TKvpFastSaveInfo& info,
                               const std::wstring& existingPath, const std::wstring& xmlPath,
                               const std::wstring& binPath, const std::wstring& outPath);

// saveKvpFast with new private names in folder: hidden temporary names of
// the file existingPath names (core/replacing_file.h), one tail with ".kvp",
// ".kvi" and ".kvibin", all three created exclusively, so that the next
// save of that file removes what a crash left. outPath receives the ".kvp"
// name; on success the caller moves or removes that file, on failure it is
// gone.
[[nodiscard]] bool saveKvp(CMangaDoc& doc, TKvpFastSaveInfo& info, const std::wstring& existingPath,
                           const std::wstring& folder, std::wstring& outPath);

// What the canvas window's save does: with fast set and an existing target,
// the fast save beside the target renamed over it; when that fails, or
// otherwise, the full save. The changed marks are cleared on success.
// errorCode of param is the full save's.
[[nodiscard]] bool saveKvpDocument(CMangaDoc& doc, const std::wstring& targetPath, bool fast,
                                   TKvpFastSaveInfo& info, TKvpSaveParam& param);

// Puts a verified new file in place of target (through CReplacingFile):
// flushes it, gives it the target's permission bits (a new target's from the
// umask) and renames it over target, or over the file a link at target
// names, in one step. False, source left as it is, when target is refused
// (read-only, not a file) or any step fails.
[[nodiscard]] bool installKvpFile(const std::wstring& newFile, const std::wstring& target);

// Checks the file's header (magic, reserved word, XML extent) and copies
// its XML part to a new private file in the system temporary folder, whose
// name xmlPathOut receives whatever the outcome (the caller deletes it).
// binStart and binEnd: 20 + XML length and that plus the binary length.
[[nodiscard]] bool extractKvpXml(const std::wstring& path, std::wstring& xmlPathOut,
                                 int64_t& binStart, int64_t& binEnd);
// The same checks; bytesOut receives the XML part and one NUL. Only the
// header and the XML part are read.
[[nodiscard]] bool extractKvpXmlToBuffer(const std::wstring& path, std::vector<char>& bytesOut,
                                         int64_t& binStart, int64_t& binEnd);

// Opens the kvp file into doc (loadKvpXml). False, doc untouched, when the
// file is not a sound kvp file, or when memory ran out or would (then
// loadParam's noMemory is set: the file is not to be called damaged).
[[nodiscard]] bool openKvp(CMangaDoc& doc, const std::wstring& path, TKvpLoadParam& loadParam,
                           TProgressFunc progress);

// Test hook: called with the verified new file and the target just before
// the rename; false stands for the process dying at that moment (the save
// then fails as it would have, leaving the target as it was). Null restores
// normal saving. Not for program code.
using TKvpInstallHook = bool (*)(const std::wstring& newFile, const std::wstring& target);
void setKvpInstallHookForTest(TKvpInstallHook hook);

} // namespace vemo
