// The brush list file: the brushes of one list (the brush list or the
// eraser list), its groups and which entry was current.
//
//   <Root>
//     <Brushes><Brush .../>...</Brushes>
//     <Groups><Group name="..." expand="true"/>...</Groups>
//     <Active index="3" scrollPos="120"/>
//     <Version ver="1"/></Root>
//
// A list without a version (or version 0) is of the older option layout:
// its "bitmap", "bitmapwc", "scatter" and "scatterwc" brushes have their
// option values moved to the current one as they are read. A group without
// "expand" is collapsed.
//
// Each "Brush" element is one brush as brush_xml.h writes it, group
// included. The file comes from disk and may be damaged: a brush element
// that does not read is skipped and counted, the others load.
#pragma once

#include "brush/brush_info.h"

#include <memory>
#include <string>
#include <vector>

namespace vemo {

struct TBrushGroup {
    std::wstring name;
    bool expand = true;
};

struct TBrushListFile {
    // Held by pointer: a brush record is large, and the list takes them over
    // without copying.
    std::vector<std::unique_ptr<CBrushInfo>> brushes;
    std::vector<TBrushGroup> groups;
    int activeIndex = 0;
    int scrollPos = 0;
    int skippedBrushes = 0; // damaged brush elements left out
};

// A list file is far below this; anything larger is not a brush list.
constexpr long long kMaxBrushListFileBytes = 64ll << 20;

// Fills list from the file. False, with list emptied, when the file cannot
// be read or is no brush list. Group indices that name no group become -1,
// so that every entry can be shown; the active index is kept within the
// list (0 for an empty one).
[[nodiscard]] bool readBrushListXml(const std::wstring& path, TBrushListFile& list);
// Parses the bytes of a list file as readBrushListXml does.
[[nodiscard]] bool parseBrushListXml(const char* data, size_t n, TBrushListFile& list);

// Writes the list in place of the file; the previous file stays when any
// step fails.
[[nodiscard]] bool writeBrushListXml(const std::wstring& path, const std::vector<const CBrushInfo*>& brushes,
                                     const std::vector<TBrushGroup>& groups, int activeIndex,
                                     int scrollPos);

} // namespace vemo
