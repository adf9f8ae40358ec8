#pragma once

#include "editor/desktop/WindowWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/** A dialog's window as JUCE knows it: visible with JUCE's keyboard focus
    inside it, and since when, by the program's millisecond clock. It stands
    in for WindowWatch for a dialog that began without the program's own X
    connection (the server full or refusing at that moment), so that Return
    still answers once the dialog has been seen long enough. What JUCE knows
    is less exact than what the watch hears: its focus follows the focus
    events JUCE has handled, so a key is judged as the window stood when the
    program handles it rather than when it was pressed, and a window covered
    whole with the focus left in it counts as seen. [message thread] */
class FocusOnlyWatch final
{
public:
    explicit FocusOnlyWatch (const juce::Component& dialog);

    /** Decides, the first time the dialog has a window, whether this stands
        in for WindowWatch: when the program's own connection is missing
        then. A dialog keeps the way it began with, as a WindowWatch begun
        later would not know how long the window had been seen already. */
    void watch();

    /** This judges the dialog's keys, in WindowWatch's place. */
    bool isInUse() const noexcept { return inUse; }

    /** Looks at the dialog now: hidden, or the focus out of it, and the
        moment starts afresh when it comes back. */
    void update();

    /** A key that confirms, handled now, as the dialog stands now, with
        times by the program's clock. */
    WindowWatch::ConfirmKey keyHandledNow();

private:
    const juce::Component& dialog;
    bool hasDecided = false, inUse = false;
    std::optional<std::uint32_t> seenSince;

    JUCE_DECLARE_NON_COPYABLE (FocusOnlyWatch)
};

} // namespace ruvello::editor
