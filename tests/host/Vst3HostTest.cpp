#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's interface declarations only: the module compiled their definitions.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include "ScreenUser.h"
#include "WindowPixels.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorTables.h"
#include "support/TemporaryFolder.h"
#include "support/TestXConnection.h"
#include "support/WindowManager.h"
#include "support/XErrorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
    /** Loads the built bundle the way a VST3 host does.

        Many hosts end on any X error, so every error the X server reports
        about a request of the plug-in fails the test. The plug-in's JUCE and
        its editor have X connections of their own, apart from the host's
        JUCE (this program's): an error's connection says whose it is. */
    class Vst3Host : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            format.findAllTypesForFile (types, RUVELLO_VST3_BUNDLE);
            ASSERT_EQ (types.size(), 1) << "no plug-in found in " << RUVELLO_VST3_BUNDLE;
        }

        void TearDown() override
        {
            auto* hostDisplay = ruvello::test::getJuceDisplay();
            ruvello::test::syncDisplay (hostDisplay);
            const auto ofThePlugIn = xErrors.getReportsNotFrom (hostDisplay);
            EXPECT_TRUE (ofThePlugIn.empty()) << ofThePlugIn.size() << " X requests of the plug-in failed:\n"
                                              << ruvello::test::describe (ofThePlugIn);
            EXPECT_EQ (xErrors.countReportsFrom (hostDisplay), 0u) << "X requests of the host's own windows failed:\n"
                                                                   << ruvello::test::describe (xErrors.getReports());
        }

        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;

        // From before the plug-in loads until the test has checked it.
        ruvello::test::XErrorLog xErrors;
    };

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }
}

TEST_F (Vst3Host, DescribesTheModule)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Ruvello");
    EXPECT_EQ (d.manufacturerName, "Quillfen");
    EXPECT_EQ (d.version, "0.22.87");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_FALSE (d.isInstrument);
}

TEST_F (Vst3Host, ExposesTheLayoutAndTheWrappersBypass)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 151);
    EXPECT_EQ (parameters.getFirst()->getName (100), "Power");
    EXPECT_EQ (parameters[149]->getName (100), "Auto Stutter Movement");
    EXPECT_EQ (parameters.getLast()->getName (100), "Bypass");
}

TEST_F (Vst3Host, ProcessesStereoAudio)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float loudest = 0.0f;

    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto value = 0.5f * std::sin (0.0576f * (float) (block * 512 + i));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }

        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

        loudest = juce::jmax (loudest, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    plugin->releaseResources();
    EXPECT_GT (loudest, 0.01f);
}

TEST_F (Vst3Host, RestoresASavedState)
{
    juce::MemoryBlock saved;
    float savedValue = 0.0f;

    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        auto* mix = findParameter (*plugin, "Mix");
        ASSERT_NE (mix, nullptr);
        mix->setValueNotifyingHost (0.8f);
        savedValue = mix->getValue();
        plugin->getStateInformation (saved);
    }

    ASSERT_GT (saved.getSize(), 0u);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    auto* mix = findParameter (*restored, "Mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_NE (mix->getValue(), savedValue);

    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (mix->getValue(), savedValue, 1.0e-4f);
}

namespace juce
{
// One step of JUCE's message loop; modal loops are compiled out in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    /** Delivers everything the host has queued, so that nothing queued
        outlives the plug-in's window. JUCE 7.0.5's XEmbedComponent, which
        holds the plug-in's X window in the host, answers a ConfigureNotify of
        that window by posting a callback that captures a raw pointer to
        itself; deleting the window while one is queued makes the callback
        run on freed memory. Bounded, as the plug-in's own timers keep
        posting while it is attached. */
    void deliverPendingHostMessages()
    {
        for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    void pumpHostMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Runs the host's message loop until the condition holds, for at most
        about ten seconds; true when it held. */
    template <typename Condition>
    bool pumpHostMessagesUntil (Condition&& isDone)
    {
        for (int step = 0; step < 500; ++step)
        {
            if (isDone())
                return true;

            pumpHostMessages (20);
        }

        return isDone();
    }

    /** A host window the plug-in's view attaches to, on the desktop until
        closed. Unless told otherwise, a window manager leaves it alone
        (ComponentPeer::windowIsTemporary). */
    class EditorWindow
    {
    public:
        EditorWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft,
                      int styleFlags = juce::ComponentPeer::windowIsTemporary)
            : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;

            window.setOpaque (true);
            window.setBounds (topLeft.x, topLeft.y, juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
            window.addAndMakeVisible (*editor);
            window.addToDesktop (styleFlags);
            window.setVisible (true);
        }

        ~EditorWindow() { close(); }

        juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

        /** The window's X window. */
        unsigned long getNativeWindow() const
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
        }

        /** Hides or shows the host's window and keeps the view, as a host
            does that hides the plug-in's window when the user closes it. */
        void setVisible (bool shouldBeVisible) { window.setVisible (shouldBeVisible); }

        /** Resizes the view as a host's resizable window does. */
        void setSize (int width, int height)
        {
            editor->setSize (width, height);
            window.setSize (width, height);
        }

        /** Deletes the plug-in's view as a host does when the user closes it. */
        void close()
        {
            if (editor == nullptr)
                return;

            deliverPendingHostMessages();
            window.removeChildComponent (editor.get());
            editor.reset();
            window.removeFromDesktop();
        }

        EditorWindow (const EditorWindow&) = delete;
        EditorWindow& operator= (const EditorWindow&) = delete;

    private:
        juce::Component window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

TEST_F (Vst3Host, OpensResizesAndClosesTheEditorRepeatedly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 512);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        EditorWindow window (*plugin, { 30, 30 });
        const auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        pumpHostMessages (150);

        EXPECT_GE (editor->getWidth(), 775);
        EXPECT_GE (editor->getHeight(), 525);
        EXPECT_LE (editor->getWidth(), 1375);
        EXPECT_LE (editor->getHeight(), 950);

        window.setSize (1100, 700);
        pumpHostMessages (100);

        window.close();
        pumpHostMessages (50);
    }

    plugin->releaseResources();
}

namespace
{
    /** A control's rectangle in a window of the given size: its design
        rectangle stretched per axis, which holds it at any proportions. */
    juce::Rectangle<int> findControlArea (ruvello::editor::Placed control, int width, int height)
    {
        using namespace ruvello::editor;
        const auto r = centredDesignRects[static_cast<size_t> (control)];
        const auto sx = (float) width / designWidth;
        const auto sy = (float) height / designHeight;
        return juce::Rectangle<float> (r.x * sx, r.y * sy, r.width * sx, r.height * sy).getSmallestIntegerContainer()
            .getIntersection ({ width, height });
    }

    /** What the screen shows of an area of the view. */
    std::vector<std::uint32_t> readView (const ruvello::test::WindowPixels& screen, const EditorWindow& window, juce::Rectangle<int> area)
    {
        return screen.read (window.getNativeWindow(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    /** More than one colour: something is drawn there. */
    bool isDrawn (const std::vector<std::uint32_t>& pixels)
    {
        return std::adjacent_find (pixels.begin(), pixels.end(), std::not_equal_to<>()) != pixels.end();
    }
}

// A host gives every editor the same run loop; closing one editor must leave
// the plug-in's events attached to it while another editor is open.
TEST_F (Vst3Host, AnOpenEditorFollowsTheHostAfterAnotherInstancesEditorCloses)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    auto* firstMix = findParameter (*first, "Mix");
    auto* secondMix = findParameter (*second, "Mix");
    ASSERT_NE (firstMix, nullptr);
    ASSERT_NE (secondMix, nullptr);

    // The second window is shown last, so it lies on top where they overlap.
    EditorWindow firstWindow (*first, { 0, 0 });
    EditorWindow secondWindow (*second, { 200, 380 });
    ASSERT_NE (firstWindow.getEditor(), nullptr);
    ASSERT_NE (secondWindow.getEditor(), nullptr);

    const ruvello::test::WindowPixels screen;
    const auto readMix = [&screen] (const EditorWindow& window)
    {
        const auto* editor = window.getEditor();
        return readView (screen, window, findControlArea (ruvello::editor::Placed::mixKnob, editor->getWidth(), editor->getHeight()));
    };

    using Picture = std::vector<std::uint32_t>;

    // Both editors drawn, showing the same and not the given picture.
    const auto bothShowOtherThan = [&] (const Picture& notThis, Picture& shown)
    {
        shown = readMix (firstWindow);
        return isDrawn (shown) && shown != notThis && readMix (secondWindow) == shown;
    };

    const auto secondShows = [&] (const Picture& picture) { return readMix (secondWindow) == picture; };

    // With both editors open, both follow the host (and this test sees them).
    Picture atStart, atNewValue;
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return bothShowOtherThan ({}, atStart); }))
        << "the two editors never showed the same MIX control";

    const auto startValue = secondMix->getValue();
    const auto newValue = startValue > 0.5f ? 0.2f : 0.8f;
    firstMix->setValueNotifyingHost (newValue);
    secondMix->setValueNotifyingHost (newValue);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return bothShowOtherThan (atStart, atNewValue); }))
        << "with both editors open, the MIX controls never showed the value the host set";

    firstWindow.close();

    secondMix->setValueNotifyingHost (startValue);
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondShows (atStart); }))
        << "after the other editor closed, the open editor no longer showed the host's MIX (back to its start)";

    secondMix->setValueNotifyingHost (newValue);
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondShows (atNewValue); }))
        << "after the other editor closed, the open editor no longer showed the host's MIX (the new value)";
}

TEST_F (Vst3Host, NamesEveryProgramOfEveryList)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // JUCE's host lists programs only through a program-change parameter, which
    // a single program does not get: ask the module's unit information itself.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    plugin->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&unitInfo)),
               Steinberg::kResultOk);
    ASSERT_NE (unitInfo, nullptr);

    const auto numLists = unitInfo->getProgramListCount();
    EXPECT_GE (numLists, 1);
    int numPrograms = 0;

    for (Steinberg::int32 list = 0; list < numLists; ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        ASSERT_EQ (unitInfo->getProgramListInfo (list, info), Steinberg::kResultOk);

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            SCOPED_TRACE (testing::Message() << "list " << list << ", program " << program);
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (unitInfo->getProgramName (info.id, program, name), Steinberg::kResultOk);

            const auto text = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
            EXPECT_EQ (text, "Ruvello");
            ++numPrograms;
        }
    }

    EXPECT_EQ (numPrograms, 1);
    unitInfo->release();
}

namespace
{
    using ruvello::editor::Placed;
    using ruvello::test::ScreenUser;

    constexpr const char* saveDialogTitle = "Save My preset";
    constexpr const char* deleteDialogTitle = "Delete My preset?";

    /** A header control's rectangle as the editor places it: centred where its
        design rectangle's centre stretches to, sized by the smaller stretch. */
    juce::Rectangle<int> findHeaderControl (Placed control, int width, int height)
    {
        using namespace ruvello::editor;
        const auto r = centredDesignRects[static_cast<size_t> (control)];
        const auto s = juce::jmin ((float) width / designWidth, (float) height / designHeight);
        return findControlArea (control, width, height).withSizeKeepingCentre (juce::roundToInt (r.width * s),
                                                                               juce::roundToInt (r.height * s));
    }

    /** The preset browser as it opens: right under the selector and centred on
        it, as wide as the selector within 300 to 380. Inside a margin of 10 px
        come the "My presets" header, 42 high, and the cards, 54 high, each
        with its delete button (38 wide) 17 px before the card's right edge. */
    struct PresetBrowserPlaces
    {
        explicit PresetBrowserPlaces (juce::Rectangle<int> selector)
        {
            const auto width = juce::jlimit (300, 380, selector.getWidth());
            header = { selector.getCentreX() - width / 2 + 10, selector.getBottom() + 10, width - 20, 42 };
            firstCard = header.withY (header.getBottom()).withHeight (54);
        }

        juce::Point<int> getFirstDeleteButton() const { return { firstCard.getRight() - 17 - 38 / 2, firstCard.getCentreY() }; }

        juce::Rectangle<int> header, firstCard;
    };

    /** The editor's background below its lower panel, at the left: nothing
        there takes a click, and neither the browser nor a dialog covers it. */
    juce::Point<int> findBackgroundPoint (int width, int height)
    {
        using namespace ruvello::editor;
        return { juce::roundToInt (100.0f * (float) width / designWidth), juce::roundToInt (585.0f * (float) height / designHeight) };
    }

    /** A host whose plug-in keeps its My presets under a home of the test's
        own, set before the plug-in is loaded, and a user at the screen. */
    class Vst3HostWithUser : public Vst3Host
    {
    protected:
        void SetUp() override
        {
            Vst3Host::SetUp();
            ASSERT_TRUE (user.isConnected()) << "no X display";
        }

        int countPresetFiles() const
        {
            return home.getFile().getChildFile (".config/Quillfen/Ruvello/Presets")
                       .findChildFiles (juce::File::findFiles, true).size();
        }

        juce::Rectangle<int> findInView (const EditorWindow& window, Placed control) const
        {
            const auto* editor = window.getEditor();
            return findHeaderControl (control, editor->getWidth(), editor->getHeight());
        }

        /** Waits until the host's window is on the screen with the view drawn in it. */
        bool waitUntilShown (const EditorWindow& window) const
        {
            const auto saveButton = findInView (window, Placed::savePresetButton);
            return pumpHostMessagesUntil ([&]
                                          { return user.isViewable (window.getNativeWindow()) && isDrawn (readView (pixels, window, saveButton)); });
        }

        /** Clicks a point of the view, as the user sees it on the screen. */
        void click (const EditorWindow& window, juce::Point<int> inView) const
        {
            const auto origin = user.findPosition (window.getNativeWindow());
            ASSERT_TRUE (origin.has_value());
            user.click (origin->first + inView.x, origin->second + inView.y);
        }

        /** Clicks a point of the view and waits until an area of it shows something else. */
        bool clickUntilChanged (const EditorWindow& window, juce::Point<int> inView, juce::Rectangle<int> area) const
        {
            const auto before = readView (pixels, window, area);
            click (window, inView);
            return pumpHostMessagesUntil ([&]
                                          {
                                              const auto now = readView (pixels, window, area);
                                              return ! now.empty() && now != before;
                                          });
        }

        /** Clicks a point of the view and waits for the dialog titled title to
            show with the keyboard focus; its window, or 0 when none did. */
        unsigned long clickForDialog (const EditorWindow& window, juce::Point<int> inView, const char* title) const
        {
            const auto host = window.getNativeWindow();
            const auto wasViewable = user.isViewable (host);
            const auto clickedAt = user.findPosition (host);
            click (window, inView);
            unsigned long dialog = 0;
            const auto shown = pumpHostMessagesUntil ([&]
                                                      {
                                                          dialog = user.findShownWindow (title);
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

        /** Where the X focus is, with the host's window and a dialog named. */
        std::string describeInputFocus (const EditorWindow& window, unsigned long dialog = 0) const
        {
            std::vector<std::pair<unsigned long, std::string>> known { { window.getNativeWindow(), "the host's window" } };

            if (dialog != 0)
                known.insert (known.begin(), { dialog, "the dialog's window" });

            return user.describeInputFocus (known);
        }

        static std::string describePosition (const std::optional<std::pair<int, int>>& position)
        {
            return position.has_value() ? "(" + std::to_string (position->first) + ", " + std::to_string (position->second) + ")"
                                        : "nowhere";
        }

        unsigned long clickSaveForDialog (const EditorWindow& window) const
        {
            return clickForDialog (window, findInView (window, Placed::savePresetButton).getCentre(), saveDialogTitle);
        }

        bool waitUntilNoDialog (const char* title) const
        {
            return pumpHostMessagesUntil ([&] { return user.findShownWindow (title) == 0; });
        }

        /** Chooses a factory preset, so the save dialog suggests a name and
            Save takes Return however fast the name is typed, and saves it as
            a My preset through the save dialog. */
        void saveAMyPreset (const EditorWindow& window) const
        {
            click (window, findInView (window, Placed::nextPresetButton).getCentre());
            ASSERT_NE (clickSaveForDialog (window), 0u) << "a click on the save button opened no dialog with the keyboard focus";
            user.type ("kept");
            user.pressKey ("Return");
            ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1 && user.findShownWindow (saveDialogTitle) == 0; }))
                << "Return in the save dialog saved no preset";
        }

        /** Opens the preset browser on My presets and clicks the first card's
            delete button; the dialog's window once it shows with the keyboard
            focus, or 0. */
        unsigned long openTheFirstCardsDeleteDialog (const EditorWindow& window) const
        {
            const PresetBrowserPlaces browser (findInView (window, Placed::presetSelector));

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

        ScreenUser user;
        const ruvello::test::WindowPixels pixels;

    private:
        ruvello::test::TemporaryFolder home { "ruvello-host-home" };
        ruvello::test::ScopedEnvironmentVariable homeVariable { "HOME", home.getFile().getFullPathName() };
    };

    /** The host switches the timing mode between Straight and Free and waits
        until the view shows it: the FREE time knob comes or goes, which only
        the editor's regular update does. Once the view has followed, that
        update has run since the change, with the view on the screen. */
    class ModeChangesSeenInTheView
    {
    public:
        ModeChangesSeenInTheView (juce::AudioProcessorParameter& modeParameter, const ruvello::test::WindowPixels& screen)
            : mode (modeParameter), pixels (screen)
        {
        }

        /** Learns how the knob's place looks in either mode, from the view as it is. */
        bool learn (const EditorWindow& window)
        {
            const auto startIsFree = isFree();
            auto& atStart = looks[startIsFree ? 1 : 0];
            auto& other = looks[startIsFree ? 0 : 1];

            if (! waitUntilSettled (window, {}, atStart))
                return false;

            mode.setValueNotifyingHost (startIsFree ? 0.0f : 1.0f);

            if (! waitUntilSettled (window, atStart, other))
                return false;

            return change (window);
        }

        /** Switches the mode and waits until the view shows the other look. */
        bool change (const EditorWindow& window)
        {
            const auto& expected = looks[isFree() ? 0 : 1];
            mode.setValueNotifyingHost (isFree() ? 0.0f : 1.0f);
            return pumpHostMessagesUntil ([&] { return readKnobPlace (window) == expected; });
        }

    private:
        juce::AudioProcessorParameter& mode;
        const ruvello::test::WindowPixels& pixels;
        std::vector<std::uint32_t> looks[2];   // Straight, Free

        bool isFree() const { return mode.getValue() > 0.5f; }

        std::vector<std::uint32_t> readKnobPlace (const EditorWindow& window) const
        {
            const auto* editor = window.getEditor();
            return readView (pixels, window, findControlArea (Placed::freeTimeKnob, editor->getWidth(), editor->getHeight()));
        }

        /** Until two reads in a row agree and differ from notThis: a whole picture. */
        bool waitUntilSettled (const EditorWindow& window, const std::vector<std::uint32_t>& notThis, std::vector<std::uint32_t>& settled) const
        {
            std::vector<std::uint32_t> previous;
            return pumpHostMessagesUntil ([&]
                                          {
                                              const auto now = readKnobPlace (window);
                                              const auto isSettled = ! now.empty() && now != notThis && now == previous;
                                              previous = now;
                                              settled = now;
                                              return isSettled;
                                          });
        }
    };
}

// A host may hide its window for the plug-in and keep the view (as when the
// user closes the plug-in's window), or close the view. Either way an open
// preset dialog ends as Cancel and goes, and the editor is free again.
TEST_F (Vst3HostWithUser, AnOpenSaveDialogEndsAsCancelWhenTheViewStopsShowing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* mode = findParameter (*plugin, "Mode");
    ASSERT_NE (mode, nullptr);

    // Round after round the host ends the showing of a view with a name typed
    // into an open dialog; in the last round a dialog opens again and Escape
    // closes it.
    const auto endShowingWithDialogOpen = [&] (bool hidesWindow)
    {
        constexpr int numRounds = 6;
        std::unique_ptr<EditorWindow> window;
        ModeChangesSeenInTheView modeChanges (*mode, pixels);

        for (int round = 0; round <= numRounds; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);

            if (window == nullptr)
                window = std::make_unique<EditorWindow> (*plugin, juce::Point<int>());
            else
                window->setVisible (true);

            ASSERT_NE (window->getEditor(), nullptr);
            ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";

            if (round == 0 && hidesWindow)
            {
                ASSERT_TRUE (modeChanges.learn (*window)) << "the view never showed the host's timing mode";
            }

            ASSERT_EQ (user.findShownWindow (saveDialogTitle), 0u);
            ASSERT_NE (clickSaveForDialog (*window), 0u) << "a click on the save button opened no dialog with the keyboard focus";

            if (round == numRounds)
            {
                user.pressKey ("Escape");
                EXPECT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "Escape left the dialog open";
                return;
            }

            user.type ("not kept");

            if (hidesWindow)
            {
                // Like a user, who takes longer, the host lets the editor see
                // its window on the screen with the dialog before hiding it.
                ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";
                window->setVisible (false);
            }
            else
            {
                window.reset();
            }

            ASSERT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "the dialog stayed on the screen";
            EXPECT_EQ (countPresetFiles(), 0) << "the dialog saved the preset";
        }
    };

    for (const auto hidesWindow : { true, false })
    {
        SCOPED_TRACE (hidesWindow ? "the host hides its window" : "the host closes the view");
        endShowingWithDialogOpen (hidesWindow);
    }

    EXPECT_EQ (countPresetFiles(), 0);
}

// A click on the editor while a dialog over the preset browser waits for an
// answer leaves the dialog above the host's window and with the keyboard:
// under it, the dialog would still take the keys, and Return would delete
// with no question on the screen.
TEST_F (Vst3HostWithUser, ADeleteDialogOverTheBrowserStaysAboveTheHostWindowWhenTheEditorIsClicked)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, {});
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    saveAMyPreset (window);
    const auto dialog = openTheFirstCardsDeleteDialog (window);
    ASSERT_NE (dialog, 0u) << "a click on the card's delete button opened no dialog with the keyboard focus";

    const auto host = window.getNativeWindow();
    const auto isDialogAboveHost = [&]
    {
        const auto order = user.getStackingOrder();
        const auto dialogAt = std::find (order.begin(), order.end(), dialog);
        const auto hostAt = std::find (order.begin(), order.end(), host);
        return dialogAt != order.end() && hostAt != order.end() && dialogAt > hostAt;
    };

    ASSERT_TRUE (isDialogAboveHost()) << "the dialog opened below the host's window";

    // With the keyboard focus taken from the dialog first, the dialog taking
    // it back shows that the plug-in has answered the click: by then it has
    // restacked the windows too.
    user.releaseInputFocus();
    const auto* editor = window.getEditor();
    click (window, findBackgroundPoint (editor->getWidth(), editor->getHeight()));
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (dialog); }))
        << "after a click on the editor, the dialog has not the keyboard focus";
    EXPECT_TRUE (isDialogAboveHost()) << "after a click on the editor, the host's window covers the dialog";

    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (deleteDialogTitle)) << "Escape left the dialog open";
    EXPECT_EQ (countPresetFiles(), 1) << "the preset was deleted";
}

// Many hosts end on any X error. Whether a window manager runs or not, the
// plug-in's windows (its view, a dialog it opens) make no request fail. The
// display starts without the atoms a window manager creates, as a host's
// display without one is; openbox creates them when it starts.
TEST_F (Vst3HostWithUser, NoRequestOfThePlugInFailsWithOrWithoutAWindowManager)
{
    const ruvello::test::TestXConnection connection;
    ASSERT_TRUE (connection.isOpen());

    for (const auto withWindowManager : { false, true })
    {
        SCOPED_TRACE (withWindowManager ? "under openbox" : "with no window manager");
        std::unique_ptr<ruvello::test::WindowManager> windowManager;

        if (withWindowManager)
        {
            windowManager = std::make_unique<ruvello::test::WindowManager> (connection);
            ASSERT_TRUE (windowManager->isRunning()) << "openbox did not start";
        }

        // The host's JUCE (this program's) has a connection of its own.
        auto* hostDisplay = ruvello::test::getJuceDisplay();
        const auto errorsBefore = xErrors.getReportsNotFrom (hostDisplay).size();

        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);

            // Under openbox, a host window that the window manager frames.
            EditorWindow window (*plugin, { 40, 40 }, withWindowManager ? 0 : juce::ComponentPeer::windowIsTemporary);
            ASSERT_NE (window.getEditor(), nullptr);
            ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

            // A dialog, its own window on the desktop (in a frame of its own
            // under openbox), open when the host closes the view.
            const auto countShownTopLevels = [this]
            {
                const auto order = user.getStackingOrder();
                return std::count_if (order.begin(), order.end(), [this] (auto w) { return user.isViewable (w); });
            };

            const auto shownBefore = countShownTopLevels();
            click (window, findInView (window, Placed::savePresetButton).getCentre());
            ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countShownTopLevels() > shownBefore; }))
                << "a click on the save button opened no dialog";
            window.close();
            ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countShownTopLevels() < shownBefore; }))
                << "the dialog or the host's window stayed on the screen";
        }

        ruvello::test::syncDisplay (hostDisplay);
        const auto errors = xErrors.getReportsNotFrom (hostDisplay);
        EXPECT_EQ (errors.size(), errorsBefore) << "X requests of the plug-in failed:\n" << ruvello::test::describe (errors);
    }
}

namespace
{
    /** The window manager's WM_STATE of a window: 1 Normal, 3 Iconic; -1 without one. */
    long readWindowState (const ruvello::test::TestXConnection& x, unsigned long window)
    {
        const auto state = x.readProperty (window, "WM_STATE");
        return state.has_value() && ! state->empty() ? static_cast<long> (state->front()) : -1;
    }

    /** Runs the host's message loop across many of the editor's 33 ms
        updates: long enough for one to see the window as it is now. */
    void pumpAcrossEditorUpdates()
    {
        pumpHostMessages (20 * 33);
    }
}

// With openbox managing the host's window: a user who minimises the window
// or goes to another desktop and comes back finds the save dialog open with
// the name typed. The host hiding its window or closing the view ends the
// dialog as Cancel.
TEST_F (Vst3HostWithUser, AnOpenSaveDialogOutlivesMinimisingAndOtherDesktopsButNotHidingOrClosing)
{
    const ruvello::test::TestXConnection x;
    ruvello::test::WindowManager openbox (x);
    ASSERT_TRUE (openbox.isRunning()) << "openbox did not start";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* mode = findParameter (*plugin, "Mode");
    ASSERT_NE (mode, nullptr);
    ModeChangesSeenInTheView modeChanges (*mode, pixels);

    auto window = std::make_unique<EditorWindow> (*plugin, juce::Point<int> (0, 0), 0);
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";
    const auto host = window->getNativeWindow();
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readWindowState (x, host) == 1; })) << "openbox does not manage the host's window";
    ASSERT_TRUE (modeChanges.learn (*window)) << "the view never showed the host's timing mode";

    auto dialog = clickSaveForDialog (*window);
    ASSERT_NE (dialog, 0u) << "a click on the save button opened no dialog with the keyboard focus";
    user.type ("kept");
    // The editor has seen its window on the screen with the dialog.
    ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";

    struct Away
    {
        const char* name;
        std::function<void()> leave, comeBack;
    };

    const auto switchDesktop = [&x] (long desktop) { x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { desktop, 0 }); };

    const Away aways[] {
        { "minimised", [&] { x.requestMinimise (host); }, [&] { x.requestActivation (host); } },
        { "on another desktop", [&] { switchDesktop (1); }, [&] { switchDesktop (0); } },
    };

    for (const auto& away : aways)
    {
        SCOPED_TRACE (away.name);
        away.leave();
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return ! user.isViewable (host); })) << "the window stayed on the screen";
        pumpAcrossEditorUpdates();

        away.comeBack();
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.isViewable (host); })) << "the window did not come back";
        ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";
        EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.findShownWindow (saveDialogTitle) == dialog; }))
            << "the dialog did not last";
    }

    // Back in the dialog, the user saves the name typed before.
    x.requestActivation (dialog);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (dialog); }))
        << "the dialog did not take the focus back: " << describeInputFocus (*window, dialog);

    // A dialog that has just come back takes no Return until it has been
    // seen a moment; a user who pressed too soon presses again.
    for (int tries = 0; tries < 20 && user.findShownWindow (saveDialogTitle) != 0; ++tries)
    {
        user.pressKey ("Return");
        pumpHostMessages (500);
    }

    ASSERT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "Return left the dialog open; " << describeInputFocus (*window, dialog);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1; })) << "Return saved no preset";
    const auto saved = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                           .getChildFile (".config/Quillfen/Ruvello/Presets")
                           .findChildFiles (juce::File::findFiles, true);
    ASSERT_EQ (saved.size(), 1);
    EXPECT_TRUE (saved[0].loadFileAsString().contains ("name=\"kept\"")) << "the preset has not the name typed: " << saved[0].loadFileAsString();

    // Hidden by the host, then closed: each time the dialog ends as Cancel.
    for (const auto hidesWindow : { true, false })
    {
        SCOPED_TRACE (hidesWindow ? "the host hides its window" : "the host closes the view");
        dialog = clickSaveForDialog (*window);
        ASSERT_NE (dialog, 0u) << "a click on the save button opened no dialog with the keyboard focus";
        user.type ("not kept");
        ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";

        if (hidesWindow)
            window->setVisible (false);
        else
            window.reset();

        EXPECT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "the dialog stayed on the screen";
        EXPECT_EQ (countPresetFiles(), 1) << "the dialog saved the preset";

        if (hidesWindow)
        {
            window->setVisible (true);
            ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed again";
        }
    }
}

namespace
{
    /** A point on GATE's value label: GATE is the first knob of the effects
        panel's first page, and its value label fills the right of the knob's
        header row, at least 54 units wide and 22 high. */
    juce::Point<int> findGateValueLabel (int width, int height)
    {
        using namespace ruvello::editor;
        const auto& firstPage = effectPageKnobCodes[0];
        const auto numKnobs = (int) std::count_if (firstPage.begin(), firstPage.end(), [] (int code) { return code != noKnob; });
        const auto layout = computeEditorLayout (width, height);
        const auto knob = layoutEffectColumns (layout.lowerPanel, layout.factors, numKnobs).knobs[0];
        const auto s = layout.factors.scale;
        return { knob.getRight() - juce::roundToInt (20.0f * s), knob.getY() + juce::roundToInt (12.0f * s) };
    }
}

// In a host under a window manager, each click on the view first puts the X
// focus on the host's window, and the view takes it back while it handles the
// click; it hears of that focus gain only after the click has opened a knob's
// value field. The gain must leave the keyboard focus with the field, not give
// it back to the preset selector, which had it before: the typed value is
// kept, and its Return does not open the preset browser. The click is as fast
// as xdotool's, press and release at once.
TEST_F (Vst3HostWithUser, AValueTypedIntoAKnobsFieldAfterUsingThePresetSelectorUnderAWindowManagerIsKept)
{
    const ruvello::test::TestXConnection x;
    ruvello::test::WindowManager openbox (x);
    ASSERT_TRUE (openbox.isRunning()) << "openbox did not start";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* gate = findParameter (*plugin, "Gate");
    ASSERT_NE (gate, nullptr);
    const auto gatePercent = [gate] { return 5.0f + 95.0f * gate->getValue(); };

    EditorWindow window (*plugin, {}, 0);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";
    const auto host = window.getNativeWindow();
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readWindowState (x, host) == 1; })) << "openbox does not manage the host's window";

    // A preset chosen in the preset selector's list: the selector keeps the
    // keyboard focus. The browser is seen by its left margin, where the view
    // shows only its background, whatever the preset; the selector's
    // tooltip, right of the pointer, leaves it alone.
    const auto selector = findInView (window, Placed::presetSelector);
    const PresetBrowserPlaces browser (selector);
    const juce::Rectangle<int> browserMargin { browser.header.getX() - 8, browser.header.getY(), 6, 40 };
    const auto closedBrowser = readView (pixels, window, browserMargin);
    ASSERT_TRUE (clickUntilChanged (window, selector.getCentre(), browserMargin)) << "a click on the preset selector opened no browser";
    const auto secondCard = browser.firstCard.translated (0, browser.firstCard.getHeight());
    click (window, { secondCard.getX() + 40, secondCard.getCentreY() });
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readView (pixels, window, browserMargin) == closedBrowser; }))
        << "choosing a preset left the browser open";
    ASSERT_GT (std::abs (gatePercent() - 55.0f), 1.0f) << "GATE already reads 55 %";

    // Openbox has handled that click, and the view has the X focus again.
    ASSERT_TRUE (openbox.waitUntilIdle()) << "openbox did not answer";
    const auto viewHasTheFocus = [&] { return user.hasInputFocus (host) && x.getInputFocus() != host; };
    ASSERT_TRUE (pumpHostMessagesUntil (viewHasTheFocus)) << "the view has not the X focus: " << describeInputFocus (window);

    const auto* editor = window.getEditor();
    click (window, findGateValueLabel (editor->getWidth(), editor->getHeight()));

    // The view takes the X focus back while it handles the click: then the
    // focus gain is queued for it before the keys typed now.
    ASSERT_TRUE (openbox.waitUntilIdle()) << "openbox did not answer";
    ASSERT_TRUE (pumpHostMessagesUntil (viewHasTheFocus)) << "after the click, the view has not the X focus: " << describeInputFocus (window);
    user.type ("55");
    user.pressKey ("Return");

    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return std::abs (gatePercent() - 55.0f) < 0.01f; }))
        << "GATE reads " << gatePercent() << " %, not the 55 % typed into its field";
    EXPECT_EQ (readView (pixels, window, browserMargin), closedBrowser) << "Return opened the preset browser";
}

// A click on the view acts once: a Return or a space typed afterwards, which
// reach the view (JUCE gives the window clicked the X focus), changes nothing
// the user sees, after a click on the background or on a button.
TEST_F (Vst3HostWithUser, ReturnAndSpaceAfterAClickOnTheViewChangeNothing)
{
    const ruvello::test::TestXConnection x;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, { 30, 30 });
    const auto* view = window.getEditor();
    ASSERT_NE (view, nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    const auto width = view->getWidth();
    const auto height = view->getHeight();
    const auto host = window.getNativeWindow();
    const auto selector = findInView (window, Placed::presetSelector);
    const auto pageLabel = findControlArea (Placed::pageLabel, width, height);
    const auto nextPage = findControlArea (Placed::nextPageButton, width, height).getCentre();

    // The preset's name as the selector shows it, once two reads agree, with
    // the pointer away from the view (nothing hovered, no tooltip).
    const auto readShownPreset = [&]
    {
        user.movePointer (0, 0);
        std::vector<std::uint32_t> previous, shown;
        pumpHostMessagesUntil ([&]
                               {
                                   previous = std::exchange (shown, readView (pixels, window, selector));
                                   return ! shown.empty() && shown == previous;
                               });
        return shown;
    };

    struct Case
    {
        const char* name;
        juce::Point<int> clicked;
        bool choosesAPreset;
    };

    const Case cases[] {
        { "the background", findBackgroundPoint (width, height), false },
        { "the next-preset button", findInView (window, Placed::nextPresetButton).getCentre(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.choosesAPreset)
        {
            ASSERT_TRUE (clickUntilChanged (window, c.clicked, selector)) << "the click chose no other preset";
        }
        else
        {
            click (window, c.clicked);
        }

        // Once the view's window has the X focus, the keys go to it.
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (host) && x.getInputFocus() != host; }))
            << "the click left the X focus outside the view: " << describeInputFocus (window);
        const auto shown = readShownPreset();
        user.pressKey ("Return");
        user.pressKey ("space");

        // Once the view shows the next effects page, clicked after the keys,
        // it has handled them.
        ASSERT_TRUE (clickUntilChanged (window, nextPage, pageLabel)) << "a click on the next-page button did not change the page";
        EXPECT_TRUE (readShownPreset() == shown) << "a key changed the preset";
    }
}

//==============================================================================
// Preset dialogs that act only on what the user sees, over the editor that opened them.
namespace
{
    /** The names of the My presets saved under the host's home, as their files hold them. */
    juce::StringArray readSavedPresetNames (const juce::File& home)
    {
        juce::StringArray names;

        for (const auto& file : home.getChildFile (".config/Quillfen/Ruvello/Presets").findChildFiles (juce::File::findFiles, true))
            if (const auto xml = juce::XmlDocument::parse (file))
                names.add (xml->getStringAttribute ("name"));

        return names;
    }

    /** The centre of a window on the screen; nothing when the server does not know it. */
    std::optional<juce::Point<int>> findCentre (const ScreenUser& user, unsigned long window)
    {
        const auto position = user.findPosition (window);
        const auto size = user.findSize (window);

        if (! position.has_value() || ! size.has_value())
            return {};

        return juce::Point<int> (position->first + size->first / 2, position->second + size->second / 2);
    }

    /** A host whose window for the plug-in lies off the screen's centre. */
    class Vst3HostWithDialogs : public Vst3HostWithUser
    {
    protected:
        static constexpr juce::Point<int> hostWindowAt { 24, 36 };

        juce::File getHome() const { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
    };
}

// A key pressed into the host's window while the delete dialog waits does
// nothing to the dialog: only its own window, in front with the focus, takes
// keys. The dialog belongs to the host's window and opens centred over it.
TEST_F (Vst3HostWithDialogs, ADeleteDialogTakesNoKeyPressedIntoTheHostWindowAndOpensOverIt)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, hostWindowAt);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";
    saveAMyPreset (window);
    const auto dialog = openTheFirstCardsDeleteDialog (window);
    ASSERT_NE (dialog, 0u) << "a click on the card's delete button opened no dialog with the keyboard focus";

    const auto host = window.getNativeWindow();
    EXPECT_EQ (user.findTransientOwner (dialog), host) << "the dialog's window does not belong to the host's window";

    const auto dialogCentre = findCentre (user, dialog);
    const auto hostCentre = findCentre (user, host);
    ASSERT_TRUE (dialogCentre.has_value() && hostCentre.has_value());
    EXPECT_LE (dialogCentre->getDistanceFrom (*hostCentre), 4) << "the dialog opened away from the editor";

    // The host's window activated with the pointer over the editor, beside
    // the dialog: the key reaches the plug-in's view, which the dialog blocks.
    const auto* editor = window.getEditor();
    const auto origin = user.findPosition (host);
    ASSERT_TRUE (origin.has_value());
    const auto beside = findBackgroundPoint (editor->getWidth(), editor->getHeight());
    user.movePointer (origin->first + beside.x, origin->second + beside.y);
    user.focus (host);
    user.pressKey ("Return");

    // Escape, given to the dialog after that, closes it; the plug-in reads
    // the keys in the order they were pressed.
    user.focus (dialog);
    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (deleteDialogTitle)) << "the dialog stayed open";
    EXPECT_EQ (countPresetFiles(), 1) << "a key pressed into the host's window deleted the preset";
}

// Typed from the moment the save dialog shows, a name lands whole in its
// field and replaces the suggested one.
TEST_F (Vst3HostWithDialogs, ANameTypedTheMomentTheSaveDialogShowsReplacesTheSuggestion)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, hostWindowAt);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    // A factory preset chosen: the dialog suggests a name, selected.
    click (window, findInView (window, Placed::nextPresetButton).getCentre());
    pumpHostMessages (100);

    click (window, findInView (window, Placed::savePresetButton).getCentre());
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.findShownWindow (saveDialogTitle) != 0; })) << "no save dialog showed";
    user.type ("abcdefghijklmnop");
    user.pressKey ("Return");

    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1 && user.findShownWindow (saveDialogTitle) == 0; }))
        << "Return saved no preset";
    EXPECT_EQ (readSavedPresetNames (getHome()).joinIntoString (" | "), "abcdefghijklmnop");
}

//==============================================================================
// The warning of a failed preset action belongs to its instance's editor.
namespace
{
    constexpr const char* saveWarningTitle = "Preset could not be saved";

    /** A host whose plug-in instances cannot save: a file stands where their
        preset folder would be made. */
    class Vst3HostWithFailingSaves : public Vst3HostWithDialogs
    {
    protected:
        void SetUp() override
        {
            Vst3HostWithDialogs::SetUp();
            const auto folder = getHome().getChildFile (".config/Quillfen/Ruvello/Presets");
            ASSERT_TRUE (folder.getParentDirectory().createDirectory());
            ASSERT_TRUE (folder.replaceWithText ("not a folder"));
        }

        /** Saves through the save dialog, which fails: the warning box's
            window once it shows, or 0. */
        unsigned long failToSave (const EditorWindow& window) const
        {
            // A factory preset chosen, so Save is enabled for the typed name.
            click (window, findInView (window, Placed::nextPresetButton).getCentre());

            if (clickSaveForDialog (window) == 0)
            {
                ADD_FAILURE() << "a click on the save button opened no dialog with the keyboard focus";
                return 0;
            }

            user.type ("blocked");
            user.pressKey ("Return");
            unsigned long box = 0;
            pumpHostMessagesUntil ([&] { return (box = user.findShownWindow (saveWarningTitle)) != 0; });
            return box;
        }
    };
}

// The host deletes the editor while the warning waits: the box goes from the
// screen with it and leaves no modal state behind, so the next editor of the
// instance takes clicks.
TEST_F (Vst3HostWithFailingSaves, TheWarningGoesWithItsDeletedEditorAndBlocksNothingAfter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto window = std::make_unique<EditorWindow> (*plugin, hostWindowAt);
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";
    ASSERT_NE (failToSave (*window), 0u) << "the failed save showed no warning";

    window.reset();
    EXPECT_TRUE (waitUntilNoDialog (saveWarningTitle)) << "the warning stayed on the screen without its editor";

    EditorWindow next (*plugin, hostWindowAt);
    ASSERT_NE (next.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (next)) << "the next view never showed";
    EXPECT_NE (clickSaveForDialog (next), 0u) << "the next editor took no click: a modal state outlived the warning";
}

// Two instances in one host process: the warning open over the first blocks
// the first only. A click on the second's power button switches it, and a
// click on the first's brings the warning to the front and switches nothing.
TEST_F (Vst3HostWithFailingSaves, TheWarningOfOneInstanceBlocksNotTheOther)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EditorWindow firstWindow (*first, hostWindowAt);
    EditorWindow secondWindow (*second, { 300, 380 });
    ASSERT_TRUE (firstWindow.getEditor() != nullptr && secondWindow.getEditor() != nullptr);
    ASSERT_TRUE (waitUntilShown (firstWindow) && waitUntilShown (secondWindow)) << "a view never showed";

    const auto box = failToSave (firstWindow);
    ASSERT_NE (box, 0u) << "the failed save showed no warning";

    auto* secondPower = findParameter (*second, "Power");
    auto* firstPower = findParameter (*first, "Power");
    ASSERT_TRUE (firstPower != nullptr && secondPower != nullptr);

    const auto secondBefore = secondPower->getValue();
    click (secondWindow, findInView (secondWindow, Placed::powerButton).getCentre());
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondPower->getValue() != secondBefore; }))
        << "the first instance's warning blocked the second instance's editor";
    EXPECT_NE (user.findShownWindow (saveWarningTitle), 0u) << "a click on the other instance ended the warning";

    const auto firstBefore = firstPower->getValue();
    click (firstWindow, findInView (firstWindow, Placed::powerButton).getCentre());
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (box); }))
        << "a click on its blocked editor did not bring the warning to the front with the focus";
    EXPECT_EQ (firstPower->getValue(), firstBefore) << "the warning let a click through to its own editor";

    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (saveWarningTitle)) << "Escape did not close the warning";
}
