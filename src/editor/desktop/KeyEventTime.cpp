#include "editor/desktop/KeyEventTime.h"

namespace ruvello::editor
{

namespace
{
    // Keys are handled on the message thread; a key handled inside another's
    // handling (a dialog replaying keys) restores the outer one's time.
    thread_local std::optional<std::int64_t> currentKeyTime;
} // namespace

ScopedKeyEventTime::ScopedKeyEventTime (std::int64_t pressTime)
    : previous (currentKeyTime)
{
    currentKeyTime = pressTime;
}

ScopedKeyEventTime::~ScopedKeyEventTime()
{
    currentKeyTime = previous;
}

std::optional<std::int64_t> getKeyEventTime()
{
    return currentKeyTime;
}

} // namespace ruvello::editor
