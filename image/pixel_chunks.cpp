#include "image/pixel_chunks.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vemo {

namespace {

// AddressSanitizer builds keep every pixel buffer in the C library's
// allocator, where it watches their bounds. (ThreadSanitizer builds keep the
// chunks: their janitor is one more thread to check.)
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kChunksOn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kChunksOn = false;
#else
constexpr bool kChunksOn = true;
#endif
#else
constexpr bool kChunksOn = true;
#endif

constexpr size_t kChunkBytes = size_t(2) << 20;
constexpr int kClasses = 2;
constexpr size_t kSlotSizes[kClasses] = {size_t(64) << 10, size_t(128) << 10};

// How often the janitor looks at the empty chunks. One it finds empty at two
// looks in a row goes back to the system, so a closed document's memory is
// given back within two looks, while a document closed and opened again at
// once (a revert, a reload) finds its chunks still there.
constexpr auto kLookInterval = std::chrono::seconds(1);

constexpr char kJanitorName[] = "pixel chunks";

struct TChunk {
    int cls = 0;
    uint32_t freeSlots = 0; // bit k set: slot k is free
    int used = 0;
    bool idle = false; // empty at the janitor's last look and since
};

int slotClass(size_t size)
{
    for (int c = 0; c < kClasses; ++c)
        if (size == kSlotSizes[c])
            return c;
    return -1;
}

uint32_t allSlots(int c)
{
    const size_t slots = kChunkBytes / kSlotSizes[c];
    return slots >= 32 ? ~0u : (1u << slots) - 1;
}

// A 2 MiB block on a 2 MiB boundary, asked to be backed by huge pages; 0
// when the system gives none.
uintptr_t mapChunk()
{
    void* p = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (p == MAP_FAILED)
        return 0;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t base = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (base > start)
        munmap(p, base - start);
    const uintptr_t end = start + 2 * kChunkBytes;
    if (end > base + kChunkBytes)
        munmap(reinterpret_cast<void*>(base + kChunkBytes), end - (base + kChunkBytes));
    (void)madvise(reinterpret_cast<void*>(base), kChunkBytes, MADV_HUGEPAGE);
    return base;
}

void unmapChunk(uintptr_t base)
{
    munmap(reinterpret_cast<void*>(base), kChunkBytes);
}

// The chunks, and a janitor thread that keeps one empty chunk of each size
// in use ready and gives the other empty ones back. Both jobs stay off the
// threads that make and free tiles: a chunk's first write may make the
// kernel compact memory for its huge page (a stroke making new tiles would
// wait on it), and giving a chunk back flushes the address cache of every
// thread that touched it (a document closed and opened again measured a
// fifth slower when the closing thread did it).
class CPixelChunks {
public:
    void* take(size_t size)
    {
        const int c = slotClass(size);
        if (c < 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uintptr_t>& open = m_open[c];
        if (open.empty() && !addChunk(c, mapChunk(), false))
            return nullptr;
        const uintptr_t base = open.back();
        TChunk& chunk = m_chunks.find(base)->second;
        const int k = __builtin_ctz(chunk.freeSlots);
        chunk.freeSlots &= chunk.freeSlots - 1;
        if (chunk.used++ == 0) {
            chunk.idle = false;
            if (--m_empty[c] == 0) {
                m_wantSpare[c] = true;
                wakeJanitor(true);
            }
        }
        if (chunk.freeSlots == 0)
            open.pop_back();
        return reinterpret_cast<void*>(base + size_t(k) * size);
    }

    bool give(void* p)
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        if (at & (kSlotSizes[0] - 1))
            return false; // no slot's start: every other free skips the lock
        const uintptr_t base = at & ~(kChunkBytes - 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_chunks.find(base);
        if (it == m_chunks.end())
            return false;
        TChunk& chunk = it->second;
        if (chunk.freeSlots == 0)
            m_open[chunk.cls].push_back(base); // never grows: open holds room for every chunk
        chunk.freeSlots |= 1u << ((at - base) / kSlotSizes[chunk.cls]);
        if (--chunk.used == 0) {
            chunk.idle = false;
            if (++m_empty[chunk.cls] > 1)
                wakeJanitor(false);
        }
        return true;
    }

    size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks.size();
    }

    size_t emptyCount(size_t size)
    {
        const int c = slotClass(size);
        std::lock_guard<std::mutex> lock(m_mutex);
        return c < 0 ? 0 : size_t(m_empty[c]);
    }

    void releaseEmpty()
    {
        std::vector<uintptr_t> gone;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            collectEmpty(gone, true);
        }
        for (uintptr_t base : gone)
            unmapChunk(base);
    }

private:
    // Adds the chunk at base (0: none to add) as an empty one of class c,
    // last in line for the next buffers when it is a spare.
    bool addChunk(int c, uintptr_t base, bool spare)
    {
        if (base == 0)
            return false;
        try {
            TChunk chunk;
            chunk.cls = c;
            chunk.freeSlots = allSlots(c);
            m_open[c].reserve(m_chunks.size() + 1);
            m_chunks.emplace(base, chunk);
            if (spare)
                m_open[c].insert(m_open[c].begin(), base);
            else
                m_open[c].push_back(base);
            ++m_empty[c];
        } catch (const std::bad_alloc&) {
            m_chunks.erase(base);
            unmapChunk(base);
            return false;
        }
        return true;
    }

    // Empty chunks beyond one of each size, taken out of the lists into gone:
    // every one when `now`, else those found idle at the last look (the rest
    // are marked for the next). True while some are left marked.
    bool collectEmpty(std::vector<uintptr_t>& gone, bool now)
    {
        bool marked = false;
        bool kept[kClasses] = {};
        for (auto it = m_chunks.begin(); it != m_chunks.end();) {
            TChunk& chunk = it->second;
            if (chunk.used != 0 || !kept[chunk.cls]) {
                kept[chunk.cls] = kept[chunk.cls] || chunk.used == 0;
                ++it;
                continue;
            }
            if (!now && !chunk.idle) {
                chunk.idle = marked = true;
                ++it;
                continue;
            }
            try {
                gone.push_back(it->first);
            } catch (const std::bad_alloc&) {
                return true; // kept for the next look
            }
            --m_empty[chunk.cls];
            it = m_chunks.erase(it);
        }
        if (!gone.empty())
            for (std::vector<uintptr_t>& open : m_open)
                open.erase(std::remove_if(open.begin(), open.end(),
                                          [this](uintptr_t b) { return !m_chunks.count(b); }),
                           open.end());
        return marked;
    }

    // With the lock held. A janitor waiting for its next look is woken only
    // for a spare: a closed document empties its chunks one by one.
    void wakeJanitor(bool now)
    {
        if (!m_janitorStarted) {
            try {
                std::thread janitor(&CPixelChunks::runJanitor, this);
                // Named by the thread that starts it, before anything else
                // can happen, for a debugger's list and the tests' thread probe.
                (void)pthread_setname_np(janitor.native_handle(), kJanitorName);
                janitor.detach();
                m_janitorStarted = true;
            } catch (const std::system_error&) {
                return; // tried again at the next wake; chunks are then only kept
            }
        }
        if (m_janitorAsleep || now) {
            m_janitorAsleep = false;
            m_wake.notify_one();
        }
    }

    void runJanitor()
    {
        using Clock = std::chrono::steady_clock;
        Clock::time_point nextLook = Clock::now();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            for (int c = 0; c < kClasses; ++c) {
                if (!m_wantSpare[c])
                    continue;
                m_wantSpare[c] = false;
                if (m_empty[c] > 0)
                    continue;
                lock.unlock();
                const uintptr_t base = mapChunk();
                if (base) {
                    // Its pages written here, so that the buffer that takes
                    // it finds them there.
                    const long page = sysconf(_SC_PAGESIZE);
                    for (size_t k = 0; k < kChunkBytes; k += size_t(page > 0 ? page : 4096))
                        *reinterpret_cast<volatile char*>(base + k) = 0;
                }
                lock.lock();
                addChunk(c, base, true);
            }
            // The looks a second apart, however often the spares wake it.
            bool marked = true;
            if (Clock::now() >= nextLook) {
                std::vector<uintptr_t> gone;
                marked = collectEmpty(gone, false);
                nextLook = Clock::now() + kLookInterval;
                if (!gone.empty()) {
                    lock.unlock();
                    for (uintptr_t base : gone)
                        unmapChunk(base);
                    lock.lock();
                }
            }
            if (m_wantSpare[0] || m_wantSpare[1])
                continue;
            if (marked) {
                m_wake.wait_until(lock, nextLook);
            } else {
                m_janitorAsleep = true;
                m_wake.wait(lock, [this] { return !m_janitorAsleep; });
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<uintptr_t, TChunk> m_chunks;
    std::vector<uintptr_t> m_open[kClasses]; // chunks of each size with a free slot
    int m_empty[kClasses] = {};             // chunks of each size with no slot taken
    bool m_wantSpare[kClasses] = {};
    bool m_janitorStarted = false;
    bool m_janitorAsleep = false;
};

// Never destroyed: images held by other statics are freed after it would be,
// and the janitor runs until the process ends.
CPixelChunks& chunks()
{
    static CPixelChunks* all = new CPixelChunks();
    return *all;
}

} // namespace

void* takeChunkedPixels(size_t size)
{
    if (!kChunksOn)
        return nullptr;
    return chunks().take(size);
}

bool giveChunkedPixels(void* p)
{
    if (!kChunksOn || !p)
        return false;
    return chunks().give(p);
}

size_t chunkedPixelChunkCount()
{
    return kChunksOn ? chunks().count() : 0;
}

size_t emptyPixelChunkCount(size_t size)
{
    return kChunksOn ? chunks().emptyCount(size) : 0;
}

void releaseEmptyChunkedPixels()
{
    if (kChunksOn)
        chunks().releaseEmpty();
}

} // namespace vemo
