#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ruvello::test
{

/** A folder of this test's own under the system's temporary folder, made by
    mkdtemp (so no other process, not even a parallel run of the same test,
    can be handed the same name) and removed with everything in it when the
    object dies. */
class TemporaryFolder
{
public:
    /** prefix: the start of the folder's name, e.g. "ruvello-export". */
    explicit TemporaryFolder (const juce::String& prefix);
    ~TemporaryFolder();

    /** The folder; it exists for the object's life. */
    const juce::File& getFile() const noexcept { return folder; }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    juce::File folder;
};

/** Sets (or, with no value, removes) one environment variable for the
    object's life and then puts back what was there before, also when the
    test stops early at a failed ASSERT. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const std::optional<juce::String>& value);
    ~ScopedEnvironmentVariable();

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    juce::String variableName;
    std::optional<juce::String> previous;
};

} // namespace ruvello::test
