/*
 * Tests the plug-in's CLAP gui extension by embedding its editor in an X11 window created here,
 * the way a host embeds it, and checks the result through XQueryTree and XGetWindowAttributes. One
 * test creates, embeds, shows and destroys the editor twenty times on one instance. A table of
 * cases then sends the scales, sizes and pointers a host might send. Each case runs in a child
 * process through runCaseInChildProcess: the child is this program with the disabled runner test
 * and the case name in VRAK_GUI_CASE, and the runner looks the name up in guiCases. The Editor
 * helper owns a display connection, a parent window, an instance and its gui extension, and
 * creates and destroys the editor around each case.
 */
#include "ChildProcessCase.h"
#include "ClapHost.h"

#include <gtest/gtest.h>

// After the test framework: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The editor through the CLAP gui extension, embedded in an X11 window of ours as a host embeds
// it. Runs on a display of its own (xvfb-run, see CMakeLists.txt).
namespace
{
    // Owns one Xlib connection, opened from the DISPLAY environment variable; display stays null
    // when no server answers, and only an opened connection is closed.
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
    // getenv may return null, so an unset DISPLAY prints as empty instead of streaming a null
    // pointer.
    ASSERT_NE (x.display, nullptr) << "no X display (DISPLAY=" << (std::getenv ("DISPLAY") ? std::getenv ("DISPLAY") : "") << ")";

    // The parent is 800 x 1000, larger than the editor's 600 x 800 at scale 1, so the embedded
    // window fits inside it.
    const auto parent = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 0, 0, 800, 1000, 0, 0, 0);
    XMapWindow (x.display, parent);
    // XSync makes the server create and map the parent before the plug-in is handed its id.
    XSync (x.display, False);

    ClapModule module (VRAK_CLAP_PATH);
    ASSERT_TRUE (module.isLoaded()) << module.error();
    // The instance is built without the third argument, unlike Editor below, so this test runs
    // without the offer of host timers.
    ClapInstance instance (module, "invalid.ossel-sound.vrak");
    ASSERT_TRUE (instance.isValid());

    const auto* gui = instance.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    EXPECT_TRUE (gui->is_api_supported (instance.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (instance.plugin, CLAP_WINDOW_API_X11, true)) << "floating windows are not offered";

    // All rounds share one instance, so each create/destroy pair must leave nothing behind that
    // breaks the next round.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        ASSERT_TRUE (gui->create (instance.plugin, CLAP_WINDOW_API_X11, false));
        // Scale 1 makes get_size report the unscaled 600 x 800 that the checks below expect.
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
        // XQueryTree lists only direct children of the parent, so a count of one means the
        // editor's own window is the only thing embedded.
        ASSERT_TRUE (XQueryTree (x.display, parent, &root, &parentOfParent, &children, &childCount));
        EXPECT_EQ (childCount, 1u);
        // children can be null when there are no children; XFree is called only on a list that was
        // returned.
        if (children != nullptr)
        {
            XWindowAttributes attributes {};
            // The attributes are read only when a child exists, so a missing window fails the
            // count check above without a read past the list.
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

        // Sync after destroy so the server has removed the editor's window before the tree is
        // queried again.
        XSync (x.display, False);
        ASSERT_TRUE (XQueryTree (x.display, parent, &root, &parentOfParent, &children, &childCount));
        EXPECT_EQ (childCount, 0u) << "the editor's window is gone";
        if (children != nullptr)
            XFree (children);
    }

    // The parent is destroyed after the loop while the connection is still open; Display_ closes
    // the connection afterwards.
    XDestroyWindow (x.display, parent);
}

//==============================================================================
// Scales, sizes and pointers a host may send the gui extension. Each case runs in a child
// process with a time and memory limit (ChildProcessCase.h): an editor far too large to paint
// fails its own row.
namespace
{
    constexpr const char* pluginId = "invalid.ossel-sound.vrak";
    constexpr const char* caseVariable = "VRAK_GUI_CASE";
    // This must match the name of the runner TEST below, since the child is started with it as its
    // gtest filter.
    constexpr const char* runnerTest = "ClapGui.DISABLED_OneCase";

    // VRAK_TEST_CLAP, when set, names another copy to load.
    const ClapModule& clapModule()
    {
        // Static, so the binary is loaded once per process and shared by every Editor and case in
        // that process.
        static ClapModule module (std::getenv ("VRAK_TEST_CLAP") != nullptr ? std::getenv ("VRAK_TEST_CLAP") : VRAK_CLAP_PATH);
        return module;
    }

    // An editor created for embedding, and the window of ours it goes into.
    struct Editor
    {
        // The body runs after all members are set up in their declared order: display, parent id,
        // instance (with timers offered), then gui. EXPECT only records a failure, so construction
        // carries on.
        Editor()
        {
            EXPECT_NE (x.display, nullptr);
            EXPECT_TRUE (clapModule().isLoaded()) << clapModule().error();
            parent = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 0, 0, 800, 1000, 0, 0, 0);
            XMapWindow (x.display, parent);
            XSync (x.display, False);
            EXPECT_NE (gui, nullptr);
            EXPECT_TRUE (gui->create (instance.plugin, CLAP_WINDOW_API_X11, false));
        }

        // The editor is destroyed before the window it sits in; the members then go in reverse
        // order, so the instance is destroyed before the display connection closes.
        ~Editor()
        {
            gui->destroy (instance.plugin);
            XDestroyWindow (x.display, parent);
        }

        std::pair<uint32_t, uint32_t> size() const
        {
            uint32_t width = 0, height = 0;
            EXPECT_TRUE (gui->get_size (instance.plugin, &width, &height));
            return { width, height };
        }

        // Width and height are copies: the plug-in writes its adjusted size into them and they
        // come back as the pair.
        std::pair<uint32_t, uint32_t> adjusted (uint32_t width, uint32_t height) const
        {
            EXPECT_TRUE (gui->adjust_size (instance.plugin, &width, &height));
            return { width, height };
        }

        // Embeds and shows the editor, and lets it paint for a while.
        void showAndPaint()
        {
            clap_window window {};
            window.api = CLAP_WINDOW_API_X11;
            window.x11 = parent;
            EXPECT_TRUE (gui->set_parent (instance.plugin, &window));
            EXPECT_TRUE (gui->show (instance.plugin));

            // About 200 ms of painting: each pass fires the editor's registered timers, flushes X
            // requests and sleeps 20 ms.
            for (int i = 0; i < 10; ++i)
            {
                instance.runTimers();
                XSync (x.display, False);
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            }
        }

        Display_ x;
        Window parent = 0;
        // The third argument offers host timer support, so the editor can register the timers that
        // runTimers drives.
        ClapInstance instance { clapModule(), pluginId, true };
        // Declared after instance so that it is initialised from an instance that already exists.
        const clap_plugin_gui* gui = instance.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    };

    using Size = std::pair<uint32_t, uint32_t>;

    // Rounds to the nearest pixel: scale 1.25 gives 750 x 1000.
    Size scaled (double scale, uint32_t width, uint32_t height)
    {
        return { (uint32_t) std::lround (width * scale), (uint32_t) std::lround (height * scale) };
    }

    struct GuiCase
    {
        // The name is both the row's label and the key the child uses to find the case, so names
        // must be unique.
        const char* name;
        std::function<void()> run;
    };

    const std::vector<GuiCase>& guiCases()
    {
        // Built once per process; the parent and each child build the same table, so names match
        // across processes.
        static const std::vector<GuiCase> cases {
            { "set_scale: scales that are not finite, not positive or absurd are refused; the editor keeps its size", [] {
                 const double nan = std::numeric_limits<double>::quiet_NaN();
                 const double inf = std::numeric_limits<double>::infinity();

                 // Each on an editor of its own, shown and painted after the call.
                 for (const double scale : { nan, inf, -inf, -1.0, 0.0, 0.25, 4.01, 49.0, 100.0, 1.0e9 })
                 {
                     SCOPED_TRACE ("scale " + std::to_string (scale));
                     // A fresh editor for each scale, so a refusal cannot be masked by a scale an
                     // earlier call accepted.
                     Editor editor;
                     EXPECT_FALSE (editor.gui->set_scale (editor.instance.plugin, scale));
                     EXPECT_EQ (editor.size(), Size (600, 800));
                     editor.showAndPaint();
                     // The size is checked again after painting, since painting at a refused scale
                     // must not change it either.
                     EXPECT_EQ (editor.size(), Size (600, 800));
                 }
             } },
            { "set_scale: 0.5 to 4 are taken; the editor is its size times the scale, at most 4800 x 6400", [] {
                 Editor editor;

                 // One editor for all four scales: 0.5 gives 300 x 400 and 4.0 gives 2400 x 3200.
                 for (const double scale : { 0.5, 1.25, 2.0, 4.0 })
                 {
                     SCOPED_TRACE ("scale " + std::to_string (scale));
                     EXPECT_TRUE (editor.gui->set_scale (editor.instance.plugin, scale));
                     EXPECT_EQ (editor.size(), scaled (scale, 600, 800));
                 }

                 // At scale 4 the upper limit is 1200 x 1600 times 4, so 4800 x 6400 is the
                 // largest size taken.
                 EXPECT_TRUE (editor.gui->set_size (editor.instance.plugin, 4800, 6400));
                 EXPECT_EQ (editor.size(), Size (4800, 6400));
                 editor.showAndPaint();
                 EXPECT_EQ (editor.size(), Size (4800, 6400));
             } },
            { "resize hints (3:4), and adjust_size: the largest 3:4 size that fits, within the limits", [] {
                 Editor editor;
                 clap_gui_resize_hints hints {};
                 ASSERT_TRUE (editor.gui->get_resize_hints (editor.instance.plugin, &hints));
                 EXPECT_TRUE (hints.can_resize_horizontally);
                 EXPECT_TRUE (hints.can_resize_vertically);
                 EXPECT_TRUE (hints.preserve_aspect_ratio);
                 EXPECT_EQ (hints.aspect_ratio_width, 3u);
                 EXPECT_EQ (hints.aspect_ratio_height, 4u);
                 EXPECT_TRUE (editor.gui->can_resize (editor.instance.plugin));

                 struct Adjustment
                 {
                     double scale;
                     Size asked, given;
                 };
                 // Traced: 700 x 1600 is width-bound, and 699 is the largest multiple of 3 within
                 // 700, giving 699 x 932; 1200 x 1000 is height-bound, giving 750 x 1000; 10000 x
                 // 10000 stops at 1200 x 1600; 1 x 1 and 0 x 0 rise to the minimum 600 x 800; at
                 // scale 2 the limits double, so 1000 x 1000 rises to 1200 x 1600; at 1.5, 1000
                 // becomes 999 x 1332.
                 const Adjustment adjustments[] {
                     { 1.0, { 600, 800 }, { 600, 800 } },
                     { 1.0, { 900, 1200 }, { 900, 1200 } },
                     { 1.0, { 700, 1600 }, { 699, 932 } },
                     { 1.0, { 1200, 1000 }, { 750, 1000 } },
                     { 1.0, { 10000, 10000 }, { 1200, 1600 } },
                     { 1.0, { 1, 1 }, { 600, 800 } },
                     { 1.0, { 0, 0 }, { 600, 800 } },
                     { 2.0, { 1000, 1000 }, { 1200, 1600 } },
                     { 2.0, { 5000, 5000 }, { 2400, 3200 } },
                     { 1.5, { 1000, 1400 }, { 999, 1332 } },
                 };

                 for (const auto& a : adjustments)
                 {
                     SCOPED_TRACE ("scale " + std::to_string (a.scale) + ", " + std::to_string (a.asked.first) + " x " + std::to_string (a.asked.second));
                     ASSERT_TRUE (editor.gui->set_scale (editor.instance.plugin, a.scale));
                     EXPECT_EQ (editor.adjusted (a.asked.first, a.asked.second), a.given);
                 }

                 // An adjusted size adjusts to itself, and a host may set it.
                 ASSERT_TRUE (editor.gui->set_scale (editor.instance.plugin, 1.0));
                 // A sweep over many sizes, all at scale 1: adjusting must be idempotent and
                 // exactly 3:4, so a host that feeds a result back never sees it drift.
                 for (uint32_t width = 500; width < 1400; width += 37)
                     for (uint32_t height = 700; height < 1800; height += 53)
                     {
                         const auto once = editor.adjusted (width, height);
                         ASSERT_EQ (editor.adjusted (once.first, once.second), once) << width << " x " << height;
                         ASSERT_EQ (once.first * 4, once.second * 3);
                     }

                 // By the rule above, 1000 x 1300 is height-bound and should give 975 x 1300,
                 // which set_size must then take unchanged.
                 const auto size = editor.adjusted (1000, 1300);
                 EXPECT_TRUE (editor.gui->set_size (editor.instance.plugin, size.first, size.second));
                 EXPECT_EQ (editor.size(), size);
             } },
            { "set_size: sizes within the limits are taken, others refused with the size unchanged", [] {
                 Editor editor;
                 EXPECT_TRUE (editor.gui->set_size (editor.instance.plugin, 1200, 1600));
                 EXPECT_EQ (editor.size(), Size (1200, 1600));

                 // In order: far too large, zero, one pixel under the minimum width, one over the
                 // maximum width, and a height near the top of uint32_t.
                 for (const auto& [width, height] : std::vector<Size> { { 100000, 100000 }, { 0, 0 }, { 599, 800 }, { 1201, 1600 }, { 1200, 4000000000u } })
                 {
                     SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
                     EXPECT_FALSE (editor.gui->set_size (editor.instance.plugin, width, height));
                     EXPECT_EQ (editor.size(), Size (1200, 1600));
                 }

                 editor.showAndPaint();
                 EXPECT_EQ (editor.size(), Size (1200, 1600));
             } },
            { "null pointers, and windows of an API that is not the platform's", [] {
                 Editor editor;
                 const auto* plugin = editor.instance.plugin;
                 uint32_t width = 600, height = 800;
                 // Each getter must refuse a null out-pointer instead of writing through it.
                 EXPECT_FALSE (editor.gui->get_size (plugin, nullptr, &height));
                 EXPECT_FALSE (editor.gui->get_size (plugin, &width, nullptr));
                 EXPECT_FALSE (editor.gui->adjust_size (plugin, nullptr, &height));
                 EXPECT_FALSE (editor.gui->get_resize_hints (plugin, nullptr));
                 EXPECT_FALSE (editor.gui->is_api_supported (plugin, nullptr, false));
                 EXPECT_FALSE (editor.gui->is_api_supported (plugin, CLAP_WINDOW_API_WIN32, false));
                 EXPECT_FALSE (editor.gui->is_api_supported (plugin, CLAP_WINDOW_API_COCOA, false));
                 EXPECT_FALSE (editor.gui->get_preferred_api (plugin, nullptr, nullptr));
                 EXPECT_FALSE (editor.gui->set_parent (plugin, nullptr));

                 clap_window other {};
                 other.api = CLAP_WINDOW_API_COCOA;
                 // The cocoa pointer is only non-null, so the refusal rests on the api string and
                 // not on an empty pointer.
                 other.cocoa = &other;
                 EXPECT_FALSE (editor.gui->set_parent (plugin, &other));
                 // A null api string must be refused as well, not compared.
                 other.api = nullptr;
                 EXPECT_FALSE (editor.gui->set_parent (plugin, &other));

                 // The editor still opens where it should.
                 editor.showAndPaint();
                 // After all the refused calls the editor must still embed at its default size.
                 EXPECT_EQ (editor.size(), Size (600, 800));
             } },
        };
        return cases;
    }
}

// Runs the case named in VRAK_GUI_CASE in this process: started only by the test below, in a
// child process.
TEST (ClapGui, DISABLED_OneCase)
{
    // Null in an ordinary run, when the variable is unset.
    const auto* name = childCaseName (caseVariable);
    ASSERT_NE (name, nullptr) << caseVariable << " names no case";

    // Exact match on the whole name; c.run() returns void, so the test ends once its case has run.
    for (const auto& c : guiCases())
        if (c.name == std::string (name))
            return c.run();

    FAIL() << "no case named " << name;
}

TEST (ClapGui, HostileScalesSizesAndPointers)
{
    for (const auto& c : guiCases())
    {
        SCOPED_TRACE (c.name);
        // Default limits from ChildProcessCase.h: 60 seconds and 4096 MB per case.
        const auto result = runCaseInChildProcess (runnerTest, caseVariable, c.name);
        // The verdict is printed for every row, passing or not, so the whole table shows in the
        // log.
        std::cout << "  [" << result.verdict << "] " << c.name << std::endl;
        // Only the last 6000 characters of the child's output are attached, where a crash or
        // sanitizer report ends.
        EXPECT_TRUE (result.passed) << result.verdict << "\n--- the child's output ---\n"
                                    << result.output.substr (result.output.size() > 6000 ? result.output.size() - 6000 : 0);
    }
}
