#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** A juce::CallOutBox that its owner keeps, with its content. The box is made
    modal at once, is hidden as soon as its modal state ends (whatever ended
    it), and dismisses itself when neither this program nor the window that
    embeds it is in front. It never deletes itself: the owner does, and may
    do so at any time, even while the box is open. [message thread] */
class OwnedCallOut final : private juce::Timer
{
public:
    /** Shows content in a box that points at areaToPointTo, given in parent's
        coordinates; the box becomes a child of parent. */
    OwnedCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

    /** Ends the modal state, hides the box and destroys it, then the content. */
    ~OwnedCallOut() override;

    /** How often the foreground is checked, in ms. */
    static constexpr int foregroundCheckIntervalMs = 200;

    /** The content shown in the box. */
    juce::Component& getContent() const noexcept { return *content; }

private:
    // Declared before the box, so the box is destroyed while its content still exists.
    std::unique_ptr<juce::Component> content;

public:
    /** The call-out itself; the owner may restyle, move and inspect it. */
    juce::CallOutBox box;

private:
    void timerCallback() override;

    /** The body of the box's modal callback: hides the box if it still exists. */
    static void onModalDismissed (int result, juce::Component::SafePointer<juce::CallOutBox> safeBox);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnedCallOut)
};

} // namespace ruvello::editor
