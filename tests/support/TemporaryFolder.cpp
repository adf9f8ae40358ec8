/*
 * Makes a folder of the test's own with mkdtemp and removes it with its contents on destruction,
 * and sets or removes one environment variable for a scope before restoring it. Both the
 * constructor and the destructor of ScopedEnvironmentVariable go through setVariable, so a
 * variable that did not exist before is removed again, not set to an empty string.
 */
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace ruvello::test
{

namespace
{
    // An empty optional unsets the variable; this is how the destructor restores the absence of a
    // variable that was unset before.
    void setVariable (const juce::String& name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name.toRawUTF8(), value->toRawUTF8(), 1);
        else
            ::unsetenv (name.toRawUTF8());
    }
}

TemporaryFolder::TemporaryFolder (const juce::String& prefix)
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile (prefix + "-XXXXXX")
                             .getFullPathName();

    // mkdtemp rewrites the six X's in place, so the pattern is copied with its terminating zero
    // into a writable buffer, e.g. "<temp>/ruvello-export-XXXXXX".
    std::vector<char> name (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);

    // On failure no folder exists and the object is never constructed, so the destructor never
    // deletes anything.
    if (::mkdtemp (name.data()) == nullptr)
        throw std::runtime_error ("mkdtemp failed for " + pattern.toStdString());

    folder = juce::File (juce::CharPointer_UTF8 (name.data()));
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively (false);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* name, const std::optional<juce::String>& value)
    : variableName (name)
{
    // previous stays empty when the variable was not set.
    if (const auto* current = std::getenv (name))
        previous = juce::String (juce::CharPointer_UTF8 (current));

    setVariable (variableName, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    setVariable (variableName, previous);
}

} // namespace ruvello::test
