/*
 * Starts JUCE, then either runs the instruction-count mode or the registered Google Benchmark
 * cases.
 */
#include "InstructionCount.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstring>

int main (int argc, char** argv)
{
    // The processor's parameter tree and timers need JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;

    // Checked first: the benchmark parser would report this flag and its arguments as unrecognized
    // and return 1.
    if (argc > 1 && std::strcmp (argv[1], "--count-instructions") == 0)
        return ruvello::bench::countInstructions (argc, argv);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
