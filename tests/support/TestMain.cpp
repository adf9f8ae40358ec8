#include "PrivateDisplay.h"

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
    return RUN_ALL_TESTS();
}
