/*
 * Tests how game settings are read from and written to a profile file: integer values with their
 * defaults and limits, text values, the new-version check interval and its stored time, whether an
 * automatic check is due, the built-in product strings, and the puzzle choice. The fixture points
 * the profile at a file in its temporary directory before each test, so every test starts from an
 * empty profile where each read returns its default. Tests write raw keys through testkit helpers
 * and then check what the game's readers make of them.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "game/game_profile.h"
#include "game/puzzle_choice.h"
#include "platform/clock.h"
#include "platform/settings/profile.h"
#include "profile_values.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "testkit.h"
#include "tests/game/puzzle_choice_print.h"

namespace {
class GameProfile : public ::testing::Test {
 protected:
  void SetUp() override { SetProfileFile(m_dir / "profile.ini"); }
  // Clears the profile path before m_dir, a member, is destroyed after TearDown.
  void TearDown() override { SetProfileFile(""); }

  // Local time to calendar seconds.
  static std::int64_t Local(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A value of -1 lets mktime decide whether daylight saving applies at that date; 0 would shift
    // summer times by an hour against the local clock.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  void StoreCheckTime(const std::string& s) {
    testkit::ProfileWriteString("VersionUpdates", "LastNewVersionCheckTime", s);
  }

  testkit::TempDir m_dir;
  // Uses Local during member initialization, which a static function allows.
  ManualClock m_clock{1000.0, static_cast<std::time_t>(Local(2026, 6, 15, 12, 0))};
};
}  // namespace

// Each value under its exact section and name, with its default and limits.
TEST_F(GameProfile, IntegerValuesReadTheirDefaultsAndLimits) {
  const struct {
    const ProfileIntValue& value;
    const char *section, *entry;
    int defaultValue;
    int stored, expected;
  } cases[] = {
      {profile::kShowFPS, "", "ShowFPS", 0, 1, 1},
      {profile::kShowTutorialDialog, "", "ShowTutorialDialog", 1, 0, 0},
      {profile::kLimitFPSToRefreshRate, "GameOptions", "LimitFPSToRefreshRate", 1, 0, 0},
      {profile::kCameraDefaultHeight, "GameOptions", "CameraDefaultHeight", 30, 4, 5},
      {profile::kCameraDefaultHeight, "GameOptions", "CameraDefaultHeight", 30, 301, 300},
      {profile::kCameraDefaultHeight, "GameOptions", "CameraDefaultHeight", 30, 300, 300},
      {profile::kPuzzleDefinition, "GameOptions", "PuzzleDefinition", 3, 9, 9},
      {profile::kShinyPieces, "GameOptions", "ShinyPieces", 1, 0, 0},
      {profile::kNewVersionsCheckAuto, "GameOptions", "NewVersionsCheckAuto", 1, 0, 0},
      {profile::kNewVersionsCheckXDays, "GameOptions", "NewVersionsCheckXDays", 15, 30, 30},
      {profile::kLastPuzzleSizeX, "MenuSel", "LastPuzzleSizeX", 10, 44, 44},
      {profile::kLastPuzzleSizeY, "MenuSel", "LastPuzzleSizeY", 10, 3, 3},
      {profile::kLastPieceShape, "MenuSel", "LastPieceShape", 1, 51, 51},
      {profile::kLastRotatePieces, "MenuSel", "LastRotatePieces", 0, 1, 1},
      {profile::kLastPieceIrregularity, "MenuSel", "LastPieceIrregularity", 70, -1, 0},
      {profile::kLastPieceIrregularity, "MenuSel", "LastPieceIrregularity", 70, 101, 100},
      {profile::kShowCommandHelper, "CommandHelperWindow", "ShowCommandHelper", 1, 0, 0},
      {profile::kPreviewLastPos, "ImagePreviewWindow", "LastPos", 0x400020, 0x100010, 0x100010},
      {profile::kPreviewLastWidth, "ImagePreviewWindow", "LastWidth", 192, 300, 300},
  };
  // Each row gets its own file, so a value written by an earlier row does not hide the default
  // checked on the next line; kCameraDefaultHeight appears in three rows.
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.entry);
    SetProfileFile(m_dir / ("row" + std::to_string(++row) + ".ini"));
    EXPECT_EQ(ReadProfileInt(c.value), c.defaultValue);
    ASSERT_TRUE(testkit::ProfileWriteInt(c.section, c.entry, c.stored));
    // Out-of-range values are clamped, not reset: CameraDefaultHeight 4 reads 5 and 301 reads 300;
    // LastPieceIrregularity -1 reads 0 and 101 reads 100.
    EXPECT_EQ(ReadProfileInt(c.value), c.expected);
    // The boolean reader tests the raw stored number, not the clamped one: irregularity -1 reads
    // as 0 above yet true here.
    EXPECT_EQ(ReadProfileBool(c.value), c.stored != 0);
  }
  // The default preview position is left 32, top 64.
  EXPECT_EQ(profile::kPreviewLastPos.defaultValue & 0xFFFF, 32);
  // The position packs left in the low 16 bits and top in the high 16: 0x400020 gives 0x20 = 32
  // and 0x40 = 64. The cast keeps the shift unsigned.
  EXPECT_EQ(unsigned(profile::kPreviewLastPos.defaultValue) >> 16, 64u);
}

TEST_F(GameProfile, TextValuesAndTheirReaders) {
  // No writes yet, so these are the defaults of the file set up by the fixture.
  EXPECT_EQ(ReadProfileString(profile::kLastEnvFile), "001.txt");
  EXPECT_EQ(ReadProfileString(profile::kLastEnvCustomFile), "");
  EXPECT_EQ(ReadProfileString(profile::kLastPuzzlePictureFilePath), "");
  EXPECT_EQ(ReadProfileString(profile::kLanguage), "english");
  EXPECT_TRUE(ReadProfileBool(profile::kShowCommandHelper));
  testkit::ProfileWriteString("Environments", "LastEnvFile", "CUSTOM");
  testkit::ProfileWriteString("Environments", "LastEnvCustomFile", "/home/p/table.png");
  testkit::ProfileWriteString("MenuSel", "LastPuzzlePictureFilePath", "/home/p/cat é.jpg");
  testkit::ProfileWriteString("", "Language", "french");
  testkit::ProfileWriteInt("CommandHelperWindow", "ShowCommandHelper", 5);
  // A stored "CUSTOM" reads back equal to kCustomEnvironment.
  EXPECT_EQ(ReadProfileString(profile::kLastEnvFile), kCustomEnvironment);
  EXPECT_EQ(ReadProfileString(profile::kLastEnvCustomFile), "/home/p/table.png");
  EXPECT_EQ(ReadProfileString(profile::kLastPuzzlePictureFilePath), "/home/p/cat é.jpg");
  EXPECT_EQ(ReadProfileString(profile::kLanguage), "french");
  // Any nonzero number, here 5, reads as true.
  EXPECT_TRUE(ReadProfileBool(profile::kShowCommandHelper));
  // A change collects values and SaveQuietly writes them. The -1 fallback below makes a missing
  // key fail rather than pass as 0.
  ASSERT_TRUE(GameProfileChange().Set(profile::kShowCommandHelper, false).SaveQuietly());
  EXPECT_EQ(ProfileGetInt("CommandHelperWindow", "ShowCommandHelper", -1), 0);
  ASSERT_TRUE(GameProfileChange().Set(profile::kShowCommandHelper, true).SaveQuietly());
  EXPECT_EQ(ProfileGetInt("CommandHelperWindow", "ShowCommandHelper", -1), 1);
}

TEST_F(GameProfile, CheckIntervalIsOneOfFourChoicesElse15) {
  EXPECT_EQ(GetNewVersionsCheckXDays(GameProfileSnapshot()), 15);
  const struct {
    int stored, expected;
  } cases[] = {{7, 7}, {15, 15}, {30, 30}, {60, 60}, {10, 15}, {0, 15}, {-7, 15}, {61, 15}};
  for (const auto& c : cases) {
    testkit::ProfileWriteInt("GameOptions", "NewVersionsCheckXDays", c.stored);
    // A new snapshot is taken after each write, so each stored value is seen.
    EXPECT_EQ(GetNewVersionsCheckXDays(GameProfileSnapshot()), c.expected) << c.stored;
  }
}

TEST_F(GameProfile, CheckTimeRoundTripsToTheMinute) {
  SetLastNewVersionCheckTime(Local(2008, 8, 5, 9, 7, 33));
  // The time is stored as year, month, day, hour and minute digits; the 33 seconds are dropped.
  EXPECT_EQ(ProfileGetString("VersionUpdates", "LastNewVersionCheckTime", ""), "200808050907");
  EXPECT_EQ(GetLastNewVersionCheckTime(), Local(2008, 8, 5, 9, 7));
}

TEST_F(GameProfile, StoredCheckTimesThatAreShortOddOrInTheFutureCountAsNow) {
  // Read once: every rejected string must read back as exactly this value.
  const std::int64_t now = WallTime();
  const struct {
    const char* stored;
    std::int64_t expected;
  } cases[] = {
      {"200101010000", Local(2001, 1, 1, 0, 0)},    // the default
      {"20080805090759", Local(2008, 8, 5, 9, 7)},  // seconds ignored
      {"2008", now},
      {"", now},
      {"209901010000", now},  // future
      {"200813010000", now},  // month 13
      {"200802320000", now},  // day 32
      {"200802012400", now},  // hour 24
      {"200802010060", now},  // minute 60
      {"abcdefghijkl", now},  // year 0
      {"18990101000", now},   // eleven characters
  };
  for (const auto& c : cases) {
    // Each case overwrites the same key, so only the current string is read.
    StoreCheckTime(c.stored);
    EXPECT_EQ(GetLastNewVersionCheckTime(), c.expected) << c.stored;
  }
}

TEST_F(GameProfile, AutomaticCheckIsDueAfterTheIntervalInWholeDays) {
  // A fresh profile: 2001 is thousands of days back.
  EXPECT_TRUE(IsNewVersionCheckDue());
  const std::int64_t now = WallTime();
  // The default interval is 15 days; this is 60 seconds short of it.
  SetLastNewVersionCheckTime(now - 15 * 86400 + 60);
  EXPECT_FALSE(IsNewVersionCheckDue());  // 14 days and 23 h 59 min
  // Exactly 15 days is due, so the boundary counts.
  SetLastNewVersionCheckTime(now - 15 * 86400);
  EXPECT_TRUE(IsNewVersionCheckDue());
  // The same age under a 30-day interval is no longer due.
  testkit::ProfileWriteInt("GameOptions", "NewVersionsCheckXDays", 30);
  EXPECT_FALSE(IsNewVersionCheckDue());
  StoreCheckTime("2008");  // short: counts as now
  testkit::ProfileWriteInt("GameOptions", "NewVersionsCheckXDays", 7);
  // A short stored time reads as now, so even a 7-day interval is not due.
  EXPECT_FALSE(IsNewVersionCheckDue());
  StoreCheckTime("200101010000");
  // The 2001 time would be due, but with automatic checks off nothing is.
  testkit::ProfileWriteInt("GameOptions", "NewVersionsCheckAuto", 0);
  EXPECT_FALSE(IsNewVersionCheckDue());
}

TEST_F(GameProfile, ProductInformation) {
  // Installed only for this test and removed at its end, so other tests read without them.
  SetBuiltInStrings(&GameStrings());
  EXPECT_EQ(GetProductTitle(), "Ravelle");
  EXPECT_EQ(GetGameVersion(), "1.03");
  EXPECT_EQ(GetReleaseDate(), "2008/08/14");
  SetBuiltInStrings(nullptr);
}

// The puzzle choice: defaults on an empty profile, the six "MenuSel" keys
// written with the shape's stored number, and read back as written.
TEST_F(GameProfile, PuzzleChoiceReadsItsDefaultsAndReadsBackWhatWasWritten) {
  // Only these three fields differ from a default-constructed PuzzleChoice; every other field must
  // equal what an empty profile yields.
  PuzzleChoice defaults;
  defaults.columns = 10;
  defaults.rows = 10;
  defaults.irregularity = 70;
  EXPECT_EQ(ReadPuzzleChoice(), defaults);
  PuzzleChoice chosen;
  chosen.picturePath = "/home/p/cat é.jpg";
  chosen.columns = 8;
  chosen.rows = 6;
  chosen.rotatePieces = true;
  chosen.pieceShape = PieceShapeRandomMix;
  chosen.irregularity = 33;
  GameProfileChange change;
  PutPuzzleChoice(change, chosen);
  ASSERT_TRUE(change.SaveQuietly());
  // PieceShapeRandomMix is stored as the number 51.
  EXPECT_EQ(ProfileGetInt("MenuSel", "LastPieceShape", 0), 51);
  EXPECT_EQ(ProfileGetInt("MenuSel", "LastPuzzleSizeX", 0), 8);
  EXPECT_EQ(ProfileGetInt("MenuSel", "LastRotatePieces", 0), 1);
  EXPECT_EQ(ReadPuzzleChoice(), chosen);
  // Valid shape numbers are 1 to 3 and 51; their neighbours 0, 4, 50 and 52 are rejected.
  for (int number : {0, 4, 50, 52}) EXPECT_FALSE(IsPieceShape(number)) << number;
  for (int number : {1, 2, 3, 51}) EXPECT_TRUE(IsPieceShape(number)) << number;
}
