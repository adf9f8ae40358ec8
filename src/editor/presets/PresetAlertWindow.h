#pragma once

#include "editor/presets/DialogKeyboardModel.h"
#include "editor/presets/DialogTextComponent.h"
#include "editor/presets/EditorAlertWindow.h"
#include "editor/presets/PresetKeyboardInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** A JUCE alert window (its own desktop window, buttons, name field, shortcut
    keys and modal handling) that paints and lays itself out in the program's
    style: textured paper, title and message drawn by two text components, a
    centred row of buttons at the bottom and the name field above them. Like
    every dialog of an editor it blocks only that editor. [message thread] */
class PresetAlertWindow final : public EditorAlertWindow
{
public:
    /** Without icon or associated component. Build it while the shared
        look-and-feel is JUCE's default, so JUCE sizes it with the program's fonts. */
    PresetAlertWindow (const juce::String& title, const juce::String& message);

    /** Detaches the keyboard input from the name field first. */
    ~PresetAlertWindow() override;

    void paint (juce::Graphics& g) override;

    /** Places the title, the message and the controls; JUCE's own layout is not run. */
    void resized() override;

    /** Keeps the window's size and layout: JUCE's alert window would size and
        lay itself out afresh, and any change of a default look-and-feel
        reaches every open window. */
    void lookAndFeelChanged() override;

    /** JUCE's focus order, with the name field, when there is one, as the
        component that takes the focus whenever the dialog's window gains it:
        the first key typed into a new save dialog replaces the suggested name. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Return, Escape and keys that came before the field had the focus, as
        the dialog's keyboard model decides; the rest as JUCE's alert window. */
    bool keyPressed (const juce::KeyPress& key) override;

    void focusOfChildComponentChanged (FocusChangeType cause) override;

    //==============================================================================
    /** A dialog built while the shared look-and-feel is JUCE's default (the
        previous default is restored right after), then styled with message. */
    static std::unique_ptr<PresetAlertWindow> createStyled (const juce::String& title, const juce::String& message);

    /** The name of the text field of the save dialog. */
    static constexpr const char* nameFieldName = "presetName";

    /** Shrinks the size JUCE gave a dialog to 85 %, at least 360 wide and 210
        (with a name field) or 180 high, keeping its top-left corner, then lays
        out its controls. Works on any alert window. */
    static void applyDialogSize (juce::AlertWindow& dialog);

    /** When the dialog has both a name field and a "Save" button: the keyboard
        input of a PresetAlertWindow moves onto the field, and Save is enabled
        only while the field holds more than white space. */
    static void connectNameEditor (juce::AlertWindow& dialog);

    /** Buttons of 98 x 40 in a centred row 56 px above the bottom, 20 px
        apart, in the order they were added; the name field 50 px above them,
        inset 38 on each side. */
    static void layoutControls (juce::AlertWindow& dialog);

    /** The name field's text-change action: Save is enabled exactly when the
        trimmed text is not empty. Does nothing once either is gone. */
    static void updateSaveButton (juce::Component::SafePointer<juce::TextEditor> field,
                                  juce::Component::SafePointer<juce::Button> saveButton);

    /** The dialog's buttons in the order they were added, found among its children. */
    static juce::Array<juce::TextButton*> findButtons (const juce::AlertWindow& dialog);

    /** The dialog's button with this name, or null. */
    static juce::TextButton* findButton (const juce::AlertWindow& dialog, const juce::String& name);

    /** The paper, texture and outline drawn behind everything, with rounded
        or square corners. */
    static void paintBackground (juce::Graphics& g, juce::Rectangle<int> area, bool roundedCorners);

    /** Rounded corners on a see-through window, or square ones on an opaque
        window: without a compositing manager a see-through corner shows
        black. Call it before the dialog shows, as a window's kind is chosen
        when it is made. createStyled chooses by asking whether a compositing
        manager runs. */
    void setRoundedCorners (bool shouldBeRounded);
    bool hasRoundedCorners() const noexcept { return roundedCorners; }

    //==============================================================================
    const DialogTextComponent& getTitleText() const noexcept { return titleText; }
    const DialogTextComponent& getMessageText() const noexcept { return messageText; }
    const PresetKeyboardInput& getKeyboardInput() const noexcept { return keyboardInput; }
    PresetKeyboardInput& getKeyboardInput() noexcept { return keyboardInput; }
    DialogKeyboardModel& getKeyboardModel() noexcept { return keyboardModel; }

private:
    DialogTextComponent titleText;
    DialogTextComponent messageText;
    PresetKeyboardInput keyboardInput;
    bool roundedCorners = true;
    DialogKeyboardModel keyboardModel { *this };

    void placeTexts();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetAlertWindow)
};

} // namespace ruvello::editor
