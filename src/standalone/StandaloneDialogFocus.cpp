#include "standalone/StandaloneDialogFocus.h"

#include "editor/desktop/WindowFocus.h"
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
    /** Watches every dialog window that takes the keyboard focus, from
        then until it closes. Deleted at shutdown before the desktop. */
    class DialogFocusReturn final : private juce::DeletedAtShutdown,
                                    private juce::FocusChangeListener,
                                    private juce::ComponentListener
    {
    public:
        DialogFocusReturn()
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);
        }

        ~DialogFocusReturn() override
        {
            juce::Desktop::getInstance().removeFocusChangeListener (this);

            for (auto& dialog : dialogs)
                if (dialog != nullptr)
                    dialog->removeComponentListener (this);
        }

    private:
        std::vector<juce::Component::SafePointer<juce::Component>> dialogs;

        void globalFocusChanged (juce::Component* focused) override
        {
            auto* dialog = focused != nullptr ? dynamic_cast<juce::DialogWindow*> (focused->getTopLevelComponent()) : nullptr;

            if (dialog == nullptr)
                return;

            dialogs.erase (std::remove (dialogs.begin(), dialogs.end(), nullptr), dialogs.end());

            if (std::find (dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
            {
                dialogs.emplace_back (dialog);
                dialog->addComponentListener (this);
            }
        }

        void componentVisibilityChanged (juce::Component& dialog) override
        {
            if (dialog.isVisible())
                return;

            // Told before its window is unmapped: X still says whether that
            // window has the focus, which the unmapping would drop.
            auto* dialogPeer = dialog.getPeer();
            auto* mainWindow = findStandaloneMainWindow();
            auto* mainPeer = mainWindow != nullptr && mainWindow->isShowing() ? mainWindow->getPeer() : nullptr;

            if (dialogPeer != nullptr && mainPeer != nullptr && editor::hasKeyboardFocus (*dialogPeer))
                mainPeer->grabFocus();
        }

        JUCE_DECLARE_NON_COPYABLE (DialogFocusReturn)
    };
} // namespace

void returnTheFocusToTheMainWindowFromClosingDialogs()
{
    static bool isInstalled = false;

    if (isInstalled)
        return;

    isInstalled = true;
    new DialogFocusReturn();
}

} // namespace ruvello
