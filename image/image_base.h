// The abstract base of every plain image, and the allocation policy that all
// plain images share.
//
// Every pixel buffer of a plain image comes from allocatePixelBuffer (through
// adoptPixelBuffer), the one place that decides whether a size can be had:
// sizes below 1 read as 1; a size whose byte count cannot be represented, that
// lies beyond the sanity cap or that the allocator refuses leaves the image as
// the 1 by 1 image on its inline cell, and the resize reports failure. No
// caller ever gets a buffer shorter than pitch x height.
//
// Pixel memory has one road, and this is its door: allocatePixelBuffer and
// freePixelBuffer alone decide where a buffer lives, and only
// freePixelBuffer frees one. A document tile's buffer (one made under
// CTilePixelsScope, as the tile image makes its tiles) comes from the pixel
// chunks (image/pixel_chunks.h), whose janitor gives an emptied chunk's
// memory back a second or two after a document closes. Every other buffer
// (a view's screen tiles, a preview, a cursor image, a brush tip: many of
// them outlive any document) comes from the C library, so that none pins a
// chunk for good. No tile is kept anywhere else once its image lets go of it;
// large working buffers outside the images (a PNG frame) come from
// allocateFrameBuffer, mapped on their own and unmapped when freed.
// What gives memory back, and when: an emptied chunk, at the janitor's
// second look a second apart; a frame buffer, as it is freed; a block of
// 4 MB or more of the C library (a document's read and write buffers), as it
// is freed, and free memory beyond 8 MB at the end of an arena, by the
// library's large-block rule the door fixes (image_base.cpp); and the free
// memory left inside the arenas (smaller buffers freed behind one still in
// use), at the janitor's first look after chunks gave theirs back at which
// no tile was taken since the look before, through malloc_trim. A closed
// document's memory is back within about two to three seconds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// ---- Allocation

// The C library's malloc, behind the test hook and the memory cap. Returns
// null (and sets the process-wide failure flag for good) when the hook says
// fail, when `size` exceeds what the system can give (see imageMemoryCap), or
// when malloc returns null. The caller owns the block and frees it with
// std::free. A size of 0 allocates one byte so that success is never null.
[[nodiscard]] void* imageMalloc(size_t size);

// A working buffer for a whole frame of pixels outside any image (a PNG
// frame packed and its deflated copy), from the pixel door's own source
// (takeFrameBuffer): null when `size` exceeds what the system can give (see
// imageMemoryCap) or the system gives none. Freed with freeFrameBuffer and
// the same size, only.
[[nodiscard]] void* allocateFrameBuffer(size_t size);
void freeFrameBuffer(void* p, size_t size);

// True once any imageMalloc has failed; nothing clears it.
bool imageAllocFailed();

// How many image allocations have failed since the start, on any thread. An
// operation that reads it before and after knows whether any of its own
// allocations failed, also where a kernel does not say so.
uint64_t imageAllocFailureCount();

// Asks the test hook and the countdown below, as imageMalloc does, for a
// block of `size` bytes that is reused instead of allocated; a refusal
// counts as a failed allocation.
bool imageAllocationPermitted(size_t size);

// Test hook: when set, it is asked before every imageMalloc with the byte count
// and makes the allocation fail by returning true. nullptr removes it. The hook
// is process-wide; tests install it through CImageAllocFailScope.
using TImageAllocFailHook = bool (*)(size_t size);
void setImageAllocFailHook(TImageAllocFailHook hook);

// Convenience hook for tests: the next `n` imageMalloc calls succeed (subject
// to the memory cap), every one after them fails until the countdown is reset
// with a negative n (the default: never fail). Counts across threads.
void setImageAllocFailAfter(int n);

// Installs a fail hook for the lifetime of the object and restores "no hook"
// (and no countdown) afterwards.
class CImageAllocFailScope {
public:
    explicit CImageAllocFailScope(TImageAllocFailHook hook) { setImageAllocFailHook(hook); }
    // Fails every allocation after the first `succeedFirst` ones.
    explicit CImageAllocFailScope(int succeedFirst) { setImageAllocFailAfter(succeedFirst); }
    ~CImageAllocFailScope()
    {
        setImageAllocFailHook(nullptr);
        setImageAllocFailAfter(-1);
    }
    CImageAllocFailScope(const CImageAllocFailScope&) = delete;
    CImageAllocFailScope& operator=(const CImageAllocFailScope&) = delete;
};

// The largest block imageMalloc tries: the memory the kernel reports as
// available (MemAvailable, else sysinfo's free RAM and buffers) plus free
// swap, read afresh for each request of 64 MiB or more. Linux overcommits,
// so a giant malloc would "succeed" and the process would die on first
// touch; refusing up front keeps the failure a clean false. An address-space
// limit (addressSpaceLeft) lowers it; a cgroup limit below that is not
// consulted.
size_t imageMemoryCap();

// Longest side of a plain image (2^17). It keeps pitch (at 8 bytes per pixel,
// 2^20) and every row offset inside int and refuses nonsense sizes before any
// byte count is formed; the memory cap limits the area.
constexpr int kMaxImageSide = 1 << 17;

// Sizes below 1 become 1.
void raiseImageSize(int& width, int& height);

// Row pitch and buffer size of a width x height image of bytesPerPixel (0.125,
// 1, 2, 4 or 8), computed in 64 bits. False when a side is below 1 or above
// kMaxImageSide, the pixel size is not one of those, or the byte count does
// not fit size_t.
[[nodiscard]] bool imageBufferSize(int width, int height, double bytesPerPixel, size_t& pitch,
                                   size_t& bytes);

// While one lives on a thread, the pixel buffers the thread's images
// allocate are a document tile's: the tile image makes its tiles under one.
// Scopes nest.
class CTilePixelsScope {
public:
    CTilePixelsScope();
    ~CTilePixelsScope();
    CTilePixelsScope(const CTilePixelsScope&) = delete;
    CTilePixelsScope& operator=(const CTilePixelsScope&) = delete;

private:
    bool m_outer;
};

// ---- The base class

class CImageBase {
public:
    int width = 0;   // pixels per row
    int height = 0;  // number of rows
    int pitch = 0;   // bytes per row
    bool pow2 = false; // width and height are both powers of two

    CImageBase() = default;
    virtual ~CImageBase();
    CImageBase(const CImageBase&) = default;
    CImageBase& operator=(const CImageBase&) = default;

    // True when all pixels are reachable from the pixel pointer as
    // consecutive rows of width pixels.
    virtual bool isContiguous() const = 0;

    // The only writer of the geometry: pitch = ceil(width x bytesPerPixel)
    // (the 1-bit pitch is (width + 7) / 8), pow2 when both sides have exactly
    // one bit set. Sizes come validated (allocatePixelBuffer, or a screen
    // image's own store); a pitch beyond int saturates.
    void setSize(int w, int h, double bytesPerPixel);

    // Whether (x, y, w, h) keeps any area inside the image (the arguments are
    // not changed).
    bool intersectsRect(int x, int y, int w, int h) const;

    // Bytes of the pixel buffer, pitch x height in size_t.
    size_t byteCount() const { return size_t(pitch) * size_t(height); }

protected:
    // Steps 3 to 6 of every resize: clamps the requested size to at least
    // 1 by 1, allocates pitch x height bytes as imageMalloc does (on a
    // 64-byte boundary) and sets the geometry. Returns the new block (owned by the image, freed with
    // freePixelBuffer), or null after setting the geometry to 1 by 1; the caller
    // then points its pixels at its inline fallback cell. The caller has
    // already given back its previous buffer.
    [[nodiscard]] void* allocatePixelBuffer(int w, int h, double bytesPerPixel);

    // allocatePixelBuffer with the fallback applied: `data` becomes the new
    // block or `fallbackCell`; false on fallback.
    template <class P>
    [[nodiscard]] bool adoptPixelBuffer(P*& data, P* fallbackCell, int w, int h,
                                        double bytesPerPixel)
    {
        void* block = allocatePixelBuffer(w, h, bytesPerPixel);
        data = block ? static_cast<P*>(block) : fallbackCell;
        return block != nullptr;
    }

    // Frees `data` unless it is null or the inline `fallbackCell`.
    static void freePixelBuffer(void* data, const void* fallbackCell);

    // Whether all n bytes equal b; compares 32-bit words when n is a multiple
    // of 4. False for a null buffer.
    static bool allBytesEqual(const uint8_t* data, size_t n, uint8_t b);
};

} // namespace vemo
