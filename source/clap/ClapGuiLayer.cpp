/*
 * Checks each gui call's arguments against the platform's window API and the scale and size
 * limits, then forwards it to the wrapper's gui extension. The scale is the only state: setScale
 * stores it only once the wrapper accepts it, and adjustSize and setSize multiply the design
 * limits by it. A null pointer from the host is refused before anything is written.
 */
#include "clap/ClapGuiLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ClapGuiLayer::ClapGuiLayer (const clap_plugin* wrapped, const clap_plugin_gui* wrappedGui) : inner (wrapped),
                                                                                             innerGui (wrappedGui)
{
}

const char* ClapGuiLayer::ourApi() noexcept
{
#if defined(_WIN32)
    return CLAP_WINDOW_API_WIN32;
#elif defined(__APPLE__)
    return CLAP_WINDOW_API_COCOA;
#else
    return CLAP_WINDOW_API_X11;
#endif
}

bool ClapGuiLayer::isApiSupported (const char* api, bool isFloating) const noexcept
{
    // A null name is refused before strcmp reads it, and the wrapper must accept the platform's
    // API too.
    return api != nullptr && std::strcmp (api, ourApi()) == 0 && innerGui->is_api_supported (inner, api, isFloating);
}

bool ClapGuiLayer::getPreferredApi (const char** api, bool* isFloating) const noexcept
{
    if (api == nullptr || isFloating == nullptr)
        return false;

    *api = ourApi();
    *isFloating = false;
    return true;
}

bool ClapGuiLayer::create (const char* api, bool isFloating) noexcept
{
    return isApiSupported (api, isFloating) && innerGui->create (inner, api, isFloating);
}

void ClapGuiLayer::destroy() noexcept
{
    innerGui->destroy (inner);
}

bool ClapGuiLayer::setScale (double newScale) noexcept
{
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well.
    if (! (newScale >= minimumScale && newScale <= maximumScale))
        return false;

    if (! innerGui->set_scale (inner, newScale))
        return false;

    scale = newScale;
    return true;
}

bool ClapGuiLayer::getSize (uint32_t* width, uint32_t* height) noexcept
{
    if (width == nullptr || height == nullptr)
        return false;

    uint32_t w = 0, h = 0;

    // Read into locals so the host's variables stay untouched when the wrapper fails or reports a
    // zero side.
    if (! innerGui->get_size (inner, &w, &h) || w == 0 || h == 0)
        return false;

    *width = w;
    *height = h;
    return true;
}

bool ClapGuiLayer::canResize() noexcept
{
    return innerGui->can_resize (inner);
}

bool ClapGuiLayer::getResizeHints (clap_gui_resize_hints* hints) const noexcept
{
    if (hints == nullptr)
        return false;

    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = 3;
    hints->aspect_ratio_height = 4;
    return true;
}

bool ClapGuiLayer::adjustSize (uint32_t* width, uint32_t* height) const noexcept
{
    if (width == nullptr || height == nullptr)
        return false;

    // Heights in multiples of 4, so that width = 3/4 height holds exactly and an adjusted size
    // adjusts to itself.
    const auto smallestHeight = (int64_t) std::ceil (designHeight * scale / 4.0) * 4;
    const auto largestHeight = (int64_t) std::floor (largestDesignHeight * scale / 4.0) * 4;
    // At scale 1, asking for 1000 x 1000: 1000 * 4 / 3 = 1333, the smaller is 1000, within 800 to
    // 1600, so 750 x 1000. The int64_t cast keeps width * 4 from overflowing.
    const auto fitting = std::min<int64_t> (*height, (int64_t) *width * 4 / 3) / 4 * 4;
    const auto h = std::clamp (fitting, smallestHeight, largestHeight);

    *width = (uint32_t) (h / 4 * 3);
    *height = (uint32_t) h;
    return true;
}

bool ClapGuiLayer::setSize (uint32_t width, uint32_t height) noexcept
{
    const auto within = [this] (uint32_t size, uint32_t smallest, uint32_t largest) {
        // The limits are rounded outward to whole pixels, so a size adjustSize gives at a
        // fractional scale still passes; only each side's range is checked.
        return (double) size >= std::floor (smallest * scale) && (double) size <= std::ceil (largest * scale);
    };

    if (! within (width, designWidth, largestDesignWidth) || ! within (height, designHeight, largestDesignHeight))
        return false;

    return innerGui->set_size (inner, width, height);
}

bool ClapGuiLayer::setParent (const clap_window* window) noexcept
{
    // A null api string is refused before strcmp reads it.
    if (window == nullptr || window->api == nullptr || std::strcmp (window->api, ourApi()) != 0)
        return false;

    return innerGui->set_parent (inner, window);
}

bool ClapGuiLayer::setTransient (const clap_window* window) noexcept
{
    return window != nullptr && innerGui->set_transient (inner, window);
}

void ClapGuiLayer::suggestTitle (const char* title) noexcept
{
    if (title != nullptr)
        innerGui->suggest_title (inner, title);
}

bool ClapGuiLayer::show() noexcept
{
    return innerGui->show (inner);
}

bool ClapGuiLayer::hide() noexcept
{
    return innerGui->hide (inner);
}
