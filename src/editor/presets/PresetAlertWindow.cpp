/*
 * Builds and styles the preset dialogs on top of JUCE's alert window. createStyled constructs one
 * while the program's look-and-feel is JUCE's default, styles it and picks its corner style. The
 * static helpers size, lay out and wire any AlertWindow, while resized and lookAndFeelChanged both
 * place the texts first and then the button row and name field. paint draws a cached background,
 * chosen by corner style, and then the name field's label. connectNameEditor ties the keyboard
 * input and the Save button's enabled state to the name field.
 */
#include "editor/presets/PresetAlertWindow.h"

#include "editor/desktop/CompositingManager.h"
#include "editor/presets/DefaultFocusTraverser.h"
#include "editor/presets/PresetDialogStyle.h"

#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{

namespace
{
    // Button row geometry used by layoutControls; the name field sits 50 px above the row's top.
    constexpr int buttonWidth = 98;
    constexpr int buttonHeight = 40;
    constexpr int buttonGap = 20;
    constexpr int buttonRowOffset = 56;
    constexpr float cornerSize = 12.0f;

    const juce::Colour titleColour (0xff171817);
    const juce::Colour messageColour (0xff6f6a64);
    const juce::Colour paperColour (0xfff4f0e8);
    const juce::Colour outlineColour (0xbf34312d);
    const juce::Colour labelColour (0xff000000);
    const juce::Colour buttonTextColour (0xff000000);

    // The image cache key for the background; square-cornered dialogs append "-square", so the two
    // kinds of painting are cached separately.
    const juce::String backgroundKey = juce::String ("preset-dialog:") + "worn-window-scuffs-v2";
    const juce::String nameFieldLabel = "Preset name";
} // namespace

PresetAlertWindow::PresetAlertWindow (const juce::String& title, const juce::String& message)
    : EditorAlertWindow (title, message, juce::MessageBoxIconType::NoIcon),
      titleText (title, getSharedLookAndFeel().getAlertWindowTitleFont(), titleColour,
                 juce::Justification::centredLeft, 1),
      messageText (message, makeFontOptions (16.875f, "Regular", 0.0f, false), messageColour,
                   juce::Justification::topLeft, 2)
{
    setOpaque (false);
    setDropShadowEnabled (false);

    addAndMakeVisible (titleText);
    addAndMakeVisible (messageText);
    // Placed once here from the size JUCE gave the window while building it, and again on every
    // resize.
    placeTexts();
    layoutControls (*this);
}

// The keyboard model and the keyboard input are the last members, so they
// detach from the name field, the buttons and the dialog (the model first)
// before anything else of the dialog goes.
PresetAlertWindow::~PresetAlertWindow() = default;

void PresetAlertWindow::placeTexts()
{
    // Title and message share a width inset 22 px on each side, e.g. 316 px in a 360 px dialog.
    const auto textWidth = juce::jmax (0, getWidth() - 44);
    titleText.setBounds (22, 17, textWidth, 26);
    messageText.setBounds (22, 48, textWidth, 38);
}

void PresetAlertWindow::resized()
{
    placeTexts();
    layoutControls (*this);
}

void PresetAlertWindow::lookAndFeelChanged()
{
    // What JUCE's alert window takes from a new look-and-feel, without its
    // layout pass; the drop shadow stays off as the dialog is not opaque.
    const auto windowFlags = getLookAndFeel().getAlertBoxWindowFlags();
    setUsingNativeTitleBar ((windowFlags & juce::ComponentPeer::windowHasTitleBar) != 0);
    setDropShadowEnabled (false);

    placeTexts();
    layoutControls (*this);
    repaint();
}

std::unique_ptr<juce::ComponentTraverser> PresetAlertWindow::createKeyboardFocusTraverser()
{
    // The dialog never wants the focus itself (JUCE's layout resets that
    // anyway): whatever gives its window the focus hands it to the field.
    if (auto* field = getTextEditor (nameFieldName))
        return std::make_unique<DefaultFocusTraverser> (*field);

    // Without a name field, JUCE's default focus order applies.
    return juce::AlertWindow::createKeyboardFocusTraverser();
}

bool PresetAlertWindow::keyPressed (const juce::KeyPress& key)
{
    // The model sees each key first, and only keys it declines reach JUCE's button shortcuts and
    // Escape handling.
    return keyboardModel.handleDialogKey (key) || juce::AlertWindow::keyPressed (key);
}

void PresetAlertWindow::focusOfChildComponentChanged (FocusChangeType cause)
{
    juce::AlertWindow::focusOfChildComponentChanged (cause);
    // The model is told only after JUCE's own focus handling has run.
    keyboardModel.focusChanged();
}

void PresetAlertWindow::paint (juce::Graphics& g)
{
    // The background goes through the shared image cache; the painter copies the area and corner
    // style instead of reading them from this window.
    getSharedLookAndFeel().getImageCache().drawCached (g, getLocalBounds(), roundedCorners ? backgroundKey : backgroundKey + "-square",
                                                       [area = getLocalBounds(), rounded = roundedCorners] (juce::Graphics& pg)
                                                       { paintBackground (pg, area, rounded); });

    if (auto* field = getTextEditor (nameFieldName))
    {
        g.setOpacity (1.0f);
        g.setColour (labelColour);
        g.setFont (snapFontToComponent (getSharedLookAndFeel().getAlertWindowFont(), this));
        // The label sits in a 14 px strip ending 1 px above the field; e.g. a field at y 104 puts
        // the strip at y 89.
        g.drawFittedText (nameFieldLabel, field->getX(), field->getY() - 15, field->getWidth(), 14,
                          juce::Justification::centredLeft, 1, 1.0f);
    }
}

void PresetAlertWindow::setRoundedCorners (bool shouldBeRounded)
{
    roundedCorners = shouldBeRounded;
    // A rounded dialog is see-through so that its corners can show what lies behind it; a square
    // one is opaque.
    setOpaque (! shouldBeRounded);
    repaint();
}

void PresetAlertWindow::paintBackground (juce::Graphics& g, juce::Rectangle<int> area, bool roundedCorners)
{
    // The outline is inset by half a pixel so that its 1 px stroke lands on whole pixels.
    const auto corner = roundedCorners ? cornerSize : 0.0f;

    const juce::Rectangle<float> inner (static_cast<float> (area.getX()) + 0.5f,
                                        static_cast<float> (area.getY()) + 0.5f,
                                        juce::jmax (0.0f, static_cast<float> (area.getWidth()) - 1.0f),
                                        juce::jmax (0.0f, static_cast<float> (area.getHeight()) - 1.0f));

    g.setColour (paperColour);

    // An opaque window shows every pixel it is given, the edge's too.
    if (! roundedCorners)
        g.fillRect (area);

    g.fillRoundedRectangle (inner, corner);
    getSharedLookAndFeel().fillPanelTexture (g, inner, corner);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (inner, corner, 1.0f);
}

//==============================================================================
std::unique_ptr<PresetAlertWindow> PresetAlertWindow::createStyled (const juce::String& title, const juce::String& message)
{
    // JUCE sizes an alert window for its texts with the default look-and-feel's
    // fonts while it is being built, so the program's fonts must be in force.
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&getSharedLookAndFeel());
    auto dialog = std::make_unique<PresetAlertWindow> (title, message);
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);

    stylePresetDialog (*dialog, message);
    // The corner style is chosen once here, before the dialog is shown.
    dialog->setRoundedCorners (isCompositingManagerRunning());
    return dialog;
}

juce::Array<juce::TextButton*> PresetAlertWindow::findButtons (const juce::AlertWindow& dialog)
{
    // JUCE inserts each new button at the back and then brings the buttons to
    // the front in the order they were added, so child order is that order.
    juce::Array<juce::TextButton*> buttons;

    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);

    return buttons;
}

juce::TextButton* PresetAlertWindow::findButton (const juce::AlertWindow& dialog, const juce::String& name)
{
    for (auto* button : findButtons (dialog))
        if (button->getName() == name)
            return button;

    return nullptr;
}

void PresetAlertWindow::layoutControls (juce::AlertWindow& dialog)
{
    const auto buttons = findButtons (dialog);
    const auto count = buttons.size();
    const auto top = dialog.getHeight() - buttonRowOffset;
    // The row is centred: with 2 buttons in a 360 px dialog, x = (360 - 20 - 196) / 2 = 72, so the
    // buttons start at 72 and 190. jmax keeps zero buttons from giving a negative gap.
    const auto x = (dialog.getWidth() - juce::jmax (count - 1, 0) * buttonGap - count * buttonWidth) / 2;

    for (int i = 0; i < count; ++i)
    {
        auto* button = buttons.getUnchecked (i);
        button->setBounds (x + (buttonWidth + buttonGap) * i, top, buttonWidth, buttonHeight);
        // The tag and the text colours are reapplied on every layout pass.
        button->getProperties().set (propertyKeys::presetDialogAction, true);
        button->setColour (juce::TextButton::textColourOffId, buttonTextColour);
        button->setColour (juce::TextButton::textColourOnId, buttonTextColour);
    }

    if (auto* field = dialog.getTextEditor (nameFieldName))
        field->setBounds (38, top - 50, dialog.getWidth() - 76, 28);
}

void PresetAlertWindow::applyDialogSize (juce::AlertWindow& dialog)
{
    const auto minimumHeight = dialog.getTextEditor (nameFieldName) != nullptr ? 210 : 180;
    // Both sides shrink to 85 %, e.g. 480 x 260 becomes 408 x 221, while a 400 x 200 save dialog
    // becomes 360 x 210 through the minimums.
    const auto width = juce::jmax (360, juce::roundToInt (0.85 * dialog.getWidth()));
    const auto height = juce::jmax (minimumHeight, juce::roundToInt (0.85 * dialog.getHeight()));

    dialog.setSize (width, height);
    layoutControls (dialog);
}

void PresetAlertWindow::connectNameEditor (juce::AlertWindow& dialog)
{
    auto* field = dialog.getTextEditor (nameFieldName);
    auto* saveButton = findButton (dialog, "Save");

    // Nothing is wired unless both a field and a Save button exist.
    if (field == nullptr || saveButton == nullptr)
        return;

    // Only a PresetAlertWindow has keyboard input to attach; other alert windows get only the Save
    // wiring.
    if (auto* presetDialog = dynamic_cast<PresetAlertWindow*> (&dialog))
        presetDialog->keyboardInput.attachTo (field);

    juce::Component::SafePointer<juce::TextEditor> safeField (field);
    juce::Component::SafePointer<juce::Button> safeButton (saveButton);

    // The handler holds safe pointers, so a text change after either component is deleted does
    // nothing. The direct call then sets Save's state for the text already in the field.
    field->onTextChange = [safeField, safeButton] { updateSaveButton (safeField, safeButton); };
    updateSaveButton (safeField, safeButton);
}

void PresetAlertWindow::updateSaveButton (juce::Component::SafePointer<juce::TextEditor> field,
                                          juce::Component::SafePointer<juce::Button> saveButton)
{
    if (field == nullptr || saveButton == nullptr)
        return;

    // Text of white space alone keeps Save disabled.
    saveButton->setEnabled (field->getText().trim().isNotEmpty());
}

} // namespace ruvello::editor
