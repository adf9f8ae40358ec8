#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The pieces cache keys are written from, so that every value that changes a
    drawing is spelled the same way in every key. [message thread] */

/** "1" or "0". */
inline juce::String keyFlag (bool value)
{
    return value ? "1" : "0";
}

/** A floating-point value with 9 decimals. */
inline juce::String keyNumber (float value)
{
    return juce::String (value, 9);
}

/** The lowercase hexadecimal ARGB value without leading zeros. */
inline juce::String keyColour (juce::Colour colour)
{
    return juce::String::toHexString (colour.getARGB());
}

/** "1" when the component and all its parents are enabled, else "0". */
inline juce::String keyEnabled (const juce::Component& component)
{
    return keyFlag (component.isEnabled());
}

} // namespace ruvello
