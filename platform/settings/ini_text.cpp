#include "platform/settings/ini_text.h"

// Sections: lines - keys - values - parsing - reading - editing
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// ---- lines ---------------------------------------------------------------
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsSpecial(char c) { return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\'; }

// One logical line as the reader finds it: [start, end) without the
// spaces before it and the newline or comment after it.
struct RawLine {
  std::size_t start = 0, end = 0;
  std::size_t equals = std::string::npos;  // the first '=' outside quotes
  bool openQuote = false;                  // a quote still open where it ends
  bool openEscape = false;                 // a backslash with nothing after it
  bool escapedCr = false;                  // a backslash and a carriage return at the end
};

// Reads the line at pos and moves pos past it; false when only spaces,
// newlines and comments were left.
bool ReadLine(const std::string& data, std::size_t& pos, RawLine& line) {
  const std::size_t size = data.size();
  line = RawLine{};
  std::size_t start = pos;
  while (start < size && IsSpace(data[start])) ++start;
  std::size_t i = start;
  bool inQuotes = false;
  while (i < size) {
    char ch = data[i];
    while (!IsSpecial(ch)) {
      if (++i == size) goto done;
      ch = data[i];
    }
    ++i;
    if (ch == '=') {
      if (!inQuotes && line.equals == std::string::npos) line.equals = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        --i;
        goto done;
      }
    } else if (ch == '\\') {
      if (i == size) {
        line.openEscape = true;
      } else {
        const char escaped = data[i++];
        line.escapedCr = escaped == '\r' && i == size;
        if (i < size) {
          const char next = data[i];
          if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++i;
        }
      }
    } else if (ch == '"') {
      inQuotes = !inQuotes;
    } else if (i == start + 1) {  // ';' starting the line: a comment line
      while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
      while (i < size && IsSpace(data[i])) ++i;
      start = i;
    } else if (!inQuotes) {  // ';' after text: the rest is a comment
      --i;
      goto done;
    }
  }
done:
  pos = i;
  line.start = start;
  line.end = i;
  line.openQuote = inQuotes && i == size;
  if (i != size) line.openEscape = false;
  return line.end > line.start;
}

QByteArray Trimmed(const std::string& data, std::size_t begin, std::size_t end) {
  return QByteArray(data.data() + begin, qsizetype(end - begin)).trimmed();
}

// ---- keys ---------------------------------------------------------------
QString UnescapedKey(const QByteArray& key) {
  const QString decoded = QString::fromUtf8(key);
  QString result;
  qsizetype i = 0;
  while (i < decoded.size()) {
    const QChar ch = decoded.at(i);
    if (ch == u'\\') {
      result += u'/';
      ++i;
      continue;
    }
    if (ch != u'%' || i == decoded.size() - 1) {
      result += ch;
      ++i;
      continue;
    }
    qsizetype first = i + 1;
    int digits = 2;
    if (decoded.at(first) == u'U') {
      ++first;
      digits = 4;
    }
    bool ok = false;
    const ushort code =
        first + digits <= decoded.size() ? decoded.sliced(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      result += u'%';
      ++i;
      continue;
    }
    result += QChar(code);
    i = first + digits;
  }
  return result;
}

// A key or section name as Qt's settings write it: '/' as '\', letters,
// digits and "_-." as they are, every other UTF-16 unit as %XX or %UXXXX.
std::string EscapedKey(std::string_view key) {
  static const char hex[] = "0123456789ABCDEF";
  const bool ascii =
      std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const QString wide = ascii ? QString() : QString::fromUtf8(key.data(), qsizetype(key.size()));
  std::string out;
  out.reserve(key.size());
  const auto add = [&](char16_t ch) {
    if (ch == u'/') {
      out += '\\';
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-' || ch == '.') {
      out += char(ch);
    } else if (ch <= 0xFF) {
      out += '%';
      out += hex[ch / 16];
      out += hex[ch % 16];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(ch >> shift) & 0xF];
    }
  };
  if (ascii)
    for (const char c : key) add(char16_t(c));
  else
    for (const QChar c : wide) add(c.unicode());
  return out;
}

// The section a "[...]" line names: "" for the top level, else "name/".
QString SectionOf(const std::string& data, const RawLine& line) {
  std::size_t close = data.find(']', line.start);
  if (close == std::string::npos || close > line.end) close = line.end;
  const QByteArray name = Trimmed(data, line.start + 1, close);
  if (name.compare("general", Qt::CaseInsensitive) == 0) return QString();
  if (name.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(name.mid(1)) + u'/';
  return UnescapedKey(name) + u'/';
}

// What a section's keys start with: "" for the top level, else "name/" (an
// empty name too: "[]" is no top level).
std::string PrefixOf(const std::string& section) { return section.empty() ? section : section + '/'; }
std::string KeyOf(const std::string& section, const std::string& entry) { return PrefixOf(section) + entry; }

// ---- values ---------------------------------------------------------------
void ChopTrailingSpaces(QString& text, qsizetype limit) {
  qsizetype n = text.size();
  while (n > limit && (text.at(n - 1) == u' ' || text.at(n - 1) == u'\t')) --n;
  text.truncate(n);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

QStringList Finished(QStringList& list, const QString& last) {
  list.append(last);
  return list;
}

// The elements of a value (one unless an unquoted comma made a list).
QStringList UnescapedElements(const char* text, std::size_t size) {
  QStringList list;
  QString current;
  // One decoder for the whole value: a sequence cut by an escape, and a
  // byte-order mark, decode as Qt's reader decodes them.
  QStringDecoder utf8(QStringDecoder::Utf8);
  bool inQuotes = false, quoted = false;
  std::size_t i = 0;
  const auto skipSpaces = [&] {
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipSpaces();
  qsizetype chopLimit = 0;
  while (i < size) {
    const char ch = text[i];
    if (ch == '\\') {
      if (++i >= size) return Finished(list, current);  // a backslash at the end: nothing is chopped
      const char e = text[i++];
      // The named escapes: each letter and what it stands for.
      static const char kCodes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
      const char* code = nullptr;
      for (const char* c : kCodes)
        if (c[0] == e) code = c;
      if (e == 'x' && i >= size) return Finished(list, current);
      if (code) {
        current += QLatin1Char(code[1]);
      } else if (e == 'x' && HexDigit(text[i]) >= 0) {
        char16_t value = 0;
        for (; i < size && HexDigit(text[i]) >= 0; ++i) value = char16_t((value << 4) + HexDigit(text[i]));
        current += QChar(value);
      } else if (e >= '0' && e <= '7') {
        char16_t value = char16_t(e - '0');
        for (; i < size && text[i] >= '0' && text[i] <= '7'; ++i)
          value = char16_t((value << 3) + (text[i] - '0'));
        current += QChar(value);
      } else if ((e == '\n' || e == '\r') && i < size && (text[i] == '\n' || text[i] == '\r') &&
                 text[i] != e) {
        ++i;
      }
      chopLimit = current.size();
    } else if (ch == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipSpaces();
        chopLimit = current.size();
      }
    } else if (ch == ',' && !inQuotes) {
      if (!quoted) ChopTrailingSpaces(current, chopLimit);
      list.append(current);
      current.clear();
      quoted = false;
      ++i;
      skipSpaces();
      chopLimit = 0;
    } else {
      std::size_t j = i + 1;
      while (j < size && text[j] != '\\' && text[j] != '"' && text[j] != ',') ++j;
      current += utf8(QByteArrayView(text + i, qsizetype(j - i)));
      i = j;
    }
  }
  if (!quoted) ChopTrailingSpaces(current, chopLimit);
  return Finished(list, current);
}

// How many arguments Qt's settings find in a geometry's "(...)" that
// starts at open: one for each blank and each ')' after it.
qsizetype ArgumentCount(const QString& element, qsizetype open) {
  return element.sliced(open).count(u' ') + element.sliced(open).count(u')');
}

// What Qt's settings build of an element that starts with '@': its text,
// or nullopt for a stored object. Only the exact forms are objects: one of
// the known names with "(" after it and ")" at the end ("@Invalid()" whole,
// a geometry with the right count of arguments); "@String(...)" is the
// text inside; "@@" stands for one '@'; anything else is text as it is.
std::optional<QString> ElementText(const QString& element) {
  if (!element.startsWith(u'@')) return element;
  if (element.endsWith(u')')) {
    if (element.startsWith(u"@String(")) return element.sliced(8).chopped(1);
    for (const char16_t* name : {u"@ByteArray(", u"@Variant(", u"@DateTime("})
      if (element.startsWith(name)) return std::nullopt;
    const struct {
      const char16_t* name;
      qsizetype open, arguments;
    } geometries[] = {{u"@Rect(", 5, 4}, {u"@Size(", 5, 2}, {u"@Point(", 6, 2}};
    for (const auto& g : geometries)
      if (element.startsWith(g.name) && ArgumentCount(element, g.open + 1) == g.arguments)
        return std::nullopt;
    if (element == u"@Invalid()") return std::nullopt;
  }
  if (element.startsWith(u"@@")) return element.sliced(1);
  return element;
}

// A value's text as the programs read it; nullopt for a stored object (in
// a list, one is enough).
std::optional<QString> DecodedValue(const char* text, std::size_t size) {
  QStringList elements = UnescapedElements(text, size);
  for (QString& element : elements) {
    std::optional<QString> plain = ElementText(element);
    if (!plain) return std::nullopt;
    element = std::move(*plain);
  }
  return elements.join(QStringLiteral(", "));
}

// Whether text is UTF-8 that decodes without a replacement character:
// no stray, missing or overlong continuation bytes, no surrogates, nothing
// above U+10FFFF.
bool IsWellFormedUtf8(std::string_view text) {
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (lead < 0xC2 || lead > 0xF4 || i + more >= text.size()) return false;
    char32_t code = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

// Appends text as Qt's settings write a string: its characters as UTF-8
// (bytes that are no UTF-8 as the replacement character), control
// characters, '"' and '\' escaped, quoted when it holds ';', ',' or '=' or
// starts or ends with a blank; a leading '@' doubled.
void AppendEscapedValue(std::string_view value, std::string& out) {
  if (!IsWellFormedUtf8(value)) {
    const QByteArray utf8 = QString::fromUtf8(value.data(), qsizetype(value.size())).toUtf8();
    return AppendEscapedValue(std::string_view(utf8.data(), std::size_t(utf8.size())), out);
  }
  static const char hex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  if (!value.empty() && value.front() == '@') out += '@';
  bool escapeNextIfHex = false;
  const auto addHex = [&](unsigned char ch) {
    out += "\\x";
    if (ch >= 16) out += hex[ch >> 4];
    out += hex[ch & 15];
  };
  const auto plain = [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\'; };
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!escapeNextIfHex && plain(value[i])) {  // a run written as it is
      const std::size_t end = std::find_if_not(value.begin() + i, value.end(), plain) - value.begin();
      out.append(value, i, end - i);
      i = end - 1;
      continue;
    }
    const char c = value[i];
    const unsigned char ch = static_cast<unsigned char>(c);
    if (escapeNextIfHex && HexDigit(c) >= 0) {
      addHex(ch);
      continue;
    }
    escapeNextIfHex = false;
    switch (c) {
      case '\0':
        out += "\\0";
        escapeNextIfHex = true;
        break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        if (ch <= 0x1F) {
          addHex(ch);
          escapeNextIfHex = true;
        } else {
          out += c;
        }
    }
  }
  const bool needsQuotes =
      std::any_of(value.begin(), value.end(), [](char c) { return c == ';' || c == ',' || c == '='; });
  const bool blankAtAnEnd = out.size() > start && (out[start] == ' ' || out.back() == ' ');
  if (needsQuotes || blankAtAnEnd) {
    out.insert(start, 1, '"');
    out += '"';
  }
}

// A key's line: "key=value", as Qt's settings write it.
std::string LineText(std::string_view key, std::string_view value) {
  std::string line = EscapedKey(key);
  line.reserve(line.size() + value.size() + 8);
  line += '=';
  AppendEscapedValue(value, line);
  return line;
}

}  // namespace

// ---- parsing ---------------------------------------------------------------
struct IniText::Line {
  RawLine raw;
  std::size_t from = 0;  // where a replacement starts (raw.start, or the mark's end)
  std::string section;   // its section's prefix (PrefixOf)
  bool isSection = false;
  bool storedObject = false;  // an entry whose value is a stored object
};

struct IniText::Parsed {
  std::size_t begin = 0;  // after a byte-order mark
  std::vector<Line> lines;
  std::map<std::string, std::size_t> entries;      // key -> its last line
  std::map<std::string, std::size_t> sectionEnds;  // section prefix -> its last line
  std::string terminator;                          // what ends the last line, when the file ends in it
};

IniText::IniText(std::string bytes) : m_bytes(std::move(bytes)), m_parsed(std::make_unique<Parsed>()) {
  Parsed& p = *m_parsed;
  if (m_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) p.begin = 3;
  std::string section;
  std::size_t pos = p.begin;
  RawLine raw;
  while (ReadLine(m_bytes, pos, raw)) {
    Line line{raw, raw.start, section};
    // Qt's reader takes the top level's text from the file's first byte: a
    // first key after a byte-order mark keeps the spaces before it.
    std::size_t keyStart = raw.start;
    if (p.begin > 0 && p.lines.empty() && m_bytes.find_first_of("\n\r", p.begin) >= raw.start)
      keyStart = line.from = 0;
    if (m_bytes[raw.start] == '[') {
      const QString name = SectionOf(m_bytes, raw);
      section = name.toStdString();
      line.section = section;
      line.isSection = true;
    } else if (raw.equals != std::string::npos) {
      const std::string key = section + UnescapedKey(Trimmed(m_bytes, keyStart, raw.equals)).toStdString();
      line.from = std::max(line.from, p.begin);
      line.storedObject = !DecodedValue(m_bytes.data() + raw.equals + 1, raw.end - raw.equals - 1);
      p.entries[key] = p.lines.size();
    }
    p.sectionEnds[line.section] = p.lines.size();
    p.lines.push_back(line);
  }
  // What must follow the file's end before a line can be added there.
  const bool endsLine = m_bytes.size() == p.begin || m_bytes.back() == '\n' || m_bytes.back() == '\r';
  p.terminator = endsLine ? "" : "\n";
  if (!p.lines.empty() && p.lines.back().raw.end == m_bytes.size()) {
    const RawLine& last = p.lines.back().raw;
    // A backslash at the very end takes the first newline; a carriage
    // return it escaped would take a newline after it.
    p.terminator = last.openEscape ? "\n" : "";
    p.terminator += last.openQuote ? "\"\n" : last.escapedCr ? "\r" : "\n";
  }
}

IniText::~IniText() = default;

// ---- reading ---------------------------------------------------------------
std::optional<std::string> IniText::Value(const std::string& section, const std::string& entry) const {
  const auto found = m_parsed->entries.find(KeyOf(section, entry));
  if (found == m_parsed->entries.end()) return std::nullopt;
  const RawLine& raw = m_parsed->lines[found->second].raw;
  const std::optional<QString> value =
      DecodedValue(m_bytes.data() + raw.equals + 1, raw.end - raw.equals - 1);
  if (!value) return std::nullopt;
  return value->toStdString();
}

// ---- editing ---------------------------------------------------------------
// Where the lines of a change go.
struct IniText::Placement {
  std::map<std::size_t, std::string> replacedAt;          // a key's line -> its new text
  std::map<std::string, std::vector<std::string>> added;  // section prefix -> its new lines
  std::vector<std::string> newSections;                   // sections the file has not had, in order
};

// Each key's value (the last setting of a key wins) goes in place of the
// key's line (spelled within that line's section) or is added to its
// section.
IniText::Placement IniText::Place(const std::vector<IniSetting>& settings) const {
  const Parsed& p = *m_parsed;
  std::vector<std::string> keys;
  keys.reserve(settings.size());
  std::unordered_map<std::string_view, std::size_t> lastOf;  // key -> its last setting, until placed
  lastOf.reserve(settings.size());
  for (const IniSetting& s : settings) keys.push_back(KeyOf(s.section, s.entry));
  for (std::size_t i = 0; i < keys.size(); ++i) lastOf[keys[i]] = i;
  Placement place;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    const auto last = lastOf.find(key);
    if (last == lastOf.end()) continue;  // placed already
    const std::string& value = settings[last->second].value;
    lastOf.erase(last);
    const auto existing = p.entries.find(keys[i]);
    if (existing != p.entries.end()) {
      const std::size_t line = existing->second;
      place.replacedAt[line] = LineText(key.substr(p.lines[line].section.size()), value);
    } else {
      const std::string prefix = PrefixOf(settings[i].section);
      if (!p.sectionEnds.count(prefix) && !place.added.count(prefix))
        place.newSections.push_back(settings[i].section);
      place.added[prefix].push_back(LineText(key.substr(prefix.size()), value));
    }
  }
  return place;
}

std::string IniText::WithValues(const std::vector<IniSetting>& settings) const {
  const Parsed& p = *m_parsed;
  const Placement place = Place(settings);
  const auto& replacedAt = place.replacedAt;
  const auto& added = place.added;
  std::size_t newBytes = 0;
  for (const auto& [line, text] : replacedAt) newBytes += text.size();
  for (const auto& [section, lines] : added)
    for (const std::string& text : lines) newBytes += text.size() + 1;
  std::string out;
  out.reserve(m_bytes.size() + newBytes + 64);  // 64: new section names, usually
  out.assign(m_bytes, 0, p.begin);
  std::size_t copied = p.begin;
  const auto copyTo = [&](std::size_t at) {
    out.append(m_bytes, copied, at - copied);
    copied = at;
  };
  const auto addLines = [&](const std::string& section) {
    for (const std::string& text : added.at(section)) {
      out += text;
      out += '\n';
    }
  };
  // A top level the file has not had yet comes first.
  if (added.count("") && !p.sectionEnds.count("")) {
    out += "[General]\n";
    addLines("");
    out += '\n';
  }
  // Ends the file's last line before the first line added after it: a last
  // line written here needs at most a newline.
  const bool lastKept =
      p.lines.empty() || !(replacedAt.count(p.lines.size() - 1) || p.lines.back().storedObject);
  bool lineEnded = false;
  const auto endLastLine = [&] {
    if (lineEnded) return;
    lineEnded = true;
    if (lastKept)
      out += p.terminator;
    else if (!out.empty() && out.back() != '\n' && out.back() != '\r')
      out += '\n';
  };
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    const Line& line = p.lines[i];
    const auto replacement = replacedAt.find(i);
    if (replacement != replacedAt.end() || line.storedObject) {
      copyTo(line.from);
      copied = line.raw.end;
      if (replacement != replacedAt.end())
        out += replacement->second;
      else
        copied += m_bytes.compare(copied, 2, "\r\n") == 0
                      ? 2
                      : copied < m_bytes.size() && m_bytes[copied] == '\n';  // and its line break
    }
    if (!added.count(line.section) || p.sectionEnds.at(line.section) != i) continue;
    // After the section's last line, the comment that may end it and its
    // line break.
    std::size_t after = line.raw.end;
    while (after < m_bytes.size() && m_bytes[after] != '\n' && m_bytes[after] != '\r') ++after;
    if (after < m_bytes.size()) after += m_bytes.compare(after, 2, "\r\n") == 0 ? 2 : 1;
    copyTo(after);
    if (after == m_bytes.size()) endLastLine();
    addLines(line.section);
  }
  copyTo(m_bytes.size());
  for (const std::string& section : place.newSections) {
    if (section.empty()) continue;
    endLastLine();
    if (out.size() > p.begin &&
        out.compare(out.size() - std::min<std::size_t>(2, out.size()), 2, "\n\n") != 0)
      out += '\n';
    const bool general = QString::fromStdString(section).compare(u"general", Qt::CaseInsensitive) == 0;
    out += '[' + (general ? '%' + section : EscapedKey(section)) + "]\n";
    addLines(PrefixOf(section));
  }
  return out;
}
