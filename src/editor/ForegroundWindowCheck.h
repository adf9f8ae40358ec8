#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace ruvello::editor
{

/** What the window manager said about the active window, as far as it said
    anything. Process ids are the windows' _NET_WM_PID. */
struct ForegroundAnswers
{
    /** The active window (_NET_ACTIVE_WINDOW), when the window manager names one. */
    std::optional<std::uint64_t> activeWindow;
    /** The process that owns the active window, when it tells. */
    std::optional<std::int64_t> activeWindowProcess;
    /** This program's process. */
    std::int64_t ownProcess = 0;
    /** The active window is the component's own window or one that holds it. */
    bool activeWindowHoldsComponent = false;
    /** The process of the outermost window that holds the component's window
        and tells its process: another process's when the component's window
        is embedded in a host's window. */
    std::optional<std::int64_t> rootOwnerProcess;
};

/** True while the program counts as in front: no answer at all, an active
    window of this process or of the process whose window embeds ours, or the
    embedding window itself being active. Only a window known to belong to
    another process puts the program behind. */
bool isInFront (const ForegroundAnswers& answers) noexcept;

/** Asks the X server, through a connection of its own on displayName (empty
    for $DISPLAY), about the active window and about the top-level ancestor of
    window (0 for none). Everything the server does not answer stays empty. */
ForegroundAnswers queryForegroundAnswers (const juce::String& displayName, std::uint64_t window);

/** The answers for a component on screen: nothing but the own process when
    it has no window peer or native handle. [message thread] */
ForegroundAnswers queryForegroundAnswers (const juce::Component& component);

/** Whether the component's program (or the program embedding its window)
    is in front. [message thread] */
bool isForegroundOrEmbedded (const juce::Component& component);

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
