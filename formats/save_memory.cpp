/*
 * Sets size before comparing it with the available memory, so a caller refused still learns the
 * amount needed.
 */
#include "formats/save_memory.h"

#include "_manga/manga_doc.h"
#include "formats/kvp/autosave.h"

#include <algorithm>

namespace vemo {

bool hasMemoryForSave(const CMangaDoc& document, uint64_t& size)
{
    size = std::max(document.maxLayerBytes(), kMinSaveMemory);
    return uint64_t(availableMemoryBytes()) >= size;
}

} // namespace vemo
