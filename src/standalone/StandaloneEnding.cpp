#include "standalone/StandaloneEnding.h"

#include "editor/desktop/DisplayLoss.h"
#include "standalone/StandaloneMainWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone wrapper: its window and the holder of the settings.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace ruvello
{
namespace
{
    constexpr int endingSignals[] { SIGTERM, SIGINT, SIGHUP };

    /** How long the close may take before the program ends at once: a close
        takes well under a second, also on a busy machine, and whoever sent
        the signal should not wait much longer than that. */
    constexpr unsigned int secondsToClose = 5;

    /** A signal handler may do next to nothing: it writes a byte here, and
        the message thread, woken by it, does the rest. */
    int quitRequestPipe[2] { -1, -1 };

    /** The first ending signal taken, 0 before one. */
    std::atomic<int> firstSignal { 0 };
    static_assert (std::atomic<int>::is_always_lock_free, "read and written in signal handlers");

    /** Puts handler in place for signal. While it runs, the ending signals
        wait, so none finds the actions half changed. */
    void setAction (int signal, void (*handler) (int))
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset (&action.sa_mask);

        for (const auto ending : endingSignals)
            sigaddset (&action.sa_mask, ending);

        action.sa_flags = SA_RESTART;
        ::sigaction (signal, &action, nullptr);
    }

    /** Ends the program as signal ends a program that does not catch it.
        Async-signal-safe. */
    [[noreturn]] void endBy (int signal)
    {
        setAction (signal, SIG_DFL);

        sigset_t waiting;
        sigemptyset (&waiting);
        sigaddset (&waiting, signal);
        ::pthread_sigmask (SIG_UNBLOCK, &waiting, nullptr);
        ::raise (signal);

        ::_exit (128 + signal);
    }

    /** The close has taken too long: the display or the audio device hangs. */
    void endAfterCloseTookTooLong (int)
    {
        endBy (firstSignal.load());
    }

    void requestQuit (int signal)
    {
        auto noSignalYet = 0;

        // Another thread took one a moment ago, before the actions below were in place.
        if (! firstSignal.compare_exchange_strong (noSignalYet, signal))
            endBy (signal);

        const auto savedErrno = errno;

        // A second signal finds the default action, which ends the program at
        // once; SIGALRM is ours alone (nothing else in the program sets an alarm).
        for (const auto ending : endingSignals)
            setAction (ending, SIG_DFL);

        setAction (SIGALRM, endAfterCloseTookTooLong);
        ::alarm (secondsToClose);

        const char request = 1;
        [[maybe_unused]] const auto written = ::write (quitRequestPipe[1], &request, 1);
        errno = savedErrno;
    }

    /** Writes the plug-in's state to the settings file now: the close button
        writes it only after the window is gone, which takes the X server. */
    void saveSettings()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;

        if (auto* window = findStandaloneMainWindow())
        {
            auto* holder = window->getPluginHolder();
            holder->savePluginState();

            if (auto* file = dynamic_cast<juce::PropertiesFile*> (holder->settings.get()))
                file->saveIfNeeded();
        }
    }

    void pressCloseButton (int pipe)
    {
        char requests[64];

        while (::read (pipe, requests, sizeof (requests)) > 0)
        {
        }

        saveSettings();

        if (auto* window = findStandaloneMainWindow())
            window->closeButtonPressed();
        else
            juce::JUCEApplicationBase::quit();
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
    for (const auto signal : endingSignals)
        setAction (signal, requestQuit);

    editor::callBeforeEndingOnDisplayLoss (saveSettings);
}

} // namespace ruvello
