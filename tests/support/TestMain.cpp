#include "PrivateDisplay.h"
#include "XErrorLog.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
    /** Every test process gets a home and a temporary folder of its own, so
        that no test reads or writes the user's preset folder or shares the
        export folder with a test running beside it. */
    class PrivateHomeAndTemp
    {
    public:
        PrivateHomeAndTemp()
        {
            const auto* tmp = std::getenv ("TMPDIR");
            std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/ruvello-test-XXXXXX";

            if (mkdtemp (pattern.data()) == nullptr)
                return;

            root = juce::File (juce::String (pattern));
            const auto home = root.getChildFile ("home");
            const auto temp = root.getChildFile ("tmp");

            if (home.createDirectory() && temp.createDirectory())
            {
                setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
                setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
            }
        }

        ~PrivateHomeAndTemp()
        {
            if (root != juce::File())
                root.deleteRecursively();
        }

    private:
        juce::File root;
    };

    /** Fails each test during which an X request failed unseen: an error that
        reached the process's handler, not trapped by the connection that made
        the request nor recorded by a log of the test's own. Without a log,
        Xlib's default handler would end the whole run on the first error. */
    class FailOnXErrors final : public ::testing::EmptyTestEventListener
    {
    public:
        void OnTestStart (const ::testing::TestInfo&) override
        {
            log = std::make_unique<ruvello::test::XErrorLog>();
        }

        void OnTestEnd (const ::testing::TestInfo&) override
        {
            // What JUCE sent last is answered before the log is read.
            ruvello::test::syncDisplay (ruvello::test::getOpenJuceDisplay());
            const auto reports = log->getReports();
            log.reset();

            if (! reports.empty())
                ADD_FAILURE() << reports.size() << " X requests failed:\n" << ruvello::test::describe (reports);
        }

    private:
        std::unique_ptr<ruvello::test::XErrorLog> log;
    };
}

int main (int argc, char** argv)
{
    PrivateHomeAndTemp privateFolders;

    // Listing the tests (ctest's discovery) needs no display.
    std::unique_ptr<ruvello::test::PrivateDisplay> display;

    bool onlyListing = false;

    for (int i = 1; i < argc; ++i)
        onlyListing = onlyListing || std::string (argv[i]).find ("--gtest_list_tests") != std::string::npos;

    if (! onlyListing)
    {
        display = std::make_unique<ruvello::test::PrivateDisplay>();

        // Not for the host test, which must see what a host sees.
       #if ! RUVELLO_BARE_DISPLAY
        ruvello::test::createWindowManagerAtoms();
       #endif
    }

    // Parameter trees, timers and images need JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);

    // Appended after the result printer, it checks each test before the
    // printer reports it (a test's end reaches the listeners last to first).
    ::testing::UnitTest::GetInstance()->listeners().Append (new FailOnXErrors());
    return RUN_ALL_TESTS();
}
