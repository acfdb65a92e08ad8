// One-picture exports of a document: the flattened picture written as a PNG
// (24-bit or with transparency), JPEG or BMP file, optionally fitted into a
// size limit; as an icon; and as the Base64 text of a PNG. None of them
// touches the document. Every file is encoded in memory and replaces its
// target only once complete, so a failed export leaves the previous file as
// it was and no partial file under the target's name.
#pragma once

#include <string>

class QByteArray;

namespace vemo {

class CMangaDoc;

// The export formats in the order the export dialog lists them.
enum TExportFormat : int {
    kExportPng24 = 0,
    kExportPngTransparent = 1,
    kExportJpeg = 2,
    kExportBmp = 3,
    kExportFormatCount = 4,
};

struct TExportOptions {
    int format = kExportPng24;
    int jpegQuality = 90;
    // 1- and 8-bit layers drawn in black or white by their colour's luma.
    bool forceBlackWhite = false;
    // A picture larger than limitWidth by limitHeight is scaled down, keeping
    // its aspect, to fit; a smaller one is never enlarged.
    bool limit = false;
    int limitWidth = 0;
    int limitHeight = 0;
    // With a selection, only the bounding box of its selected pixels is
    // written (a posted snapshot of the part the painter chose).
    bool cropToSelection = false;
};

enum TExportResult : int {
    kExportWritten = 0,
    kExportNoMemory,    // the picture could not be allocated
    kExportTooLarge,    // the document is too large for the format (icons)
    kExportWriteFailed, // flattening, encoding or putting the file in place failed
};

// The size the picture is written at: the document's, or fitted into the
// limit when it exceeds it.
void exportedSize(const CMangaDoc& doc, const TExportOptions& options, int& width, int& height);

// Whether a 1- or 8-bit layer is drawn in a colour other than opaque black
// or white: only then can forcing black or white change the picture.
bool hasTintedLayer(const CMangaDoc& doc);

int exportFlatImage(CMangaDoc& doc, const std::wstring& path, const TExportOptions& options);
// The same picture encoded into bytes only: a posted snapshot never passes
// through a file.
int encodeFlatImage(CMangaDoc& doc, const TExportOptions& options, QByteArray& bytes);

// One icon entry of the document's own size (at most 256 a side), its
// background kept transparent when it is.
int exportIcoImage(CMangaDoc& doc, const std::wstring& path);

// The standard Base64 text of a PNG of the document: no header, no line
// breaks, no newline at the end.
int exportBase64Png(CMangaDoc& doc, const std::wstring& path);

} // namespace vemo
