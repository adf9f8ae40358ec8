#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Xlib's display type, without Xlib's macros in every test that asks.
struct _XDisplay;

namespace ruvello::test
{

/** An error the X server reported about a request. */
struct XErrorReport
{
    const ::_XDisplay* display = nullptr;   // the connection that sent the request
    int errorCode = 0;
    int requestCode = 0;
    int minorCode = 0;
    unsigned long resource = 0;
    std::string text;                       // the error's name and the request, for a failure message
};

/** Every X error reported to this process's handler, from construction until
    destruction, which puts the previous handler back. A host's handler sees
    these: the errors that no trap of the connection's own caught. An error is
    reported when Xlib reads the connection's answers, so sync a connection
    before reading what it caused. Logs nest: while a log exists, the errors
    go to it alone, and to the one it was made in again once it has gone
    (each test runs inside a log of its own, see TestMain.cpp). [message thread] */
class XErrorLog
{
public:
    XErrorLog();
    ~XErrorLog();

    std::vector<XErrorReport> getReports() const;

    /** The reports about requests of any connection but the given one. */
    std::vector<XErrorReport> getReportsNotFrom (const ::_XDisplay* display) const;

    /** How many reports are about requests of the given connection. */
    std::size_t countReportsFrom (const ::_XDisplay* display) const;

    XErrorLog (const XErrorLog&) = delete;
    XErrorLog& operator= (const XErrorLog&) = delete;

    /** Adds a report; the handler's, called from whatever thread read the error. */
    void add (XErrorReport report);

private:
    mutable std::mutex lock;
    std::vector<XErrorReport> reports;
    XErrorLog* outerLog = nullptr;
    void* previousHandler = nullptr;
};

/** One line per report, for a failure message. */
std::string describe (const std::vector<XErrorReport>& reports);

/** The connection of this program's own JUCE (a host's JUCE in the host
    test), opened if need be. */
::_XDisplay* getJuceDisplay();

/** JUCE's connection when it is open already, otherwise null. */
::_XDisplay* getOpenJuceDisplay();

/** Waits until the X server has answered every request of the connection,
    so that its errors have been reported. */
void syncDisplay (::_XDisplay* display);

} // namespace ruvello::test
