#include "editor/desktop/X11ErrorTrap.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>

// XESetWireToError: Xlib's hook for the errors of one connection.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace ruvello::editor
{

namespace
{
    using WireToError = Bool (*) (::Display*, ::XErrorEvent*, ::xError*);

    // Error codes go up to 255; 0 is no error.
    constexpr int numErrorCodes = 256;

    /** A connection with traps alive, and what handled its errors before they hooked in. */
    struct ConnectionTraps
    {
        ::Display* display = nullptr;
        std::vector<ScopedX11ErrorTrap*> traps;

        // Null while the hook of that error code is being put in place.
        std::array<std::atomic<WireToError>, numErrorCodes> passOnTo {};
    };
} // namespace

/** Xlib hands each error of a connection to that connection's hook for its
    error code before the process's error handler, and drops it when the hook
    returns False. The traps hook into their connection only, so the process's
    handler (a host's) is never swapped: nothing else of the process can lose
    an error to a trap, nor find a handler of a module that has gone. */
struct X11ErrorTraps
{
    // The list. Taken while an error is handled, with the connection's lock
    // held, so nothing that holds it calls Xlib.
    std::mutex listLock;
    std::vector<std::unique_ptr<ConnectionTraps>> connections;

    static X11ErrorTraps& get()
    {
        static X11ErrorTraps traps;
        return traps;
    }

    ConnectionTraps* find (const ::Display* display) const
    {
        for (const auto& connection : connections)
            if (connection->display == display)
                return connection.get();

        return nullptr;
    }

    // Called by Xlib with the connection locked, on whichever thread read the error.
    static Bool handle (::Display* display, ::XErrorEvent* error, ::xError* wire)
    {
        auto& traps = get();
        WireToError passOn = nullptr;

        {
            const std::lock_guard<std::mutex> guard (traps.listLock);
            auto* connection = traps.find (display);

            // Reached through another hook that went in over this one and stayed after the traps left.
            if (connection == nullptr)
                return True;

            auto isTrapped = false;

            for (auto* trap : connection->traps)
            {
                if (error->serial >= trap->firstSerial)
                {
                    ++trap->numErrors;
                    isTrapped = true;
                }
            }

            if (isTrapped)
                return False;

            passOn = connection->passOnTo[error->error_code].load();
        }

        // True: Xlib goes on to the process's handler, as with no hook at all.
        // A hook that went in over this one and passes errors back is not
        // called again from here.
        thread_local bool isPassingOn = false;

        if (passOn == nullptr || passOn == handle || isPassingOn)
            return True;

        isPassingOn = true;
        const auto result = passOn (display, error, wire);
        isPassingOn = false;
        return result;
    }

    // With the trap's connection locked by the trap.
    void add (ScopedX11ErrorTrap& trap)
    {
        ConnectionTraps* connection = nullptr;
        auto isFirst = false;

        {
            const std::lock_guard<std::mutex> guard (listLock);
            connection = find (trap.display);

            if (connection == nullptr)
            {
                connections.push_back (std::make_unique<ConnectionTraps>());
                connection = connections.back().get();
                connection->display = trap.display;
                isFirst = true;
            }

            connection->traps.push_back (&trap);
        }

        if (isFirst)
            for (int code = 1; code < numErrorCodes; ++code)
                connection->passOnTo[static_cast<size_t> (code)] = ::XESetWireToError (trap.display, code, handle);
    }

    // With the trap's connection locked by the trap.
    void remove (ScopedX11ErrorTrap& trap)
    {
        ConnectionTraps* connection = nullptr;

        {
            const std::lock_guard<std::mutex> guard (listLock);
            connection = find (trap.display);
            auto& list = connection->traps;
            list.erase (std::find (list.begin(), list.end(), &trap));

            if (! list.empty())
                return;
        }

        // Each code gets back what it had, unless someone else's hook went in
        // over this one meanwhile: that one stays.
        for (int code = 1; code < numErrorCodes; ++code)
        {
            auto previous = connection->passOnTo[static_cast<size_t> (code)].load();

            // Null puts Xlib's own back.
            if (previous == handle)
                previous = nullptr;

            const auto current = ::XESetWireToError (trap.display, code, previous);

            if (current != handle)
                ::XESetWireToError (trap.display, code, current);
        }

        const std::lock_guard<std::mutex> guard (listLock);
        connections.erase (std::find_if (connections.begin(), connections.end(),
                                         [connection] (const auto& c) { return c.get() == connection; }));
    }
};

ScopedX11ErrorTrap::ScopedX11ErrorTrap (::_XDisplay* d)
    : display (d)
{
    if (display == nullptr)
        return;

    // Held until the trap ends: another thread's requests on the connection
    // wait, so every request from firstSerial on is this thread's own.
    // Xlib lets the thread that holds it go on calling Xlib.
    ::XLockDisplay (display);
    firstSerial = NextRequest (display);
    X11ErrorTraps::get().add (*this);
}

ScopedX11ErrorTrap::~ScopedX11ErrorTrap()
{
    if (display == nullptr)
        return;

    awaitAnswers();
    X11ErrorTraps::get().remove (*this);
    ::XUnlockDisplay (display);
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
