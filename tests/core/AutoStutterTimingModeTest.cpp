/*
 * Tests how the auto stutter triplet and dotted switches settle into one timing mode. The
 * processor's timingMode follows the switch turned on last at once, and a timer on the message
 * loop later switches the other one off. A newly built AutoStutterTimingMode reads the switches,
 * taking triplet first when both are on. Loading and saving state go through a conflict rule,
 * resolveTimingModeConflict, so that only the mode's switch stays on. The fixture changes switches
 * through the processor's parameters as a host would and reads the mode from its atomic.
 */
#include "core/AutoStutterTimingMode.h"
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    using ruvello::AutoStutterTimingMode;
    namespace ids = ruvello::ids;

    class TimingMode : public ::testing::Test
    {
    protected:
        // Goes through setValueNotifyingHost so the processor's listeners see the change as they
        // would see one from a host.
        void setSwitch (const char* id, bool isOn)
        {
            processor.parameters.getParameter (id)->setValueNotifyingHost (isOn ? 1.0f : 0.0f);
        }

        bool isOn (const char* id)
        {
            // Values of 0.5 and above count as on.
            return processor.parameters.getRawParameterValue (id)->load() >= 0.5f;
        }

        int mode() const { return processor.timingMode.mode.load(); }

        ruvello::RuvelloAudioProcessor processor;
    };

    TEST_F (TimingMode, KeepsOnlyTheSwitchTurnedOnLastOnceTheTimerRuns)
    {
        struct Case
        {
            const char* first;
            const char* last;
            int expectedMode;
        };

        const Case cases[] {
            { ids::autoStutterTriplet, ids::autoStutterDotted, AutoStutterTimingMode::dotted },
            { ids::autoStutterDotted, ids::autoStutterTriplet, AutoStutterTimingMode::triplet },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.last);
            setSwitch (ids::autoStutterTriplet, false);
            setSwitch (ids::autoStutterDotted, false);

            // Both switches are now on, and the mode follows the last one at once, before any
            // timer has run.
            setSwitch (c.first, true);
            setSwitch (c.last, true);
            EXPECT_EQ (mode(), c.expectedMode);

            // Runs the message loop so the timer can switch off the first switch; the mode must
            // not change when it does.
            ruvello::test::runMessageLoopFor (200);

            EXPECT_TRUE (isOn (c.last));
            EXPECT_FALSE (isOn (c.first));
            EXPECT_EQ (mode(), c.expectedMode);
        }
    }

    // Switching off the switch that is not the mode changes nothing. Switching off the mode's
    // switch while the other is off leaves neither.
    TEST_F (TimingMode, SwitchingOffTheSwitchThatIsNotTheModeLeavesTheModeAlone)
    {
        setSwitch (ids::autoStutterDotted, true);
        setSwitch (ids::autoStutterTriplet, true);
        ASSERT_EQ (mode(), AutoStutterTimingMode::triplet);

        setSwitch (ids::autoStutterDotted, false);
        EXPECT_EQ (mode(), AutoStutterTimingMode::triplet);

        setSwitch (ids::autoStutterTriplet, false);
        EXPECT_EQ (mode(), AutoStutterTimingMode::neither);
    }

    // When the mode's switch goes off and the other switch is still on, the mode passes to the
    // other one.
    TEST_F (TimingMode, SwitchingOffTheModeHandsItToTheOtherSwitchWhenOn)
    {
        setSwitch (ids::autoStutterTriplet, true);
        setSwitch (ids::autoStutterDotted, true);
        ASSERT_EQ (mode(), AutoStutterTimingMode::dotted);

        setSwitch (ids::autoStutterDotted, false);
        EXPECT_EQ (mode(), AutoStutterTimingMode::triplet);
    }

    TEST_F (TimingMode, ReadsTheSwitchesWhenBuiltTripletFirst)
    {
        setSwitch (ids::autoStutterDotted, true);
        // A fresh AutoStutterTimingMode that sees only dotted on takes dotted. With both on it
        // takes triplet, since it has no record of which came last.
        EXPECT_EQ (AutoStutterTimingMode (processor.parameters).mode.load(), AutoStutterTimingMode::dotted);

        setSwitch (ids::autoStutterTriplet, true);
        EXPECT_EQ (AutoStutterTimingMode (processor.parameters).mode.load(), AutoStutterTimingMode::triplet);
    }

    juce::MemoryBlock stateWithBothTimingSwitchesOn()
    {
        // A state with both switches on, wrapped by copyXmlToBinary into the binary form that
        // setStateInformation is given.
        const auto xml = juce::parseXML (R"(<RuvelloState>
            <PARAM id="autoStutterTriplet" value="1.0"/>
            <PARAM id="autoStutterDotted" value="1.0"/>
        </RuvelloState>)");

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    TEST_F (TimingMode, AStoredStateWithBothSwitchesOnLoadsWithTripletOnly)
    {
        // Dotted is on before loading, but the loaded state decides: triplet stays on and dotted
        // goes off.
        setSwitch (ids::autoStutterDotted, true);
        const auto block = stateWithBothTimingSwitchesOn();

        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_TRUE (isOn (ids::autoStutterTriplet));
        EXPECT_FALSE (isOn (ids::autoStutterDotted));
        EXPECT_EQ (mode(), AutoStutterTimingMode::triplet);
    }

    // Saving with both switches on stores only the mode's switch as 1 and the other as 0,
    // whichever was turned on last.
    TEST_F (TimingMode, SavingWithBothSwitchesOnStoresOnlyTheMode)
    {
        struct Case
        {
            const char* first;
            const char* last;
            double storedTriplet;
            double storedDotted;
        };

        const Case cases[] {
            { ids::autoStutterTriplet, ids::autoStutterDotted, 0.0, 1.0 },
            { ids::autoStutterDotted, ids::autoStutterTriplet, 1.0, 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.last);
            setSwitch (ids::autoStutterTriplet, false);
            setSwitch (ids::autoStutterDotted, false);
            setSwitch (c.first, true);
            setSwitch (c.last, true);

            juce::MemoryBlock block;
            processor.getStateInformation (block);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            ASSERT_NE (xml, nullptr);

            const auto state = juce::ValueTree::fromXml (*xml);
            EXPECT_DOUBLE_EQ ((double) state.getChildWithProperty ("id", ids::autoStutterTriplet).getProperty ("value"), c.storedTriplet);
            EXPECT_DOUBLE_EQ ((double) state.getChildWithProperty ("id", ids::autoStutterDotted).getProperty ("value"), c.storedDotted);
        }
    }

    TEST (ResolveTimingModeConflict, SwitchesOffTheOneThatIsNotTheModeOnlyWhenBothAreOn)
    {
        struct Case
        {
            // nullptr leaves that switch out of the state. In the expectations, -1 means the
            // switch is absent or its value is not finite.
            const char* triplet;   // nullptr: no child
            const char* dotted;
            int mode;
            double expectedTriplet;
            double expectedDotted;
        };

        // A value of 0.5 and above counts as on, so with 0.5 and 0.7 both on the switch that is
        // not the mode is set to 0; 0.4 is off, so nothing changes. With mode neither and both on,
        // triplet is kept. nan counts as off, and a missing child is not added.
        const Case cases[] {
            { "1", "1", AutoStutterTimingMode::neither, 1.0, 0.0 },
            { "1", "1", AutoStutterTimingMode::triplet, 1.0, 0.0 },
            { "1", "1", AutoStutterTimingMode::dotted, 0.0, 1.0 },
            { "0.5", "0.7", AutoStutterTimingMode::dotted, 0.0, 0.7 },
            { "0.4", "1", AutoStutterTimingMode::triplet, 0.4, 1.0 },
            { "nan", "1", AutoStutterTimingMode::triplet, -1.0, 1.0 },
            { nullptr, "1", AutoStutterTimingMode::triplet, -1.0, 1.0 },
            { "1", nullptr, AutoStutterTimingMode::dotted, 1.0, -1.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.triplet != nullptr ? c.triplet : "-") + " " + (c.dotted != nullptr ? c.dotted : "-")
                          + " mode " + juce::String (c.mode));

            juce::ValueTree state ("RuvelloState");

            // Adds a PARAM child only for the switches the case gives.
            for (const auto& [id, value] : { std::pair { ids::autoStutterTriplet, c.triplet }, std::pair { ids::autoStutterDotted, c.dotted } })
                if (value != nullptr)
                    state.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);

            ruvello::resolveTimingModeConflict (state, c.mode);

            const auto valueOf = [&state] (const char* id, double expected)
            {
                const auto child = state.getChildWithProperty ("id", id);

                if (expected < 0.0)
                    return ! child.isValid() || ! std::isfinite ((double) child.getProperty ("value"));

                return juce::approximatelyEqual ((double) child.getProperty ("value"), expected);
            };

            EXPECT_TRUE (valueOf (ids::autoStutterTriplet, c.expectedTriplet));
            EXPECT_TRUE (valueOf (ids::autoStutterDotted, c.expectedDotted));
        }
    }
}
