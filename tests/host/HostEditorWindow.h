#pragma once

#include "WindowPixels.h"
#include "editor/window/EditorLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ruvello::test
{

/** A host window the plug-in's view attaches to, on the desktop until
    closed. Unless told otherwise, a window manager leaves it alone
    (ComponentPeer::windowIsTemporary). */
class EditorWindow
{
public:
    EditorWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft,
                  int styleFlags = juce::ComponentPeer::windowIsTemporary);

    ~EditorWindow() { close(); }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** The window's X window. */
    unsigned long getNativeWindow() const;

    /** Hides or shows the host's window and keeps the view, as a host
        does that hides the plug-in's window when the user closes it. */
    void setVisible (bool shouldBeVisible) { window.setVisible (shouldBeVisible); }

    /** Resizes the view as a host's resizable window does. */
    void setSize (int width, int height);

    /** Deletes the plug-in's view as a host does when the user closes it. */
    void close();

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

private:
    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** A control's rectangle in a window of the given size: its design
    rectangle stretched per axis, which holds it at any proportions. */
juce::Rectangle<int> findControlArea (ruvello::editor::Placed control, int width, int height);

/** What the screen shows of an area of the view. */
std::vector<std::uint32_t> readView (const ruvello::test::WindowPixels& screen, const EditorWindow& window, juce::Rectangle<int> area);

/** More than one colour: something is drawn there. */
bool isDrawn (const std::vector<std::uint32_t>& pixels);

} // namespace ruvello::test
