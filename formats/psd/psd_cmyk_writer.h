// The flattened document as a print-ready 8-bit CMYK PSD without layers,
// converted by the document's colour manager (its RGB-to-CMYK transform, so
// the file matches the CMYK proof view) and carrying the CMYK profile.
// A transparent paper prints as paper white.
//
// The file goes to a temporary file beside the target and replaces it only
// when every write succeeded, so a failed export leaves the earlier file.
#pragma once

#include "core/progress.h"
#include "formats/psd/psd_layout.h"

#include <string>

namespace vemo {

class CMangaDoc;

enum TCmykExportResult : int {
    kCmykWritten = 0,
    kCmykNoProof,     // colour management or its CMYK proof is off or cannot convert
    kCmykTooLarge,    // a side above 30000, past what the file's fields hold
    kCmykNoMemory,    // the planes or the flattened picture could not be had
    kCmykWriteFailed, // flattening or a write failed, or the file could not be put in place
};

// Whether the document's colour manager can convert for the export now:
// switched on, proofing, and with its proof transforms.
bool canExportCmyk(CMangaDoc& document);

[[nodiscard]] int writePsdMerged(const std::wstring& path, CMangaDoc& document, const CImage32* thumbnail = nullptr,
                                 TPsdJpegEncoder encoder = nullptr, TProgressFunc progress = nullptr);

} // namespace vemo
