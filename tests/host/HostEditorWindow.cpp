/*
 * Puts the plug-in instance's editor into a plain component on the desktop and reads back what the
 * screen shows of its controls. Construction sizes the window to the editor, and close runs the
 * host's queued messages before it removes and deletes the editor and takes the window off the
 * desktop. findControlArea scales a design rectangle to the window, readView reads its pixels, and
 * isDrawn judges them.
 */
#include "HostEditorWindow.h"

#include "HostMessageLoop.h"

#include <algorithm>
#include <functional>

namespace ruvello::test
{

EditorWindow::EditorWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft, int styleFlags)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;

    window.setOpaque (true);
    // jmax keeps an editor of zero width or height from giving the window empty bounds.
    window.setBounds (topLeft.x, topLeft.y, juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
    window.addAndMakeVisible (*editor);
    window.addToDesktop (styleFlags);
    window.setVisible (true);
}

unsigned long EditorWindow::getNativeWindow() const
{
    auto* peer = window.getPeer();
    return peer != nullptr ? static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
}

void EditorWindow::setSize (int width, int height)
{
    editor->setSize (width, height);
    window.setSize (width, height);
}

void EditorWindow::close()
{
    if (editor == nullptr)
        return;

    // Runs the host's queued messages while the editor still exists, before it is deleted.
    deliverPendingHostMessages();
    window.removeChildComponent (editor.get());
    editor.reset();
    window.removeFromDesktop();
}

juce::Rectangle<int> findControlArea (ruvello::editor::Placed control, int width, int height)
{
    using namespace ruvello::editor;
    const auto r = centredDesignRects[static_cast<size_t> (control)];
    const auto sx = (float) width / designWidth;
    const auto sy = (float) height / designHeight;
    // Each axis scales on its own: for a design of 400x300 shown at 800x300, a design rectangle
    // (10, 20, 30, 40) becomes (20, 20, 60, 40), then is clipped to the window.
    return juce::Rectangle<float> (r.x * sx, r.y * sy, r.width * sx, r.height * sy).getSmallestIntegerContainer()
        .getIntersection ({ width, height });
}

std::vector<std::uint32_t> readView (const ruvello::test::WindowPixels& screen, const EditorWindow& window, juce::Rectangle<int> area)
{
    return screen.read (window.getNativeWindow(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

bool isDrawn (const std::vector<std::uint32_t>& pixels)
{
    return std::adjacent_find (pixels.begin(), pixels.end(), std::not_equal_to<>()) != pixels.end();
}

} // namespace ruvello::test
