#include "editor/presets/EditorAlertWindow.h"
#include "look/LookTestSupport.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/WarningBoxLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    using namespace ruvello;

    /** The warning sign's warm red, against the box's grey and its white text. */
    bool isWarningSign (juce::Colour c)
    {
        return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40;
    }

    /** The box's text: light on the dark box. */
    bool isLightText (juce::Colour c)
    {
        return c.getPerceivedBrightness() > 0.8f;
    }

    TEST (EditorAlertWindow, TheWarningSignStandsWholeInsideTheBoxAtTheTextsMarginLeftOfTheText)
    {
        RuvelloLookAndFeel lookAndFeel;
        const auto box = editor::EditorAlertWindow::createWarning (lookAndFeel, "Preset could not be saved",
                                                                   "The preset file could not be saved.");
        ASSERT_NE (box, nullptr);
        ASSERT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);

        const auto sign = test::findPixelBounds (image, image.getBounds(), isWarningSign);
        ASSERT_FALSE (sign.isEmpty()) << "no warning sign drawn";

        // Whole: as far from the left and top edges as the text stands from the top.
        const auto margin = WarningBoxLookAndFeel::textMargin;
        EXPECT_NEAR (sign.getX(), margin, 2) << "sign at " << sign.toString();
        EXPECT_NEAR (sign.getY(), margin, 2) << "sign at " << sign.toString();
        EXPECT_TRUE (image.getBounds().reduced (margin - 2).contains (sign)) << "sign at " << sign.toString();

        // Beside the text, not under it: title and message begin right of it,
        // the title level with its top. The buttons' row is left out.
        juce::Component* button = nullptr;

        for (auto* child : box->getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr)
                button = child;

        ASSERT_NE (button, nullptr) << "no OK button";
        const auto textArea = image.getBounds().reduced (3).withBottom (button->getY() - 2);
        const auto text = test::findPixelBounds (image, textArea, isLightText);
        ASSERT_FALSE (text.isEmpty()) << "no text drawn";
        EXPECT_LT (sign.getRight(), text.getX()) << "sign at " << sign.toString() << ", text at " << text.toString();
        EXPECT_NEAR (sign.getY(), text.getY(), 6) << "sign at " << sign.toString() << ", text at " << text.toString();
    }
} // namespace
