// The brush list as older releases kept it: an INI settings file with
// "version" and "activeIndex" at the top and one group per entry, named by
// the entry's index ("0/name", "0/type", ..., "1/name", ...). Nothing writes
// this form any more; a list in it is taken over once, and the list file
// (brush_list_xml.h) holds it from then on.
//
// The first index without a "name" ends the list. Values are taken as the
// settings file gives them; a real that is not finite keeps the default,
// and file names are reduced to one file-name component. The file is read
// as plain text (core/ini_text.h): no value builds an object. A file longer
// than kMaxBrushListIniBytes is unreadable, and entries past
// kMaxBrushListIniEntries are not read.
#pragma once

#include "brush/brush_info.h"

#include <memory>
#include <string>
#include <vector>

namespace vemo {

constexpr long long kMaxBrushListIniBytes = 16ll << 20;
constexpr int kMaxBrushListIniEntries = 10000;

// Appends the file's entries to brushes and returns how many. activeIndex
// receives "activeIndex" (0 when missing), unchecked. A missing or
// unreadable file appends nothing.
int loadBrushListIni(const std::wstring& path, std::vector<std::unique_ptr<CBrushInfo>>& brushes,
                     int& activeIndex);

} // namespace vemo
