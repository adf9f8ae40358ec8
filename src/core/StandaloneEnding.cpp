#include "core/StandaloneEnding.h"

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone wrapper: its window and the holder of the settings.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ruvello
{
namespace
{
    /** A signal handler may do next to nothing: it writes a byte here, and
        the message thread, woken by it, does the rest. */
    int quitRequestPipe[2] { -1, -1 };

    void requestQuit (int)
    {
        const auto savedErrno = errno;
        const char request = 1;
        [[maybe_unused]] const auto written = ::write (quitRequestPipe[1], &request, 1);
        errno = savedErrno;
    }

    void pressCloseButton (int pipe)
    {
        char requests[64];

        while (::read (pipe, requests, sizeof (requests)) > 0)
        {
        }

        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
            {
                window->closeButtonPressed();
                return;
            }
        }

        juce::JUCEApplicationBase::quit();
    }

    ::XIOErrorHandler juceIOErrorHandler = nullptr;

    /** Xlib calls this once the connection to the X server is lost, and ends
        the program when it returns: the settings are saved here, as the
        close button saves them, then JUCE's handler runs as before. */
    int saveSettingsOnLostDisplay (::Display* display)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
            {
                holder->savePluginState();

                if (auto* file = dynamic_cast<juce::PropertiesFile*> (holder->settings.get()))
                    file->saveIfNeeded();
            }
        }

        return juceIOErrorHandler != nullptr ? juceIOErrorHandler (display) : 0;
    }
} // namespace

void endStandaloneAsItsCloseButtonDoes()
{
    static bool isInstalled = false;

    if (isInstalled)
        return;

    isInstalled = true;

    if (::pipe2 (quitRequestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        jassertfalse;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (quitRequestPipe[0], pressCloseButton);

    // Replaces JUCE's SIGINT handler too, which quits without saving the plug-in's state.
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (const auto signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction (signal, &action, nullptr);

    // JUCE puts its own handler in place with its first window: ours follows
    // it once the program runs, and hands over to it.
    juce::MessageManager::callAsync ([]
                                     { juceIOErrorHandler = ::XSetIOErrorHandler (saveSettingsOnLostDisplay); });
}

} // namespace ruvello
