/*
 * Reads and writes the game's profile values through the value table. GameProfileSnapshot reads
 * each value from one snapshot, applying its default and clamping it when the value has a range,
 * while GameProfileChange gathers values through chained Set calls and writes them in one save,
 * either with a box on failure or quietly. Each ReadProfile function takes a fresh snapshot for a
 * single value. The update-check time is kept as a twelve-character local-time string:
 * SetLastNewVersionCheckTime formats it, LastCheckTime parses it back and falls back to now, and
 * IsNewVersionCheckDue compares the whole days elapsed with the stored interval.
 */
#include "game/game_profile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/settings/profile.h"
#include "resources/settings_saving.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "support/support.h"

// ---- one moment's values -------------------------------------------------------------
int GameProfileSnapshot::Get(const ProfileIntValue& value) const {
  const int stored = m_profile.GetInt(value.section, value.entry, value.defaultValue);
  // The table's default bounds are minValue 1 and maxValue 0, so a value given no range is
  // returned as stored; kCameraDefaultHeight has 5..300, so a stored 400 reads as 300 and a stored
  // 2 reads as 5.
  if (value.minValue > value.maxValue) return stored;
  return std::clamp(stored, value.minValue, value.maxValue);
}

bool GameProfileSnapshot::GetBool(const ProfileIntValue& value) const {
  return m_profile.GetInt(value.section, value.entry, value.defaultValue) != 0;
}

std::string GameProfileSnapshot::Get(const ProfileStringValue& value) const {
  return m_profile.GetString(value.section, value.entry, value.defaultValue);
}

std::string GameProfileSnapshot::Language() const { return GetLanguage(m_profile); }

int GetNewVersionsCheckXDays(const GameProfileSnapshot& stored) {
  const int days = stored.Get(profile::kNewVersionsCheckXDays);
  // Any interval other than the four offered, such as 10 or 0, falls back to 15 days.
  return days == 7 || days == 15 || days == 30 || days == 60 ? days : 15;
}

// ---- single values ------------------------------------------------------------------
int ReadProfileInt(const ProfileIntValue& value) { return GameProfileSnapshot().Get(value); }
// Each of these takes its own snapshot, so reading several values this way reads the profile once
// per value.
bool ReadProfileBool(const ProfileIntValue& value) { return GameProfileSnapshot().GetBool(value); }
std::string ReadProfileString(const ProfileStringValue& value) { return GameProfileSnapshot().Get(value); }

// ---- one action's values -------------------------------------------------------------
GameProfileChange& GameProfileChange::Set(const ProfileIntValue& value, int number) {
  m_change.SetInt(value.section, value.entry, number);
  // Returning *this lets one action chain its Set calls and end with a single save.
  return *this;
}

GameProfileChange& GameProfileChange::Set(const ProfileStringValue& value, const std::string& text) {
  m_change.SetString(value.section, value.entry, text);
  return *this;
}

bool GameProfileChange::SaveOrSay() const { return SaveSettingsOrSay(m_change, GetProductTitle()); }
// The save counts as successful only when Save returns ProfileFault::None.
bool GameProfileChange::SaveQuietly() const { return m_change.Save() == ProfileFault::None; }

// ---- update check ----------------------------------------------------------------------
namespace {
// The number of count characters from first, read like atoi.
int Field(const std::string& s, size_t first, size_t count) {
  // atoi stops at the first non-digit and gives 0 when there are none, so a non-numeric field
  // becomes 0 and fails the range checks; substr needs first to lie within the string, which the
  // twelve-character check in LastCheckTime ensures.
  return std::atoi(s.substr(first, count).c_str());
}

// The local calendar time of the twelve leading characters; false when a
// field is out of range or the conversion fails.
bool ParseCheckTime(const std::string& s, std::int64_t& out) {
  // The fields have fixed widths: the default "200101010000" splits into year 2001, month 01, day
  // 01, hour 00 and minute 00.
  const int year = Field(s, 0, 4), month = Field(s, 4, 2), day = Field(s, 6, 2);
  const int hour = Field(s, 8, 2), minute = Field(s, 10, 2);
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;  // daylight saving as the conversion finds it
  const std::time_t t = std::mktime(&tm);
  // mktime answers -1 when it cannot convert the time.
  if (t == static_cast<std::time_t>(-1)) return false;
  out = static_cast<std::int64_t>(t);
  return true;
}

std::int64_t LastCheckTime(const GameProfileSnapshot& stored) {
  const std::string s = stored.Get(profile::kLastNewVersionCheckTime);
  const std::int64_t now = static_cast<std::int64_t>(WallTime());
  std::int64_t t = 0;
  // Falling back to now makes the elapsed time zero, so an unreadable stamp puts off the automatic
  // check instead of forcing it.
  if (s.size() < 12 || !ParseCheckTime(s, t)) return now;
  // A stamp that lies in the future is likewise clamped to now.
  return t <= now ? t : now;
}
}  // namespace

std::int64_t GetLastNewVersionCheckTime() { return LastCheckTime(GameProfileSnapshot()); }

void SetLastNewVersionCheckTime(std::int64_t t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm tm{};
  // Nothing is stored when the time cannot be converted to local time.
  if (!localtime_r(&when, &tm)) return;
  // The %02d fields pad the month, day, hour and minute to two digits (month 3 becomes 03), giving
  // the twelve characters that ParseCheckTime reads back.
  GameProfileChange()
      .Set(profile::kLastNewVersionCheckTime, FormatString("%d%02d%02d%02d%02d", tm.tm_year + 1900,
                                                           tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min))
      .SaveQuietly();
}

bool IsNewVersionCheckDue() {
  const GameProfileSnapshot stored;
  if (!stored.GetBool(profile::kNewVersionsCheckAuto)) return false;
  const std::int64_t elapsed = static_cast<std::int64_t>(WallTime()) - LastCheckTime(stored);
  // Whole days come from integer division by 86400 seconds: 14 days and 23 hours count as 14,
  // which is not yet due for a 15-day interval.
  return elapsed / 86400 >= GetNewVersionsCheckXDays(stored);
}

// ---- product information -----------------------------------------------------------
std::string GetProductTitle() { return LoadResString(IDS_PRODUCT_TITLE); }
std::string GetGameVersion() { return "1.03"; }
std::string GetReleaseDate() { return "2008/08/14"; }
