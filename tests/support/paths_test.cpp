/*
 * Tests the helpers that split paths, how the installation folder and its data folders come from
 * the machine settings file, and how the language comes from the profile. The InstallDir fixture
 * writes machine.ini into a temporary folder and points the machine settings at it. TearDown
 * points them at an empty name again, so later tests do not read the file after its folder is
 * gone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings/profile.h"
#include "profile_values.h"
#include "support/support.h"
#include "testkit.h"

// Each row gives a path with the extension, file name and folder it should give. A path without a
// slash gives itself as both name and folder, a trailing slash gives an empty name and the folder
// without that slash, and a dot that is only in a folder name or at the very end gives no
// extension.
TEST(Paths, ExtensionNameAndFolder) {
  const struct {
    const char *path, *ext, *name, *folder;
  } cases[] = {
      {"/pics.d/photo", "", "photo", "/pics.d"},
      {"photo.JPG", "JPG", "photo.JPG", "photo.JPG"},
      {"archive.tar.gz", "gz", "archive.tar.gz", "archive.tar.gz"},
      {"/home/u/", "", "", "/home/u"},
      {"name.txt", "txt", "name.txt", "name.txt"},
      {"a/b.c/d.e", "e", "d.e", "a/b.c"},
      {"noext", "", "noext", "noext"},
      {"dot.", "", "dot.", "dot."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
  }
}

namespace {
class InstallDir : public ::testing::Test {
 protected:
  void TearDown() override { SetMachineSettingsFile(""); }
  void UseMachineFile(const std::string& contents) {
    std::ofstream(dir / "machine.ini") << contents;
    SetMachineSettingsFile(dir / "machine.ini");
  }
  testkit::TempDir dir;
};
}  // namespace

TEST_F(InstallDir, DataFoldersHangBelowTheInstallationWithoutTrailingSeparators) {
  // The doubled trailing slashes are stripped before the data folder names are appended.
  UseMachineFile("[General]\nInstallDir=/opt/ravelle//\n");
  EXPECT_EQ(GetInstallDir(), "/opt/ravelle");
  EXPECT_EQ(GetTexturesDir(), "/opt/ravelle/Textures");
  EXPECT_EQ(GetSoundsDir(), "/opt/ravelle/Sounds");
  EXPECT_EQ(GetPuzzleSamplesDir(), "/opt/ravelle/PuzzleSamples");
  EXPECT_EQ(GetEnvironmentsDir(), "/opt/ravelle/Environments");
  EXPECT_EQ(GetEnvironmentTexturesDir(), "/opt/ravelle/Environments/Textures");
  EXPECT_EQ(GetTutorialsDir(), "/opt/ravelle/Tutorials");
}

// Without an installation nothing is read from folders of the root: the data
// folders are unknown and the programs say where they looked.
TEST_F(InstallDir, MissingInstallationIsReportedNotTakenForTheRoot) {
  UseMachineFile("[General]\nOther=1\n");
  // ReadInstallDir fills a 256-byte buffer; with no InstallDir entry it answers false, and every
  // folder derived from it is empty.
  char buffer[256];
  EXPECT_FALSE(ReadInstallDir(buffer));
  EXPECT_EQ(GetInstallDir(), "");
  for (const std::string& folder : {GetTexturesDir(), GetSoundsDir(), GetPuzzleSamplesDir(),
                                    GetEnvironmentsDir(), GetEnvironmentTexturesDir(), GetTutorialsDir()})
    EXPECT_EQ(folder, "");
  std::vector<std::string> names;
  // Listing under an empty folder name finds nothing.
  ListFilesInFolder(GetTexturesDir(), names, "*");
  EXPECT_TRUE(names.empty());
  std::string message = MissingInstallationMessage();
  EXPECT_NE(message.find("not known"), std::string::npos) << message;
  // The message also names the machine settings file where the entry was looked for.
  EXPECT_NE(message.find(dir / "machine.ini"), std::string::npos) << message;

  // An entry naming a folder that does not exist gives a message naming that folder; an entry
  // naming an existing folder gives an empty message.
  UseMachineFile("[General]\nInstallDir=" + (dir / "gone") + "\n");
  message = MissingInstallationMessage();
  EXPECT_NE(message.find((dir / "gone") + " does not exist"), std::string::npos) << message;
  UseMachineFile("[General]\nInstallDir=" + dir.path() + "\n");
  EXPECT_EQ(MissingInstallationMessage(), "");
}

TEST_F(InstallDir, ValueOnlyOfSeparatorsStaysAsItIs) {
  // Stripping trailing separators stops before the value would become empty, so "//" comes back
  // whole.
  UseMachineFile("[General]\nInstallDir=//\n");
  EXPECT_EQ(GetInstallDir(), "//");
}

TEST_F(InstallDir, ValuesLongerThanTheBufferAreRefused) {
  // 255 characters and the terminating null fill the 256-byte buffer exactly; 256 characters would
  // need 257 bytes, so ReadInstallDir refuses them and GetInstallDir answers empty.
  const std::string fits(255, 'a'), tooLong(256, 'a');
  char buffer[256];
  UseMachineFile("[General]\nInstallDir=" + fits + "\n");
  ASSERT_TRUE(ReadInstallDir(buffer));
  EXPECT_EQ(std::string(buffer), fits);
  UseMachineFile("[General]\nInstallDir=" + tooLong + "\n");
  EXPECT_FALSE(ReadInstallDir(buffer));
  EXPECT_EQ(GetInstallDir(), "");
}

TEST(Language, ReadFromTheProfileLowerCasedAndOnlyKnownOnes) {
  testkit::TempDir dir;
  SetProfileFile(dir / "p.ini");
  // With no Language entry in the profile, the language is english.
  EXPECT_EQ(GetLanguage(), "english");
  testkit::ProfileWriteString("", "Language", "French");
  EXPECT_EQ(GetLanguage(), "french");
  // The value becomes a folder of help paths: nothing else gets through.
  for (const char* other : {"../../../../tmp/evil", "german", "french/..", "", "english "}) {
    // Climbing paths, unknown names, a trailing "..", an empty value and a trailing space all fall
    // back to english.
    testkit::ProfileWriteString("", "Language", other);
    EXPECT_EQ(GetLanguage(), "english") << other;
  }
  // Points the profile away from the temporary folder before that folder is removed.
  SetProfileFile("");
}
