#pragma once
// Single values written into the profile in use, for tests that set up what
// a program will read (the programs themselves save one user action's
// values as one ProfileChange, platform/settings/profile.h).
//
// Each call is one ProfileChange of its own; false when it was not saved.
#include <string>

namespace testkit {

bool ProfileWriteInt(const std::string& section, const std::string& entry, int value);
bool ProfileWriteString(const std::string& section, const std::string& entry, const std::string& value);
// Stored as 1 or 0.
bool ProfileWriteBool(const std::string& section, const std::string& entry, bool value);

}  // namespace testkit
