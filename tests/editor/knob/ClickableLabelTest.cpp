/*
 * Checks that ClickableLabel runs onClick when pressed and released in place, and not when the
 * mouse was dragged away before release. It also checks that an editable label both opens its text
 * editor and runs onClick on one click. Input is sent through test::UserInput to a label shown in
 * a TestWindow of its own size.
 */
#include "editor/EditorTestSupport.h"
#include "editor/knob/ClickableLabel.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{

using test::UserInput;

TEST (ClickableLabel, RunsItsActionOnAClickButNotAfterADrag)
{
    struct Case
    {
        const char* what;
        juce::Point<float> releaseAt;
        int expectedRuns;
    };

    const Case cases[] = {
        { "click in place", { 20.0f, 10.0f }, 1 },
        { "dragged away before release", { 60.0f, 10.0f }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ClickableLabel label;
        label.setText ("2/4", juce::dontSendNotification);
        label.setSize (80, 20);
        test::TestWindow window (label, 80, 20);
        int runs = 0;
        label.onClick = [&runs] { ++runs; };

        UserInput::mouseDown (label, { 20.0f, 10.0f });

        // A drag is sent only when the release point differs from the press, so the click case has
        // no drag event at all.
        if (c.releaseAt != juce::Point<float> { 20.0f, 10.0f })
            UserInput::mouseDrag (label, c.releaseAt);

        UserInput::mouseUp (label, c.releaseAt);
        EXPECT_EQ (runs, c.expectedRuns);
    }
}

TEST (ClickableLabel, AnEditableLabelStillOpensItsEditorOnAClick)
{
    ClickableLabel label;
    label.setSize (80, 20);
    test::TestWindow window (label, 80, 20);
    label.setEditable (true);
    int runs = 0;
    label.onClick = [&runs] { ++runs; };

    UserInput::click (label);

    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_EQ (runs, 1);
}

} // namespace
} // namespace ruvello::editor
