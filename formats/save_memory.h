// Whether a save can start: writers hold at most one layer's pixels (or a
// 64 MiB floor of buffers) at a time, so that is what the probe asks for.
#pragma once

#include <cstdint>

namespace vemo {

class CMangaDoc;

constexpr uint64_t kMinSaveMemory = uint64_t(64) << 20;

// size = the document's largest layer in bytes, at least kMinSaveMemory.
// True when the system has that much memory available for the process:
// Linux overcommits, so the available memory is read instead of trying an
// allocation that would always succeed.
[[nodiscard]] bool hasMemoryForSave(const CMangaDoc& document, uint64_t& size);

} // namespace vemo
