/*
 * Reads an area of an X window through a connection of its own, opened by the constructor and
 * closed by the destructor only if it opened. Each read copies the image's pixels into a vector,
 * row by row.
 */
#include "WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ruvello::test
{

WindowPixels::WindowPixels()
    : display (XOpenDisplay (nullptr))
{
}

WindowPixels::~WindowPixels()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

std::vector<std::uint32_t> WindowPixels::read (unsigned long window, int x, int y, int width, int height) const
{
    std::vector<std::uint32_t> pixels;

    // No connection or an empty area gives an empty vector, with no request sent.
    if (display == nullptr || width <= 0 || height <= 0)
        return pixels;

    auto* image = XGetImage (static_cast<Display*> (display), window, x, y, static_cast<unsigned int> (width), static_cast<unsigned int> (height), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    // A 64 by 48 area holds 3072 pixels.
    pixels.reserve (static_cast<size_t> (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back (static_cast<std::uint32_t> (XGetPixel (image, column, row)));

    XDestroyImage (image);
    return pixels;
}

} // namespace ruvello::test
