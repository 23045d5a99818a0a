#pragma once

#include <clap/clap.h>

// The gui extension as hosts see it, in front of the wrapper's.
//
// - Scales: set_scale takes finite scales from 0.5 to 4 (minimumScale, maximumScale) and
//   answers false for anything else, which leaves the scale as it was. The wrapper would take
//   NaN and 0 (the editor then has no size) and reads scales above 50 as percent; an editor at
//   scale 49 would be 29400 x 39200 pixels, whose image overflows the framework's int sizes.
//   At the largest scale the editor is at most 4800 x 6400 pixels.
// - Sizes: the editor is 600 x 800 to 1200 x 1600 design pixels at a width-to-height ratio of
//   3:4 (VrakEditor's constrainer), times the scale. get_resize_hints says so; adjust_size
//   answers the largest such size that fits in the one asked for (or the smallest size); a
//   set_size outside these limits is refused with false and changes nothing.
// - The window API is the platform's own (X11 on Linux, Win32 on Windows, Cocoa on macOS);
//   set_parent takes a window of that API only. Null pointers are answered with false.
class ClapGuiLayer
{
public:
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 4.0;

    static constexpr uint32_t designWidth = 600;
    static constexpr uint32_t designHeight = 800;
    static constexpr uint32_t largestDesignWidth = 1200;
    static constexpr uint32_t largestDesignHeight = 1600;

    // The wrapper's plug-in and its gui extension.
    ClapGuiLayer (const clap_plugin* wrapped, const clap_plugin_gui* wrappedGui);

    // The extension's functions, for the layer's table (main thread, as CLAP has it).
    bool isApiSupported (const char* api, bool isFloating) const noexcept;
    bool getPreferredApi (const char** api, bool* isFloating) const noexcept;
    bool create (const char* api, bool isFloating) noexcept;
    void destroy() noexcept;
    bool setScale (double newScale) noexcept;
    bool getSize (uint32_t* width, uint32_t* height) noexcept;
    bool canResize() noexcept;
    bool getResizeHints (clap_gui_resize_hints* hints) const noexcept;
    bool adjustSize (uint32_t* width, uint32_t* height) const noexcept;
    bool setSize (uint32_t width, uint32_t height) noexcept;
    bool setParent (const clap_window* window) noexcept;
    bool setTransient (const clap_window* window) noexcept;
    void suggestTitle (const char* title) noexcept;
    bool show() noexcept;
    bool hide() noexcept;

private:
    const clap_plugin* inner;
    const clap_plugin_gui* innerGui;
    double scale = 1.0;

    static const char* ourApi() noexcept;
};
