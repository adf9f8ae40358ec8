#pragma once

#include "editor/window/TopLevelKeyListener.h"

namespace ruvello::editor
{

/** Tab into the editor's controls while none of them holds the keyboard
    focus. JUCE's Tab moves the focus on from the component that holds it;
    with none of the editor's (the window has just gained the focus, a click
    on the background let it go) a key goes to the window's top-level
    component, where this listens. Tab then focuses the editor's first
    control and Shift-Tab its last; every other key goes on, so a host hears
    what the editor does not use. [message thread] */
class TabIntoEditor final : public TopLevelKeyListener
{
public:
    /** Listens to nothing until attachToTopLevel. */
    explicit TabIntoEditor (juce::Component& editorToEnter);

    /** Listens to the editor's top-level component as it is now (none while
        the editor has no parent); call whenever the editor's parents change. */
    void attachToTopLevel() { attachToTopLevelOf (editor); }

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    juce::Component& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabIntoEditor)
};

} // namespace ruvello::editor
