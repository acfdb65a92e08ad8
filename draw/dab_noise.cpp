#include "draw/dab_noise.h"

#include "core/random.h"
#include "image/image8.h"
#include "core/thread_start.h"

#include <mutex>
#include <system_error>
#include <thread>

namespace vemo {

namespace {

std::once_flag g_firstBuild;
std::mutex g_buildMutex;
uint32_t g_generation = 0; // guarded by g_buildMutex

CImage8& texture()
{
    static CImage8 image;
    return image;
}

bool hasPixels(const CImage8& image)
{
    return image.data != nullptr && image.width == kNoiseTextureSize
           && image.height == kNoiseTextureSize;
}

void fill(CImage8& image, uint32_t seed)
{
    seedRandom(seed);
    for (int y = 0; y < kNoiseTextureSize; ++y) {
        uint8_t* row = image.pixelAddressUnchecked(0, y);
        for (int x = 0; x < kNoiseTextureSize; ++x)
            row[x] = uint8_t(random() & 0xFF);
    }
}

void ensureFirstBuild()
{
    std::call_once(g_firstBuild, buildNoiseTexture);
}

} // namespace

void buildNoiseTexture()
{
    std::lock_guard<std::mutex> lock(g_buildMutex);
    CImage8& image = texture();
    if (!image.resize(kNoiseTextureSize, kNoiseTextureSize) || !hasPixels(image))
        return;
    const uint32_t seed = noiseTextureSeed(g_generation++);
    // The generator keeps its state per thread, and brushes scatter with the
    // drawing thread's one: seeding that thread here would restart its
    // sequence at every stroke end. A short-lived thread has a state of its
    // own. Should no thread be had, the calling thread's state is used.
    std::thread worker;
    if (tryStartThread(worker, [&image, seed] { fill(image, seed); }))
        worker.join();
    else
        fill(image, seed);
}

void destroyNoiseTexture()
{
    std::lock_guard<std::mutex> lock(g_buildMutex);
    texture().releaseBuffer();
}

const uint8_t* noiseTexturePixels()
{
    ensureFirstBuild();
    const CImage8& image = texture();
    return hasPixels(image) ? image.data : nullptr;
}

int noiseAt(unsigned x, unsigned y)
{
    const uint8_t* pixels = noiseTexturePixels();
    if (!pixels)
        return 0;
    return pixels[size_t(y & 511u) * kNoiseTextureSize + (x & 511u)];
}

uint32_t noiseTextureGeneration()
{
    std::lock_guard<std::mutex> lock(g_buildMutex);
    return g_generation;
}

} // namespace vemo
