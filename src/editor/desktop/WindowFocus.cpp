#include "editor/desktop/WindowFocus.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace ruvello::editor
{

bool hasKeyboardFocus (const juce::ComponentPeer& peer)
{
    return peer.isFocused();
}

juce::ComponentPeer* findWindowWithKeyboardFocus()
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); hasKeyboardFocus (*peer))
            return peer;

    return nullptr;
}

bool isFocusAtWindowOf (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    ::Window focused = None;
    int revertTo = 0;
    ::XGetInputFocus (display, &focused, &revertTo);

    if (focused == None || focused == PointerRoot)
        return false;

    const auto window = getX11WindowOf (peer);
    const auto contains = [] (const std::vector<std::uint64_t>& chain, std::uint64_t w)
    { return std::find (chain.begin(), chain.end(), w) != chain.end(); };

    // Inside the window, or on a window that holds it.
    const auto isAt = contains (getWindowAndAncestors (display, focused), window)
                   || contains (getWindowAndAncestors (display, window), static_cast<std::uint64_t> (focused));
    return isAt && ! trap.hasErrorOccurred();
}

} // namespace ruvello::editor
