#include "ClapHost.h"

#include <gtest/gtest.h>

// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

// The editor through the CLAP gui extension, embedded in an X11 window of ours as a host embeds
// it. Runs on a display of its own (xvfb-run, see CMakeLists.txt).
namespace
{
    struct Display_
    {
        Display* display = XOpenDisplay (nullptr);
        ~Display_()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
    };
}

TEST (ClapGui, EditorOpensEmbeddedAtItsSizeTwentyTimes)
{
    Display_ x;
    ASSERT_NE (x.display, nullptr) << "no X display (DISPLAY=" << (std::getenv ("DISPLAY") ? std::getenv ("DISPLAY") : "") << ")";

    const auto parent = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 0, 0, 800, 1000, 0, 0, 0);
    XMapWindow (x.display, parent);
    XSync (x.display, False);

    ClapModule module (VRAK_CLAP_PATH);
    ASSERT_TRUE (module.isLoaded()) << module.error();
    ClapInstance instance (module, "invalid.ossel-sound.vrak");
    ASSERT_TRUE (instance.isValid());

    const auto* gui = instance.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    EXPECT_TRUE (gui->is_api_supported (instance.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (instance.plugin, CLAP_WINDOW_API_X11, true)) << "floating windows are not offered";

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (gui->create (instance.plugin, CLAP_WINDOW_API_X11, false));
        gui->set_scale (instance.plugin, 1.0);

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (instance.plugin, &width, &height));
        EXPECT_EQ (width, 600u);
        EXPECT_EQ (height, 800u);

        clap_window window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (instance.plugin, &window));
        EXPECT_TRUE (gui->show (instance.plugin));

        // The editor's own window now sits inside ours.
        XSync (x.display, False);
        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        ASSERT_TRUE (XQueryTree (x.display, parent, &root, &parentOfParent, &children, &childCount));
        EXPECT_EQ (childCount, 1u);
        if (children != nullptr)
        {
            XWindowAttributes attributes {};
            if (childCount > 0 && XGetWindowAttributes (x.display, children[0], &attributes))
            {
                EXPECT_EQ (attributes.width, 600);
                EXPECT_EQ (attributes.height, 800);
            }
            XFree (children);
        }

        // The wrapper does not implement hiding (it answers false): an embedded editor is hidden
        // with the host's own window. The call must still be harmless before destroy.
        gui->hide (instance.plugin);
        gui->destroy (instance.plugin);

        XSync (x.display, False);
        ASSERT_TRUE (XQueryTree (x.display, parent, &root, &parentOfParent, &children, &childCount));
        EXPECT_EQ (childCount, 0u) << "the editor's window is gone";
        if (children != nullptr)
            XFree (children);
    }

    XDestroyWindow (x.display, parent);
}
