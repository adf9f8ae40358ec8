/*
 * Checks the styled alert window used for saving and deleting presets. It covers where the
 * buttons, name field, title and message sit for a given size; how applyDialogSize picks the size;
 * and which colours, look-and-feel and properties the window carries. It also covers how Save,
 * Return and Escape behave. makeDialog builds bare dialogs through createStyled, while the
 * editor's createSavePresetDialog and createDeletePresetDialog give dialogs as they go onto the
 * desktop. Tests that act through the message queue, such as text changes and key presses,
 * dispatch pending messages before checking. Painting is checked in images, including rounded
 * corners that appear only while an X compositing manager owns its selection, and a background
 * cached per size.
 */
#include "editor/presets/PresetAlertWindow.h"
#include "editor/presets/PresetDialogStyle.h"
#include "editor/PresetDialogTestSupport.h"
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/LookTestSupport.h"
#include "support/TestXConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
    using namespace ruvello;
    using editor::PresetAlertWindow;

    // Buttons get return values counting down towards the end: {"Save", "Cancel"} gives Save 1 and
    // Cancel 0. The field, when asked for, is added before the buttons.
    std::unique_ptr<PresetAlertWindow> makeDialog (const juce::StringArray& buttonNames, bool withField)
    {
        auto dialog = PresetAlertWindow::createStyled ("Title", "Message");

        if (withField)
            dialog->addTextEditor (PresetAlertWindow::nameFieldName, "name", "Preset name");

        for (int i = 0; i < buttonNames.size(); ++i)
            dialog->addButton (buttonNames[i], buttonNames.size() - 1 - i);

        return dialog;
    }

    // Buttons are 98 wide and 40 tall, with 20 between them, centred as a row and 56 above the
    // bottom. Two buttons span 216, so at 400 wide the first sits at (400 − 216) / 2 = 92 and the
    // second at 92 + 118 = 210. One button at 361 wide gives (361 − 98) / 2 = 131.5, floored to
    // 131.
    TEST (PresetAlertWindow, ButtonsSitInACentredRowInTheOrderTheyWereAdded)
    {
        struct Case
        {
            const char* name;
            juce::StringArray buttons;
            int width, height;
            juce::Array<int> xs;
        };

        const Case cases[] = {
            { "save dialog 400 wide", { "Save", "Cancel" }, 400, 210, { 92, 210 } },
            { "delete dialog 510 wide", { "Delete", "Cancel" }, 510, 255, { 147, 265 } },
            { "one button", { "OK" }, 400, 180, { 151 } },
            { "one button, odd width", { "OK" }, 361, 180, { 131 } },
            { "three buttons", { "A", "B", "C" }, 500, 200, { 83, 201, 319 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto dialog = makeDialog (c.buttons, false);
            dialog->setSize (c.width, c.height);

            const auto buttons = PresetAlertWindow::findButtons (*dialog);
            ASSERT_EQ (buttons.size(), c.buttons.size());
            EXPECT_EQ (test::buttonXs (*dialog), c.xs);

            for (int i = 0; i < buttons.size(); ++i)
            {
                const auto* button = buttons[i];
                EXPECT_EQ (button->getName(), c.buttons[i]);
                EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.xs[i], c.height - 56, 98, 40));
                // Every button carries the dialog-action flag and black text in both states.
                EXPECT_TRUE (static_cast<bool> (button->getProperties()[propertyKeys::presetDialogAction]));
                EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), juce::Colour (0xff000000));
                EXPECT_EQ (button->findColour (juce::TextButton::textColourOnId), juce::Colour (0xff000000));
            }
        }
    }

    // The field is inset 38 on each side and is 28 tall, with its top 50 above the buttons' top.
    // At 360 by 210 the buttons sit at y 154 and the field at 104.
    TEST (PresetAlertWindow, NameFieldSitsAboveTheButtons)
    {
        for (const auto size : { juce::Point<int> (360, 210), juce::Point<int> (510, 255) })
        {
            SCOPED_TRACE (size.toString());
            auto dialog = makeDialog ({ "Save", "Cancel" }, true);
            dialog->setSize (size.x, size.y);

            const auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);
            ASSERT_NE (field, nullptr);
            EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (38, size.y - 56 - 50, size.x - 76, 28));
        }
    }

    // The position is kept, but the result is not simply the given size clamped. With a field, 400
    // by 200 ends at 360 by 210; without one it ends at 360 by 180. A size of 600 by 300 ends at
    // 510 by 255 in both cases.
    TEST (PresetAlertWindow, DialogSizeIsJucesShrunkToAtLeastTheMinimums)
    {
        struct Case
        {
            const char* name;
            bool withField;
            juce::Rectangle<int> given, expected;
        };

        const Case cases[] = {
            { "save dialog at the minimums", true, { 40, 30, 400, 200 }, { 40, 30, 360, 210 } },
            { "large save dialog", true, { 40, 30, 600, 300 }, { 40, 30, 510, 255 } },
            { "delete dialog at the minimums", false, { 10, 20, 400, 200 }, { 10, 20, 360, 180 } },
            { "large delete dialog", false, { 10, 20, 600, 300 }, { 10, 20, 510, 255 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto dialog = makeDialog ({ "OK", "Cancel" }, c.withField);
            dialog->setBounds (c.given);

            PresetAlertWindow::applyDialogSize (*dialog);

            EXPECT_EQ (dialog->getBounds(), c.expected);
            // The buttons are laid out again for the new width: two buttons span 216, and the
            // second sits 118 right of the first.
            EXPECT_EQ (test::buttonXs (*dialog), juce::Array<int> ({ (c.expected.getWidth() - 216) / 2, (c.expected.getWidth() - 216) / 2 + 118 }));
        }
    }

    // Title and message are child components laid out 22 from each side, so at 400 wide they are
    // 356 wide. The title takes one line at y 17, and the message up to two lines from y 48.
    TEST (PresetAlertWindow, TitleAndMessageAreItsOwnTextComponents)
    {
        auto dialog = PresetAlertWindow::createStyled ("Delete My preset?", "Delete \"Warm\" permanently? This action cannot be undone.");
        dialog->setSize (400, 180);

        const auto& title = dialog->getTitleText();
        const auto& message = dialog->getMessageText();

        EXPECT_EQ (title.getParentComponent(), dialog.get());
        EXPECT_EQ (message.getParentComponent(), dialog.get());
        EXPECT_TRUE (title.isVisible() && message.isVisible());

        EXPECT_EQ (title.getText(), "Delete My preset?");
        EXPECT_EQ (title.getBounds(), juce::Rectangle<int> (22, 17, 356, 26));
        EXPECT_EQ (title.getColour(), juce::Colour (0xff171817));
        EXPECT_EQ (title.getJustification(), juce::Justification::centredLeft);
        EXPECT_EQ (title.getMaximumLines(), 1);
        EXPECT_EQ (title.getFont(), getSharedLookAndFeel().getAlertWindowTitleFont());

        EXPECT_EQ (message.getText(), "Delete \"Warm\" permanently? This action cannot be undone.");
        EXPECT_EQ (message.getBounds(), juce::Rectangle<int> (22, 48, 356, 38));
        EXPECT_EQ (message.getColour(), juce::Colour (0xff6f6a64));
        EXPECT_EQ (message.getJustification(), juce::Justification::topLeft);
        EXPECT_EQ (message.getMaximumLines(), 2);
        EXPECT_FLOAT_EQ (message.getFont().getHeight(), 16.875f);
        EXPECT_EQ (message.getFont().getTypefaceStyle(), "Regular");

        // Clicks go through to the dialog (it is dragged by its face).
        bool selfClicks = true, childClicks = true;
        title.getInterceptsMouseClicks (selfClicks, childClicks);
        EXPECT_FALSE (selfClicks || childClicks);

        // Narrow windows never give the texts a negative width.
        dialog->setSize (30, 180);
        // At 30 wide, 30 − 44 would be negative, so both widths clamp to 0.
        EXPECT_EQ (title.getWidth(), 0);
        EXPECT_EQ (message.getWidth(), 0);
    }

    // The dialog is built with the shared look-and-feel and every colour listed in
    // presetDialogColours. It is flagged with properties, one of which carries the message text.
    TEST (PresetAlertWindow, StyledDialogCarriesTheSharedLookColoursAndMessage)
    {
        auto dialog = PresetAlertWindow::createStyled ("Save My preset", "Enter a name for the current Ruvello settings.");

        EXPECT_EQ (&dialog->getLookAndFeel(), &getSharedLookAndFeel());
        // See-through exactly where its corners are rounded.
        EXPECT_EQ (dialog->isOpaque(), ! dialog->hasRoundedCorners());
        EXPECT_TRUE (static_cast<bool> (dialog->getProperties()[propertyKeys::ruvelloPresetDialog]));
        EXPECT_EQ (dialog->getProperties()[propertyKeys::ruvelloDialogMessage].toString(),
                   "Enter a name for the current Ruvello settings.");

        // Each table entry pairs a colour ID with its ARGB value, and the ID is printed in hex
        // when one differs.
        for (const auto& entry : editor::presetDialogColours)
            EXPECT_EQ (dialog->findColour (entry.colourId), juce::Colour (entry.argb)) << std::hex << entry.colourId;

        EXPECT_EQ (dialog->findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xffeee9e1));
        EXPECT_EQ (dialog->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffed7540));

        // JUCE's default look-and-feel is back to what it was.
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &getSharedLookAndFeel());
    }

    // Save follows the field: it is enabled only when the text holds a character other than space
    // or tab. This is checked first for the initial name, then after each edit.
    TEST (PresetAlertWindow, SaveIsEnabledExactlyWhenTheNameHoldsMoreThanWhiteSpace)
    {
        struct Case
        {
            const char* text;
            bool enabled;
        };

        const Case cases[] = {
            { "", false },
            { "   ", false },
            { "\t \t", false },
            { " a ", true },
            { "Warm Room Edit", true },
            { "   x", true },
        };

        for (const auto* initial : { "", "Clean Edit" })
        {
            SCOPED_TRACE (juce::String ("initial name: ") + initial);
            auto dialog = test::makeSaveDialog (initial);
            auto* save = PresetAlertWindow::findButton (*dialog, "Save");
            auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);
            ASSERT_NE (save, nullptr);
            ASSERT_NE (field, nullptr);

            // Right from the start, before any text changes.
            EXPECT_EQ (save->isEnabled(), juce::String (initial).isNotEmpty());
            EXPECT_TRUE (PresetAlertWindow::findButton (*dialog, "Cancel")->isEnabled());

            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String ("text: '") + c.text + "'");
                // The change notification is delivered through the message queue, so the pending
                // messages are dispatched before the button is read.
                field->setText (c.text, true);
                test::dispatchPendingMessages();
                EXPECT_EQ (save->isEnabled(), c.enabled);
            }
        }
    }

    // connectNameEditor wires the field only when the dialog has both a field named nameFieldName
    // and a "Save" button. When it does, the field's onTextChange is set and the dialog's keyboard
    // input points at that field.
    TEST (PresetAlertWindow, OnlyADialogWithNameFieldAndSaveButtonGetsTheTextAction)
    {
        struct Case
        {
            const char* name;
            juce::StringArray buttons;
            bool withField;
            bool connected;
        };

        const Case cases[] = {
            { "field and Save", { "Save", "Cancel" }, true, true },
            { "field without Save", { "OK", "Cancel" }, true, false },
            { "Save without field", { "Save", "Cancel" }, false, false },
            { "neither", { "Delete", "Cancel" }, false, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto dialog = makeDialog (c.buttons, c.withField);
            PresetAlertWindow::connectNameEditor (*dialog);

            auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);
            EXPECT_EQ (field != nullptr && field->onTextChange != nullptr, c.connected);
            EXPECT_EQ (dialog->getKeyboardInput().getEditor() != nullptr, c.connected);

            if (c.connected)
            {
                EXPECT_EQ (dialog->getKeyboardInput().getEditor(), field);
            }
        }
    }

    // SafePointers let updateSaveButton notice a destroyed field. Once the editor is deleted, the
    // call must leave the button as it was, still disabled from the whitespace-only text.
    TEST (PresetAlertWindow, UpdateSaveButtonIgnoresAGoneFieldOrButton)
    {
        auto field = std::make_unique<juce::TextEditor>();
        auto button = std::make_unique<juce::TextButton> ("Save");
        juce::Component::SafePointer<juce::TextEditor> safeField (field.get());
        juce::Component::SafePointer<juce::Button> safeButton (button.get());

        field->setText ("   ");
        PresetAlertWindow::updateSaveButton (safeField, safeButton);
        EXPECT_FALSE (button->isEnabled());

        field.reset();
        PresetAlertWindow::updateSaveButton (safeField, safeButton);
        EXPECT_FALSE (button->isEnabled());
    }

    // Each case needs a real peer to receive the key, and it waits until the dialog answers Return
    // before sending one. Return ends the modal state with 1 and Escape with 0.
    TEST (PresetAlertWindow, ReturnAndEscapeEndTheModalStateWithTheirButtonsResult)
    {
        struct Case
        {
            const char* name;
            juce::KeyPress key;
            int result;
        };

        const Case cases[] = {
            { "Return saves", juce::KeyPress (juce::KeyPress::returnKey), 1 },
            { "Escape cancels", juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto dialog = test::makeSaveDialog ("Clean Edit");
            int result = -1;
            // The callback stores the modal result; −1 remains if no key ended the modal state.
            dialog->enterModalState (true, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);

            ASSERT_NE (dialog->getPeer(), nullptr);
            ASSERT_TRUE (test::waitUntilReturnAnswers (*dialog));
            dialog->getPeer()->handleKeyPress (c.key);
            test::dispatchPendingMessages();

            EXPECT_EQ (result, c.result);
            EXPECT_FALSE (dialog->isCurrentlyModal());
        }
    }

    /** The window's bounds, then every child's in child order, as text. */
    std::string dialogLayout (const juce::Component& dialog)
    {
        // Built as a std::string so that gtest prints both full layouts when they differ.
        juce::StringArray layout { dialog.getBounds().toString() };

        for (auto* child : dialog.getChildren())
            layout.add (child->getBounds().toString());

        return layout.joinIntoString ("; ").toStdString();
    }

    // Each kind is built, shown on the desktop at its minimum size, and then given one change that
    // tells the window of a look-and-feel change. Its own bounds and every child's must be
    // unchanged afterwards.
    TEST (PresetAlertWindow, AnOpenDialogKeepsItsSizeAndLayoutWhenItsLookAndFeelChanges)
    {
        const juce::String deleteMessage = "Delete \"Warm\" permanently? This action cannot be undone.";

        struct Kind
        {
            const char* name;
            std::function<std::unique_ptr<PresetAlertWindow>()> make;
            juce::Point<int> size;
        };

        const Kind kinds[] = {
            { "open delete dialog", [&] { return editor::createDeletePresetDialog (deleteMessage); }, { 360, 180 } },
            { "open save dialog", [] { return editor::createSavePresetDialog ("Night Drive"); }, { 360, 210 } },
        };

        struct Change
        {
            const char* name;
            std::function<void (PresetAlertWindow&)> apply;
        };

        const Change changes[] = {
            // Building one swaps JUCE's default look-and-feel for a moment, which every window hears of.
            { "a delete dialog is built", [&] (PresetAlertWindow&) { editor::createDeletePresetDialog (deleteMessage); } },
            { "a save dialog is built", [] (PresetAlertWindow&) { editor::createSavePresetDialog ("Other"); } },
            { "its own look-and-feel is set anew", [] (PresetAlertWindow& dialog)
              {
                  // A temporary look-and-feel that lives only in this block; the dialog is set
                  // back to the shared one before it goes out of scope.
                  juce::LookAndFeel_V4 other;
                  dialog.setLookAndFeel (&other);
                  dialog.setLookAndFeel (&getSharedLookAndFeel());
              } },
        };

        for (const auto& kind : kinds)
        {
            for (const auto& change : changes)
            {
                SCOPED_TRACE (juce::String (kind.name) + ", " + change.name);
                auto dialog = kind.make();
                ASSERT_TRUE (dialog->isOnDesktop());
                dialog->setVisible (true);

                const auto before = dialogLayout (*dialog);
                // Preconditions on the built size and on the button row 56 above the bottom, so
                // that a later mismatch can only come from the change.
                ASSERT_EQ (juce::Point<int> (dialog->getWidth(), dialog->getHeight()), kind.size);

                for (auto* button : PresetAlertWindow::findButtons (*dialog))
                    ASSERT_EQ (button->getY(), kind.size.y - 56);

                change.apply (*dialog);
                // Lets any layout posted in reply to the change run before the comparison.
                test::dispatchPendingMessages();

                EXPECT_EQ (dialogLayout (*dialog), before);
            }
        }
    }

    // Building a save dialog must not ask the field for focus while the dialog is off screen, and
    // the field holds no focus before the dialog shows.
    TEST (PresetAlertWindow, TheSaveDialogsFieldAsksForTheFocusOnlyOnceTheDialogShows)
    {
        // JUCE's debug builds report a focus request from a component that is
        // not on the screen as an assertion written to the error stream.
        std::ostringstream errors;
        // cerr is redirected only around the build and restored before any expectation, so
        // failures still print to the real stream.
        auto* previous = std::cerr.rdbuf (errors.rdbuf());
        auto dialog = editor::createSavePresetDialog ("Night Drive");
        std::cerr.rdbuf (previous);

        EXPECT_FALSE (juce::String (errors.str()).contains ("JUCE Assertion failure")) << errors.str();

        auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);
        ASSERT_NE (field, nullptr);
        EXPECT_FALSE (dialog->isShowing());
        EXPECT_FALSE (field->hasKeyboardFocus (false));
    }

    TEST (PresetAlertWindow, PaintsTexturedPaperWithTheFieldLabelAboveTheField)
    {
        for (const auto withField : { true, false })
        {
            SCOPED_TRACE (withField ? "save dialog" : "delete dialog");
            auto dialog = makeDialog ({ "Save", "Cancel" }, withField);
            dialog->setRoundedCorners (true);
            dialog->setSize (400, 210);

            // paint is called directly rather than through a snapshot, so children such as the
            // field are not drawn and any ink in the label box comes from paint itself. The
            // field's top is 210 − 56 − 50 = 104, so the label box starts at 89.
            const auto image = test::renderToImage (400, 210, 1.0f, [&] (juce::Graphics& g) { dialog->paint (g); });

            // See-through outside the rounded corners, paper inside.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (399, 209).getAlpha(), 0);
            // Averaged over a strip, so the texture of the paper does not decide the result
            // through a single pixel.
            const auto paper = test::averageColour (image, { 100, 95, 200, 6 });
            EXPECT_GT (paper.getPerceivedBrightness(), 0.8f);
            EXPECT_EQ (paper.getAlpha(), 255);

            // The outline is darker than the paper.
            EXPECT_LT (image.getPixelAt (200, 0).getPerceivedBrightness(), paper.getPerceivedBrightness());

            // "Preset name" in black, 15 px above the field (top 104), only when there is a field.
            const auto inkPixels = test::countPixels (image, { 38, 89, 120, 14 }, test::isInk);

            if (withField)
            {
                EXPECT_GT (inkPixels, 20);
            }
            else
            {
                EXPECT_EQ (inkPixels, 0);
            }
        }
    }

    /** The save dialog as it shows, rendered: whether it is opaque, its
        top-left corner pixel and a pixel of its top edge. */
    struct RenderedCorner
    {
        bool isOpaque;
        // The top-left pixel and the middle pixel of the top edge, compared to tell a square
        // corner from a see-through one.
        juce::Colour corner, edge;
    };

    // Builds a new save dialog on each call, so each block below sees the compositing state at the
    // time of its own build.
    RenderedCorner renderSaveDialogCorner()
    {
        auto dialog = editor::createSavePresetDialog ("Night Drive");
        const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
        return { dialog->isOpaque(), image.getPixelAt (0, 0), image.getPixelAt (image.getWidth() / 2, 0) };
    }

    // Without a compositing manager the X server shows a window's see-through
    // pixels black, so a rounded corner would be a black one.
    TEST (PresetAlertWindow, CornersAreRoundOnlyWhereACompositingManagerRuns)
    {
        // A connection to the test's X server, used to claim and release the compositing-manager
        // selection.
        const test::TestXConnection x;
        ASSERT_TRUE (x.isOpen());

        {
            SCOPED_TRACE ("no compositing manager (the test's own X server)");
            const auto rendered = renderSaveDialogCorner();
            EXPECT_TRUE (rendered.isOpaque);
            // Square: the corner is drawn as the edge is.
            EXPECT_EQ (rendered.corner.getAlpha(), 255);
            EXPECT_NEAR (rendered.corner.getPerceivedBrightness(), rendered.edge.getPerceivedBrightness(), 0.1f);
        }

        {
            SCOPED_TRACE ("a compositing manager owns its selection");
            // Once the selection is owned, the dialog reports itself non-opaque and its corner
            // pixel is transparent.
            const auto manager = x.ownCompositingManagerSelection();
            const auto rendered = renderSaveDialogCorner();
            EXPECT_FALSE (rendered.isOpaque);
            EXPECT_EQ (rendered.corner.getAlpha(), 0);
            EXPECT_GT (rendered.edge.getAlpha(), 200);
            // Destroying the owner window releases the selection, and sync flushes the request
            // before the next dialog is built.
            x.destroyWindow (manager);
            x.sync();
        }

        {
            SCOPED_TRACE ("the compositing manager has gone");
            EXPECT_TRUE (renderSaveDialogCorner().isOpaque);
        }
    }

    // Counts renders relative to the shared cache's starting count, since other tests use it too.
    // Two paints at one size add one render, and a second size adds one more.
    TEST (PresetAlertWindow, BackgroundIsRenderedOncePerSize)
    {
        // The shared cache lives as long as the process: each run takes sizes
        // no other test paints.
        static int run = 0;
        // Run 0 paints widths 600 and 602 and run 1 paints 604 and 606, so a repeated run never
        // finds its sizes already cached.
        const auto width = 600 + 4 * run++;

        auto dialog = makeDialog ({ "Save", "Cancel" }, true);
        dialog->setSize (width, 213);
        auto& cache = getSharedLookAndFeel().getImageCache();

        const auto paintOnce = [&dialog] { test::renderToImage (dialog->getWidth(), dialog->getHeight(), 1.0f, [&] (juce::Graphics& g) { dialog->paint (g); }); };

        const auto before = cache.getNumRenders();
        paintOnce();
        paintOnce();
        EXPECT_EQ (cache.getNumRenders(), before + 1);

        dialog->setSize (width + 2, 213);
        paintOnce();
        paintOnce();
        EXPECT_EQ (cache.getNumRenders(), before + 2);
    }

    // The first band is always inked, the band from 22 to 39 only when two lines are allowed, and
    // nothing is drawn from 44 down.
    TEST (DialogTextComponent, DrawsItsTextInItsColourWithinItsLines)
    {
        const auto font = juce::Font (16.0f);

        struct Case
        {
            const char* name;
            int maximumLines;
            bool secondLineInked;
        };

        const Case cases[] = {
            { "one line", 1, false },
            { "two lines", 2, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            editor::DialogTextComponent text ("Delete this preset permanently? This action cannot be undone.",
                                              font, juce::Colour (0xff171817), juce::Justification::topLeft, c.maximumLines);
            text.setSize (220, 60);
            const auto image = test::renderComponent (text);

            EXPECT_GT (test::countPixels (image, { 0, 0, 220, 20 }, test::isInk), 30);
            EXPECT_EQ (test::countPixels (image, { 0, 22, 220, 18 }, test::isInk) > 30, c.secondLineInked);
            EXPECT_EQ (test::countPixels (image, { 0, 44, 220, 16 }, test::isInk), 0);
        }
    }
} // namespace
