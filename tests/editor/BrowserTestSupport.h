#pragma once

#include "editor/presets/FavouritePresetComboBox.h"
#include "editor/presets/PresetPopupContent.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace ruvello::test
{

/** A mouse event as JUCE would deliver it to component: position and the
    press position in its coordinates. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition, int numberOfClicks = 1,
                                      bool wasDragged = false, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, downPosition, now, numberOfClicks, wasDragged);
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    return mouseEventAt (component, position, position);
}

/** A click (press and release without movement) at a position. */
inline void clickAt (juce::Component& component, juce::Point<float> position)
{
    const auto e = mouseEventAt (component, position);
    component.mouseDown (e);
    component.mouseUp (e);
}

/** Opens the browser of a preset selector; nullptr when none shows. */
inline editor::PresetPopupContent* openPresetBrowser (editor::FavouritePresetComboBox& selector)
{
    selector.showPopup();
    auto* box = selector.getCurrentCallOut();
    return box != nullptr ? dynamic_cast<editor::PresetPopupContent*> (box->getChildComponent (0)) : nullptr;
}

/** The card of a preset id in the list the browser shows; nullptr without one. */
inline editor::PresetMenuRow* findPresetCard (const editor::PresetPopupContent& browser, const juce::String& id)
{
    for (const auto& row : browser.getRows())
        if (row->getEntry().id == id)
            return row.get();

    return nullptr;
}

/** Counts the change gestures a processor reports to its host. */
struct GestureCounter final : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }

    juce::AudioProcessor& processor;
    int begun = 0;
    int ended = 0;
};

} // namespace ruvello::test
