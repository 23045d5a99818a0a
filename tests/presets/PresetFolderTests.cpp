#include "presets/PresetFolders.h"
#include "presets/PresetTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX

// JUCE resolves ~ through HOME, so pointing HOME at a temporary folder keeps the real per-user
// folder untouched. The machine-wide folder is only compared, never created.
class StandardPresetFolders : public ::testing::Test
{
protected:
    TemporaryFolder home;
    juce::String previousHome { std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "" };

    void SetUp() override { ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1); }
    void TearDown() override { ::setenv ("HOME", previousHome.toRawUTF8(), 1); }
};

TEST_F (StandardPresetFolders, LieBelowJuceApplicationDataLocations)
{
    const auto expectedUser = home.child (".config/Ossel Sound/VRAK/Presets");

    EXPECT_EQ (PresetFolders::standard().user, expectedUser);
    EXPECT_EQ (PresetFolders::standard().shared, juce::File ("/opt/Ossel Sound/VRAK/Presets"));
    EXPECT_EQ (getSharedPresetFolder(), juce::File ("/opt/Ossel Sound/VRAK/Presets"));

    ASSERT_FALSE (expectedUser.exists());
    EXPECT_EQ (getUserPresetFolder(), expectedUser);
    EXPECT_TRUE (expectedUser.isDirectory()) << "asking for the user folder creates it";
}

// JUCE 7 reads XDG_CONFIG_HOME only from ~/.config/user-dirs.dirs, and only when that folder
// exists; the environment variable of the same name plays no part.
TEST_F (StandardPresetFolders, FollowAConfigFolderNamedInUserDirs)
{
    const auto elsewhere = home.child ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (home.child (".config/user-dirs.dirs").create());
    ASSERT_TRUE (home.child (".config/user-dirs.dirs").replaceWithText ("XDG_CONFIG_HOME=\"$HOME/elsewhere\"\n"));

    EXPECT_EQ (PresetFolders::standard().user, elsewhere.getChildFile ("Ossel Sound/VRAK/Presets"));
}

#elif JUCE_WINDOWS

// On Windows the framework asks the system for the folders: the per-user one lies below the
// roaming application data folder (%APPDATA%), the machine-wide one below %ProgramData%
// (C:\ProgramData). Only compared: a test may not create folders in the real profile.
TEST (StandardPresetFolders, LieBelowTheWindowsApplicationDataFolders)
{
    const juce::File appData (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}));
    const juce::File programData (juce::SystemStats::getEnvironmentVariable ("ProgramData", {}));
    ASSERT_TRUE (appData.isDirectory()) << appData.getFullPathName();
    ASSERT_TRUE (programData.isDirectory()) << programData.getFullPathName();

    EXPECT_EQ (PresetFolders::standard().user, appData.getChildFile ("Ossel Sound\\VRAK\\Presets"));
    EXPECT_EQ (PresetFolders::standard().shared, programData.getChildFile ("Ossel Sound\\VRAK\\Presets"));
    EXPECT_EQ (getSharedPresetFolder(), programData.getChildFile ("Ossel Sound\\VRAK\\Presets"));
}

#endif
