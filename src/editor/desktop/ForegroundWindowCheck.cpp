/*
 * Decides whether the program counts as in front by reading _NET_ACTIVE_WINDOW from the root and
 * matching it against the program's own windows and their ancestors. queryOn does the asking on
 * any connection: one overload opens a connection for a display name, and the other gathers every
 * JUCE peer's window, the component's first, and uses the program's own connection. While a
 * ScopedForegroundAnswers lives, its source answers instead, and nested scopes put back the source
 * they replaced.
 */
#include "editor/desktop/ForegroundWindowCheck.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace ruvello::editor
{
namespace
{
    // Empty until a ScopedForegroundAnswers sets it; one per process, shared by every nested
    // scope.
    ScopedForegroundAnswers::Source& answerOverride()
    {
        static ScopedForegroundAnswers::Source source;
        return source;
    }

    std::optional<std::uint64_t> readActiveWindow (::Display* display)
    {
        const auto items = readWindowProperty32 (display, DefaultRootWindow (display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);

        // A missing property, an empty one or None all mean no active window was named.
        if (! items.has_value() || items->empty() || items->front() == None)
            return {};

        return static_cast<std::uint64_t> (items->front());
    }

    ForegroundAnswers queryOn (::Display* display, const std::vector<std::uint64_t>& ownWindows)
    {
        ForegroundAnswers answers;

        if (display == nullptr)
            return answers;

        const ScopedX11ErrorTrap trap (display);
        const auto active = readActiveWindow (display);

        if (! active.has_value())
            return answers;

        answers.activeWindow = active;

        // Most often the active window is one of ours itself; otherwise it
        // may hold one, as a host's window holds the editor's.
        answers.isActiveWindowOwn = std::find (ownWindows.begin(), ownWindows.end(), *active) != ownWindows.end();

        // Stops at the first own window whose chain of ancestors holds the active window.
        for (auto it = ownWindows.begin(); ! answers.isActiveWindowOwn && it != ownWindows.end(); ++it)
        {
            const auto chain = getWindowAndAncestors (display, *it);
            answers.isActiveWindowOwn = std::find (chain.begin(), chain.end(), *active) != chain.end();
        }

        // A window that has gone since the window manager named it is no answer.
        if (! answers.isActiveWindowOwn && ! windowExists (display, *active))
            answers.activeWindow.reset();

        return answers;
    }
} // namespace

bool isInFront (const ForegroundAnswers& answers) noexcept
{
    // A zero window counts as no answer, so the program stays in front unless another window is
    // known to be active.
    return ! answers.activeWindow.has_value() || *answers.activeWindow == 0 || answers.isActiveWindowOwn;
}

ForegroundAnswers queryForegroundAnswers (const juce::String& displayName, const std::vector<std::uint64_t>& ownWindows)
{
    // An empty name passes null, so Xlib uses $DISPLAY; when opening fails, queryOn gets null and
    // returns empty answers.
    std::unique_ptr<::Display, X11DisplayCloser> display (::XOpenDisplay (displayName.isEmpty() ? nullptr : displayName.toRawUTF8()));
    return queryOn (display.get(), ownWindows);
}

ForegroundAnswers queryForegroundAnswers (const juce::Component& component)
{
    const auto windowOf = [] (const juce::ComponentPeer* peer)
    { return peer != nullptr ? getX11WindowOf (*peer) : 0u; };

    const auto window = windowOf (component.getPeer());

    if (window == 0)
        return {};

    // The component's own window first: the one most likely to be active.
    std::vector<std::uint64_t> ownWindows { window };

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (const auto other = windowOf (juce::ComponentPeer::getPeer (i)); other != 0 && other != window)
            ownWindows.push_back (other);

    return queryOn (getOwnX11Connection(), ownWindows);
}

bool isForegroundOrEmbedded (const juce::Component& component)
{
    if (const auto& source = answerOverride())
        return isInFront (source (component));

    return isInFront (queryForegroundAnswers (component));
}

// Moves the current override out before installing the new one, so the destructor can restore it.
ScopedForegroundAnswers::ScopedForegroundAnswers (Source source)
    : previous (std::move (answerOverride()))
{
    answerOverride() = std::move (source);
}

ScopedForegroundAnswers::~ScopedForegroundAnswers()
{
    answerOverride() = std::move (previous);
}

} // namespace ruvello::editor
