/*
 * Reports whether the processor supports the vector instruction sets, asked at the first call and
 * kept in a static; other builds get false.
 */
#include "core/cpu_avx2.h"

namespace vemo {

bool cpuHasAvx2()
{
#ifdef VEMO_AVX2_BUILD
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

bool cpuHasAvx512()
{
#ifdef VEMO_AVX2_BUILD
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return has;
#else
    return false;
#endif
}

} // namespace vemo
