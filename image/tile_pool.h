// Tiles an image lets go of, kept for the next tile any image of the same
// kind creates. A fresh tile's block is new memory, faulted in page by page
// on its first write; a canvas-sized layer made anew (a merge, a filter's
// result, the pre-edit copy of the current layer, an undo) spent most of its
// time there. The pool holds at most kTilePoolBytes over all kinds and hands
// tiles back with whatever pixels they held: newUnfilledTile's contract.
//
// Off under AddressSanitizer and ThreadSanitizer: a tile used after it went
// back, or a race between its old and its new owner, must still be seen.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace vemo {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kTilePoolOn = false;
#else
inline constexpr bool kTilePoolOn = true;
#endif

// Bytes of pixels the pools of every tile kind hold together at most.
inline constexpr size_t kTilePoolBytes = size_t(256) << 20;

namespace tile_pool_detail {
inline std::atomic<size_t> g_pooledBytes{0};
} // namespace tile_pool_detail

// The pool of tiles of plain image type T, all of one size (SIDE by SIDE,
// contiguous rows); others are not taken.
template <class T, int Side>
class TTilePool {
public:
    // One per kind, never destroyed: images destroyed at exit still give
    // their tiles back.
    static TTilePool& instance()
    {
        static TTilePool* pool = new TTilePool();
        return *pool;
    }

    // A kept tile, or null.
    T* take()
    {
        // Most tiles are made while nothing is kept (a large layer, on every
        // worker at once): they pass without taking the lock.
        if (!kTilePoolOn || m_count.load(std::memory_order_relaxed) == 0)
            return nullptr;
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_free.empty())
            return nullptr;
        T* t = m_free.back();
        m_free.pop_back();
        m_count.store(m_free.size(), std::memory_order_relaxed);
        tile_pool_detail::g_pooledBytes.fetch_sub(t->byteCount(), std::memory_order_relaxed);
        return t;
    }

    // Keeps t when it is a whole tile and the pools have room; false leaves
    // it the caller's, to delete.
    bool give(T* t)
    {
        // A tile whose block failed is 1 by 1 on its fallback cell.
        if (!kTilePoolOn || !t || t->width != Side || t->height != Side || !t->isContiguous() || !t->data)
            return false;
        const size_t bytes = t->byteCount();
        std::atomic<size_t>& pooled = tile_pool_detail::g_pooledBytes;
        size_t now = pooled.load(std::memory_order_relaxed);
        do {
            if (now + bytes > kTilePoolBytes)
                return false;
        } while (!pooled.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        std::lock_guard<std::mutex> hold(m_mutex);
        try {
            m_free.push_back(t);
        } catch (const std::bad_alloc&) {
            pooled.fetch_sub(bytes, std::memory_order_relaxed);
            return false;
        }
        m_count.store(m_free.size(), std::memory_order_relaxed);
        return true;
    }

    // Frees every kept tile.
    void clear()
    {
        std::vector<T*> all;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            all.swap(m_free);
            m_count.store(0, std::memory_order_relaxed);
        }
        for (T* t : all) {
            tile_pool_detail::g_pooledBytes.fetch_sub(t->byteCount(), std::memory_order_relaxed);
            delete t;
        }
    }

    size_t size()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_free.size();
    }

private:
    TTilePool() = default;
    std::mutex m_mutex;
    std::vector<T*> m_free;
    std::atomic<size_t> m_count{0}; // m_free's size, read without the lock
};

} // namespace vemo
