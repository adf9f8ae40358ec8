#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** A JUCE alert window that, while modal, blocks only the editor it belongs
    to: a host runs several instances of the plug-in in one process, and a
    dialog of one must leave the others' editors and dialogs to their user.
    Which editor a dialog belongs to is kept apart from it, in a list of the
    open dialogs by editor (setEditor), so the dialog never holds a pointer to
    an editor that may be deleted first. A dialog not in that list blocks
    everything, as JUCE's own modal components do. [message thread] */
class EditorAlertWindow : public juce::AlertWindow
{
public:
    EditorAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType);
    ~EditorAlertWindow() override;

    /** Notes that dialog belongs to editor, until either is deleted. */
    static void setEditor (juce::Component& dialog, juce::Component& editor);

    /** The editor that dialog belongs to, or null. */
    static juce::Component* findEditor (const juce::Component& dialog);

    /** Lets through input for anything but its editor's window and the
        editor's dialogs opened before it. JUCE asks each modal component from
        the top down and stops at the first that blocks: so another editor's
        dialog blocks that editor. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    /** Input for its editor's window: this dialog comes to the front with the
        focus, not the modal component opened last (another editor's dialog). */
    void inputAttemptWhenModal() override;

    /** JUCE focuses the window it brings to the front; with no window
        manager nothing else would raise it, and a covered dialog must not
        take keys: it raises itself. */
    void broughtToFront() override;

    /** Hidden once answered: notes its window as going (WindowFocus.h), as
        the focus may stay there until the window manager hands it on. */
    void visibilityChanged() override;

    /** The warning box of a failed preset action: the look-and-feel's own
        message box (its look and layout), its warning icon inside the box
        (WarningBoxLookAndFeel), with one OK button that Return and Escape
        press. */
    static std::unique_ptr<EditorAlertWindow> createWarning (juce::LookAndFeel& lookAndFeel, const juce::String& title,
                                                             const juce::String& message);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorAlertWindow)
};

} // namespace ruvello::editor
