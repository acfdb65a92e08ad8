/*
 * Packs one brush and the files it names into a chunk file, and unpacks such a file into a brush
 * and its folders. Both directions walk alike: the brush's kind and its enabled strokes decide
 * which script, tip image and texture chunks are handled, and two shared functions form the image
 * and texture chunk names. On import the XML has to be read first, since the names and strokes in
 * it drive the lookups that follow. A carried file stored under another name is renamed in the
 * brush too.
 */
#include "formats/kvp/brush_file.h"

#include "brush/brush_info.h"
#include "brush/brush_stroke.h"
#include "core/file_system.h"
#include "core/mem_buffer.h"
#include "core/pac_container.h"
#include "core/path_helpers.h"
#include "core/replacing_file.h"
#include "core/ui_utils.h"
#include "formats/kvp/brush_xml.h"
#include "formats/kvp/vector_records.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vemo {

namespace {

constexpr uint32_t kBrushFileVersion = 1;
constexpr uint32_t kBrushFormatMark = 12345;

const char kVersionChunk[] = "_Version_";
const char kPropertyChunk[] = "_Property_";
const char kScriptChunk[] = "_BrushScript_";
const char kFormatChunk[] = "_BrushFormat_";

// A chunk's bytes, freed with the holder.
struct TChunk {
    // Owns a block that the chunk reader allocated for free(). Pass a TChunk on by reference: a
    // copy would free the same block twice.
    void* data = nullptr;
    size_t size = 0;
    ~TChunk() { std::free(data); }
};

// Hands the reader's block over to chunk, which has to be freshly constructed, since a block it
// already held would not be freed.
bool readChunk(CPacReader& reader, const char* name, TChunk& chunk)
{
    TPacHeader header;
    void* data = nullptr;
    if (!reader.readChunk(name, header, data))
        return false;
    chunk.data = data;
    // The size is taken only with a block behind it, so size > 0 also tells that data is not null.
    chunk.size = data ? size_t(header.rawSize) : 0;
    return true;
}

// The uint32 of a four-byte chunk; false when absent or of another size.
bool readNumberChunk(CPacReader& reader, const char* name, uint32_t& value)
{
    TChunk chunk;
    if (!readChunk(reader, name, chunk) || chunk.size != 4)
        return false;
    const auto* b = static_cast<const uint8_t*>(chunk.data);
    // Each byte is widened before its shift, as b[3] << 24 in plain int could reach the sign bit.
    // The bytes 39 30 00 00 (hex) give 0x3039, which is 12345.
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

void writeNumberChunk(CPacWriter& writer, const char* name, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    writer.writeChunk(b, sizeof b, name, 0);
}

// The file folder + name (one file-name component) as a chunk, when it can
// be read and is not empty.
void writeFileChunk(CPacWriter& writer, const std::wstring& folder, const std::wstring& name,
                    const std::string& chunk)
{
    // The name is cut to one component on export as well. Leaving the chunk out is no error:
    // import then finds none and keeps the name the XML gives.
    const std::wstring plain = brushFileName(name);
    CMemBuffer bytes;
    if (plain.empty() || !bytes.loadFile(folder + plain) || bytes.size() == 0)
        return;
    writer.writeChunk(bytes.data(), bytes.size(), chunk, 0);
}

std::wstring nameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Stores a carried file named name in folder; name becomes the name it is
// stored under. An unusable name (nothing left as one file name) stores
// nothing and clears the name.
void storeCarried(const TChunk& chunk, const std::wstring& folder, std::wstring& name,
                  TBrushFileImport& report)
{
    const std::wstring plain = brushFileName(name);
    if (plain.empty()) {
        name.clear();
        return;
    }
    // Set before looking at the disk, so the brush holds the reduced name on every way out below,
    // also when the file is reused or cannot be written.
    name = plain;
    const std::wstring existing = folder + plain;
    if (fileExists(existing)) {
        if (plain.compare(0, 7, L"preset_") == 0) {
            ++report.filesReused;
            return;
        }
        CMemBuffer old;
        // Equal sizes are required first, so memcmp stays within both buffers; an empty chunk
        // skips it because its data may be null.
        if (old.loadFile(existing) && old.size() == chunk.size
            && (chunk.size == 0 || std::memcmp(old.data(), chunk.data, chunk.size) == 0)) {
            ++report.filesReused;
            return;
        }
    }
    const std::wstring target = uniqueFilePath(existing);
    if (target.empty() || !replaceFileWith(target, chunk.data, chunk.size))
        return;
    name = nameOf(target);
    ++report.filesStored;
}

} // namespace

// Both numbers count from 0 and either one being nonzero gives the long form: stroke 0 with tip 1
// is "_ImageFile_0_1_". Export and import must agree on it.
std::string tipImageChunkName(int stroke, int tip)
{
    if (stroke == 0 && tip == 0)
        return "_ImageFile_";
    return "_ImageFile_" + std::to_string(stroke) + "_" + std::to_string(tip) + "_";
}

std::string textureChunkName(int stroke)
{
    if (stroke == 0)
        return "_TextureFile_";
    return "_TextureFile_" + std::to_string(stroke) + "_";
}

bool exportBrushFile(const std::wstring& path, const CBrushInfo& brush,
                     const std::wstring& tipFolder, const std::wstring& textureFolder)
{
    // Written once, under the hidden temporary name replacing_file gives
    // it beside the target, then renamed over it.
    CReplacingFile file;
    if (!file.begin(path))
        return false;
    CPacWriter writer;
    if (!writer.open(file.tempPath()))
        return false;
    writeNumberChunk(writer, kVersionChunk, kBrushFileVersion);

    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement element("Brush");
    writeBrushXml(&element, brush, false, true);
    doc.InsertEndChild(element);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
    writer.writeChunk(printer.CStr(), printer.Size(), kPropertyChunk, 0);

    if (brush.isScript())
        writeFileChunk(writer, brushScriptFolder(), brush.options.scriptFile, kScriptChunk);
    const int strokes = brush.unified.enabledStrokeCount();
    if (brush.usesTipImage())
        for (int s = 0; s < strokes && s < CBrushUnified::kStrokeCount; ++s) {
            const std::vector<CBrushTip>& tips = brush.unified.stroke[s].tips;
            for (int t = 0; t < int(tips.size()); ++t)
                writeFileChunk(writer, tipFolder, tips[size_t(t)].file(), tipImageChunkName(s, t));
        }
    if (brush.supportsTexture())
        for (int s = 0; s < strokes && s < CBrushUnified::kStrokeCount; ++s)
            writeFileChunk(writer, textureFolder, brush.unified.stroke[s].textureFile(),
                           textureChunkName(s));
    writeNumberChunk(writer, kFormatChunk, kBrushFormatMark);
    // close() has to come first, since commit() puts the temporary file in place and the writer
    // must be done with it by then. When close() fails, && skips the commit.
    return writer.close() && file.commit();
}

bool loadBrushFile(const std::wstring& path, CBrushInfo& brush, const std::wstring& tipFolder,
                   const std::wstring& textureFolder, bool installScript, TBrushFileImport* report)
{
    TBrushFileImport done;
    CPacReader reader;
    if (!reader.open(path))
        return false;
    uint32_t mark = 0;
    TPacHeader header;
    // Looking for the chunk first tells absent from unreadable: a file without it is accepted,
    // while one that has it with a size other than four bytes is refused.
    if (reader.findChunk(kFormatChunk, header)
        && (!readNumberChunk(reader, kFormatChunk, mark) || mark != kBrushFormatMark))
        return false;
    uint32_t version = 0;
    // Version 0 makes readBrushXml take the options as the older layout, so a missing or malformed
    // number counts as an old file.
    if (!readNumberChunk(reader, kVersionChunk, version))
        version = 0;

    // A file without the brush's chunk holds no brush: not a brush file,
    // or one cut short before it, and the caller reports it.
    TChunk property;
    if (!readChunk(reader, kPropertyChunk, property))
        return false;
    if (property.size > 0) {
        TiXmlDocument doc;
        if (parseUntrustedXml(doc, static_cast<const char*>(property.data), property.size))
            if (const TiXmlElement* e = doc.FirstChildElement("Brush"))
                (void)readBrushXml(e, brush, false, version != 0);
    }

    if (brush.isScript()) {
        TChunk script;
        if (readChunk(reader, kScriptChunk, script) && script.size > 0) {
            // Set even when nothing gets installed, so the caller can tell that a script came
            // along; scriptFile then keeps the name from the XML.
            done.scriptCarried = true;
            const std::wstring plain = brushFileName(brush.options.scriptFile);
            if (installScript && !plain.empty()) {
                const std::wstring target = uniqueFilePath(brushScriptFolder() + plain);
                if (!target.empty() && replaceFileWith(target, script.data, script.size)) {
                    brush.options.scriptFile = nameOf(target);
                    done.scriptInstalled = true;
                }
            }
        }
    }
    const int strokes = brush.unified.enabledStrokeCount();
    if (brush.usesTipImage())
        for (int s = 0; s < strokes && s < CBrushUnified::kStrokeCount; ++s) {
            std::vector<CBrushTip>& tips = brush.unified.stroke[s].tips;
            for (int t = 0; t < int(tips.size()); ++t) {
                TChunk image;
                // The XML sized tips, so only chunks for tips the brush has are looked up. uFile
                // goes in by reference and may come back changed; a missing chunk leaves it as
                // read.
                if (readChunk(reader, tipImageChunkName(s, t).c_str(), image))
                    storeCarried(image, tipFolder, tips[size_t(t)].uFile, done);
            }
        }
    if (brush.supportsTexture())
        for (int s = 0; s < strokes && s < CBrushUnified::kStrokeCount; ++s) {
            CBrushStroke& stroke = brush.unified.stroke[s];
            TChunk texture;
            if (!stroke.uTextureFile.empty()
                && readChunk(reader, textureChunkName(s).c_str(), texture))
                storeCarried(texture, textureFolder, stroke.uTextureFile, done);
        }
    // Filled only on success; after a false return the caller's report is as it was.
    if (report)
        *report = done;
    return true;
}

} // namespace vemo
