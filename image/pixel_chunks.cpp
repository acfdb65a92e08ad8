#include "image/pixel_chunks.h"
#include "core/thread_start.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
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
// Chunks are mapped 16 at a time: a document's first open maps hundreds.
constexpr size_t kRegionChunks = 16;
constexpr int kClasses = 2;
constexpr size_t kSlotSizes[kClasses] = {size_t(64) << 10, size_t(128) << 10};

// How often the janitor looks at the empty chunks. One it finds empty at two
// looks in a row gives its memory back, so a closed document's memory goes
// back within two looks, while a document closed and opened again at once
// (a revert, a reload) finds its chunks still there.
constexpr auto kLookInterval = std::chrono::seconds(1);

constexpr char kJanitorName[] = "pixel chunks";

// The test hook of the chunks' own bookkeeping: asked before each chunk
// entry is made, true makes that allocation fail.
std::atomic<TChunkEntryFailHook> g_entryFailHook{nullptr};

// The allocator of the chunk entries: the C++ one, but for the test hook.
template <class T>
struct TEntryAllocator {
    using value_type = T;
    TEntryAllocator() = default;
    template <class U>
    TEntryAllocator(const TEntryAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        // One entry at a time; the bucket arrays are left alone.
        if (n == 1)
            if (TChunkEntryFailHook hook = g_entryFailHook.load(std::memory_order_acquire))
                if (hook())
                    throw std::bad_alloc();
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    bool operator==(const TEntryAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const TEntryAllocator<U>&) const noexcept
    {
        return false;
    }
};

struct TChunk {
    int cls = 0;
    uint32_t freeSlots = 0; // bit k set: slot k is free
    int used = 0;
    bool resident = false; // its pages may hold memory
    bool idle = false;     // empty and resident at the janitor's last look and since
    bool leaving = false;  // its memory being given back, out of every list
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

// `bytes` (a whole number of chunks) mapped on a 2 MiB boundary and asked to
// be backed by huge pages; 0 when the system gives none.
uintptr_t mapOnChunkBoundary(size_t bytes)
{
    void* p = mmap(nullptr, bytes + kChunkBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return 0;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t base = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (base > start)
        munmap(p, base - start);
    const uintptr_t end = start + bytes + kChunkBytes;
    if (end > base + bytes)
        munmap(reinterpret_cast<void*>(base + bytes), end - (base + bytes));
    (void)madvise(reinterpret_cast<void*>(base), bytes, MADV_HUGEPAGE);
    return base;
}

// kRegionChunks chunks; 0 when the system gives none.
uintptr_t mapRegion()
{
    return mapOnChunkBoundary(kRegionChunks * kChunkBytes);
}

// The chunks, and a janitor thread that keeps one empty chunk of each size
// in use ready and gives the memory of the other empty ones back. Both jobs
// stay off the threads that make and free tiles: a chunk's first write may
// make the kernel compact memory for its huge page (a stroke making new
// tiles would wait on it), and giving memory back flushes the address cache
// of every thread that touched it (a document closed and opened again
// measured a fifth slower when the closing thread did it). A chunk's
// addresses are never unmapped, only emptied of memory: unmapping holds
// every other thread's page faults, and the workers of an open or a save
// fault all the time.
class CPixelChunks {
public:
    void* take(size_t size)
    {
        const int c = slotClass(size);
        if (c < 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_takes;
        std::vector<uintptr_t>& open = m_open[c];
        if (open.empty()) {
            if (m_cold[c].empty() && !addRegion(c, mapRegion()))
                return nullptr;
            open.push_back(m_cold[c].back());
            m_cold[c].pop_back();
        }
        const uintptr_t base = open.back();
        TChunk& chunk = m_chunks.find(base)->second;
        const int k = __builtin_ctz(chunk.freeSlots);
        chunk.freeSlots &= chunk.freeSlots - 1;
        if (chunk.used++ == 0) {
            chunk.idle = false;
            if (chunk.resident)
                --m_ready[c];
            chunk.resident = true;
            if (m_ready[c] == 0) {
                m_wantReady[c] = true;
                wakeJanitor(true);
            }
        }
        if (chunk.freeSlots == 0)
            open.pop_back();
        return reinterpret_cast<void*>(base + size_t(k) * size);
    }

    TPixelGive give(void* p)
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        const uintptr_t base = at & ~(kChunkBytes - 1);
        // Outside every region mapped so far: every other free skips the lock.
        if (at < m_low.load(std::memory_order_relaxed) ||
            at >= m_high.load(std::memory_order_relaxed))
            return TPixelGive::NotChunked;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_chunks.find(base);
        if (it == m_chunks.end())
            return TPixelGive::NotChunked;
        TChunk& chunk = it->second;
        // Inside a chunk but no slot's start, or a slot already free (given
        // twice): nothing is touched, since freeing it would hand one slot to
        // two owners, and the C library must not see it either.
        const size_t offset = at - base;
        const uint32_t bit = 1u << (offset / kSlotSizes[chunk.cls]);
        if (offset % kSlotSizes[chunk.cls] != 0 || (chunk.freeSlots & bit) != 0) {
            ++m_refused;
            return TPixelGive::Refused;
        }
        if (chunk.freeSlots == 0)
            m_open[chunk.cls].push_back(base); // never grows: room is kept for every chunk
        chunk.freeSlots |= bit;
        if (--chunk.used == 0) {
            chunk.idle = false;
            if (++m_ready[chunk.cls] > 1)
                wakeJanitor(false);
        }
        return TPixelGive::Given;
    }

    uint64_t refusedCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_refused;
    }

    size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks.size();
    }

    uint64_t trimCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_trims;
    }

    size_t readyCount(size_t size)
    {
        const int c = slotClass(size);
        std::lock_guard<std::mutex> lock(m_mutex);
        return c < 0 ? 0 : size_t(m_ready[c]);
    }

    void releaseEmpty()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        release(lock, true);
        if (m_trimWanted)
            wakeJanitor(false); // for the trim
    }

private:
    // The chunks of the region at base (0: none mapped), empty and holding
    // no memory, to class c.
    bool addRegion(int c, uintptr_t base)
    {
        if (base == 0)
            return false;
        try {
            const size_t room = m_chunks.size() + kRegionChunks;
            m_chunks.reserve(room);
            m_open[c].reserve(room);
            m_cold[c].reserve(room);
        } catch (const std::bad_alloc&) {
            munmap(reinterpret_cast<void*>(base), kRegionChunks * kChunkBytes);
            return false;
        }
        // Taken from the region's start up: a list is taken from its end.
        // Without memory for an entry the chunks left out stay unused.
        bool added = false;
        for (size_t k = kRegionChunks; k-- > 0;) {
            TChunk chunk;
            chunk.cls = c;
            chunk.freeSlots = allSlots(c);
            const uintptr_t at = base + k * kChunkBytes;
            try {
                m_chunks.emplace(at, chunk);
            } catch (const std::bad_alloc&) {
                continue;
            }
            m_cold[c].push_back(at); // room reserved above
            added = true;
        }
        // Widened before any buffer of the region is handed out.
        const uintptr_t end = base + kRegionChunks * kChunkBytes;
        if (m_low.load(std::memory_order_relaxed) > base)
            m_low.store(base, std::memory_order_relaxed);
        if (m_high.load(std::memory_order_relaxed) < end)
            m_high.store(end, std::memory_order_relaxed);
        return added;
    }

    // Gives back the memory of the empty chunks that hold it, beyond one of
    // each size: every one when `now`, else those found idle at the last
    // look (the others are marked for the next). They leave the open lists
    // before their memory goes, so that no buffer is taken from them
    // meanwhile, and join the cold ones after. True while some are marked.
    bool release(std::unique_lock<std::mutex>& lock, bool now)
    {
        bool marked = false;
        bool kept[kClasses] = {};
        std::vector<uintptr_t> gone;
        for (auto& [base, chunk] : m_chunks) {
            if (chunk.used != 0 || !chunk.resident || chunk.leaving)
                continue;
            if (!kept[chunk.cls]) {
                kept[chunk.cls] = true;
                continue;
            }
            if (!now && !chunk.idle) {
                chunk.idle = marked = true;
                continue;
            }
            try {
                gone.push_back(base);
            } catch (const std::bad_alloc&) {
                return true; // the rest at the next look
            }
            chunk.leaving = true;
            --m_ready[chunk.cls];
        }
        if (gone.empty())
            return marked;
        for (std::vector<uintptr_t>& open : m_open)
            open.erase(
                std::remove_if(open.begin(), open.end(),
                               [this](uintptr_t b) { return m_chunks.find(b)->second.leaving; }),
                open.end());
        lock.unlock();
        for (uintptr_t b : gone)
            (void)madvise(reinterpret_cast<void*>(b), kChunkBytes, MADV_DONTNEED);
        lock.lock();
        for (uintptr_t b : gone) {
            TChunk& chunk = m_chunks.find(b)->second;
            chunk.leaving = chunk.resident = chunk.idle = false;
            m_cold[chunk.cls].push_back(b); // never grows: room is kept for every chunk
        }
        m_trimWanted = true;
        return marked;
    }

    // With the lock held. A janitor waiting for its next look is woken only
    // for a ready chunk: a closed document empties its chunks one by one.
    void wakeJanitor(bool now)
    {
        if (!m_janitorStarted) {
            std::thread janitor;
            if (!tryStartThread(janitor, [this] { runJanitor(); }))
                return; // tried again at the next wake; memory is then only kept
            // Named by the thread that starts it, before anything else
            // can happen, for a debugger's list and the tests' thread probe.
            (void)pthread_setname_np(janitor.native_handle(), kJanitorName);
            janitor.detach();
            m_janitorStarted = true;
        }
        if (m_janitorAsleep || now) {
            m_janitorAsleep = false;
            m_wake.notify_one();
        }
    }

    // A cold chunk of class c (a new region's when there is none) given its
    // memory and put first in its open list, so that it is taken after every
    // chunk in use.
    void makeReady(std::unique_lock<std::mutex>& lock, int c)
    {
        if (m_cold[c].empty()) {
            lock.unlock();
            const uintptr_t region = mapRegion();
            lock.lock();
            if (!addRegion(c, region))
                return;
        }
        const uintptr_t base = m_cold[c].front();
        m_cold[c].erase(m_cold[c].begin());
        m_open[c].insert(m_open[c].begin(), base); // room is kept for every chunk
        TChunk& chunk = m_chunks.find(base)->second;
        chunk.resident = true;
        ++m_ready[c];
        lock.unlock();
        // Writes nothing: a buffer taken from the chunk meanwhile keeps its
        // pixels. A kernel without it leaves the faults to the buffers.
        (void)madvise(reinterpret_cast<void*>(base), kChunkBytes, MADV_POPULATE_WRITE);
        lock.lock();
    }

    // At a look: once chunks have given their memory back, the C library
    // gives back the free memory inside its arenas too (malloc_trim walks
    // each one), as soon as a look finds no tile taken since the one before:
    // a closed document's smaller buffers, freed behind one still in use,
    // would stay there for good, since an arena gives back only free memory
    // at its end by itself. An open takes tiles all along, so no trim falls
    // inside one.
    void trimIfQuiet(std::unique_lock<std::mutex>& lock)
    {
        const bool quiet = m_takes == m_takesAtLook;
        m_takesAtLook = m_takes;
        if (!m_trimWanted || !quiet)
            return;
        m_trimWanted = false;
        lock.unlock();
        (void)malloc_trim(0);
        lock.lock();
        ++m_trims;
    }

    void runJanitor()
    {
        using Clock = std::chrono::steady_clock;
        Clock::time_point nextLook = Clock::now();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            for (int c = 0; c < kClasses; ++c) {
                if (!m_wantReady[c])
                    continue;
                m_wantReady[c] = false;
                if (m_ready[c] == 0)
                    makeReady(lock, c);
            }
            // The looks a second apart, however often the takes wake it.
            bool marked = true;
            if (Clock::now() >= nextLook) {
                marked = release(lock, false);
                trimIfQuiet(lock);
                nextLook = Clock::now() + kLookInterval;
            }
            if (m_wantReady[0] || m_wantReady[1])
                continue;
            if (marked || m_trimWanted) {
                m_wake.wait_until(lock, nextLook);
            } else {
                m_janitorAsleep = true;
                m_wake.wait(lock, [this] { return !m_janitorAsleep; });
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<uintptr_t, TChunk, std::hash<uintptr_t>, std::equal_to<uintptr_t>,
                       TEntryAllocator<std::pair<const uintptr_t, TChunk>>>
        m_chunks;
    // Chunks of each size with a free slot and memory (some slots taken, or
    // empty and not yet given back), and empty ones without memory.
    std::vector<uintptr_t> m_open[kClasses];
    std::vector<uintptr_t> m_cold[kClasses];
    int m_ready[kClasses] = {}; // empty chunks of each size holding memory
    bool m_wantReady[kClasses] = {};
    bool m_janitorStarted = false;
    bool m_janitorAsleep = false;
    uint64_t m_refused = 0; // gives refused since the start
    uint64_t m_takes = 0;    // buffers taken since the start
    uint64_t m_takesAtLook = 0;
    bool m_trimWanted = false; // chunks gave memory back, the C library not yet
    uint64_t m_trims = 0;      // malloc_trim calls since the start
    // The addresses of every region mapped, written with the lock held.
    std::atomic<uintptr_t> m_low{UINTPTR_MAX};
    std::atomic<uintptr_t> m_high{0};
};

// Never destroyed: images held by other statics are freed after it would be,
// and the janitor runs until the process ends.
CPixelChunks& chunks()
{
    static CPixelChunks* all = new CPixelChunks();
    return *all;
}

// Frame buffers at least this large are mapped on their own, on 2 MiB
// pages; smaller ones are the C library's.
constexpr size_t kMappedFrameBytes = kMappedFrameBufferBytes;
static_assert(kMappedFrameBytes % kChunkBytes == 0, "mapped frame buffers are whole chunks");

size_t mappedFrameBytes(size_t size)
{
    return (size + kChunkBytes - 1) & ~(kChunkBytes - 1);
}

} // namespace

void* takeFrameBuffer(size_t size)
{
    if (!kChunksOn || size < kMappedFrameBytes) {
        void* p = nullptr;
        return posix_memalign(&p, 64, size ? size : 1) == 0 ? p : nullptr;
    }
    if (size > SIZE_MAX - 2 * kChunkBytes)
        return nullptr;
    return reinterpret_cast<void*>(mapOnChunkBoundary(mappedFrameBytes(size)));
}

void giveFrameBuffer(void* p, size_t size)
{
    if (!p)
        return;
    if (!kChunksOn || size < kMappedFrameBytes)
        std::free(p);
    else
        munmap(p, mappedFrameBytes(size));
}

void* takeChunkedPixels(size_t size)
{
    if (!kChunksOn)
        return nullptr;
    return chunks().take(size);
}

TPixelGive giveChunkedPixels(void* p)
{
    if (!kChunksOn || !p)
        return TPixelGive::NotChunked;
    return chunks().give(p);
}

uint64_t refusedChunkedPixelGives() { return kChunksOn ? chunks().refusedCount() : 0; }

size_t chunkedPixelChunkCount() { return kChunksOn ? chunks().count() : 0; }

uint64_t chunkedPixelTrimCount() { return kChunksOn ? chunks().trimCount() : 0; }

size_t readyPixelChunkCount(size_t size) { return kChunksOn ? chunks().readyCount(size) : 0; }

void setChunkEntryFailHook(TChunkEntryFailHook hook)
{
    g_entryFailHook.store(hook, std::memory_order_release);
}

void releaseEmptyChunkedPixels()
{
    if (kChunksOn)
        chunks().releaseEmpty();
}

} // namespace vemo
