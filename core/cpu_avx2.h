// The eight-lane vector paths: whether this build can hold them, whether the
// processor runs them (asked once), and the stretch of a file compiled for
// them. Code between VEMO_AVX2_BEGIN and VEMO_AVX2_END runs only after
// cpuHasAvx2() said yes; the dispatching functions sit outside it.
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

#endif

namespace vemo {

// False where the build has no eight-lane paths.
bool cpuHasAvx2();

} // namespace vemo
