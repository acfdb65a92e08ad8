// The display transform's answers kept per colour, so that a repaint of the
// same picture looks its colours up instead of running the transform again.
//
// One 32-bit word for each 24-bit colour: the converted colour in the low
// 24 bits, under the generation that filled it. The words are 64 MB of
// zeroed address space of which only the parts that the colours met ever
// take memory. A new generation forgets every answer at once, without
// touching a word, so a new transform costs no clearing.
//
// Render workers convert through one memo side by side; a word is only
// ever written with the one answer for its colour in its generation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vemo {

class CDisplayMemo {
public:
    CDisplayMemo() = default;
    ~CDisplayMemo();
    CDisplayMemo(const CDisplayMemo&) = delete;
    CDisplayMemo& operator=(const CDisplayMemo&) = delete;

    // Gets the words when there are none yet; false when the address space
    // cannot be had (conversion then goes through the transform alone).
    // Not while a conversion runs.
    bool reserve();
    // Every answer forgotten, for a new transform. Not while a conversion
    // runs.
    void forget();
    // count 32-bit pixels, one after another, converted in place, alpha
    // kept: colours the memo holds are looked up, the others go through the
    // Little CMS transform (a cmsHTRANSFORM that converts whole 32-bit
    // pixels in place and leaves alpha) and their answers are kept. False,
    // the pixels untouched, without words.
    bool convertPixels(void* transform, uint32_t* pixels, int count);

private:
    static constexpr size_t kWords = size_t(1) << 24;
    static constexpr size_t kBytes = kWords * sizeof(uint32_t);

    void release();

    std::atomic<uint32_t*> m_words{nullptr};
    // The generation in the top byte, 1 to 255: a word whose top byte
    // differs holds no answer.
    std::atomic<uint32_t> m_tag{1u << 24};
};

} // namespace vemo
