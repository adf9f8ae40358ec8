#pragma once

#include "HostEditorWindow.h"
#include "ScreenUser.h"
#include "Vst3Host.h"
#include "WindowPixels.h"
#include "editor/window/EditorLayout.h"
#include "support/TemporaryFolder.h"
#include "support/TestXConnection.h"

#include <optional>
#include <string>
#include <utility>

namespace ruvello::test
{

using ruvello::editor::Placed;

inline constexpr const char* saveDialogTitle = "Save My preset";
inline constexpr const char* deleteDialogTitle = "Delete My preset?";

/** A header control's rectangle as the editor places it: centred where its
    design rectangle's centre stretches to, sized by the smaller stretch. */
juce::Rectangle<int> findHeaderControl (Placed control, int width, int height);

/** The preset browser as it opens: right under the selector and centred on
    it, as wide as the selector within 300 to 380. Inside a margin of 10 px
    come the "My presets" header, 42 high, and the cards, 54 high, each
    with its delete button (38 wide) 17 px before the card's right edge. */
struct PresetBrowserPlaces
{
    explicit PresetBrowserPlaces (juce::Rectangle<int> selector);

    juce::Point<int> getFirstDeleteButton() const { return { firstCard.getRight() - 17 - 38 / 2, firstCard.getCentreY() }; }

    juce::Rectangle<int> header, firstCard;
};

/** The editor's background below its lower panel, at the left: nothing
    there takes a click, and neither the browser nor a dialog covers it. */
juce::Point<int> findBackgroundPoint (int width, int height);

/** A host whose plug-in keeps its My presets under a home of the test's
    own, set before the plug-in is loaded, and a user at the screen. */
class Vst3HostWithUser : public Vst3Host
{
protected:
    void SetUp() override;

    int countPresetFiles() const;

    juce::Rectangle<int> findInView (const EditorWindow& window, Placed control) const;

    /** Waits until the host's window is on the screen with the view drawn in it. */
    bool waitUntilShown (const EditorWindow& window) const;

    /** Clicks a point of the view, as the user sees it on the screen. */
    void click (const EditorWindow& window, juce::Point<int> inView) const;

    /** Clicks a point of the view and waits until an area of it shows something else. */
    bool clickUntilChanged (const EditorWindow& window, juce::Point<int> inView, juce::Rectangle<int> area) const;

    /** Clicks a point of the view and waits for the dialog titled title to
        show with the keyboard focus; its window, or 0 when none did. */
    unsigned long clickForDialog (const EditorWindow& window, juce::Point<int> inView, const char* title) const;

    /** Where the X focus is, with the host's window and a dialog named. */
    std::string describeInputFocus (const EditorWindow& window, unsigned long dialog = 0) const;

    static std::string describePosition (const std::optional<std::pair<int, int>>& position);

    unsigned long clickSaveForDialog (const EditorWindow& window) const;

    bool waitUntilNoDialog (const char* title) const;

    /** Chooses a factory preset, so the save dialog suggests a name and
        Save takes Return however fast the name is typed, and saves it as
        a My preset through the save dialog. */
    void saveAMyPreset (const EditorWindow& window) const;

    /** Opens the preset browser on My presets and clicks the first card's
        delete button; the dialog's window once it shows with the keyboard
        focus, or 0. */
    unsigned long openTheFirstCardsDeleteDialog (const EditorWindow& window) const;

    ScreenUser user;
    const ruvello::test::WindowPixels pixels;

private:
    ruvello::test::TemporaryFolder home { "ruvello-host-home" };
    ruvello::test::ScopedEnvironmentVariable homeVariable { "HOME", home.getFile().getFullPathName() };
};

/** The window manager's WM_STATE of a window: 1 Normal, 3 Iconic; -1 without one. */
long readWindowState (const ruvello::test::TestXConnection& x, unsigned long window);

} // namespace ruvello::test
