#pragma once

#include <juce_core/juce_core.h>

// A new, empty folder below the system's temporary folder, deleted with everything in it when
// the object goes out of scope.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("vrak-test-", "", false))
    {
        (void) folder.createDirectory();
    }

    ~TemporaryFolder() { (void) folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }
    juce::File child (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
