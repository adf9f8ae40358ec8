#include "editor/presets/FocusOnlyWatch.h"

#include "editor/desktop/X11Connection.h"

namespace ruvello::editor
{

FocusOnlyWatch::FocusOnlyWatch (const juce::Component& d)
    : dialog (d)
{
}

void FocusOnlyWatch::watch()
{
    if (hasDecided || dialog.getPeer() == nullptr)
        return;

    hasDecided = true;
    inUse = getOwnX11Connection() == nullptr;
    update();
}

void FocusOnlyWatch::update()
{
    if (! inUse)
        return;

    // Nothing here asks the X server: a question on JUCE's connection from
    // a timer can leave a key in Xlib's queue until the next event comes,
    // and without a connection of our own nothing would wake JUCE then.
    if (dialog.isVisible() && dialog.hasKeyboardFocus (true))
    {
        if (! seenSince.has_value())
            seenSince = juce::Time::getMillisecondCounter();
    }
    else
    {
        seenSince.reset();
    }
}

WindowWatch::ConfirmKey FocusOnlyWatch::keyHandledNow()
{
    update();

    WindowWatch::ConfirmKey key;
    // Pressed now, as far as JUCE can tell: a held key cannot be told from a fresh one here.
    key.time = juce::Time::getMillisecondCounter();
    key.downSince = key.time;
    key.seenSince = seenSince;
    return key;
}

} // namespace ruvello::editor
