#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
    // Every editor opened by these tests scans the preset folders, and the per-user one is
    // created when it is looked for. HOME (where the framework finds the user's folders) points
    // at a temporary folder for the whole test program, set before main so that no test can
    // reach the real one; the folder is removed when the program ends.
    struct TemporaryHome
    {
        TemporaryHome()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vrak-editor-home-", "", false))
        {
            (void) folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome() { (void) folder.deleteRecursively(); }

        juce::File folder;
    };

    const TemporaryHome temporaryHome;
}
