/*
 * Decides whether the program, or the host that embeds its window, owns the window manager's
 * active window. queryOn reads _NET_ACTIVE_WINDOW and the _NET_WM_PID of that window and of the
 * component's window chain. isInFront judges those answers and leans to "in front" whenever one is
 * missing. A ScopedForegroundAnswers swaps in a function-local source of answers, which
 * isForegroundOrEmbedded consults before asking the server.
 */
#include "editor/ForegroundWindowCheck.h"

#include "editor/X11Connection.h"

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace ruvello::editor
{
namespace
{
    ScopedForegroundAnswers::Source& answerOverride()
    {
        // Empty by default; while empty, isForegroundOrEmbedded asks the X server.
        static ScopedForegroundAnswers::Source source;
        return source;
    }

    /** The first 32-bit item of a window property, as Xlib returns it in a long. */
    std::optional<unsigned long> readCardinalProperty (::Display* display, ::Window window, const char* name, ::Atom type)
    {
        // Reads at most one item; a missing property, wrong type or wrong format leaves the result
        // empty.
        if (auto items = readWindowProperty32 (display, window, name, type, 1); items.has_value() && ! items->empty())
            return items->front();

        return {};
    }

    std::optional<std::int64_t> processOf (::Display* display, ::Window window)
    {
        if (auto pid = readCardinalProperty (display, window, "_NET_WM_PID", XA_CARDINAL))
            return static_cast<std::int64_t> (*pid);

        return {};
    }

    ForegroundAnswers queryOn (::Display* display, std::uint64_t window)
    {
        ForegroundAnswers answers;
        answers.ownProcess = static_cast<std::int64_t> (::getpid());

        if (display == nullptr)
            return answers;

        // Routes X errors, such as from a window that vanished meanwhile, to a counter instead of
        // the previous handler.
        const ScopedX11ErrorTrap trap (display);
        const auto root = DefaultRootWindow (display);

        if (auto active = readCardinalProperty (display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW); active.has_value() && *active != None)
        {
            answers.activeWindow = static_cast<std::uint64_t> (*active);
            answers.activeWindowProcess = processOf (display, static_cast<::Window> (*active));
        }

        if (window != 0)
        {
            for (const auto w : getWindowAndAncestors (display, window))
            {
                if (answers.activeWindow.has_value() && *answers.activeWindow == w)
                    answers.activeWindowHoldsComponent = true;

                if (auto pid = processOf (display, static_cast<::Window> (w)))
                    answers.rootOwnerProcess = pid;     // the outermost one wins
            }
        }

        return answers;
    }
} // namespace

bool isInFront (const ForegroundAnswers& answers) noexcept
{
    // No active window named: nothing proves the program is behind.
    if (! answers.activeWindow.has_value() || *answers.activeWindow == 0)
        return true;

    if (answers.activeWindowHoldsComponent)
        return true;

    // An active window that keeps its process to itself counts as ours.
    if (! answers.activeWindowProcess.has_value())
        return true;

    const auto activeProcess = *answers.activeWindowProcess;
    return activeProcess == answers.ownProcess
        || (answers.rootOwnerProcess.has_value() && *answers.rootOwnerProcess == activeProcess);
}

ForegroundAnswers queryForegroundAnswers (const juce::String& displayName, std::uint64_t window)
{
    // If the connection fails, queryOn gets null and returns only the own process.
    std::unique_ptr<::Display, X11DisplayCloser> display (::XOpenDisplay (displayName.isEmpty() ? nullptr : displayName.toRawUTF8()));
    return queryOn (display.get(), window);
}

ForegroundAnswers queryForegroundAnswers (const juce::Component& component)
{
    auto* peer = component.getPeer();
    const auto handle = peer != nullptr ? reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()) : 0u;

    if (handle == 0)
    {
        ForegroundAnswers answers;
        answers.ownProcess = static_cast<std::int64_t> (::getpid());
        return answers;
    }

    // Uses the shared connection kept open for the process instead of opening one per call.
    return queryOn (getOwnX11Connection(), static_cast<std::uint64_t> (handle));
}

bool isForegroundOrEmbedded (const juce::Component& component)
{
    if (const auto& source = answerOverride())
        return isInFront (source (component));

    return isInFront (queryForegroundAnswers (component));
}

ScopedForegroundAnswers::ScopedForegroundAnswers (Source source)
    : previous (std::move (answerOverride()))
{
    // The previous source is restored by the destructor, so scopes can nest as long as they end in
    // reverse order.
    answerOverride() = std::move (source);
}

ScopedForegroundAnswers::~ScopedForegroundAnswers()
{
    answerOverride() = std::move (previous);
}

} // namespace ruvello::editor
