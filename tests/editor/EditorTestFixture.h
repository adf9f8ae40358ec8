#pragma once

#include "editor/EditorTestSupport.h"
#include "core/RuvelloAudioProcessor.h"
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ruvello::test
{

/** A real processor with its real window, sized as a test asks, optionally
    shown on the desktop so that clicks travel through the window. [message thread] */
class EditorFixture
{
public:
    EditorFixture()
    {
        processor = std::make_unique<RuvelloAudioProcessor>();
    }

    ~EditorFixture()
    {
        closeEditor();
        processor.reset();
    }

    /** Opens the window as the host would (createEditor) at its stored size. */
    RuvelloAudioProcessorEditor& openEditor()
    {
        closeEditor();
        editorHolder.reset (dynamic_cast<RuvelloAudioProcessorEditor*> (processor->createEditor()));
        return *editorHolder;
    }

    RuvelloAudioProcessorEditor& openEditorSized (int width, int height)
    {
        auto& e = openEditor();
        e.setSize (width, height);
        return e;
    }

    /** Puts the open window on the desktop so synthesized clicks hit-test. */
    void showOnDesktop()
    {
        window.reset();
        window = std::make_unique<TestWindow> (*editorHolder, editorHolder->getWidth(), editorHolder->getHeight());
    }

    void closeEditor()
    {
        window.reset();
        editorHolder.reset();
    }

    RuvelloAudioProcessorEditor& editor() { return *editorHolder; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id)
    {
        return processor->parameters.getRawParameterValue (id)->load();
    }

    void setValue (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    std::unique_ptr<RuvelloAudioProcessor> processor;

private:
    std::unique_ptr<RuvelloAudioProcessorEditor> editorHolder;
    std::unique_ptr<TestWindow> window;
};

/** Counts the gestures the host hears of, per parameter index. */
struct ParameterGestureCounts final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    std::map<int, int> begun, ended;
};

} // namespace ruvello::test
