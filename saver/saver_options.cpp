// Sections: value table - options
#include "saver/saver_options.h"

// ---- value table ------------------------------------------------------------------------
std::string saver_profile::FolderEntry(int number) { return "Folder" + std::to_string(number); }

// ---- options ----------------------------------------------------------------------------
namespace {
// Reads a boolean entry. When the entry is missing it falls back to true if the table's default is
// any nonzero number.
bool Get(const ProfileSnapshot& stored, const SaverProfileValue& value) {
  return stored.GetBool(value.section, value.entry, value.defaultValue != 0);
}
}  // namespace

ScreensaverOptions ReadScreensaverOptions() {
  // One snapshot serves all three reads, so the options come from a single read of the profile.
  const ProfileSnapshot stored;
  ScreensaverOptions options;
  options.closeMouseMove = Get(stored, saver_profile::kCloseMouseMove);
  options.showFps = Get(stored, saver_profile::kShowFps);
  options.limitFpsToRefreshRate = Get(stored, saver_profile::kLimitFps);
  return options;
}

ProfileChange ScreensaverOptionsChange(const ScreensaverOptions& options) {
  using namespace saver_profile;
  // Each SetBool returns the change, so the three calls chain into the single value returned.
  return ProfileChange()
      .SetBool(kCloseMouseMove.section, kCloseMouseMove.entry, options.closeMouseMove)
      .SetBool(kShowFps.section, kShowFps.entry, options.showFps)
      .SetBool(kLimitFps.section, kLimitFps.entry, options.limitFpsToRefreshRate);
}
