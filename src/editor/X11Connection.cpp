/*
 * Holds the process's shared X11 connection and the helpers that read window properties and catch
 * X errors on it. ScopedX11ErrorTrap swaps in a counting handler. XSync before each check makes
 * the server's errors for earlier requests arrive first.
 */
#include "editor/X11Connection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <memory>

namespace ruvello::editor
{
namespace
{
    std::atomic<int> numTrappedErrors { 0 };

    int countAndIgnoreXError (::Display*, ::XErrorEvent*)
    {
        ++numTrappedErrors;
        return 0;
    }

    using StoredHandler = int (*) (::_XDisplay*, void*);

    struct DisplayCloser
    {
        void operator() (::Display* d) const { ::XCloseDisplay (d); }
    };
} // namespace

::_XDisplay* getOwnX11Connection()
{
    // Opened on $DISPLAY at the first call and closed when statics are destroyed; null when no
    // server is reachable.
    static std::unique_ptr<::Display, DisplayCloser> display (::XOpenDisplay (nullptr));
    return display.get();
}

std::optional<std::vector<unsigned long>> readWindowProperty32 (::_XDisplay* display, std::uint64_t window,
                                                                const char* name, unsigned long type, long maxItems)
{
    // True asks only for an existing atom, so a name no client has interned means the property
    // cannot exist.
    const auto atom = ::XInternAtom (display, name, True);

    if (atom == None)
        return {};

    ::Atom actualType = None;
    int actualFormat = 0;
    unsigned long numItems = 0, bytesAfter = 0;
    unsigned char* data = nullptr;

    const auto status = ::XGetWindowProperty (display, static_cast<::Window> (window), atom, 0, maxItems, False, type,
                                              &actualType, &actualFormat, &numItems, &bytesAfter, &data);
    std::optional<std::vector<unsigned long>> items;

    if (status == Success && actualType != None && (type == AnyPropertyType || actualType == type) && actualFormat == 32)
    {
        // Xlib hands format-32 data back as an array of long, whatever the item width on the wire.
        const auto* values = reinterpret_cast<const unsigned long*> (data);
        items.emplace (values, values + numItems);
    }

    if (data != nullptr)
        ::XFree (data);

    return items;
}

ScopedX11ErrorTrap::ScopedX11ErrorTrap (::_XDisplay* d)
    : display (d),
      previous (reinterpret_cast<StoredHandler> (::XSetErrorHandler (countAndIgnoreXError))),
      errorsBefore (numTrappedErrors.load())
{
}

ScopedX11ErrorTrap::~ScopedX11ErrorTrap()
{
    if (display != nullptr)
        ::XSync (display, False);

    ::XSetErrorHandler (reinterpret_cast<::XErrorHandler> (previous));
}

bool ScopedX11ErrorTrap::hasErrorOccurred() const noexcept
{
    if (display != nullptr)
        ::XSync (display, False);

    return numTrappedErrors.load() != errorsBefore;
}

} // namespace ruvello::editor
