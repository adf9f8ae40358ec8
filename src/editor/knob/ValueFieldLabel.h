#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace ruvello::editor
{

/** A value label to type into whose open field ends when the keyboard focus
    leaves it for good, its text applied (also while another component is
    modal, where JUCE's label would keep it), and not when the focus only
    passes through a dialog of this program that was already answered.

    A click right after a dialog's answer reaches the window under it while
    the dialog is still on the screen: JUCE asks the window manager to
    activate the clicked window, and the window manager hands the focus to
    the dialog that window still has, modal above it. The dialog goes a
    moment later and the window manager hands the focus back, but a field
    that closed on hearing the focus go has let the value typed a moment
    later fall into the window. So when JUCE hears the focus go while such a
    dialog is still there, or while the focus is already back in the field's
    window, the field waits (maxWaitMs at most): while that dialog is there,
    while the focus stays where it went or is on no window, until the window
    manager hands it on. Back in its window, the field takes the focus again;
    anywhere else, it ends as before. [message thread] */
class ValueFieldLabel final : public juce::Label,
                              private juce::Timer
{
public:
    ValueFieldLabel() = default;
    ~ValueFieldLabel() override;

    /** True while the open field waits for the focus to come back. */
    bool isWaitingForFocus() const noexcept { return isTimerRunning(); }

    /** How long the field waits at most for a dialog that was answered to go. */
    static constexpr int maxWaitMs = 2000;

protected:
    void textEditorFocusLost (juce::TextEditor& editor) override;

private:
    double waitEnd = 0.0;
    /** The X window that had the focus when JUCE heard it go. */
    std::uint64_t focusWhenLost = 0;

    void timerCallback() override;

    /** The focus left, or did not come back: the field ends, its text applied. */
    void endWithoutFocus();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueFieldLabel)
};

} // namespace ruvello::editor
