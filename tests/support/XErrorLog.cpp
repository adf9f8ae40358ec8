// JUCE's X11 declarations (XWindowSystem) come with Xlib's headers and macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/XErrorLog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>

namespace ruvello::test
{

namespace
{
    // The innermost log; each XErrorLog swaps itself in and restores the outer one, so nested logs
    // form a stack. Atomic because the handler runs on whichever thread read the error.
    std::atomic<XErrorLog*> currentLog { nullptr };

    std::string describeError (::Display* display, const XErrorEvent& event)
    {
        char name[160] {};
        XGetErrorText (display, event.error_code, name, sizeof (name));

        char request[80] {};
        const auto requestNumber = std::to_string (event.request_code);
        // An unknown request code leaves the buffer holding the empty default, and the number is
        // printed instead of a name.
        XGetErrorDatabaseText (display, "XRequest", requestNumber.c_str(), "", request, sizeof (request));

        char resource[32] {};
        std::snprintf (resource, sizeof (resource), "0x%lx", event.resourceid);

        std::ostringstream text;
        // E.g. error text "BadWindow", request 12, minor 0, resource 0x400001 reads "BadWindow on
        // request <name> (12.0), resource 0x400001".
        text << name << " on request " << (request[0] != 0 ? request : requestNumber.c_str())
             << " (" << (int) event.request_code << "." << (int) event.minor_code << "), resource " << resource;
        return text.str();
    }

    int recordError (::Display* display, XErrorEvent* error)
    {
        // Only the current log gets the report; the previous handler is not called.
        if (auto* log = currentLog.load())
            log->add ({ display, error->error_code, error->request_code, error->minor_code, error->resourceid,
                        describeError (display, *error) });

        return 0;
    }
}

XErrorLog::XErrorLog()
    : outerLog (currentLog.exchange (this))
{
    // The log is made current before the handler goes in, so every error the handler sees has a
    // log to go to. Kept as void* so the header needs no Xlib types.
    previousHandler = reinterpret_cast<void*> (XSetErrorHandler (recordError));
}

XErrorLog::~XErrorLog()
{
    // Undoes the constructor in reverse, which needs logs destroyed in the reverse order of their
    // making, as nested scopes do.
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
    currentLog = outerLog;
}

void XErrorLog::add (XErrorReport report)
{
    const std::lock_guard<std::mutex> guard (lock);
    reports.push_back (std::move (report));
}

std::vector<XErrorReport> XErrorLog::getReports() const
{
    const std::lock_guard<std::mutex> guard (lock);
    // A copy is returned so that callers filter it without holding the lock while the handler
    // adds.
    return reports;
}

std::vector<XErrorReport> XErrorLog::getReportsNotFrom (const ::_XDisplay* display) const
{
    std::vector<XErrorReport> others;

    for (auto& report : getReports())
        if (report.display != display)
            others.push_back (report);

    return others;
}

std::size_t XErrorLog::countReportsFrom (const ::_XDisplay* display) const
{
    const auto all = getReports();
    return static_cast<std::size_t> (std::count_if (all.begin(), all.end(), [display] (const auto& r) { return r.display == display; }));
}

std::string describe (const std::vector<XErrorReport>& reports)
{
    std::ostringstream text;

    for (const auto& report : reports)
        text << "  connection " << report.display << ": " << report.text << "\n";

    return text.str();
}

::_XDisplay* getJuceDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

::_XDisplay* getOpenJuceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    // Unlike getInstance, this neither creates the window system nor opens a display.
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

void syncDisplay (::_XDisplay* display)
{
    // Returns once the server has answered, with any errors already passed to the handler.
    if (display != nullptr)
        XSync (display, False);
}

} // namespace ruvello::test
