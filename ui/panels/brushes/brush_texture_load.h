// The textures of a brush read into the paint state's images whenever the
// brush becomes current or its texture choice changes: under the wait
// cursor, with one timing line in the debug log.
#pragma once

#include <string>

namespace vemo {
class CBrushInfo;
struct TBrushImageSet;
}

// Returns how many of the brush's texture files were found in folder
// (ending with a separator).
int loadBrushTexture(vemo::CBrushInfo& brush, vemo::TBrushImageSet& set, const std::wstring& folder);
