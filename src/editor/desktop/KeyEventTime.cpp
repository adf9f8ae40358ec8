#include "editor/desktop/KeyEventTime.h"

namespace ruvello::editor
{

namespace
{
    // Keys are handled on the message thread; a key handled inside another's
    // handling (a dialog replaying keys) restores the outer one's times.
    thread_local std::optional<ScopedKeyEventTime::Times> currentKeyTimes;
} // namespace

ScopedKeyEventTime::ScopedKeyEventTime (std::int64_t pressTime, std::uint32_t serverTime)
    : previous (currentKeyTimes)
{
    currentKeyTimes = Times { pressTime, serverTime };
}

ScopedKeyEventTime::~ScopedKeyEventTime()
{
    currentKeyTimes = previous;
}

std::optional<std::int64_t> getKeyEventTime()
{
    if (! currentKeyTimes.has_value())
        return {};

    return currentKeyTimes->pressTime;
}

std::optional<std::uint32_t> getKeyServerTime()
{
    if (! currentKeyTimes.has_value())
        return {};

    return currentKeyTimes->serverTime;
}

} // namespace ruvello::editor
