/*
 * Checks that the processor's saved state survives a save and load, and that loading copes with
 * old, foreign, truncated and corrupt data. The helpers build host-style blocks by hand: a
 * four-byte magic, a little-endian length, UTF-8 XML text and a zero byte. Because the length is
 * passed in separately, a test can make it disagree with the text. Each test builds fresh
 * processors and moves parameters off their defaults with setEveryParameter or setPlain. It then
 * saves or loads a block and reads plain values through the tree's raw atomics, or reads tree
 * properties directly.
 */
#include "core/AutoStutterTimingMode.h"
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "core/StateMigration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
    namespace ids = ruvello::ids;
    using ruvello::RuvelloAudioProcessor;

    /** A state block as a host stores it: magic, little-endian length, text, zero. */
    juce::MemoryBlock blockWithLength (const juce::String& text, juce::uint32 length)
    {
        // The length is taken as given rather than measured from the text, so tests can write
        // zero, a huge value or one with the top bit set. The zero byte is appended whatever the
        // length says.
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // MemoryOutputStream::writeInt writes little-endian, matching the littleEndianInt read in
        // the layout test.
        out.writeInt ((int) length);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock blockOf (const juce::String& text)
    {
        // The length counts only the UTF-8 text bytes, not the trailing zero. A block is therefore
        // always 4 + 4 + n + 1 bytes, which is the size minus 9 checked in the layout test.
        return blockWithLength (text, (juce::uint32) text.getNumBytesAsUTF8());
    }

    void load (RuvelloAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock save (RuvelloAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    float valueOf (RuvelloAudioProcessor& processor, const juce::String& id)
    {
        // getRawParameterValue holds the plain, denormalised value, so expectations are written in
        // parameter units such as gate 55.
        return processor.parameters.getRawParameterValue (id)->load();
    }

    float defaultOf (RuvelloAudioProcessor& processor, const juce::String& id)
    {
        // Used as the expected value for parameters that are not stored, so the check does not
        // depend on what this instance held before loading.
        return ruvello::defaultPlainValue (*processor.parameters.getParameter (id));
    }

    std::map<juce::String, float> allValues (RuvelloAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        // Only ranged parameters carry a paramID; keying by id lets two processors be compared
        // parameter by parameter.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->paramID] = valueOf (processor, ranged->paramID);

        return values;
    }

    /** Moves every parameter away from its default. */
    void setEveryParameter (RuvelloAudioProcessor& processor, float normalised)
    {
        // The value is normalised, so every parameter sits at the same fraction of its own range,
        // whatever its plain units.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (normalised);
    }

    void setPlain (RuvelloAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // convertTo0to1 maps the plain value into the normalised range that setValueNotifyingHost
        // expects, so callers can pass units such as 42.5.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    TEST (PluginState, RoundTripsEveryStoredParameterAndTheTreeProperties)
    {
        RuvelloAudioProcessor original;
        // Original and restored are moved to different positions (0.37 and 0.81), so any parameter
        // the load fails to set shows up as a mismatch.
        setEveryParameter (original, 0.37f);
        auto& state = original.parameters.state;
        // These tree properties are not parameters; the test checks they travel in the same block.
        state.setProperty ("selectedPreset", 12, nullptr);
        state.setProperty ("favouritePresetOrder", "F3|Uab12", nullptr);
        state.setProperty ("favouritePresets", "3", nullptr);
        state.setProperty ("editorWidth", 1234, nullptr);
        state.setProperty ("effectPage", 2, nullptr);

        RuvelloAudioProcessor restored;
        setEveryParameter (restored, 0.81f);
        load (restored, save (original));

        const auto expected = allValues (original);

        for (const auto& [id, value] : allValues (restored))
        {
            SCOPED_TRACE (id);

            // The hidden legacy parameters are never stored: they load as defaults.
            const auto want = ruvello::isLegacyParameterId (id) ? defaultOf (restored, id) : expected.at (id);
            // The tolerance allows for a float passing through its text form in the XML.
            EXPECT_NEAR (value, want, 1.0e-4f);
        }

        const auto& restoredState = restored.parameters.state;
        EXPECT_EQ ((int) restoredState.getProperty ("selectedPreset"), 12);
        EXPECT_EQ (restoredState.getProperty ("favouritePresetOrder").toString(), "F3|Uab12");
        EXPECT_EQ (restoredState.getProperty ("favouritePresets").toString(), "3");
        EXPECT_EQ ((int) restoredState.getProperty ("editorWidth"), 1234);
        // editorHeight is never set here, yet it reads 630 after the load.
        EXPECT_EQ ((int) restoredState.getProperty ("editorHeight"), 630);
        EXPECT_EQ ((int) restoredState.getProperty ("effectPage"), 2);
    }

    TEST (PluginState, WritesMagicLengthTextAndATerminatingZero)
    {
        RuvelloAudioProcessor processor;
        setPlain (processor, ids::gate, 42.5f);
        const auto block = save (processor);
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());

        // Nine bytes is the smallest possible block: magic, length and terminator around empty
        // text.
        ASSERT_GE (block.getSize(), 9u);
        EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), 4), "VC2!");

        const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        // The length must cover every byte between the eight-byte header and the final zero, no
        // more and no less.
        ASSERT_EQ (length, block.getSize() - 9);
        EXPECT_EQ (bytes[8 + length], 0);

        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
        // The text must begin with the XML declaration, not just any parseable XML.
        EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)"));

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "RuvelloState");

        // These attributes must be written even when this test never set them.
        for (const auto* property : { "editorWidth", "editorHeight", "editorSizeVersion", "selectedPreset",
                                      "selectedUserPreset", "favouritePresets", "favouritePresetOrder" })
            EXPECT_TRUE (xml->hasAttribute (property)) << property;

        auto numChildren = 0;

        for (const auto* child : xml->getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");
            SCOPED_TRACE (id);
            ++numChildren;

            EXPECT_EQ (child->getTagName(), "PARAM");
            // Each child must hold exactly an id and a value, in that order, with nothing else
            // stored.
            ASSERT_EQ (child->getNumAttributes(), 2);
            EXPECT_EQ (child->getAttributeName (0), "id");
            EXPECT_EQ (child->getAttributeName (1), "value");
            EXPECT_FALSE (ruvello::isLegacyParameterId (id));
            // The stored value is compared with the plain value, so the file holds plain units
            // rather than normalised ones.
            EXPECT_NEAR (child->getDoubleAttribute ("value"), valueOf (processor, id), 1.0e-5);
        }

        // 150 parameters less the 29 hidden legacy ones.
        EXPECT_EQ (numChildren, 121);
    }

    TEST (PluginState, BringsAnOldStateUpToDate)
    {
        // Written before Follow, Auto Stutter movement, grid sync and Extend
        // Loop, with features that have since been retired, legacy Follow
        // values, both timing switches and a selection out of range.
        const auto oldState = R"(<?xml version="1.0" encoding="UTF-8"?>
            <RuvelloState selectedPreset="101" editorWidth="900">
              <PARAM id="gate" value="55.0"/>
              <PARAM id="rate" value="2"/>
              <PARAM id="autoGap" value="1"/>
              <PARAM id="chorusDepth" value="30"/>
              <PARAM id="compressorRatio" value="4"/>
              <PARAM id="widthFollowEnabled" value="1"/>
              <PARAM id="widthFollowFrom" value="20"/>
              <PARAM id="fadeFollowEnabled" value="1"/>
              <PARAM id="tapeSim" value="80"/>
              <PARAM id="autoStutterTriplet" value="1"/>
              <PARAM id="autoStutterDotted" value="1"/>
              <PARAM id="futureThing" value="7"/>
            </RuvelloState>)";

        // Each primed value differs from what the old state implies, so the checks show that
        // loading replaces values rather than merging into them.
        RuvelloAudioProcessor processor;
        setPlain (processor, ids::extendLoop, 1.0f);
        setPlain (processor, ids::autoStutterGridSync, 0.0f);
        setPlain (processor, ids::autoStutterMovement, 0.0f);
        setPlain (processor, "gateFollowEnabled", 1.0f);
        setPlain (processor, "filterFollowFrom", 33.0f);
        setPlain (processor, ids::mix, 80.0f);
        setPlain (processor, ids::tapeSim, 10.0f);

        load (processor, blockOf (oldState));

        EXPECT_FLOAT_EQ (valueOf (processor, ids::gate), 55.0f);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::rate), 2.0f);
        // Movement and grid sync are absent from the old state yet load as 1, while extendLoop,
        // primed to 1, loads as 0.
        EXPECT_FLOAT_EQ (valueOf (processor, ids::autoStutterMovement), 1.0f);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::autoStutterGridSync), 1.0f);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::extendLoop), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::autoStutterTriplet), 1.0f);
        // Both timing switches were stored as 1. After the load triplet remains set, dotted is
        // cleared, and the timing mode reports triplet.
        EXPECT_FLOAT_EQ (valueOf (processor, ids::autoStutterDotted), 0.0f);
        EXPECT_EQ (processor.timingMode.mode.load(), ruvello::AutoStutterTimingMode::triplet);

        // Parameters the old state lacks take their defaults, not this instance's values.
        EXPECT_FLOAT_EQ (valueOf (processor, ids::mix), 50.0f);
        // The old state stores tapeSim as 80, yet it reads 40, so that stored value is not taken.
        EXPECT_FLOAT_EQ (valueOf (processor, ids::tapeSim), 40.0f);

        // followParameterIds and effectDescriptors are indexed with the same k, so the test treats
        // them as parallel, row for row.
        for (size_t k = 0; k < ruvello::followParameterIds.size(); ++k)
        {
            const auto& rowIds = ruvello::followParameterIds[k];
            const auto& descriptor = ruvello::effectDescriptors[k];
            SCOPED_TRACE (descriptor.title);

            // Every row is reset, including width with its stored enabled=1 and from=20, and gate
            // with its instance-set enabled=1.
            EXPECT_FLOAT_EQ (valueOf (processor, rowIds[ruvello::followColumn::enabled]), 0.0f);
            EXPECT_FLOAT_EQ (valueOf (processor, rowIds[ruvello::followColumn::source]), 1.0f);
            EXPECT_FLOAT_EQ (valueOf (processor, rowIds[ruvello::followColumn::from]), descriptor.defaultFrom);
            EXPECT_FLOAT_EQ (valueOf (processor, rowIds[ruvello::followColumn::to]), descriptor.defaultTo);
            EXPECT_FLOAT_EQ (valueOf (processor, rowIds[ruvello::followColumn::motion]), 0.0f);
        }

        const auto& state = processor.parameters.state;
        // 101 lies outside the accepted factory range (0 to 100, see the last test), so the
        // selection is cleared to -1.
        EXPECT_EQ ((int) state.getProperty ("selectedPreset"), -1);
        EXPECT_EQ ((int) state.getProperty ("editorWidth"), 900);

        // Retired ids stored in the old state must not survive into the tree.
        for (const auto* retiredId : ruvello::retiredParameterIds)
            EXPECT_FALSE (state.getChildWithProperty ("id", retiredId).isValid()) << retiredId;

        // Unknown ids are kept for whatever wrote them.
        EXPECT_EQ ((int) state.getChildWithProperty ("id", "futureThing").getProperty ("value"), 7);
    }

    TEST (PluginState, LeavesTheStateAloneForBlocksThatHoldNoRuvelloState)
    {
        const juce::String goodText = R"(<RuvelloState><PARAM id="gate" value="55"/></RuvelloState>)";

        // A fixed seed keeps the random bytes the same on every run.
        juce::MemoryBlock noisy (1000);
        juce::Random random (42);
        random.fillBitsRandomly (noisy.getData(), noisy.getSize());

        auto wrongMagic = blockOf (goodText);
        // Only the first magic byte is changed; the rest of the block stays valid.
        static_cast<char*> (wrongMagic.getData())[0] = 'W';

        auto onlyHeader = blockOf (goodText);
        // Keeps the magic and the length but drops the text the length promises.
        onlyHeader.setSize (8);

        struct Case
        {
            const char* name;
            juce::MemoryBlock block;
        };

        // Each case must leave the state exactly as it was, compared as the full XML of a copy of
        // the tree.
        const Case cases[] {
            { "empty", {} },
            { "eight bytes", onlyHeader },
            { "length zero", blockWithLength (goodText, 0) },
            { "length with the top bit set", blockWithLength (goodText, 0x80000010u) },
            { "wrong magic", wrongMagic },
            { "foreign root", blockOf (R"(<OtherState><PARAM id="gate" value="55"/></OtherState>)") },
            { "root in other letter case", blockOf (R"(<ruvellostate><PARAM id="gate" value="55"/></ruvellostate>)") },
            { "not XML", blockOf ("gate=55") },
            { "random bytes", noisy },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            RuvelloAudioProcessor processor;
            // Moving values off their defaults means a load that reset them would also change the
            // XML and fail the comparison.
            setEveryParameter (processor, 0.37f);
            const auto before = processor.parameters.copyState().toXmlString();

            load (processor, c.block);

            EXPECT_EQ (processor.parameters.copyState().toXmlString(), before);
        }

        RuvelloAudioProcessor processor;
        const auto before = processor.parameters.copyState().toXmlString();
        // A null pointer with a non-zero size must be ignored rather than read.
        processor.setStateInformation (nullptr, 100);
        EXPECT_EQ (processor.parameters.copyState().toXmlString(), before);
    }

    TEST (PluginState, ReadsNoMoreThanTheBlockHoldsWhateverTheLengthSays)
    {
        const juce::String text = R"(<RuvelloState><PARAM id="gate" value="55"/></RuvelloState>)";

        struct Case
        {
            const char* name;
            juce::uint32 length;
            float expectedGate;
        };

        // A length past the block's end reads what is there; a length that
        // cuts the text short leaves a document that does not parse.
        const Case cases[] {
            { "length past the end", 1u << 30, 55.0f },
            { "length cutting the text", 30u, 77.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            RuvelloAudioProcessor processor;
            // The gate is primed to 77, so the cut case shows the load left it untouched.
            setPlain (processor, ids::gate, 77.0f);
            load (processor, blockWithLength (text, c.length));

            EXPECT_FLOAT_EQ (valueOf (processor, ids::gate), c.expectedGate);
        }
    }

    TEST (PluginState, IgnoresValuesThatAreNotFiniteAndSnapsTheRestIntoRange)
    {
        struct Case
        {
            const char* id;
            const char* stored;
            float expected;
        };

        // Non-finite values read back as fixed values instead of this instance's 0.37 positions;
        // mix 50 matches its default as seen in the old-state test. Finite values are clamped to
        // the range: 1e39 becomes 2000 and -1e300 becomes -100. They are also snapped to the step:
        // rate 2.7 becomes 3, power 0.2 becomes 0, gateMix 55.55 becomes 55.6, and smooth 3.33
        // stays as it is.
        const Case cases[] {
            { ids::gate, "nan", 100.0f },
            { ids::mix, "inf", 50.0f },
            { ids::output, "-inf", -1.0f },
            { ids::width, "NaN", 100.0f },
            { ids::freeTime, "1e39", 2000.0f },
            { ids::filter, "-1e300", -100.0f },
            { ids::smoothMix, "-5", 0.0f },
            { ids::rate, "2.7", 3.0f },
            { ids::power, "0.2", 0.0f },
            { ids::gateMix, "55.55", 55.6f },
            { ids::smooth, "3.33", 3.33f },
        };

        juce::String text = "<RuvelloState>";

        for (const auto& c : cases)
            text << "<PARAM id=\"" << c.id << "\" value=\"" << c.stored << "\"/>";

        text << "</RuvelloState>";

        RuvelloAudioProcessor processor;
        setEveryParameter (processor, 0.37f);
        load (processor, blockOf (text));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.id) + " = " + c.stored);
            EXPECT_NEAR (valueOf (processor, c.id), c.expected, 1.0e-4f);
        }

        // Nothing unsound is stored again either.
        const auto resaved = save (processor);
        // The saved block is read with JUCE's own getXmlFromBinary, so it must also parse with the
        // library reader.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (resaved.getData(), (int) resaved.getSize());
        ASSERT_NE (xml, nullptr);

        for (const auto* child : xml->getChildIterator())
            EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value"))) << child->getStringAttribute ("id");
    }

    TEST (PluginState, KeepsOnlyAFactoryIndexAsTheSelectedPreset)
    {
        struct Case
        {
            const char* stored;   // nullptr: no property
            int expected;
        };

        const Case cases[] {
            { "7", 7 }, { "0", 0 }, { "100", 100 }, { "101", -1 }, { "-5", -1 }, { "250", -1 }, { "nan", -1 }, { nullptr, -1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");

            juce::String text = "<RuvelloState";

            if (c.stored != nullptr)
                text << " selectedPreset=\"" << c.stored << "\"";

            text << "/>";

            RuvelloAudioProcessor processor;
            // Starting from 3 shows that a missing property clears the selection rather than
            // keeping the previous one.
            processor.parameters.state.setProperty ("selectedPreset", 3, nullptr);
            load (processor, blockOf (text));

            EXPECT_EQ (processor.presetLibrary.getSelectedFactoryPreset(), c.expected);
            // The preset library and the tree property must agree after the load.
            EXPECT_EQ ((int) processor.parameters.state.getProperty ("selectedPreset"), c.expected);
        }
    }
}
