// A copy of an open document written to another file, leaving the document
// as it was: unlike a save it does not mark the layers as stored, so the
// next save of the document's own file still writes every changed layer.
#pragma once

#include <string>

namespace vemo {

class CMangaDoc;
struct TKvpSaveParam;

// The whole document into a new verified file at target (never the
// document's own file). On failure param.errorCode says why and target is
// untouched.
[[nodiscard]] bool writeKvpCopy(CMangaDoc& doc, const std::wstring& target, TKvpSaveParam& param);

} // namespace vemo
