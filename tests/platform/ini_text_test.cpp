#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/ini_text.h"
#include "testkit.h"

namespace {

struct ReadCase {
  const char* what;
  const char* text;
  const char* section;
  const char* entry;
  std::optional<std::string> expected;
};

// Characters outside the Basic Multilingual Plane (two UTF-16 units each):
// an emoji, a CJK ideograph of extension B, a family joined by zero-width
// joiners.
const char* const kPalm = "\xF0\x9F\x8C\xB4";
const char* const kCjkB = "\xF0\xA0\x80\x80";
const char* const kFamily = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

// The text Qt's settings read from the same bytes (a list's elements joined
// with ", "), on a file name used once; nullopt where they read no text: a
// missing key, or a stored object (alone or in a list).
std::optional<std::string> ReadByQt(const std::string& bytes, const std::string& key) {
  static int files = 0;
  testkit::TempDir dir;
  const std::string file = dir.WriteFile("qt-" + std::to_string(++files) + ".ini", bytes);
  const QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  const QVariant value = settings.value(QString::fromStdString(key));
  const auto isText = [](const QVariant& v) { return v.typeId() == QMetaType::QString; };
  const QVariantList elements = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{};
  if (isText(value)) return value.toString().toStdString();
  if (value.typeId() == QMetaType::QStringList ||
      (!elements.isEmpty() && std::all_of(elements.begin(), elements.end(), isText)))
    return value.toStringList().join(", ").toStdString();
  return std::nullopt;
}

}  // namespace

// What Qt's reader makes of a file, the store reads the same; stored
// objects read as missing. Only the exact forms are stored objects: any
// other value that starts with '@' is text. (No case holds a variant of a
// GUI type: Qt's reader cannot build one without a GUI application.)
TEST(IniText, ReadsWhatQtsReaderReads) {
  const ReadCase cases[] = {
      {"top level before any section", "Language=french\n[A]\nX=1\n", "", "Language", "french"},
      {"the General section is the top level", "[A]\nX=1\n[general]\nShowFPS=1\n", "", "ShowFPS", "1"},
      {"a section named General", "[%General]\nX=2\n", "General", "X", "2"},
      {"keys are case-sensitive", "[A]\nkey=1\n", "A", "Key", std::nullopt},
      {"the last of a key counts", "[A]\nX=1\n[B]\nX=5\n[A]\nX=2\n", "A", "X", "2"},
      {"quotes keep commas, spaces and escapes", "[A]\nX=\" a, b; \\\"c\\\" \"\n", "A", "X", " a, b; \"c\" "},
      {"an unquoted comma makes a list", "[A]\nX= a ,b,, c\n", "A", "X", "a, b, , c"},
      {"escapes", "[A]\nX=\\x41\\102\\t\\\\\\?\n", "A", "X", "AB\t\\?"},
      {"a comment ends the line", "[A]\nX=5 ; five\n;Y=6\n", "A", "X", "5"},
      {"a comment line is no key", "[A]\n;Y=6\n", "A", "Y", std::nullopt},
      {"a backslash continues the line", "[A]\nX=one\\\ntwo\nY=3\n", "A", "X", "onetwo"},
      {"a quote runs over newlines", "[A]\nX=\"a\nb\"\nY=3\n", "A", "X", "a\nb"},
      {"encoded keys", "[A%20B]\nC%3Dd=1\n", "A B", "C=d", "1"},
      {"a byte-order mark", "\xEF\xBB\xBFX=1\n", "", "X", "1"},
      {"UTF-8 and \\x escapes of UTF-16", "[A]\nX=\xC3\xA9t\\xe9\n", "A", "X", "\xC3\xA9t\xC3\xA9"},
      {"carriage returns end lines", "[A]\r\nX=1\r\nY=2\r", "A", "Y", "2"},
      {"an escaped @ is text", "[A]\nX=@@mail\n", "A", "X", "@mail"},
      {"a stored object", "[A]\nX=@Rect(1 2 3 4)\n", "A", "X", std::nullopt},
      {"a stored object in a list", "[A]\nX=1, @Rect(1 2 3 4)\n", "A", "X", std::nullopt},
      {"a hidden @", "[A]\nX=\\x40Variant(\\0)\n", "A", "X", std::nullopt},
      {"an @ before text", "[A]\nTitle=@home\n", "A", "Title", "@home"},
      {"an @ alone", "[A]\nX=@\n", "A", "X", "@"},
      {"text after an object's form", "[A]\nX=@Invalid()x\n", "A", "X", "@Invalid()x"},
      {"the invalid object", "[A]\nX=@Invalid()\n", "A", "X", std::nullopt},
      {"no known name", "[A]\nX=@Home(1 2)\n", "A", "X", "@Home(1 2)"},
      {"a byte array", "[A]\nX=@ByteArray(xy)\n", "A", "X", std::nullopt},
      {"a date", "[A]\nX=@DateTime()\n", "A", "X", std::nullopt},
      {"a text object", "[A]\nX=@String(a b)\n", "A", "X", "a b"},
      {"a point", "[A]\nX=@Point(1 2)\n", "A", "X", std::nullopt},
      {"a rectangle short of an argument", "[A]\nX=@Rect(1 2 3)\n", "A", "X", "@Rect(1 2 3)"},
      {"a size with a blank too many", "[A]\nX=@Size(1  2)\n", "A", "X", "@Size(1  2)"},
      {"a ')' counts as a blank", "[A]\nX=@Size(1)2)\n", "A", "X", std::nullopt},
      {"an escaped @ before an object's form", "[A]\nX=@@Rect(1 2 3 4)\n", "A", "X", "@Rect(1 2 3 4)"},
      {"@ before text in a list", "[A]\nX=a, @home, @@b\n", "A", "X", "a, @home, @b"},
      {"an object in a list of texts", "[A]\nX=@home, @Size(1 2)\n", "A", "X", std::nullopt},
      {"characters outside the BMP", "[A]\nX=\xF0\x9F\x8C\xB4 \xF0\xA0\x80\x80\n", "A", "X",
       std::string(kPalm) + " " + kCjkB},
      {"keys of UTF-16 units", "[%UD840%UDC00]\n%UD83C%UDF34=1\n", kCjkB, kPalm, "1"},
      {"surrogates as escapes", "[A]\nX=\\xd83c\\xdf34\n", "A", "X", kPalm},
  };
  for (const ReadCase& c : cases) {
    const IniText text(c.text);
    EXPECT_EQ(text.Value(c.section, c.entry), c.expected) << c.what;
    const std::string key = std::string(c.section).empty() ? c.entry : std::string(c.section) + "/" + c.entry;
    EXPECT_EQ(ReadByQt(c.text, key), c.expected) << c.what << " (Qt)";
  }
}

// A change touches only its keys' lines: a key's line is replaced in place,
// a new key goes after its section's last line (its comment too), a new
// section at the end, a new top level at the start; stored objects go. The
// last line is ended first however the file ends (an open quote, a
// backslash) so that it does not swallow what follows.
TEST(IniText, AChangeTouchesOnlyItsLines) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<IniSetting> settings;
    const char* expected;
  };
  const Case cases[] = {
      {"in place", "; kept\n[A]\nX=1 ; one\nY=2\n", {{"A", "X", "5"}}, "; kept\n[A]\nX=5; one\nY=2\n"},
      {"added to its section",
       "[A]\nX=1 ; one\n[B]\nZ=3\n",
       {{"A", "Y", "2"}},
       "[A]\nX=1 ; one\nY=2\n[B]\nZ=3\n"},
      {"a new section and the top level",
       "[A]\nX=1",
       {{"B", "Y", "a, b"}, {"", "Language", "french"}},
       "[General]\nLanguage=french\n\n[A]\nX=1\n\n[B]\nY=\"a, b\"\n"},
      {"a set twice keeps the last", "", {{"A", "X", "1"}, {"A", "X", "2"}}, "[A]\nX=2\n"},
      {"after an open quote", "[A]\nX=\"open", {{"A", "Y", "2"}}, "[A]\nX=\"open\"\nY=2\n"},
      {"after a backslash at the end", "[A]\nX=a\\", {{"A", "Y", "2"}}, "[A]\nX=a\\\n\nY=2\n"},
      {"stored objects dropped", "[A]\nR=@Rect(1 2 3 4)\nX=1\n", {{"A", "X", "2"}}, "[A]\nX=2\n"},
      {"texts that start with @ kept",
       "[A]\nT=@home\nI=@Invalid()x\nR=@Rect(1 2)\nX=1\n",
       {{"A", "X", "2"}},
       "[A]\nT=@home\nI=@Invalid()x\nR=@Rect(1 2)\nX=2\n"},
      {"a key spelled with a backslash", "[S]\nA\\X=1\n", {{"S", "A/X", "2"}}, "[S]\nA\\X=2\n"},
  };
  for (const Case& c : cases) {
    const IniText text(c.text);
    const std::string changed = text.WithValues(c.settings);
    EXPECT_EQ(changed, c.expected) << c.what;
    const IniText again(changed);
    for (const IniSetting& s : c.settings) {
      const std::string key = s.section.empty() ? s.entry : s.section + "/" + s.entry;
      EXPECT_EQ(ReadByQt(changed, key), again.Value(s.section, s.entry)) << c.what << " " << key;
    }
  }
}

// Every kind of text the programs store comes back the same, read here and
// by Qt's reader; it is written byte for byte as Qt's settings write it;
// and what Qt's settings wrote reads the same here. Keys and section names
// too.
TEST(IniText, ValuesRoundTripWithQtsSettings) {
  const std::string values[] = {
      "",
      "plain",
      " lead and trail ",
      "a, b",
      "x=y",
      "semi;colon",
      "q\"uote",
      "back\\slash\\",
      "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
      "@at",
      "@@two",
      "tab\tnew\nline\r",
      "\x01"
      "1f",
      "#hash",
      "[S]",
      std::string("Urlaub ") + kPalm + " 2024",
      kCjkB,
      kFamily,
      std::string("\"") + kPalm + "\", @" + kCjkB + "; " + kFamily + "\t",
      std::string(" ") + kFamily + " ",
  };
  const std::string keys[] = {"X", kPalm, std::string("a/") + kCjkB + kFamily, "\xC3\xA9 b"};
  testkit::TempDir dir;
  int files = 0;
  for (const std::string& key : keys) {
    for (const std::string& value : values) {
      const std::string what = key + "=" + value;
      const std::string written = IniText("").WithValues({{kPalm, key, value}});
      EXPECT_EQ(IniText(written).Value(kPalm, key), value) << written;
      EXPECT_EQ(ReadByQt(written, std::string(kPalm) + "/" + key), value) << written;

      const std::string file = dir / ("qt-" + std::to_string(++files) + ".ini");
      {
        QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
        settings.setValue(QString::fromStdString(std::string(kPalm) + "/" + key),
                          QString::fromStdString(value));
      }
      const std::string byQt = testkit::ReadWholeFile(file);
      EXPECT_EQ(written, byQt) << what;
      EXPECT_EQ(IniText(byQt).Value(kPalm, key), value) << byQt;
    }
  }
}
