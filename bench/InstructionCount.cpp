/*
 * Runs one named benchmark scenario for a fixed number of blocks under callgrind, so the
 * instruction counts cover only the processing of blocks. countInstructions picks a set-up by name
 * and builds it, and the set-up's constructor does the warm-up. runBlocks then feeds the set-up
 * blocks from its own InputCycle through measuredBlock, the only function callgrind collects.
 * Finally it prints the number of frames processed, so the counts can be taken per frame.
 */
#include "InstructionCount.h"

#include "BenchScenarios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ruvello::bench
{
namespace
{
    /** One block through the set-up: the only function callgrind counts
        (--toggle-collect), so set-up, warm-up and input copies stay out. */
    template <typename SetUp>
    __attribute__ ((noinline)) void measuredBlock (SetUp& setUp, juce::AudioBuffer<float>& buffer)
    {
        setUp.process (buffer);
        // The empty asm reads the output pointer and clobbers memory, so the compiler cannot drop
        // the processing as unused.
        asm volatile ("" : : "r"(buffer.getReadPointer (0)) : "memory");
    }

    /** The engine as the timed bench runs it, block by block on the input cycle. */
    struct EngineRun
    {
        EngineRun (int blockSize, bool heavy) : setUp (blockSize, heavy)
        {
            // Past the first capture and every ramp, as the processor set-ups are.
            for (int block = 0; block < (int) (2.0 * sampleRate / blockSize); ++block)
                setUp.processNext();
        }

        void process (juce::AudioBuffer<float>& buffer) noexcept
        {
            // Works on the block it is given rather than the set-up's own input cycle, so
            // runBlocks supplies the audio as it does for the other set-ups.
            setUp.engine.process (buffer, setUp.settings, playingAt (setUp.ppq), setUp.display);
            setUp.ppq += setUp.beatsPerBlock;
        }

        EngineSetUp setUp;
    };

    template <typename SetUp>
    int runBlocks (SetUp& setUp, int blockSize, int blocks)
    {
        InputCycle input (blockSize);

        for (int block = 0; block < blocks; ++block)
            measuredBlock (setUp, input.next());

        // For example, 1000 blocks of 512 give 512000 frames.
        return blocks * blockSize;
    }
}

int countInstructions (int argc, char** argv)
{
    // Needs the flag, the scenario, the block size and the block count after the program name.
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s --count-instructions <chain-heavy|engine-default|engine-heavy|"
                              "processor-default|processor-heavy> <block size> <blocks>\n", argv[0]);
        return 2;
    }

    const auto* scenario = argv[2];
    const auto blockSize = std::atoi (argv[3]);
    const auto blocks = std::atoi (argv[4]);

    // atoi returns 0 for non-numeric text, so this also rejects arguments that are not numbers.
    if (blockSize <= 0 || blocks <= 0)
        return 2;

    auto frames = 0;

    if (std::strcmp (scenario, "chain-heavy") == 0)
    {
        auto setUp = std::make_unique<HeavyChain> (blockSize);
        frames = runBlocks (*setUp, blockSize, blocks);
    }
    else if (std::strcmp (scenario, "engine-default") == 0 || std::strcmp (scenario, "engine-heavy") == 0)
    {
        auto setUp = std::make_unique<EngineRun> (blockSize, std::strcmp (scenario, "engine-heavy") == 0);
        frames = runBlocks (*setUp, blockSize, blocks);
    }
    else if (std::strcmp (scenario, "processor-default") == 0 || std::strcmp (scenario, "processor-heavy") == 0)
    {
        auto setUp = std::make_unique<ProcessorSetUp> (blockSize, std::strcmp (scenario, "processor-heavy") == 0);
        frames = runBlocks (*setUp, blockSize, blocks);
    }
    else
    {
        std::fprintf (stderr, "unknown scenario %s\n", scenario);
        return 2;
    }

    std::printf ("frames %d\n", frames);
    return 0;
}
} // namespace ruvello::bench
