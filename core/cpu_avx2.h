// The eight- and sixteen-lane vector paths: whether this build can hold
// them, whether the processor runs them (asked once), and the stretch of a
// file compiled for them. Code between VEMO_AVX2_BEGIN and VEMO_AVX2_END
// runs only after cpuHasAvx2() said yes; the dispatching functions sit
// outside it.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VEMO_AVX2_BUILD 1

// clang takes the target through an attribute that reaches the lambdas too;
// gcc through its option stack.
#if defined(__clang__)
#define VEMO_AVX2_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VEMO_AVX2_END _Pragma("clang attribute pop")
#else
#define VEMO_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VEMO_AVX2_END _Pragma("GCC pop_options")
#endif

// The sixteen-lane paths the same way, after cpuHasAvx512() said yes:
// 512-bit registers with 8-, 16-, 32- and 64-bit lanes and masks, and the
// 128- and 256-bit forms of those instructions.
#if defined(__clang__)
// One string: _Pragma takes no concatenation.
// clang-format off
#define VEMO_AVX512_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vl,avx512dq\"))), apply_to = function)")
// clang-format on
#define VEMO_AVX512_END _Pragma("clang attribute pop")
#else
// gcc 12's headers fill the unused operand of the 512-bit shifts with a
// value it then calls maybe uninitialised.
#define VEMO_AVX512_BEGIN                                                                          \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512vl,avx512dq\")")      \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define VEMO_AVX512_END _Pragma("GCC diagnostic pop") _Pragma("GCC pop_options")
#endif

#endif

namespace vemo {

// False where the build has no eight-lane paths.
bool cpuHasAvx2();

// False where the build has no sixteen-lane paths or the processor lacks
// any of AVX-512 F, BW, VL and DQ.
bool cpuHasAvx512();

} // namespace vemo
