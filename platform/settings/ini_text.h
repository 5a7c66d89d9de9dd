#pragma once
// The text of a settings file in the INI format that Qt's settings write,
// read and edited here, so that what a read answers depends on the bytes
// given and on nothing kept elsewhere.
//
// Reading follows Qt's reader, so a file written by Qt's settings reads the
// same:
// - A line ends at a newline outside double quotes that no backslash escapes
//   (a quoted run goes on over newlines); ';' outside quotes starts a comment
//   to the end of the line. A UTF-8 byte-order mark is skipped.
// - "[name]" starts a section; "[General]" (any case) is the top level, as
//   are the lines before the first section; "[%General]" is the section
//   "General". Other lines are "key=value" (key trimmed); lines without '='
//   are ignored. Keys and section names decode %XX and %UXXXX, and '\' in a
//   key stands for '/'. Keys are case-sensitive; of a key given twice the
//   last counts.
// - A value decodes backslash escapes (\a \b \f \n \r \t \v \" \' \? \\,
//   \x with hex digits, \ with octal digits, a backslash before a newline
//   continues the line); bytes are UTF-8. An unquoted comma makes a list;
//   spaces and tabs around an element are dropped outside quotes.
// - A value that Qt builds as a stored object reads as missing (in a list,
//   one such element is enough). Only the exact forms are stored objects:
//   an element that starts with "@ByteArray(", "@Variant(" or "@DateTime("
//   and ends with ')'; "@Rect(", "@Size(" or "@Point(" the same with 4, 2
//   or 2 arguments (Qt counts one for each blank and each ')'); and
//   "@Invalid()" whole. "@String(...)" reads as the text inside, "@@" at the
//   start of an element as one '@'; every other element that starts with
//   '@' ("@home", "@Invalid()x") is text as it is.
//
// Editing changes only the lines of the keys given: a key's (last) line is
// replaced, a new key goes after the last line of its section, a new
// section at the end (the top level at the start). Every other line stays
// byte for byte, except that lines holding stored objects are dropped.
// Keys, section names and values are written byte for byte as Qt's
// settings write them: a value's characters as UTF-8 (those outside the
// Basic Multilingual Plane too; bytes that are no UTF-8 as U+FFFD), a key's
// other than letters, digits and "_-." as %XX or %UXXXX for each UTF-16
// unit.
//
// What the programs themselves write is narrow: section and key names of
// letters and digits (which the key escapes leave as they are) and single
// values, quoted or escaped only where a value holds a comma, ';', '=', a
// backslash, a quote, a control character, spaces at an end or a leading
// '@'. The rest exists for files other programs wrote (Qt's settings, the
// programs' earlier versions, a hand edit), which must read as Qt would
// read them: the key and section escapes (%XX, %UXXXX, '\' for '/',
// "[%General]"), lists (unquoted commas), comments, the byte-order mark and
// stored objects.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One value to write: section "" is the top level.
struct IniSetting {
  std::string section;
  std::string entry;
  std::string value;
};

class IniText {
 public:
  explicit IniText(std::string bytes);
  ~IniText();
  IniText(const IniText&) = delete;
  IniText& operator=(const IniText&) = delete;

  // The bytes this text was parsed from.
  const std::string& Bytes() const { return m_bytes; }
  // A value's text, a list's elements joined with ", "; nullopt when the
  // key is missing or holds a stored object.
  std::optional<std::string> Value(const std::string& section, const std::string& entry) const;
  // The file's bytes with these values set (a key given twice keeps the
  // last) and the lines of stored objects dropped.
  std::string WithValues(const std::vector<IniSetting>& settings) const;

 private:
  struct Line;
  struct Parsed;
  struct Placement;
  Placement Place(const std::vector<IniSetting>& settings) const;
  std::string m_bytes;
  std::unique_ptr<Parsed> m_parsed;
};
