/*
 * Drives the plugin's editor inside a VST3 host the way a user would on an X display. It maps the
 * editor's design layout to pixel rectangles at the current view size and clicks at points
 * measured from the host's native window. It waits by pumping host messages until the screen
 * pixels or the shown windows change. Higher steps chain these to save a preset through its
 * dialog, or to open the preset browser and reach the first card's delete dialog.
 */
#include "Vst3HostWithUser.h"

#include "HostMessageLoop.h"

#include <vector>

namespace ruvello::test
{

juce::Rectangle<int> findHeaderControl (Placed control, int width, int height)
{
    using namespace ruvello::editor;
    const auto r = centredDesignRects[static_cast<size_t> (control)];
    // One scale, the smaller of the two axis ratios, keeps the control's design proportions; a
    // view twice the design width at design height gives s = 1, so the control keeps its design
    // size, centred in the area findControlArea returns.
    const auto s = juce::jmin ((float) width / designWidth, (float) height / designHeight);
    return findControlArea (control, width, height).withSizeKeepingCentre (juce::roundToInt (r.width * s),
                                                                           juce::roundToInt (r.height * s));
}

PresetBrowserPlaces::PresetBrowserPlaces (juce::Rectangle<int> selector)
{
    // The browser's width is the selector's width clamped to 300..380; a 200-wide selector gives
    // 300, so the header is 280 wide and 42 tall, starts 10 px below the selector, and the first
    // 54-tall card sits directly under it.
    const auto width = juce::jlimit (300, 380, selector.getWidth());
    header = { selector.getCentreX() - width / 2 + 10, selector.getBottom() + 10, width - 20, 42 };
    firstCard = header.withY (header.getBottom()).withHeight (54);
}

juce::Point<int> findBackgroundPoint (int width, int height)
{
    using namespace ruvello::editor;
    // Unlike findHeaderControl, each axis is scaled by its own ratio here.
    return { juce::roundToInt (100.0f * (float) width / designWidth), juce::roundToInt (585.0f * (float) height / designHeight) };
}

//==============================================================================
void Vst3HostWithUser::SetUp()
{
    Vst3Host::SetUp();
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE (user.isConnected()) << "no X display";
}

int Vst3HostWithUser::countPresetFiles() const
{
    // Counts files at any depth under the test home's presets folder, so files in subfolders count
    // too.
    return home.getFile().getChildFile (".config/Quillfen/Ruvello/Presets")
               .findChildFiles (juce::File::findFiles, true).size();
}

juce::Rectangle<int> Vst3HostWithUser::findInView (const EditorWindow& window, Placed control) const
{
    const auto* editor = window.getEditor();
    return findHeaderControl (control, editor->getWidth(), editor->getHeight());
}

bool Vst3HostWithUser::waitUntilShown (const EditorWindow& window) const
{
    const auto saveButton = findInView (window, Placed::savePresetButton);
    // The window counts as shown only once it is viewable and the save button's area reads as
    // drawn; pumping host messages lets the editor paint meanwhile.
    return pumpHostMessagesUntil ([&]
                                  { return user.isViewable (window.getNativeWindow()) && isDrawn (readView (pixels, window, saveButton)); });
}

void Vst3HostWithUser::click (const EditorWindow& window, juce::Point<int> inView) const
{
    const auto origin = user.findPosition (window.getNativeWindow());
    ASSERT_TRUE (origin.has_value());
    user.click (origin->first + inView.x, origin->second + inView.y);
}

bool Vst3HostWithUser::clickUntilChanged (const EditorWindow& window, juce::Point<int> inView, juce::Rectangle<int> area) const
{
    // The area is read before the click so that any later difference counts, while an empty read
    // is never taken as a change.
    const auto before = readView (pixels, window, area);
    click (window, inView);
    return pumpHostMessagesUntil ([&]
                                  {
                                      const auto now = readView (pixels, window, area);
                                      return ! now.empty() && now != before;
                                  });
}

unsigned long Vst3HostWithUser::clickForDialog (const EditorWindow& window, juce::Point<int> inView, const char* title) const
{
    const auto host = window.getNativeWindow();
    // Both are taken before the click and used only in the failure message, to tell whether the
    // host's window was hidden or moved.
    const auto wasViewable = user.isViewable (host);
    const auto clickedAt = user.findPosition (host);
    click (window, inView);
    unsigned long dialog = 0;
    const auto shown = pumpHostMessagesUntil ([&]
                                              {
                                                  dialog = user.findShownWindow (title);
                                                  // The dialog must also hold the input focus, since
                                                  // saveAMyPreset types into whichever window has it.
                                                  return dialog != 0 && user.hasInputFocus (dialog);
                                              });

    if (shown)
        return dialog;

    // Which part failed: the click's aim, the dialog, or its focus.
    auto failure = testing::Message() << "after the click on the view, ";

    if (dialog == 0)
        failure << "no window titled \"" << title << "\" showed; ";
    else
        failure << "the dialog showed, but its window has not the X focus; ";

    failure << describeInputFocus (window, dialog);

    if (! wasViewable)
        failure << "; the host's window was not viewable at the click";

    if (const auto now = user.findPosition (host); now != clickedAt)
        failure << "; the host's window moved from " << describePosition (clickedAt) << " at the click to "
                << describePosition (now);

    ADD_FAILURE() << failure;
    return 0;
}

std::string Vst3HostWithUser::describeInputFocus (const EditorWindow& window, unsigned long dialog) const
{
    // The dialog, when found, goes first so it is listed ahead of the host's window.
    std::vector<std::pair<unsigned long, std::string>> known { { window.getNativeWindow(), "the host's window" } };

    if (dialog != 0)
        known.insert (known.begin(), { dialog, "the dialog's window" });

    return user.describeInputFocus (known);
}

std::string Vst3HostWithUser::describePosition (const std::optional<std::pair<int, int>>& position)
{
    // findPosition returning no value prints as "nowhere".
    return position.has_value() ? "(" + std::to_string (position->first) + ", " + std::to_string (position->second) + ")"
                                : "nowhere";
}

unsigned long Vst3HostWithUser::clickSaveForDialog (const EditorWindow& window) const
{
    return clickForDialog (window, findInView (window, Placed::savePresetButton).getCentre(), saveDialogTitle);
}

bool Vst3HostWithUser::waitUntilNoDialog (const char* title) const
{
    return pumpHostMessagesUntil ([&] { return user.findShownWindow (title) == 0; });
}

void Vst3HostWithUser::saveAMyPreset (const EditorWindow& window) const
{
    // Moves to the next preset, then saves it as "kept"; success needs exactly one preset file and
    // the save dialog gone.
    click (window, findInView (window, Placed::nextPresetButton).getCentre());
    ASSERT_NE (clickSaveForDialog (window), 0u) << "a click on the save button opened no dialog with the keyboard focus";
    user.type ("kept");
    user.pressKey ("Return");
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1 && user.findShownWindow (saveDialogTitle) == 0; }))
        << "Return in the save dialog saved no preset";
}

unsigned long Vst3HostWithUser::openTheFirstCardsDeleteDialog (const EditorWindow& window) const
{
    const PresetBrowserPlaces browser (findInView (window, Placed::presetSelector));

    // Each click must change pixels: the selector's click must draw the browser header, and the
    // header's click must change the first card, before its delete button is clicked. Each failure
    // returns 0, as clickForDialog does.
    if (! clickUntilChanged (window, findInView (window, Placed::presetSelector).getCentre(), browser.header))
    {
        ADD_FAILURE() << "a click on the preset selector opened no browser under it";
        return 0;
    }

    if (! clickUntilChanged (window, browser.header.getCentre(), browser.firstCard))
    {
        ADD_FAILURE() << "a click on the browser's header did not change its list";
        return 0;
    }

    return clickForDialog (window, browser.getFirstDeleteButton(), deleteDialogTitle);
}

//==============================================================================
long readWindowState (const ruvello::test::TestXConnection& x, unsigned long window)
{
    const auto state = x.readProperty (window, "WM_STATE");
    // Returns the property's first value, or -1 when WM_STATE is missing or empty.
    return state.has_value() && ! state->empty() ? static_cast<long> (state->front()) : -1;
}

} // namespace ruvello::test
