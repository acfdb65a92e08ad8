/*
 * Converts between physical units, pixels, percentages, angles and integers, and also supplies
 * bitmap strides, weighted picks, hashes and the display profile path. Conversions from floating
 * point to int all end in saturateTrunc, so no result depends on an out-of-range cast. The hash
 * helpers all reach murmurHash3 through hashU32Seed, so a change to its mixing alters every
 * repeatable value derived from them. The profile path is the only state that changes between
 * calls; enumDisplayProfiles stores it through the same locked setter that other callers use.
 */
#include "core/numeric.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <climits>
#include <mutex>

namespace vemo {

int saturateTrunc(double v)
{
    // NaN compares false with both bounds below and would otherwise reach the cast, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    // Both bounds are exact as doubles, so the final cast only sees values strictly between them:
    // 2147483647.5 gives INT_MAX here, while -1.9 passes through and becomes -1.
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

int saturateRound(double v)
{
    if (std::isnan(v))
        return 0;
    // Rounding comes first and saturation second: 2.5 gives 3, -2.5 gives -3, and an infinity
    // survives std::round to be saturated.
    return saturateTrunc(std::round(v));
}

// ---- Units

int inchToPixel(double inches, int dpi)
{
    return saturateTrunc(dpi * inches);
}

double inchToPixelF(double inches, int dpi)
{
    return dpi * inches;
}

int cmToPixel(double cm, int dpi)
{
    // The product is formed in double, so a large dpi cannot overflow an int. 21 cm at 300 dpi is
    // 2480.3 and gives 2480.
    return saturateTrunc(dpi * cm / 2.54);
}

double cmToPixelF(double cm, int dpi)
{
    return dpi * cm / 2.54;
}

double mmToPixelF(double mm, int dpi)
{
    return dpi * mm / 25.4;
}

double pixelToInch(double pixels, int dpi)
{
    return dpi == 0 ? 0.0 : pixels / dpi;
}

double pixelToCm(double pixels, int dpi)
{
    return dpi == 0 ? 0.0 : pixels * 2.54 / dpi;
}

double pixelToMm(double pixels, int dpi)
{
    return dpi == 0 ? 0.0 : pixels * 25.4 / dpi;
}

double inchToCm(double inches)
{
    return inches * 2.54;
}

double cmToInch(double cm)
{
    return cm / 2.54;
}

int dpiToPixelsPerMeter(int dpi)
{
    // Rounding in both directions keeps common resolutions stable: 300 dpi becomes 11811 pixels
    // per metre, which converts back to 299.9994 and so to 300, where truncation would give 299.
    return saturateRound(dpi * 100.0 / 2.54);
}

int pixelsPerMeterToDpi(int pixelsPerMeter)
{
    return saturateRound(pixelsPerMeter * 2.54 / 100.0);
}

// ---- Percentages and angles

int byteToPercent(int v)
{
    // The 256 byte values share 101 percentages, so a round trip can shift a value: 127 gives 50,
    // and 50 gives 127.5, which percentToByte rounds to 128.
    int p = saturateRound(v * 100.0 / 255.0);
    return p < 0 ? 0 : (p > 100 ? 100 : p);
}

int percentToByte(double p)
{
    int b = saturateRound(p * 255.0 / 100.0);
    return b < 0 ? 0 : (b > 255 ? 255 : b);
}

double degToRad(double degrees)
{
    return degrees / 360.0 * (2.0 * kPi);
}

double radToDeg(double radians)
{
    return radians / (2.0 * kPi) * 360.0;
}

double sectorAngle(int i, int n)
{
    if (n == 0)
        return 0.0;
    // i is not reduced to 0..n-1: i equal to n gives a full turn and a negative i a negative
    // angle.
    return i * (2.0 * kPi) / n;
}

double safeAtan2(double y, double x)
{
    // A negative zero also matches here, so (0, -0.0) gives 0 where std::atan2 would give pi.
    if (x == 0.0) {
        if (y == 0.0)
            return 0.0;
        return y > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    }
    return std::atan2(y, x);
}

// ---- Integers and memory

int positiveMod(int a, int n)
{
    if (n <= 0)
        return 0;
    if (a >= 0)
        return a % n;
    // -a in 64 bits so that INT_MIN has a magnitude.
    int64_t r = (-int64_t(a)) % n;
    // For a = -7 and n = 5, r is 2 and the result 3. A remainder of 0 needs its own case, since n
    // - 0 would be n, one past the range.
    return r == 0 ? 0 : static_cast<int>(n - r);
}

namespace {

// Both callers pass strideTo as padTo / 8, which keeps stride * 8 equal to bits + padBits. With 33
// bits, padding to 32 gives 31 pad bits and a stride of 8; padding to 16 gives 15 and 6.
void paddedStride(int bits, int64_t padTo, int64_t strideTo, int& stride, int& padBits)
{
    if (bits <= 0) {
        stride = 0;
        padBits = 0;
        return;
    }
    // In 64 bits the additions below cannot overflow for a bit count near INT_MAX.
    int64_t b = bits;
    padBits = static_cast<int>(b % padTo == 0 ? 0 : padTo - b % padTo);
    int64_t bytes = (b + 7) / 8;
    bytes = (bytes + strideTo - 1) / strideTo * strideTo;
    stride = static_cast<int>(bytes);
}

} // namespace

void dibRowStride(int bits, int& stride, int& padBits)
{
    paddedStride(bits, 32, 4, stride, padBits);
}

void rowStride16(int bits, int& stride, int& padBits)
{
    paddedStride(bits, 16, 2, stride, padBits);
}

int weightedIndex(const std::vector<int>& weights, uint32_t r)
{
    uint64_t sum = 0;
    for (int w : weights)
        if (w > 0)
            sum += static_cast<uint64_t>(w);
    if (sum == 0)
        return 0;
    // With weights {2, 0, 3} the sum is 5: picks 0 and 1 give index 0, picks 2 to 4 give index 2.
    // So r = 7 picks 2 and returns 2.
    uint64_t pick = r % sum;
    uint64_t upper = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The same weights must be skipped here as in the sum, or upper would not end at sum.
        if (weights[i] <= 0)
            continue;
        upper += static_cast<uint64_t>(weights[i]);
        if (pick < upper)
            return static_cast<int>(i);
    }
    return 0; // not reached: pick < sum
}

// ---- Hashes

namespace {

inline uint32_t rotl32(uint32_t x, int r)
{
    // r must lie in 1..31, because a rotation by 0 would shift by 32, which is undefined.
    return (x << r) | (x >> (32 - r));
}

inline uint32_t fmix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

} // namespace

uint32_t murmurHash3(const void* data, size_t n, uint32_t seed)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t c1 = 0xcc9e2d51u;
    const uint32_t c2 = 0x1b873593u;
    uint32_t h = seed;

    const size_t blocks = n / 4;
    for (size_t i = 0; i < blocks; ++i) {
        // Blocks are little-endian whatever the host, so hashes are portable.
        uint32_t k = loadLE32(bytes + 4 * i);
        k *= c1;
        k = rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = rotl32(h, 13);
        h = h * 5u + 0xe6546b64u;
    }

    // The last one to three bytes form a partial little-endian word. It is mixed into h without
    // the rotate and multiply-add that a full block gets.
    const uint8_t* tail = bytes + 4 * blocks;
    uint32_t k = 0;
    switch (n & 3u) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = rotl32(k, 15);
        k *= c2;
        h ^= k;
        break;
    default:
        break;
    }

    // The length separates inputs that differ only in trailing zero bytes: {1} and {1, 0} build
    // the same k above.
    h ^= static_cast<uint32_t>(n);
    return fmix32(h);
}

uint32_t hashU32Seed(uint32_t v, uint32_t seed)
{
    uint8_t b[4];
    storeLE32(b, v);
    return murmurHash3(b, 4, seed);
}

uint32_t hashU32(uint32_t v)
{
    return hashU32Seed(v, 0);
}

int hashInt31(uint32_t v)
{
    return static_cast<int>(hashU32(v) & 0x7fffffffu);
}

int hashInt(uint32_t v, uint32_t seed)
{
    return static_cast<int>(hashU32Seed(v, seed) & 0x7fffffffu);
}

double hashUnit(uint32_t v)
{
    // Both ends are reachable: a hash of 0xffffffff gives exactly 1.0, so scaling the result by a
    // count can yield the count itself.
    return hashU32(v) / 4294967295.0;
}

double hashUnitSeed(uint32_t v, uint32_t seed)
{
    return hashU32Seed(v, seed) / 4294967295.0;
}

// ---- Interface language

std::string languageCode(int index)
{
    // Index 13 is a second Japanese entry of the language list.
    static const char* const kCodes[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                                         "de", "fr", "ru", "hi",      "bn",      "pl", "ja"};
    constexpr int kCount = int(sizeof(kCodes) / sizeof(kCodes[0]));
    if (index < 0 || index >= kCount)
        return std::string();
    return kCodes[index];
}

// ---- Display colour profile

namespace {

std::mutex& profileMutex()
{
    static std::mutex m;
    return m;
}

std::wstring& profileName()
{
    // The reference may only be used while profileMutex is held; both accessors below take the
    // lock first.
    static std::wstring name;
    return name;
}

} // namespace

void setDisplayProfileName(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(profileMutex());
    profileName() = name;
}

std::wstring displayProfileName()
{
    std::lock_guard<std::mutex> lock(profileMutex());
    // The copy is made before the lock is released, so the caller's string is independent of later
    // writes.
    return profileName();
}

// Stands in for asking the system for the display's colour profile (on
// Windows, the first profile EnumICMProfiles reports for the screen). Reading
// the X11 root window's _ICC_PROFILE property belongs to the colour code; here
// the first *.icc / *.icm file (by name) of the usual per-user and system
// colour folders is taken, searched in this order. When none is found the name
// is left as it is.
void enumDisplayProfiles()
{
    const QString home = QDir::homePath();
    const QStringList folders = {
        home + QStringLiteral("/.local/share/icc"),
        home + QStringLiteral("/.color/icc"),
        QStringLiteral("/usr/local/share/color/icc"),
        QStringLiteral("/usr/share/color/icc"),
    };
    const QStringList filters = {QStringLiteral("*.icc"), QStringLiteral("*.icm")};
    for (const QString& folder : folders) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        const QFileInfoList files = dir.entryInfoList(
            filters, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        if (!files.isEmpty()) {
            // The setter takes the lock itself and the mutex is not recursive, so this function
            // must not hold it. The folder scan therefore runs unlocked.
            setDisplayProfileName(files.first().absoluteFilePath().toStdWString());
            return;
        }
    }
}

} // namespace vemo
