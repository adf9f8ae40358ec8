// Renders the whole editor window into PNG files, one per window size and
// effects page, so the window can be reviewed without a host:
//
//     RuvelloEditorGallery [output folder] [display scale]
//
// Writes editor-<width>x<height>-page<n>.png at the minimum, default and
// maximum sizes, editor-<width>x<height>-<call-out>.png with each kind of
// settings call-out open, editor-<width>x<height>-browser-<list>.png with the
// preset browser open on the factory list and on My presets, and the default
// size with the save and the delete preset dialog and the warning of a failed
// save open (-save-dialog.png, -delete-dialog.png, -warning.png). Needs a display (or xvfb-run) only because JUCE's GUI
// wants one.

#include "../tests/support/PrivateDisplay.h"
#include "core/RuvelloAudioProcessor.h"
#include "editor/presets/EditorAlertWindow.h"
#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetDialogs.h"
#include "editor/presets/PresetPopupContent.h"
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <utility>

namespace
{

using namespace ruvello;

struct WindowSize
{
    int width, height;
};

constexpr WindowSize sizes[] { { 775, 525 }, { 950, 630 }, { 1375, 950 } };

/** Some life in the window: levels on the meters, a live Follow value and a slice overview. */
void fillDisplay (RuvelloAudioProcessor& processor)
{
    auto& display = processor.displayState;
    display.inputLevel = 0.5f;
    display.outputLevel = 0.8f;
    display.sliceReady = true;
    display.processedWaveValid = true;
    display.sliceLengthMs = 250.0;
    display.playPosition = 0.35f;

    for (int i = 0; i < displayColumns; ++i)
    {
        const auto phase = static_cast<float> (i) / static_cast<float> (displayColumns);
        const auto peak = 0.2f + 0.7f * std::abs (std::sin (phase * 9.0f)) * (1.0f - phase * 0.5f);
        display.slicePeaks[static_cast<size_t> (i)] = peak;
        display.processedMax[static_cast<size_t> (i)] = peak * 0.8f;
        display.processedMin[static_cast<size_t> (i)] = -peak * 0.7f;
    }
}

/** A settings call-out as a user opens it: a page, then a knob's button. */
struct CallOutShot
{
    const char* name;
    int page;
    juce::Button& (*button) (RuvelloAudioProcessorEditor&);
};

const CallOutShot callOutShots[] {
    { "filter-settings", 0, [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.filterKnob.settingsButton; } },
    { "delay-settings", 3, [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.effectKnobs[effect::delay]->settingsButton; } },
    { "gate-follow", 0, [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.gateKnob.followButton; } },
    { "flanger-follow", 2, [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.effectKnobs[effect::flanger]->followButton; } },
    { "auto-stutter", 0, [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.stutterKnob.settingsButton; } },
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** The window with the preset browser open, first on the factory list, then
    on My presets; returns how many files were written, -1 on a failure. */
int writeBrowserViews (RuvelloAudioProcessor& processor, const juce::File& folder, float scale)
{
    int written = 0;

    for (const auto& size : sizes)
    {
        std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditor());
        auto& editor = dynamic_cast<RuvelloAudioProcessorEditor&> (*holder);
        editor.setSize (size.width, size.height);
        editor.timerCallback();
        editor.presetSelector.showPopup();

        auto* box = editor.presetSelector.getCurrentCallOut();
        auto* browser = box != nullptr ? dynamic_cast<editor::PresetPopupContent*> (box->getChildComponent (0)) : nullptr;

        if (browser == nullptr)
        {
            std::cerr << "the preset browser did not open\n";
            return -1;
        }

        for (const auto* list : { "factory", "mypresets" })
        {
            if (juce::String (list) == "mypresets")
                browser->toggleMyPresets();

            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
            const auto file = folder.getChildFile ("editor-" + juce::String (size.width) + "x" + juce::String (size.height)
                                                   + "-browser-" + list + ".png");

            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return -1;
            }

            std::cout << file.getFullPathName() << "\n";
            ++written;
        }

        editor.presetSelector.closePopup();
    }

    return written;
}

/** The window with a preset dialog over its middle, as the user sees it:
    the dialog is a window of its own, so the two snapshots are laid together. */
juce::Image composeWithDialog (juce::Component& editor, juce::Component& dialog, float scale)
{
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    const auto dialogImage = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, scale);

    juce::Graphics g (image);
    g.drawImageAt (dialogImage, (image.getWidth() - dialogImage.getWidth()) / 2, (image.getHeight() - dialogImage.getHeight()) / 2);
    return image;
}

/** The save dialog with the name the window suggests, the delete dialog of
    a My preset and the warning of a failed save, each over the window at
    its default size. */
int writeDialogViews (RuvelloAudioProcessor& processor, const juce::File& folder, float scale)
{
    std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditor());
    auto& window = dynamic_cast<RuvelloAudioProcessorEditor&> (*holder);
    window.setSize (950, 630);
    window.timerCallback();

    const UserPresetInfo preset { "0123456789abcdef0123456789abcdef", "Warm Room", 0 };
    const std::pair<const char*, std::unique_ptr<juce::Component>> dialogs[] {
        { "save-dialog", editor::createSavePresetDialog (window.suggestPresetName()) },
        { "delete-dialog", editor::createDeletePresetDialog (editor::makeDeletePresetMessage (&preset)) },
        { "warning", editor::EditorAlertWindow::createWarning (window.getLookAndFeel(), "Preset could not be saved",
                                                               "The preset file could not be saved.") },
    };

    int written = 0;

    for (const auto& [name, dialog] : dialogs)
    {
        const auto file = folder.getChildFile ("editor-" + juce::String (window.getWidth()) + "x" + juce::String (window.getHeight())
                                               + "-" + name + ".png");

        if (! writePng (composeWithDialog (window, *dialog, scale), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return -1;
        }

        std::cout << file.getFullPathName() << "\n";
        ++written;
    }

    return written;
}

} // namespace

int main (int argc, char** argv)
{
    ruvello::test::createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File::getCurrentWorkingDirectory();
    const auto scale = argc > 2 ? juce::jlimit (0.5f, 4.0f, juce::String (argv[2]).getFloatValue()) : 1.0f;

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    RuvelloAudioProcessor processor;
    processor.presetLibrary.applyFactoryPreset (12);
    processor.presetLibrary.setPresetFavourite ("F23", true);
    processor.presetLibrary.setPresetFavourite ("F7", true);
    fillDisplay (processor);

    // Fade edges of 20 and 40 ms on the 250 ms slice.
    for (const auto& [id, ms] : { std::pair { "sliceFadeIn", 20.0f }, std::pair { "sliceFadeOut", 40.0f } })
        if (auto* fade = processor.parameters.getParameter (id))
            fade->setValueNotifyingHost (fade->convertTo0to1 (ms));

    int written = 0;

    for (const auto& size : sizes)
    {
        for (int page = 0; page < 4; ++page)
        {
            std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditor());
            auto& editor = dynamic_cast<RuvelloAudioProcessorEditor&> (*holder);
            editor.setSize (size.width, size.height);
            editor.setEffectPage (page);
            editor.timerCallback();

            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
            const auto file = folder.getChildFile ("editor-" + juce::String (size.width) + "x" + juce::String (size.height)
                                                   + "-page" + juce::String (page + 1) + ".png");

            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << "\n";
            ++written;
        }

        for (const auto& shot : callOutShots)
        {
            std::unique_ptr<juce::AudioProcessorEditor> holder (processor.createEditor());
            auto& editor = dynamic_cast<RuvelloAudioProcessorEditor&> (*holder);
            editor.setSize (size.width, size.height);
            editor.setEffectPage (shot.page);

            if (auto& button = shot.button (editor); button.onClick != nullptr)
                button.onClick();

            editor.timerCallback();

            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
            const auto file = folder.getChildFile ("editor-" + juce::String (size.width) + "x" + juce::String (size.height)
                                                   + "-" + shot.name + ".png");

            if (editor.callOuts.empty() || ! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << "\n";
            ++written;
        }
    }

    const auto browserViews = writeBrowserViews (processor, folder, scale);

    if (browserViews < 0)
        return 1;

    written += browserViews;

    const auto dialogViews = writeDialogViews (processor, folder, scale);

    if (dialogViews < 0)
        return 1;

    written += dialogViews;
    return written > 0 ? 0 : 1;
}
