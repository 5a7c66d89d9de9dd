/*
 * Adds the settings-not-saved texts to a program's string table and saves a ProfileChange. A
 * failed save becomes one warning box that names the settings file and a reason chosen from the
 * fault. ReasonText maps the fault to a reason id, and SaveSettingsOrSay formats that reason into
 * IDS_SETTINGS_NOT_SAVED.
 */
#include "resources/settings_saving.h"

#include "platform/settings/profile.h"
#include "platform/toolkit/shell.h"
#include "resources/strings.h"
#include "support/string_table.h"

namespace {
// Faults without their own text share the disk reason: CannotWrite, None and any value the switch
// does not name all reach the final return.
unsigned ReasonText(ProfileFault fault) {
  switch (fault) {
    case ProfileFault::LockHeld: return IDS_SETTINGS_LOCK_HELD;
    case ProfileFault::NotRegular: return IDS_SETTINGS_NOT_REGULAR;
    case ProfileFault::TooLarge: return IDS_SETTINGS_TOO_LARGE;
    case ProfileFault::None:
    case ProfileFault::CannotWrite: break;
  }
  return IDS_SETTINGS_DISK;
}
}  // namespace

StringTable WithSettingsSavingStrings(StringTable own) {
  // own arrives by value, so this adds the five texts to the copy and returns it; the caller's
  // table is left unchanged.
  own.insert({
      {IDS_SETTINGS_NOT_SAVED, "Your settings could not be saved in:\n%s\n\n%s"},
      {IDS_SETTINGS_LOCK_HELD, "Another program is holding the file. Close it and try again."},
      {IDS_SETTINGS_NOT_REGULAR,
       "The file or its lock file (ending in .lock) is not what it should be: a pipe, a folder, a device or "
       "a large file is in its place."},
      {IDS_SETTINGS_TOO_LARGE, "The file would be larger than 1 MB."},
      {IDS_SETTINGS_DISK, "The disk refused the write (no permission or no space left)."},
  });
  return own;
}

bool SaveSettingsOrSay(const ProfileChange& change, const std::string& caption) {
  const ProfileFault fault = change.Save();
  if (fault == ProfileFault::None) return true;
  const std::string reason = LoadResString(ReasonText(fault));
  // The format takes two %s: the profile file's path first, then the reason text loaded for the
  // fault.
  Shell().MessageBox(FormatResString(IDS_SETTINGS_NOT_SAVED, ProfileFilePath().c_str(), reason.c_str()),
                     caption, MB_OK | MB_ICONWARNING);
  return false;
}
