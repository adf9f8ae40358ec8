#pragma once

namespace ruvello::bench
{
    /** RuvelloBench --count-instructions <scenario> <block size> <blocks>:
        runs one set-up past its warm-up, then the given number of blocks
        through a function of its own, for callgrind to count (see
        count-instructions.sh). Prints the frames it ran. */
    int countInstructions (int argc, char** argv);
}
