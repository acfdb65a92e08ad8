// Engine choices the program makes once at start, before any document
// exists. The interface never includes pixel headers, so it makes them
// through here.
#pragma once

namespace vemo {

// The add blend modes add the source weighted by its alpha and opacity (the
// program's choice; the engine's own default, for tools and tests, is the
// saturated sum).
void applyProgramBlendDefaults();

} // namespace vemo
