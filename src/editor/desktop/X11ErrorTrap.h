#pragma once

// Only the standard library here: JUCE's own X code includes this header too
// (cmake/PatchedJuce.cmake), outside any namespace of JUCE's.
#include <atomic>

// Xlib's display type, without Xlib's macros in every file that asks.
struct _XDisplay;

namespace ruvello::editor
{

/** While it exists, errors the X server reports about requests made on the
    given connection from its construction on are counted and go no further:
    a window may vanish between two questions, and the process's X error
    handler (Xlib's default, or a host's) may end the program. Every other
    error, of this connection's earlier requests or of another connection,
    goes on as if no trap were there. Nothing of the process is changed: the
    trap hooks into its own connection's handling of errors only, from the
    first trap of that connection to the end of the last. On destruction it
    waits for the answers still due on its connection.

    The trap holds the connection's lock (XLockDisplay) while it lives, so
    another thread's requests on the connection wait for its end and their
    errors go on as well. The lock is Xlib's thread support, which libX11 1.8
    turns on by itself (and JUCE's standalone program calls XInitThreads);
    without it a connection is not to be shared by threads at all. Hence,
    inside a trap, its thread never waits for another thread that uses the
    same connection, and traps of two connections nest in one order on every
    thread. [a thread that uses the connection] */
class ScopedX11ErrorTrap final
{
public:
    explicit ScopedX11ErrorTrap (::_XDisplay* display);
    ~ScopedX11ErrorTrap();

    /** True once the server reported an error about a request of this trap's. */
    bool hasErrorOccurred() const;

    ScopedX11ErrorTrap (const ScopedX11ErrorTrap&) = delete;
    ScopedX11ErrorTrap& operator= (const ScopedX11ErrorTrap&) = delete;

private:
    friend struct X11ErrorTraps;

    ::_XDisplay* display;
    unsigned long firstSerial = 0;
    std::atomic<int> numErrors { 0 };

    /** Waits for the answers still due on the connection, unless every request sent has one already. */
    void awaitAnswers() const;
};

} // namespace ruvello::editor
