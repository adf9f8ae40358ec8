/*
 * Keeps the two Auto Stutter timing switches from both staying on. Listener callbacks record which
 * switch was turned on last. A 40 ms message-thread timer turns the other one off through the
 * host. resolveTimingModeConflict applies the same choice to a stored parameter tree.
 */
#include "core/AutoStutterTimingMode.h"

#include "core/ParameterIds.h"

namespace ruvello
{
namespace
{
    constexpr int timerIntervalMs = 40;

    bool isOn (const std::atomic<float>* rawValue) noexcept
    {
        // A missing value reads as off, and 0.5 is the on threshold.
        return rawValue != nullptr && rawValue->load() >= 0.5f;
    }

    /** The child whose "id" is parameterId, or an invalid tree. */
    juce::ValueTree findParameterChild (const juce::ValueTree& state, const juce::String& parameterId)
    {
        return state.getChildWithProperty ("id", parameterId);
    }

    double storedNumber (const juce::ValueTree& child)
    {
        // A missing child or value reads as 0, so that switch counts as off.
        return child.isValid() ? static_cast<double> (child.getProperty ("value", 0.0)) : 0.0;
    }
}

AutoStutterTimingMode::AutoStutterTimingMode (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree),
      tripletValue (parameterTree.getRawParameterValue (ids::autoStutterTriplet)),
      dottedValue (parameterTree.getRawParameterValue (ids::autoStutterDotted))
{
    jassert (tripletValue != nullptr && dottedValue != nullptr);

    // If both are already on, triplet is taken.
    mode = isOn (tripletValue) ? triplet : (isOn (dottedValue) ? dotted : neither);

    parameters.addParameterListener (ids::autoStutterTriplet, this);
    parameters.addParameterListener (ids::autoStutterDotted, this);
    startTimer (timerIntervalMs);
}

AutoStutterTimingMode::~AutoStutterTimingMode()
{
    stopTimer();
    parameters.removeParameterListener (ids::autoStutterTriplet, this);
    parameters.removeParameterListener (ids::autoStutterDotted, this);
}

void AutoStutterTimingMode::parameterChanged (const juce::String& parameterId, float newValue)
{
    const auto isTriplet = parameterId == ids::autoStutterTriplet;

    if (! isTriplet && parameterId != ids::autoStutterDotted)
        return;

    const auto own = isTriplet ? triplet : dotted;

    if (newValue >= 0.5f)
    {
        mode.store (own);
        return;
    }

    // compare_exchange changes the mode only if it still names this switch. Say dotted was
    // switched on (mode 2) and the timer then turns triplet off: expected 1 fails against 2, and
    // dotted stays in force.
    const auto otherIsOn = isOn (isTriplet ? dottedValue : tripletValue);
    auto expected = own;
    mode.compare_exchange_strong (expected, otherIsOn ? (isTriplet ? dotted : triplet) : neither);
}

void AutoStutterTimingMode::timerCallback()
{
    if (! (isOn (tripletValue) && isOn (dottedValue)))
        return;

    // With mode neither or triplet, dotted is the one turned off.
    const auto* loserId = mode.load() == dotted ? ids::autoStutterTriplet : ids::autoStutterDotted;

    // setValueNotifyingHost passes the change to the host and to the listeners, including
    // parameterChanged above.
    if (auto* parameter = parameters.getParameter (loserId))
        parameter->setValueNotifyingHost (0.0f);
}

//==============================================================================
void resolveTimingModeConflict (juce::ValueTree& state, int mode)
{
    auto tripletChild = findParameterChild (state, ids::autoStutterTriplet);

    if (! (storedNumber (tripletChild) >= 0.5))
        return;

    auto dottedChild = findParameterChild (state, ids::autoStutterDotted);

    if (! (storedNumber (dottedChild) >= 0.5))
        return;

    // Any mode other than 2 keeps triplet.
    auto loser = mode == AutoStutterTimingMode::dotted ? tripletChild : dottedChild;
    loser.setProperty ("value", 0.0, nullptr);
}

} // namespace ruvello
