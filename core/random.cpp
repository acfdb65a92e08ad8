/*
 * Steps one 32-bit state per thread; the other draws go through random(), so they advance the same
 * sequence.
 */
#include "core/random.h"

namespace vemo {

namespace {
thread_local uint32_t t_state = 1;
}

void seedRandom(uint32_t seed)
{
    t_state = seed;
}

int random()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

double random01()
{
    return random() / 32767.0;
}

double randomRange(double a, double b)
{
    return a + (b - a) * random() / 32767.0;
}

double gaussianRandom(double mean, double deviation)
{
    double sum = 0.0;
    // 48 terms of variance about 1/12 sum to 4, deviation 2, which the 0.5 brings to 1.
    for (int i = 0; i < 48; ++i)
        sum += random() / 32767.0 - 0.5;
    return mean + deviation * 0.5 * sum;
}

} // namespace vemo
