/*
 * Gathers the screen saver's pictures from the sample folder and from the user's folders stored in
 * the profile, and writes the folder list back as one profile change. ReadUserImageFolders and
 * UserImageFoldersChange share the count limit of StoredCount. GetImageFolders filters the stored
 * folders, and BuildImageList joins each folder with its file names into full paths. The product
 * title and help page come from resource strings and the install directory.
 */
#include "saver/picture_lists.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/settings/profile.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/shell.h"
#include "resources/strings.h"
#include "saver/saver_options.h"
#include "support/string_table.h"
#include "support/support.h"

using saver_profile::FolderEntry;
using saver_profile::kFolderCount;

namespace {
// Limits the stored count to kMaxUserFolders, so a count of 5000 reads as 1000 entries. A negative
// count passes through unchanged and makes the loops below run zero times.
int StoredCount(const ProfileSnapshot& stored) {
  return std::min(stored.GetInt(kFolderCount.section, kFolderCount.entry, kFolderCount.defaultValue),
                  kMaxUserFolders);
}
}  // namespace

std::vector<std::string> ReadUserImageFolders() {
  const ProfileSnapshot profile;
  std::vector<std::string> folders;
  const int count = StoredCount(profile);
  for (int i = 1; i <= count; ++i) {
    const std::string folder = profile.GetString(kSaverFoldersSection, FolderEntry(i), "");
    // Empty entries and repeats are dropped: entries "a", "", "a", "b" give a, b.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

ProfileChange UserImageFoldersChange(const std::vector<std::string>& folders) {
  // The count stored before the change is read first so that every old entry past the new end can
  // be emptied: with 5 stored and 3 new folders, Folder4 and Folder5 are emptied.
  const int stored = StoredCount(ProfileSnapshot());
  const int count = int(std::min<std::size_t>(folders.size(), kMaxUserFolders));
  ProfileChange change;
  change.SetInt(kFolderCount.section, kFolderCount.entry, count);
  for (int i = 1; i <= count; ++i) change.SetString(kSaverFoldersSection, FolderEntry(i), folders[i - 1]);
  for (int i = count + 1; i <= stored; ++i) change.SetString(kSaverFoldersSection, FolderEntry(i), "");
  return change;
}

bool IsReadableFolder(const std::string& folder) {
  // The error_code overload reports a missing path as false instead of throwing. The access check
  // needs both read and search rights.
  std::error_code error;
  return !folder.empty() && std::filesystem::is_directory(folder, error) &&
         ::access(folder.c_str(), R_OK | X_OK) == 0;
}

bool GetImageFolders(std::vector<std::string>& folders) {
  folders.clear();
  // The sample folder always comes first and is not checked for readability.
  folders.push_back(GetPuzzleSamplesDir());
  for (const std::string& folder : ReadUserImageFolders())
    if (IsReadableFolder(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  return true;
}

void GetImageFiles(const std::string& folder, std::vector<std::string>& names) {
  ListFilesInFolder(folder, names, kSaverPictureExtensions);
}

void BuildImageList(std::vector<std::string>& paths) {
  paths.clear();
  std::vector<std::string> folders, names;
  if (!GetImageFolders(folders)) return;
  for (const std::string& folder : folders) {
    GetImageFiles(folder, names);
    for (const std::string& name : names) paths.push_back(folder + kPathSeparator + name);
  }
}

std::string GetProductTitle() { return LoadResString(IDS_SAVER_PRODUCT_TITLE); }
std::string GetGameVersion() { return "1.03"; }

std::string GetSaverHelpPagePath() {
  return GetInstallDir() + kPathSeparator + "Help" + kPathSeparator + GetLanguage() + kPathSeparator +
         std::to_string(kSaverHelpTopic) + ".html";
}

void ShowSaverHelp() {
  const std::string path = GetSaverHelpPagePath();
  if (!ShowHelpPage(path, GetProductTitle(), HelpButtonTexts()))
    Shell().MessageBox(FormatResString(IDS_HELP_PAGE_MISSING, path.c_str()), GetProductTitle(),
                       MB_OK | MB_ICONWARNING);
}
