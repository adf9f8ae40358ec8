#pragma once

#include "editor/presets/PresetAlertWindow.h"

#include <memory>

namespace ruvello::editor
{

/** The save dialog, built and sized but not shown: "Save My preset", a name
    field holding initialName (at most 64 characters, in the dialog's
    colours), "Save" on Return and "Cancel" on Escape. The field takes the
    keyboard focus whenever the dialog's window gains it. [message thread] */
std::unique_ptr<PresetAlertWindow> createSavePresetDialog (const juce::String& initialName);

/** The delete dialog, built and sized but not shown: "Delete My preset?",
    message, "Delete" on Return and "Cancel" on Escape. [message thread] */
std::unique_ptr<PresetAlertWindow> createDeletePresetDialog (const juce::String& message);

} // namespace ruvello::editor
