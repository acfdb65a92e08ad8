#include "color/display_memo.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vemo {

namespace {

constexpr uint32_t kColour = 0xFFFFFFu;

// Zeroed words, or null. On Linux a private mapping in large pages: the
// first repaint touches the words from every worker at once, and in 4 KiB
// pages each first write after a read would cost a fault and a flush on
// every core.
uint32_t* mapWords(size_t bytes)
{
#if defined(__linux__) && defined(MAP_ANONYMOUS)
    const size_t large = size_t(2) << 20;
    void* m = mmap(nullptr, bytes + large, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    // Trimmed to whole large pages: bytes is a multiple of their size.
    const uintptr_t start = uintptr_t(m);
    const uintptr_t begin = (start + large - 1) & ~uintptr_t(large - 1);
    if (begin > start)
        (void)munmap(m, begin - start);
    if (start + large > begin)
        (void)munmap(reinterpret_cast<void*>(begin + bytes), start + large - begin);
#ifdef MADV_HUGEPAGE
    (void)madvise(reinterpret_cast<void*>(begin), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<uint32_t*>(begin);
#else
    return static_cast<uint32_t*>(std::calloc(bytes / sizeof(uint32_t), sizeof(uint32_t)));
#endif
}

void unmapWords(uint32_t* words, size_t bytes)
{
    if (!words)
        return;
#if defined(__linux__) && defined(MAP_ANONYMOUS)
    (void)munmap(words, bytes);
#else
    (void)bytes;
    std::free(words);
#endif
}

uint32_t load(const uint32_t* word) { return __atomic_load_n(word, __ATOMIC_RELAXED); }
void store(uint32_t* word, uint32_t value) { __atomic_store_n(word, value, __ATOMIC_RELAXED); }

} // namespace

CDisplayMemo::~CDisplayMemo() { release(); }

void CDisplayMemo::release() { unmapWords(m_words.exchange(nullptr), kBytes); }

bool CDisplayMemo::reserve()
{
    if (!m_words.load(std::memory_order_acquire))
        m_words.store(mapWords(kBytes), std::memory_order_release);
    return m_words.load(std::memory_order_acquire) != nullptr;
}

void CDisplayMemo::forget()
{
    const uint32_t next = (m_tag.load(std::memory_order_relaxed) >> 24) + 1;
    if (next > 255) {
        // Every generation used: fresh zeroed words (on the next reserve).
        release();
        m_tag.store(1u << 24, std::memory_order_release);
        return;
    }
    m_tag.store(next << 24, std::memory_order_release);
}

bool CDisplayMemo::convertPixels(void* transform, uint32_t* pixels, int count)
{
    uint32_t* words = m_words.load(std::memory_order_acquire);
    if (!words || !transform)
        return false;
    const uint32_t tag = m_tag.load(std::memory_order_acquire);
    constexpr int kRun = 512;
    uint32_t missed[kRun];
    int missedAt[kRun];
    for (int start = 0; start < count; start += kRun) {
        uint32_t* p = pixels + start;
        const int n = std::min(kRun, count - start);
        // The words of neighbouring colours lie far apart: asking for all
        // of the run's first keeps many misses in flight at once. Asked
        // into the outer cache only, the requests do not wait on the few
        // that the innermost one can keep open.
        for (int i = 0; i < n; ++i)
            __builtin_prefetch(words + (p[i] & kColour), 0, 1);
        int misses = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t word = load(words + (p[i] & kColour));
            if ((word & ~kColour) == tag) {
                p[i] = (p[i] & ~kColour) | (word & kColour);
            } else {
                missedAt[misses] = i;
                missed[misses++] = p[i];
            }
        }
        if (misses == 0)
            continue;
        cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), missed, missed,
                       cmsUInt32Number(misses));
        for (int k = 0; k < misses; ++k) {
            uint32_t& pixel = p[missedAt[k]];
            const uint32_t colour = missed[k] & kColour;
            store(words + (pixel & kColour), tag | colour);
            pixel = (pixel & ~kColour) | colour;
        }
    }
    return true;
}

} // namespace vemo
