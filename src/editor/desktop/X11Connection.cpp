#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace ruvello::editor
{

/** The traps alive and the handler to pass other errors on to. Xlib's error
    handler is the process's, and errors of any connection reach it on
    whichever thread reads them. */
struct X11ErrorTraps
{
    using Handler = int (*) (::Display*, ::XErrorEvent*);

    std::mutex lock;
    std::vector<ScopedX11ErrorTrap*> active;
    Handler passOnTo = nullptr;

    static X11ErrorTraps& get()
    {
        static X11ErrorTraps traps;
        return traps;
    }

    static int handle (::Display* display, ::XErrorEvent* error)
    {
        auto& traps = get();
        Handler passOn = nullptr;

        {
            const std::lock_guard<std::mutex> guard (traps.lock);
            auto isTrapped = false;

            for (auto* trap : traps.active)
            {
                if (trap->display == display && error->serial >= trap->firstSerial)
                {
                    ++trap->numErrors;
                    isTrapped = true;
                }
            }

            if (isTrapped)
                return 0;

            passOn = traps.passOnTo;
        }

        return passOn != nullptr ? passOn (display, error) : 0;
    }
};

void X11DisplayCloser::operator() (::_XDisplay* display) const
{
    if (display != nullptr)
        ::XCloseDisplay (display);
}

::_XDisplay* getOwnX11Connection()
{
    static std::unique_ptr<::Display, X11DisplayCloser> display (::XOpenDisplay (nullptr));
    return display.get();
}

std::optional<std::vector<unsigned long>> readWindowProperty32 (::_XDisplay* display, std::uint64_t window,
                                                                const char* name, unsigned long type, long maxItems)
{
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
        const auto* values = reinterpret_cast<const unsigned long*> (data);
        items.emplace (values, values + numItems);
    }

    if (data != nullptr)
        ::XFree (data);

    return items;
}

std::vector<std::uint64_t> getWindowAndAncestors (::_XDisplay* display, std::uint64_t window)
{
    std::vector<std::uint64_t> chain;

    // Bounded: a tree deeper than this is no window tree a program builds.
    for (int depth = 0; window != None && depth < 64; ++depth)
    {
        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (::XQueryTree (display, static_cast<::Window> (window), &root, &parent, &children, &numChildren) == 0)
            return {};

        if (children != nullptr)
            ::XFree (children);

        if (window == root)
            break;

        chain.push_back (window);
        window = parent;
    }

    return chain;
}

std::uint64_t findClientWindowOf (::_XDisplay* display, std::uint64_t window)
{
    const auto chain = getWindowAndAncestors (display, window);

    for (const auto w : chain)
        if (readWindowProperty32 (display, w, "WM_STATE", AnyPropertyType, 1).has_value())
            return w;

    return chain.empty() ? 0 : chain.back();
}

ScopedX11ErrorTrap::ScopedX11ErrorTrap (::_XDisplay* d)
    : display (d),
      firstSerial (d != nullptr ? NextRequest (d) : 0)
{
    const auto previous = ::XSetErrorHandler (X11ErrorTraps::handle);
    auto& traps = X11ErrorTraps::get();
    const std::lock_guard<std::mutex> guard (traps.lock);

    if (previous != X11ErrorTraps::handle)
        traps.passOnTo = previous;

    traps.active.push_back (this);
}

ScopedX11ErrorTrap::~ScopedX11ErrorTrap()
{
    awaitAnswers();

    auto& traps = X11ErrorTraps::get();
    X11ErrorTraps::Handler previous = nullptr;

    {
        const std::lock_guard<std::mutex> guard (traps.lock);
        traps.active.erase (std::find (traps.active.begin(), traps.active.end(), this));

        if (! traps.active.empty())
            return;

        previous = traps.passOnTo;
    }

    ::XSetErrorHandler (previous);
}

bool ScopedX11ErrorTrap::hasErrorOccurred() const
{
    awaitAnswers();
    return numErrors.load() != 0;
}

void ScopedX11ErrorTrap::awaitAnswers() const
{
    // An answer comes after the errors of every earlier request: when the
    // last request sent has been answered, nothing is left to wait for.
    if (display != nullptr && LastKnownRequestProcessed (display) + 1 < NextRequest (display))
        ::XSync (display, False);
}

} // namespace ruvello::editor
