#pragma once

#include "editor/presets/PresetAlertWindow.h"
#include "editor/presets/PresetDialogs.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::test
{

/** Delivers every message already queued (text-change notices, button
    clicks, modal callbacks), and those they post in turn, up to a limit. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Runs the message loop until the dialog's window has been seen long
    enough for Return to answer it, as a user who reads the question first;
    false when that never came. */
inline bool waitUntilReturnAnswers (editor::PresetAlertWindow& dialog)
{
    return runMessageLoopUntil ([&dialog] { return dialog.getKeyboardModel().mayAnswer(); });
}

/** A save dialog as the editor builds it: name field, Save and Cancel. */
inline std::unique_ptr<editor::PresetAlertWindow> makeSaveDialog (const juce::String& initialName)
{
    return editor::createSavePresetDialog (initialName);
}

/** The x positions of a dialog's buttons in child order. */
inline juce::Array<int> buttonXs (const juce::AlertWindow& dialog)
{
    juce::Array<int> xs;

    for (auto* button : editor::PresetAlertWindow::findButtons (dialog))
        xs.add (button->getX());

    return xs;
}

} // namespace ruvello::test
