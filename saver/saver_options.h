#pragma once
// The screen saver's settings in the per-user profile: the one table of the
// values it keeps (section, name, default), and its options as one record,
// read by the window when a run starts and by the settings dialog when it
// opens, saved by the settings dialog. The user's picture folders, kept
// under the table's folder names, are read and changed by
// saver/picture_lists.h; the values that make it the desktop's screen
// saver are written by its install entry (saver/app/install.h).
//
// Sections: value table - options
#include <string>

#include "platform/settings/profile.h"

// ---- value table ------------------------------------------------------------------------
inline constexpr const char* kSaverOptionsSection = "ScreensaverOptions";
inline constexpr const char* kSaverFoldersSection = "ScreensaverFolders";
inline constexpr const char* kDesktopSaverSection = "DesktopScreensaver";

// A whole-number value; a boolean is stored as 1 or 0 and any value other
// than 0 reads as true.
struct SaverProfileValue {
  const char* section;
  const char* entry;
  int defaultValue;
};

// A text value; empty when not stored.
struct SaverProfileText {
  const char* section;
  const char* entry;
};

namespace saver_profile {
// "ScreensaverOptions".
inline constexpr SaverProfileValue kCloseMouseMove{kSaverOptionsSection, "CloseMouseMove", 1};
inline constexpr SaverProfileValue kShowFps{kSaverOptionsSection, "ShowFPS", 0};
inline constexpr SaverProfileValue kLimitFps{kSaverOptionsSection, "LimitFPSToRefreshRate", 1};
// "ScreensaverFolders": the number of folders, then one entry each
// (FolderEntry).
inline constexpr SaverProfileValue kFolderCount{kSaverFoldersSection, "Count", 0};
// The name of the numberth folder's entry (from 1): "Folder<number>".
std::string FolderEntry(int number);
// "DesktopScreensaver": the program the desktop starts as its screen saver,
// and whether it does (written as 1 by the install entry).
inline constexpr SaverProfileText kDesktopSaverPath{kDesktopSaverSection, "ScreensaverPath"};
inline constexpr SaverProfileValue kDesktopSaverActive{kDesktopSaverSection, "ScreenSaveActive", 0};
}  // namespace saver_profile

// ---- options ----------------------------------------------------------------------------
struct ScreensaverOptions {
  bool closeMouseMove = saver_profile::kCloseMouseMove.defaultValue != 0;
  bool showFps = saver_profile::kShowFps.defaultValue != 0;
  bool limitFpsToRefreshRate = saver_profile::kLimitFps.defaultValue != 0;
};
// The options as stored, with their defaults, from one read of the profile.
ScreensaverOptions ReadScreensaverOptions();
// The values that store options, saved as one write.
ProfileChange ScreensaverOptionsChange(const ScreensaverOptions& options);
