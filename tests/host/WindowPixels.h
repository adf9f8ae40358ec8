#pragma once

#include <cstdint>
#include <vector>

namespace ruvello::test
{

/** Reads what the X server shows of a window, the windows of other clients
    embedded in it included: a host sees a plug-in's view only this way. */
class WindowPixels
{
public:
    /** Opens a connection of its own to the current display. */
    WindowPixels();
    ~WindowPixels();

    /** The pixels of an area of the window, row by row; empty when the area
        cannot be read (the window is not on the screen). */
    std::vector<std::uint32_t> read (unsigned long window, int x, int y, int width, int height) const;

    WindowPixels (const WindowPixels&) = delete;
    WindowPixels& operator= (const WindowPixels&) = delete;

private:
    void* display = nullptr;
};

} // namespace ruvello::test
