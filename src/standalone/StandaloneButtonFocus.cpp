#include "standalone/StandaloneButtonFocus.h"

#include "standalone/StandaloneMainWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone wrapper: its window and the holder of the settings.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <algorithm>
#include <vector>

namespace ruvello
{
namespace
{
    juce::AudioProcessorEditor* findEditor (juce::Component& c)
    {
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&c))
            return editor;

        for (auto* child : c.getChildren())
            if (auto* editor = findEditor (*child))
                return editor;

        return nullptr;
    }

    /** The wrapper's own buttons, in the window's reading order: "Options"
        in the title bar, then "Settings..." of the notice. Not the editor's,
        nor the title bar's minimise and close buttons, which JUCE keeps out
        of the keyboard's way itself. */
    void findWrapperButtons (juce::DocumentWindow& window, juce::Component& c, std::vector<juce::Button*>& buttons)
    {
        if (dynamic_cast<juce::AudioProcessorEditor*> (&c) != nullptr)
            return;

        if (auto* button = dynamic_cast<juce::Button*> (&c))
        {
            if (button != window.getCloseButton() && button != window.getMinimiseButton() && button != window.getMaximiseButton())
                buttons.push_back (button);

            return;
        }

        for (auto* child : c.getChildren())
            findWrapperButtons (window, *child, buttons);
    }

    /** Keeps the wrapper's buttons in the Tab order of the window and out of
        every other way to the keyboard focus. Deleted at shutdown, after the
        window. */
    class WrapperButtonFocus final : private juce::DeletedAtShutdown,
                                     private juce::ComponentListener,
                                     private juce::KeyListener,
                                     private juce::AsyncUpdater
    {
    public:
        explicit WrapperButtonFocus (juce::StandaloneFilterWindow& windowToWatch)
            : window (&windowToWatch)
        {
            window->addComponentListener (this);
            apply();
        }

        ~WrapperButtonFocus() override
        {
            if (window != nullptr)
                window->removeComponentListener (this);

            stopListeningToKeys();
        }

    private:
        juce::Component::SafePointer<juce::StandaloneFilterWindow> window;
        std::vector<juce::Component::SafePointer<juce::Component>> listenedTo;

        // The window's content is made anew when the program's state is
        // reset. Not at once: the window may be on its way out, its parts
        // going one by one.
        void componentChildrenChanged (juce::Component&) override { triggerAsyncUpdate(); }
        void handleAsyncUpdate() override { apply(); }

        void stopListeningToKeys()
        {
            for (auto& c : listenedTo)
                if (c != nullptr)
                    c->removeKeyListener (this);

            listenedTo.clear();
        }

        void listenToKeysOf (juce::Component& c)
        {
            c.addKeyListener (this);
            listenedTo.emplace_back (&c);
        }

        std::vector<juce::Button*> findButtons() const
        {
            std::vector<juce::Button*> buttons;

            if (window != nullptr)
                findWrapperButtons (*window, *window, buttons);

            return buttons;
        }

        void apply()
        {
            stopListeningToKeys();

            if (window == nullptr)
                return;

            for (auto* button : findButtons())
            {
                // A click acts and leaves no focus behind, so a Return or
                // space typed later presses nothing; Tab still reaches them.
                button->setWantsKeyboardFocus (true);
                button->setMouseClickGrabsKeyboardFocus (false);
                listenToKeysOf (*button);

                // JUCE hands the focus of a component that does not want it
                // (the editor's background, clicked) to the first component
                // that does in the part around it: the notice's button was
                // chosen so. A container of their own keeps them out of that
                // search; the window itself takes the focus instead.
                if (auto* parent = button->getParentComponent(); parent != nullptr && parent != window.getComponent())
                    parent->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
            }

            // Hears Tab from the editor's controls before JUCE moves it on
            // inside the editor.
            if (auto* editor = findEditor (*window); editor != nullptr && editor->getParentComponent() != nullptr)
                listenToKeysOf (*editor->getParentComponent());
        }

        /** Tab goes from the editor's last control to the wrapper's buttons
            and on to the editor's first control; Shift-Tab the other way.
            Inside the editor, and into it from no focus at all, the editor
            moves it. */
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            const auto modifiers = key.getModifiers();

            if (window == nullptr || ! key.isKeyCode (juce::KeyPress::tabKey) || modifiers.isCtrlDown() || modifiers.isAltDown()
                || modifiers.isCommandDown())
                return false;

            const auto forwards = ! modifiers.isShiftDown();
            std::vector<juce::Component*> buttons;

            for (auto* button : findButtons())
                if (button->isShowing() && button->isEnabled())
                    buttons.push_back (button);

            std::vector<juce::Component*> controls;

            if (auto* editor = findEditor (*window); editor != nullptr && editor->isShowing())
                if (const auto traverser = editor->createKeyboardFocusTraverser())
                    controls = traverser->getAllComponents (editor);

            if (buttons.empty())
                return false;

            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            juce::Component* next = nullptr;

            if (const auto button = std::find (buttons.begin(), buttons.end(), focused); button != buttons.end())
            {
                if (forwards)
                    next = std::next (button) != buttons.end() ? *std::next (button) : (controls.empty() ? buttons.front() : controls.front());
                else
                    next = button != buttons.begin() ? *std::prev (button) : (controls.empty() ? buttons.back() : controls.back());
            }
            else if (! controls.empty() && focused == (forwards ? controls.back() : controls.front()))
            {
                next = forwards ? buttons.front() : buttons.back();
            }

            if (next == nullptr || next->isCurrentlyBlockedByAnotherModalComponent())
                return false;

            next->grabKeyboardFocus();
            return true;
        }

        JUCE_DECLARE_NON_COPYABLE (WrapperButtonFocus)
    };

    // The window is made right after the plug-in: it is there once the
    // program's start-up has run, a message later.
    void applyOnceTheWindowExists (int triesLeft)
    {
        if (auto* window = findStandaloneMainWindow())
        {
            new WrapperButtonFocus (*window);
            return;
        }

        if (triesLeft > 0)
            juce::Timer::callAfterDelay (50, [triesLeft] { applyOnceTheWindowExists (triesLeft - 1); });
    }
} // namespace

void letTheWrapperButtonsTakeTheFocusByTabOnly()
{
    static bool isInstalled = false;

    if (isInstalled)
        return;

    isInstalled = true;
    juce::MessageManager::callAsync ([] { applyOnceTheWindowExists (100); });
}

} // namespace ruvello
