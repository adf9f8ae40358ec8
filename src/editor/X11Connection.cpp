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
    static std::unique_ptr<::Display, DisplayCloser> display (::XOpenDisplay (nullptr));
    return display.get();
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
