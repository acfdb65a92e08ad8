// Google Benchmark's own main, for the benchmarks that set something up
// first (an application object, a display) and so bring their own main.
#pragma once

#include <benchmark/benchmark.h>

namespace vemo {
namespace bench {

// Runs the benchmarks the command line asks for; 1 for an argument the
// library does not know, else 0.
inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
} // namespace vemo
