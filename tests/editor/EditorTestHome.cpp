#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
    // Every editor opened by these tests scans the preset folders, and the per-user one is
    // created when it is looked for. HOME (where the framework finds the user's folders) points
    // at a temporary folder for the whole test program, set before main so that no test can
    // reach the real one; the folder is removed when the program ends. Windows gives the
    // framework the profile's folders whatever HOME says: the Windows test programs run under
    // Wine, in a prefix made for the run (scripts/build-windows.sh).
    struct TemporaryHome
    {
        TemporaryHome()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vrak-editor-home-", "", false))
        {
            (void) folder.createDirectory();
#if ! JUCE_WINDOWS
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
#endif
        }

        ~TemporaryHome() { (void) folder.deleteRecursively(); }

        juce::File folder;
    };

    const TemporaryHome temporaryHome;
}
