/*
 * Reads component properties by key as a bool, an int or text, each through the component's
 * property set. getIntProperty checks doubles before converting them.
 */
#include "look/ComponentProperties.h"

namespace ruvello
{

namespace
{
    const juce::var& lookUp (const juce::Component& component, const char* key)
    {
        return component.getProperties()[juce::Identifier (key)];
    }
} // namespace

bool hasProperty (const juce::Component& component, const char* key)
{
    return component.getProperties().contains (juce::Identifier (key));
}

bool getBoolProperty (const juce::Component& component, const char* key)
{
    return static_cast<bool> (lookUp (component, key));
}

int getIntProperty (const juce::Component& component, const char* key)
{
    const auto& value = lookUp (component, key);

    // A double is clamped to the int range before the cast, and NaN or infinity reads as 0. For
    // example, 3e9 becomes 2147483647.
    if (value.isDouble())
    {
        // A double converts by a plain cast, which NaN or a huge value makes undefined.
        const auto number = static_cast<double> (value);

        if (! std::isfinite (number))
            return 0;

        return static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, number));
    }

    // Values of other types use var's own int conversion.
    return static_cast<int> (value);
}

juce::String getTextProperty (const juce::Component& component, const char* key)
{
    return lookUp (component, key).toString();
}

} // namespace ruvello
