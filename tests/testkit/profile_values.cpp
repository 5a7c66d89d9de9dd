/*
 * Writes one profile value per call: each call builds a ProfileChange, sets the one entry and
 * saves it, and answers true only when Save reports ProfileFault::None.
 */
#include "profile_values.h"

#include "platform/settings/profile.h"

namespace testkit {

bool ProfileWriteInt(const std::string& section, const std::string& entry, int value) {
  return ProfileChange().SetInt(section, entry, value).Save() == ProfileFault::None;
}

bool ProfileWriteString(const std::string& section, const std::string& entry, const std::string& value) {
  return ProfileChange().SetString(section, entry, value).Save() == ProfileFault::None;
}

bool ProfileWriteBool(const std::string& section, const std::string& entry, bool value) {
  return ProfileChange().SetBool(section, entry, value).Save() == ProfileFault::None;
}

}  // namespace testkit
