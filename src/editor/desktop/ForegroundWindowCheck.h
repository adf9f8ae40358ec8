#pragma once

// isForegroundOrEmbedded, which these answers decide, is declared beside
// the program's other questions about the focus.
#include "editor/desktop/WindowFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ruvello::editor
{

/** What the window manager said about the active window, as far as it said
    anything. */
struct ForegroundAnswers
{
    /** The active window (_NET_ACTIVE_WINDOW), when the window manager names
        one the X server knows. */
    std::optional<std::uint64_t> activeWindow;
    /** The active window is one of this program's own windows, or one that
        holds one (a host's window that embeds the editor's). */
    bool isActiveWindowOwn = false;
};

/** True while the program counts as in front: no answer at all, or one of
    its own windows (or a window holding one) being active. Which process a
    window belongs to does not count: many programs never tell, and in a
    plug-in the host's every window is of this process. */
bool isInFront (const ForegroundAnswers& answers) noexcept;

/** Asks the X server, through a connection of its own on displayName (empty
    for $DISPLAY), which window is active and whether it is one of
    ownWindows or holds one. Everything the server does not answer stays
    empty. */
ForegroundAnswers queryForegroundAnswers (const juce::String& displayName, const std::vector<std::uint64_t>& ownWindows);

/** The answers for a component on screen, its program's own windows being
    those of its JUCE peers: none at all when it has no window peer or
    native handle. [message thread] */
ForegroundAnswers queryForegroundAnswers (const juce::Component& component);

/** Replaces the window manager's answers for this process while it exists,
    so behaviour that depends on them can be driven. [message thread] */
class ScopedForegroundAnswers final
{
public:
    using Source = std::function<ForegroundAnswers (const juce::Component&)>;

    explicit ScopedForegroundAnswers (Source source);
    ~ScopedForegroundAnswers();

private:
    Source previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedForegroundAnswers)
};

} // namespace ruvello::editor
