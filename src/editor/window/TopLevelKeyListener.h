#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** A key listener on the top-level component of an editor's window, which
    hears the keys that no component inside it used. [message thread] */
class TopLevelKeyListener : public juce::KeyListener
{
public:
    /** Removes itself from the component it listens to, when that still exists. */
    ~TopLevelKeyListener() override;

    /** Listens to the editor's top-level component as it is now (none while
        the editor has no parent); call whenever the editor's parents
        change. True when that component changed. */
    bool attachToTopLevelOf (juce::Component& editor);

protected:
    TopLevelKeyListener() = default;

private:
    juce::Component::SafePointer<juce::Component> topLevel;

    JUCE_DECLARE_NON_COPYABLE (TopLevelKeyListener)
};

} // namespace ruvello::editor
