#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// Xlib's display type, without Xlib's macros in every file that asks.
struct _XDisplay;

namespace ruvello::editor
{

/** The program's own connection to $DISPLAY for its questions to the X
    server, opened on first use and kept open; null without a display.
    [message thread] */
::_XDisplay* getOwnX11Connection();

/** The items of a window's property of 32-bit items (windows, cardinals,
    atoms; Xlib hands each over in a long), at most maxItems: only a property
    of the given type, or of any type for 0 (AnyPropertyType). Nothing when
    the property or its atom does not exist. Errors are the caller's to trap. */
std::optional<std::vector<unsigned long>> readWindowProperty32 (::_XDisplay* display, std::uint64_t window,
                                                                const char* name, unsigned long type, long maxItems);

/** The window and its ancestors below the root, innermost first; empty
    when the server knows no such window. Errors are the caller's to trap. */
std::vector<std::uint64_t> getWindowAndAncestors (::_XDisplay* display, std::uint64_t window);

/** The top-level window holding window as a window manager sees it: the
    nearest of window and its ancestors that has WM_STATE; where none has
    it (no window manager), the outermost one below the root. 0 when the
    server knows no such window. Errors are the caller's to trap. */
std::uint64_t findClientWindowOf (::_XDisplay* display, std::uint64_t window);

/** Closes a display connection, for a std::unique_ptr that owns one. */
struct X11DisplayCloser
{
    void operator() (::_XDisplay* display) const;
};

/** While it exists, errors the X server reports about requests made on the
    given connection from its construction on are dropped and counted: a
    window may vanish between two questions, and Xlib's default handler (or a
    host's) would end the program. Errors of other connections, or of this
    one's earlier requests, go on to the handler that was there before, so
    another thread's error never counts here. On destruction it waits for
    the answers still due on its connection, then puts the previous handler
    back. [message thread] */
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
    unsigned long firstSerial;
    std::atomic<int> numErrors { 0 };

    /** Waits for the answers still due on the connection, unless every request sent has one already. */
    void awaitAnswers() const;
};

} // namespace ruvello::editor
