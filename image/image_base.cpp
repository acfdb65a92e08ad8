#include "image/image_base.h"

#include "core/memory_room.h"
#include "image/clip.h"
#include "image/pixel_chunks.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

// Set from any thread, never cleared.
std::atomic<bool> g_allocFailed{false};
std::atomic<uint64_t> g_allocFailures{0};
std::atomic<TImageAllocFailHook> g_failHook{nullptr};
// Allocations still allowed before the countdown makes them fail; negative
// means no countdown.
std::atomic<int> g_failAfter{-1};

// Requests below this never consult sysinfo: tiles and row buffers are far
// smaller, and a system call per tile would cost more than the allocation.
constexpr size_t kProbeThreshold = size_t(64) << 20;

bool hookSaysFail(size_t size)
{
    if (TImageAllocFailHook hook = g_failHook.load(std::memory_order_acquire))
        if (hook(size))
            return true;
    int left = g_failAfter.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0)
            return true;
        if (g_failAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return false;
    }
    return false;
}

// Every refused or failed image allocation is counted here.
void noteAllocFailure()
{
    g_allocFailed.store(true, std::memory_order_relaxed);
    g_allocFailures.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// MemAvailable of /proc/meminfo in bytes: free memory plus the page cache
// the kernel can reclaim. sysinfo's freeram leaves the cache out, which on a
// long-running desktop is most of the memory; 0 when it cannot be read.
static unsigned long long memAvailableBytes()
{
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib > ULLONG_MAX / 1024 ? ULLONG_MAX : kib * 1024;
}

size_t imageMemoryCap()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return SIZE_MAX; // no probe: leave the decision to malloc
    const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
    auto bytes = [unit](unsigned long long units) {
        return units > ULLONG_MAX / unit ? ULLONG_MAX : units * unit;
    };
    unsigned long long ram = memAvailableBytes();
    if (ram == 0)
        ram = bytes(static_cast<unsigned long long>(info.freeram) + info.bufferram);
    const unsigned long long swap = bytes(info.freeswap);
    unsigned long long total = ram > ULLONG_MAX - swap ? ULLONG_MAX : ram + swap;
    // Under an address-space limit the process runs out long before the
    // machine does.
    const uint64_t left = addressSpaceLeft();
    if (left < total)
        total = left;
    return total > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(total);
}

namespace {

// imageMalloc, on a boundary of `align` bytes when it is not 0; a pixel
// buffer of a tile's size comes from the chunks when they have it.
void* allocate(size_t size, size_t align, bool pixels = false)
{
    void* p = nullptr;
    if (!hookSaysFail(size) && (size < kProbeThreshold || size <= imageMemoryCap())) {
        if (pixels)
            p = takeChunkedPixels(size);
        if (!p) {
            if (!align)
                p = std::malloc(size ? size : 1);
            else if (posix_memalign(&p, align, size ? size : 1) != 0)
                p = nullptr;
        }
    }
    if (!p)
        noteAllocFailure();
    return p;
}

// Set while a tile image makes a tile (CTilePixelsScope).
thread_local bool t_tilePixels = false;

// Pixel rows start on a cache line: the widest vector rows then never split
// an access across two lines, where the C library's large blocks start 16
// bytes into a page.
constexpr size_t kPixelAlign = 64;

} // namespace

bool imageAllocationPermitted(size_t size)
{
    if (!hookSaysFail(size))
        return true;
    noteAllocFailure();
    return false;
}

void* imageMalloc(size_t size)
{
    return allocate(size, 0);
}

void* allocateFrameBuffer(size_t size)
{
    // Not the test hook's: a frame that cannot be had is encoded a row at a
    // time instead, which the tests of failed image allocations rely on.
    if (size >= kProbeThreshold && size > imageMemoryCap())
        return nullptr;
    return takeFrameBuffer(size);
}

void freeFrameBuffer(void* p, size_t size)
{
    giveFrameBuffer(p, size);
}

bool imageAllocFailed()
{
    return g_allocFailed.load(std::memory_order_relaxed);
}

uint64_t imageAllocFailureCount()
{
    return g_allocFailures.load(std::memory_order_relaxed);
}

void setImageAllocFailHook(TImageAllocFailHook hook)
{
    g_failHook.store(hook, std::memory_order_release);
}

void setImageAllocFailAfter(int n)
{
    g_failAfter.store(n < 0 ? -1 : n, std::memory_order_relaxed);
}

void raiseImageSize(int& width, int& height)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
}

bool imageBufferSize(int width, int height, double bytesPerPixel, size_t& pitch, size_t& bytes)
{
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    uint64_t rowBytes = 0;
    if (bytesPerPixel == 0.125)
        rowBytes = (uint64_t(width) + 7) / 8;
    else if (bytesPerPixel == 1.0 || bytesPerPixel == 2.0 || bytesPerPixel == 4.0 ||
             bytesPerPixel == 8.0)
        rowBytes = uint64_t(width) * uint64_t(bytesPerPixel);
    else
        return false;
    const uint64_t total = rowBytes * uint64_t(height); // at most 2^20 x 2^17
    if (total > SIZE_MAX)
        return false;
    pitch = static_cast<size_t>(rowBytes);
    bytes = static_cast<size_t>(total);
    return true;
}

CImageBase::~CImageBase() = default;

void CImageBase::setSize(int w, int h, double bytesPerPixel)
{
    width = w;
    height = h;
    const double p = std::ceil(double(w) * bytesPerPixel);
    pitch = p >= double(INT_MAX) ? INT_MAX : (p > 0.0 ? int(p) : 0);
    pow2 = w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
}

bool CImageBase::intersectsRect(int x, int y, int w, int h) const
{
    return clipRectToSize(width, height, x, y, w, h);
}

void* CImageBase::allocatePixelBuffer(int w, int h, double bytesPerPixel)
{
    raiseImageSize(w, h);
    size_t rowBytes = 0;
    size_t bytes = 0;
    void* block = nullptr;
    if (imageBufferSize(w, h, bytesPerPixel, rowBytes, bytes))
        block = allocate(bytes, kPixelAlign, t_tilePixels);
    else
        noteAllocFailure(); // refused like a failed malloc
    if (block)
        setSize(w, h, bytesPerPixel);
    else
        setSize(1, 1, bytesPerPixel);
    return block;
}

void CImageBase::freePixelBuffer(void* data, const void* fallbackCell)
{
    // A refused give (a buffer given twice, a pointer into a chunk) is
    // dropped: the C library would take it for its own.
    if (data && data != fallbackCell && giveChunkedPixels(data) == TPixelGive::NotChunked)
        std::free(data);
}

CTilePixelsScope::CTilePixelsScope() : m_outer(t_tilePixels)
{
    t_tilePixels = true;
}

CTilePixelsScope::~CTilePixelsScope()
{
    t_tilePixels = m_outer;
}

bool CImageBase::allBytesEqual(const uint8_t* data, size_t n, uint8_t b)
{
    if (!data)
        return false;
    if (n % 4 == 0) {
        const uint32_t word = uint32_t(b) * 0x01010101u;
        for (size_t i = 0; i < n; i += 4) {
            uint32_t w;
            std::memcpy(&w, data + i, 4);
            if (w != word)
                return false;
        }
        return true;
    }
    for (size_t i = 0; i < n; ++i)
        if (data[i] != b)
            return false;
    return true;
}

} // namespace vemo
