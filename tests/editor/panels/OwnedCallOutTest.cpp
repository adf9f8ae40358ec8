/*
 * Tests for OwnedCallOut and the foreground decision. OwnedCallOut owns content, wraps it in a
 * juce::CallOutBox, and opens the box modally inside a given parent. ScopedForegroundAnswers
 * replaces the window-manager query for as long as it lives, so each test decides whether the
 * program counts as in front. The tests check opening, hiding when the modal state ends, teardown
 * order, clearing the box's look-and-feel before the content is deleted, and closing on the
 * foreground check when another program's window is active.
 */
#include "editor/desktop/ForegroundWindowCheck.h"
#include "editor/panels/OwnedCallOut.h"

#include "editor/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{
    /** Content that records what it saw of its box. */
    struct ProbeContent final : juce::Component
    {
        // The probe out-parameter receives this, so a test can inspect content that the call-out
        // owns. The flag, when given, reports teardown order.
        explicit ProbeContent (ProbeContent** probe = nullptr, bool* hadParentWhenDeleted = nullptr)
            : parentFlag (hadParentWhenDeleted)
        {
            setSize (120, 60);

            if (probe != nullptr)
                *probe = this;
        }

        // Records whether the content still had a parent at deletion, which shows whether the box
        // was removed first.
        ~ProbeContent() override
        {
            if (parentFlag != nullptr)
                *parentFlag = getParentComponent() != nullptr;

            if (lookAndFeelChangesWhenDeleted != nullptr)
                *lookAndFeelChangesWhenDeleted = lookAndFeelChanges;
        }

        // Counts every look-and-feel change the content hears, including ones inherited from the
        // box it sits in.
        void lookAndFeelChanged() override { ++lookAndFeelChanges; }

        bool* parentFlag;
        int lookAndFeelChanges = 0;

        /** Where the destructor leaves the count of changes heard, when set. */
        int* lookAndFeelChangesWhenDeleted = nullptr;
    };

    /** An active window named by the window manager, this program's own or not. */
    ForegroundAnswers answersWithActive (bool isOwn)
    {
        ForegroundAnswers answers;
        // Any nonzero id will do here; an active window of 0 counts as in front in the decision
        // test below.
        answers.activeWindow = 0x400001;
        answers.isActiveWindowOwn = isOwn;
        return answers;
    }

    /** A parent the size of a small editor, with one call-out open in it. */
    struct CallOutFixture : ::testing::Test
    {
        // The parent is never shown on screen, so the box opens inside a component with no window
        // of its own.
        CallOutFixture() { parent.setSize (600, 400); }

        // The call-out is anchored to the area (40, 40, 80, 20) in the parent's coordinates.
        std::unique_ptr<OwnedCallOut> open (ProbeContent** probe = nullptr, bool* hadParent = nullptr)
        {
            return std::make_unique<OwnedCallOut> (std::make_unique<ProbeContent> (probe, hadParent),
                                                   juce::Rectangle<int> (40, 40, 80, 20), &parent);
        }

        // The program counts as in front unless a test says otherwise.
        ScopedForegroundAnswers inFront { [] (const juce::Component&) { return answersWithActive (true); } };
        juce::Component parent;
    };
} // namespace

TEST (ForegroundDecision, OnlyAnActiveWindowNotOfThisProgramPutsTheProgramBehind)
{
    struct Case
    {
        const char* name;
        ForegroundAnswers answers;
        bool expectedInFront;
    };

    auto activeWindowZero = answersWithActive (false);
    // The same answers as "another window active", but with the id zeroed, so the only difference
    // between the two cases is the window id.
    activeWindowZero.activeWindow = 0;

    // Only the last case, a nonzero active window that is not the program's own, puts the program
    // behind.
    const Case cases[] = {
        { "no window manager answer", ForegroundAnswers {}, true },
        { "active window 0", activeWindowZero, true },
        { "own window, or one holding one, active", answersWithActive (true), true },
        { "another window active", answersWithActive (false), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isInFront (c.answers), c.expectedInFront);
    }
}

TEST (ForegroundDecision, ComponentWithoutAWindowCountsAsInFront)
{
    juce::Component offScreen;
    // An off-screen component yields no active window. isForegroundOrEmbedded then treats it as in
    // front rather than closing anything.
    const auto answers = queryForegroundAnswers (offScreen);
    EXPECT_FALSE (answers.activeWindow.has_value());
    EXPECT_TRUE (isForegroundOrEmbedded (offScreen));
}

TEST_F (CallOutFixture, OpensVisibleAndModalInsideItsParent)
{
    auto callOut = open();
    auto& box = callOut->box;

    EXPECT_EQ (box.getParentComponent(), &parent);
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.isCurrentlyModal());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &box);
    // The content sits inside the box, and the box sits inside the given parent, not in a desktop
    // window.
    EXPECT_EQ (callOut->getContent().getParentComponent(), &box);
}

TEST_F (CallOutFixture, IsHiddenAsSoonAsItsModalStateEnds)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::CallOutBox&)> end;
    };

    // Any exit code, and dismiss, must all end the same way.
    const Case cases[] = {
        { "modal state ended directly", [] (juce::CallOutBox& box) { box.exitModalState (0); } },
        { "modal state ended with a result", [] (juce::CallOutBox& box) { box.exitModalState (7); } },
        { "dismissed", [] (juce::CallOutBox& box) { box.dismiss(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto callOut = open();
        auto& box = callOut->box;
        c.end (box);

        // Hiding can come on a later message than the end of the modal state, so the loop runs
        // until the box is no longer visible.
        EXPECT_TRUE (test::runMessageLoopUntil ([&box] { return ! box.isVisible(); }));
        EXPECT_FALSE (box.isCurrentlyModal());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // What the owner's pruning sees: neither modal nor visible, so it may go.
        EXPECT_NE (juce::Component::getCurrentlyModalComponent(), &box);
        callOut.reset();
        // Destroying the call-out removes the box from the parent.
        EXPECT_EQ (parent.getNumChildComponents(), 0);
    }
}

TEST_F (CallOutFixture, DeletedWhileOpenLeavesNothingBehind)
{
    bool contentHadParent = true;
    auto callOut = open (nullptr, &contentHadParent);
    // A SafePointer observes the box's deletion without owning it.
    juce::Component::SafePointer<juce::CallOutBox> box (&callOut->box);

    callOut.reset();

    EXPECT_EQ (box.getComponent(), nullptr);
    // False means the content had already been taken out of the box when it was deleted.
    EXPECT_FALSE (contentHadParent) << "the box went before its content";
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // The modal callback still arrives; it must find the box gone and do nothing.
    test::runMessageLoopFor (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (CallOutFixture, ClearsTheBoxsOwnLookAndFeelWhileTheContentExists)
{
    // boxLook is declared before the call-out so that it outlives the box that uses it.
    juce::LookAndFeel_V4 boxLook;
    ProbeContent* probe = nullptr;
    auto callOut = open (&probe);
    callOut->box.setLookAndFeel (&boxLook);
    // The baseline is taken after setLookAndFeel, so the check only counts changes made during
    // teardown.
    const auto changesBefore = probe->lookAndFeelChanges;

    int changesSeen = -1;
    // The pointer is set just before reset, so the destructor writes the final count into
    // changesSeen.
    probe->lookAndFeelChangesWhenDeleted = &changesSeen;

    callOut.reset();
    EXPECT_GT (changesSeen, changesBefore) << "the content heard the look-and-feel go before it was deleted";
}

TEST_F (CallOutFixture, StaysOpenWhileItsProgramIsInFrontAndClosesWhenAnotherIs)
{
    struct Case
    {
        const char* name;
        ForegroundAnswers answers;
        bool expectOpen;
    };

    const Case cases[] = {
        { "own window active", answersWithActive (true), true },
        { "no answer from the window manager", ForegroundAnswers {}, true },
        { "another window active", answersWithActive (false), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // This override lives inside the fixture's own default and wins over it until the end of
        // each case.
        ScopedForegroundAnswers answers ([&c] (const juce::Component&) { return c.answers; });
        auto callOut = open();
        auto& box = callOut->box;

        if (c.expectOpen)
        {
            // Several foreground checks go by.
            test::runMessageLoopFor (3 * OwnedCallOut::foregroundCheckIntervalMs + 100);
            EXPECT_TRUE (box.isVisible());
            EXPECT_TRUE (box.isCurrentlyModal());
        }
        else
        {
            // When another window is active, the foreground check closes the box without any user
            // action.
            EXPECT_TRUE (test::runMessageLoopUntil ([&box] { return ! box.isVisible(); }));
            EXPECT_FALSE (box.isCurrentlyModal());
        }
    }
}

} // namespace ruvello::editor
