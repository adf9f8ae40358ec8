#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace ruvello::editor
{

/** The X window of a JUCE window (on Linux its native handle is the X
    window's id); 0 for none. */
inline std::uint64_t getX11WindowOf (const juce::ComponentPeer& peer) noexcept
{
    return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (peer.getNativeHandle()));
}

} // namespace ruvello::editor
