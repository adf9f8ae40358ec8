#include "editor/presets/EditorAlertWindow.h"

#include "editor/desktop/ModalDialogWindow.h"
#include "editor/desktop/WindowFocus.h"
#include "look/WarningBoxLookAndFeel.h"

#include <algorithm>
#include <vector>

namespace ruvello::editor
{

namespace
{
    struct DialogOfEditor
    {
        juce::Component::SafePointer<juce::Component> dialog;
        juce::Component::SafePointer<juce::Component> editor;
    };

    /** The open dialogs and their editors, pruned of those that are gone. */
    std::vector<DialogOfEditor>& dialogsOfEditors()
    {
        static std::vector<DialogOfEditor> dialogs;

        dialogs.erase (std::remove_if (dialogs.begin(), dialogs.end(),
                                       [] (const DialogOfEditor& d) { return d.dialog == nullptr || d.editor == nullptr; }),
                       dialogs.end());
        return dialogs;
    }

    bool isWithin (const juce::Component& outer, const juce::Component& inner)
    {
        return &outer == &inner || outer.isParentOf (&inner);
    }
} // namespace

EditorAlertWindow::EditorAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType)
    : juce::AlertWindow (title, message, iconType, nullptr)
{
}

EditorAlertWindow::~EditorAlertWindow() = default;

void EditorAlertWindow::setEditor (juce::Component& dialog, juce::Component& editor)
{
    auto& dialogs = dialogsOfEditors();

    for (auto& d : dialogs)
    {
        if (d.dialog == &dialog)
        {
            d.editor = &editor;
            return;
        }
    }

    dialogs.push_back ({ &dialog, &editor });
}

juce::Component* EditorAlertWindow::findEditor (const juce::Component& dialog)
{
    for (const auto& d : dialogsOfEditors())
        if (d.dialog == &dialog)
            return d.editor.getComponent();

    return nullptr;
}

bool EditorAlertWindow::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* editor = findEditor (*this);

    if (target == nullptr || editor == nullptr)
        return false;

    // Within the editor's window (its panels and lists included).
    if (isWithin (*editor->getTopLevelComponent(), *target))
        return false;

    // Within another dialog of the same editor: one opened after this one
    // is asked first and holds its own input, so this one is older.
    for (const auto& d : dialogsOfEditors())
        if (d.editor == editor && d.dialog != this && isWithin (*d.dialog, *target))
            return false;

    return true;
}

void EditorAlertWindow::inputAttemptWhenModal()
{
    // As JUCE's default does for the topmost modal component.
    if (auto* peer = getPeer())
    {
        peer->toFront (true);
        peer->grabFocus();
    }

    getLookAndFeel().playAlertSound();
}

void EditorAlertWindow::broughtToFront()
{
    juce::AlertWindow::broughtToFront();

    // Only while the user is at this window or the one it blocks: JUCE also
    // says so when it merely hears of the window's map or restack, and
    // that may come while the user is in another program.
    auto* peer = getPeer();

    if (peer == nullptr || isWindowManagerRunning())
        return;

    auto* editor = findEditor (*this);
    auto* editorPeer = editor != nullptr ? editor->getPeer() : nullptr;

    if (isFocusAtWindowOf (*peer) || (editorPeer != nullptr && isFocusAtWindowOf (*editorPeer)))
        raiseWindowWithoutWindowManager (*peer);
}

void EditorAlertWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();

    if (auto* peer = getPeer(); peer != nullptr && ! isVisible())
        noteWindowGoing (*peer);
}

std::unique_ptr<EditorAlertWindow> EditorAlertWindow::createWarning (juce::LookAndFeel& lookAndFeel, const juce::String& title,
                                                                     const juce::String& message)
{
    // The look-and-feel builds and lays out its own box; this one takes the
    // same button, size and places, so it looks the same.
    const std::unique_ptr<juce::AlertWindow> model (lookAndFeel.createAlertWindow (title, message, "OK", {}, {},
                                                                                   juce::MessageBoxIconType::WarningIcon,
                                                                                   1, nullptr));
    auto box = std::make_unique<EditorAlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon);

    // JUCE's look, with the warning icon inside the box rather than cut off by its corner.
    box->setLookAndFeel (&getWarningBoxLookAndFeel());
    box->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));

    if (model == nullptr)
        return box;

    box->setBounds (model->getBounds());

    const auto modelChildren = model->getChildren();
    const auto children = box->getChildren();

    for (int i = 0; i < juce::jmin (modelChildren.size(), children.size()); ++i)
        children.getUnchecked (i)->setBounds (modelChildren.getUnchecked (i)->getBounds());

    return box;
}

} // namespace ruvello::editor
