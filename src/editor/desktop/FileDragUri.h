#pragma once

#include <juce_core/juce_core.h>

namespace ruvello::editor
{

/** The file's absolute path as a file URI with every byte outside the
    unreserved set and "/" percent-encoded ("file:///tmp/a%20b.wav"), which is
    what a drop target on Linux parses. */
juce::String fileUriForDrag (const juce::File& file);

} // namespace ruvello::editor
