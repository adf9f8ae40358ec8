#pragma once

namespace ruvello::test
{

/** One of JUCE's X functions (a member of juce::X11Symbols) replaced while
    the object exists, so that a test can bring about what another client
    does at an exact moment of JUCE's requests. [message thread] */
template <typename Function>
struct ReplacedXFunction
{
    ReplacedXFunction (Function& functionToReplace, Function replacement)
        : slot (functionToReplace), original (functionToReplace)
    {
        slot = replacement;
    }

    ~ReplacedXFunction() { slot = original; }

    ReplacedXFunction (const ReplacedXFunction&) = delete;
    ReplacedXFunction& operator= (const ReplacedXFunction&) = delete;

    Function& slot;
    const Function original;
};

} // namespace ruvello::test
