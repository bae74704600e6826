/*
 * Turns catalogue text in quoted-INI form into dictionary records. parse reads the entries and
 * sorts sections into groups ("[group name]") and records (dictionary keys). It rejects
 * duplicates, unknown fields, bad flag values and unquoted values, and keeps each assignment as an
 * operation with its line. addGroups maps group names to those sections, and build replays each
 * record's operations in file order onto a fresh clsWebPageOptions, entering a group wherever
 * Apply names it, so later lines override earlier ones. The group map holds pointers into the
 * Definitions, which must outlive it, and the first fault anywhere ends the call with an error
 * naming its line.
 */
#include "catalogue/CatalogueReader.h"

#include <optional>
#include <set>

#include "processing/clsRegExp.h"

namespace CatalogueReader {

namespace {

// A section name starting with this prefix, as "[group common]", is a group named "common"; any
// other section name must be a dictionary key.
constexpr std::string_view kGroupPrefix = "group ";
// Groups may apply other groups; a deeper chain can only be a cycle.
constexpr int kMaxGroupDepth = 8;
// Lines one record may take in all, its groups' lines counted every time they
// are applied. Nesting alone is no bound: eight groups each applying the next
// twenty times would take 20^7 lines. The shipped records take a few dozen.
constexpr int kMaxRecordLines = 10000;

// One entry per field a catalogue line may set; Apply sets nothing itself and instead enters a
// group.
enum class Field {
  WebPageCookie,
  WebPage,
  Title,
  RegExpWordNotFound,
  RegExpWordNotFound2,
  RegExpFind,
  RegExpFindAlt,
  RegExpFindAlt2,
  LowerCase,
  WebFrame,
  HRef,
  OptionList,
  Cookie,
  RegExpRepeatSearch,
  Post,
  UTF8,
  Referer,
  Package,
  UserAgent,
  TestWord,
  Unavailable,
  AddressSpelling,
  TagClassName,
  TagRegExpFind,
  TagRegExpRep,
  Apply,
};

// Built once, on the first call; the transparent comparator allows lookups by string_view as well
// as by string, and the keys are the spellings used in the file, the tag fields with their dotted
// ClassTag names.
const std::map<std::string, Field, std::less<>> &fieldNames() {
  static const std::map<std::string, Field, std::less<>> names = {
      {"WebPageCookie", Field::WebPageCookie},
      {"WebPage", Field::WebPage},
      {"Title", Field::Title},
      {"RegExpWordNotFound", Field::RegExpWordNotFound},
      {"RegExpWordNotFound2", Field::RegExpWordNotFound2},
      {"RegExpFind", Field::RegExpFind},
      {"RegExpFindAlt", Field::RegExpFindAlt},
      {"RegExpFindAlt2", Field::RegExpFindAlt2},
      {"LowerCase", Field::LowerCase},
      {"WebFrame", Field::WebFrame},
      {"HRef", Field::HRef},
      {"OptionList", Field::OptionList},
      {"Cookie", Field::Cookie},
      {"RegExpRepeatSearch", Field::RegExpRepeatSearch},
      {"Post", Field::Post},
      {"UTF8", Field::UTF8},
      {"Referer", Field::Referer},
      {"Package", Field::Package},
      {"UserAgent", Field::UserAgent},
      {"TestWord", Field::TestWord},
      {"Unavailable", Field::Unavailable},
      {"AddressSpelling", Field::AddressSpelling},
      {"ClassTag.ClassName", Field::TagClassName},
      {"ClassTag.RegExpFind", Field::TagRegExpFind},
      {"ClassTag.RegExpRep", Field::TagRegExpRep},
      {"Apply", Field::Apply},
  };
  return names;
}

// Flag fields take only True or False, checked case-insensitively in parse, and need no quotes.
bool isFlag(Field field) {
  return field == Field::LowerCase || field == Field::UTF8 || field == Field::Unavailable;
}

// The fields that hold a whole pattern.
bool isPattern(Field field) {
  // Every enumerator is listed on one side, so a new Field must be sorted in here; the return
  // after the switch covers values outside the enumeration.
  switch (field) {
  case Field::RegExpWordNotFound:
  case Field::RegExpWordNotFound2:
  case Field::RegExpFind:
  case Field::RegExpFindAlt:
  case Field::RegExpFindAlt2:
  case Field::RegExpRepeatSearch:
  case Field::TagRegExpFind: return true;
  case Field::WebPageCookie:
  case Field::WebPage:
  case Field::Title:
  case Field::LowerCase:
  case Field::WebFrame:
  case Field::HRef:
  case Field::OptionList:
  case Field::Cookie:
  case Field::Post:
  case Field::UTF8:
  case Field::Referer:
  case Field::Package:
  case Field::UserAgent:
  case Field::TestWord:
  case Field::Unavailable:
  case Field::AddressSpelling:
  case Field::TagClassName:
  case Field::TagRegExpRep:
  case Field::Apply: return false;
  }
  return false;
}

bool isUpperAscii(char c) {
  return c >= 'A' && c <= 'Z';
}

// Only A to Z are folded, so "TRUE" and "true" both equal "True" while every other byte, UTF-8
// ones included, must match exactly; strings of different lengths are never equal.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y)
      return false;
  }
  return true;
}

// Why a pattern value does not compile; nothing when it does. "\f" stands for
// the looked-up word and is replaced as the page processing replaces it, by a
// word of the same length so that the error's offset stays right.
std::optional<std::string> patternFault(std::string_view pattern) {
  std::string withWord;
  withWord.reserve(pattern.size());
  // Two characters are replaced by two, so "a\fb" is checked as "awwb" and an offset in the error
  // still points into the pattern as written.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 'f') {
      withWord += "ww";
      ++i;
    } else {
      withWord += pattern[i];
    }
  }
  if (const auto error = clsRegExp(withWord, true, true, true).Validate())
    return error->Description;
  return std::nullopt;
}

std::optional<QuotedIni::Error> checkPattern(const std::string &value, std::string_view field,
                                             int line) {
  // The error carries the operation's line and the field name as spelled in the file.
  if (const auto fault = patternFault(value))
    return QuotedIni::Error{line,
                            "the pattern of " + std::string(field) + " is not valid: " + *fault};
  return std::nullopt;
}

// One builder serves every record of a build: startRecord resets the per-record state, and apply
// walks a section's operations, recursing through set for Apply, so nested groups share the
// record, the line budget and the depth count.
class RecordBuilder {
public:
  RecordBuilder(const GroupMap &groups, bool checkPatterns)
      : m_groups(groups), m_checkPatterns(checkPatterns) {}

  // OptionList and, outside the option-list mode, HRef become parts of the
  // link patterns; which mode applies is known once the record is complete.
  std::optional<QuotedIni::Error> checkLinkPatterns(const clsWebPageOptions &record) const {
    if (!m_checkPatterns)
      return std::nullopt;
    // When both are set only OptionList is checked; HRef is checked wrapped in parentheses, so
    // "a|b" is compiled as "(a|b)", and the line reported is where set last assigned the field,
    // possibly inside a group.
    if (!record.OptionList.empty())
      return checkPattern(record.OptionList, "OptionList", m_optionListLine);
    if (!record.HRef.empty())
      return checkPattern("(" + record.HRef + ")", "HRef", m_hrefLine);
    return std::nullopt;
  }

  // Must run before each record's top-level apply, or the line budget and the remembered lines of
  // the previous record would carry over.
  void startRecord() {
    m_hrefLine = 0;
    m_optionListLine = 0;
    m_linesLeft = kMaxRecordLines;
  }

  // Applies the section's lines to the record; the error names the line.
  std::optional<QuotedIni::Error> apply(const Section &section, clsWebPageOptions &record,
                                        int depth) {
    // The record itself is depth 0 and each Apply adds one, so a ninth nested group is refused; A
    // applying B applying A reaches that depth and is reported at the line of the group being
    // entered.
    if (depth > kMaxGroupDepth)
      return QuotedIni::Error{section.line, "groups apply each other in a circle"};
    for (const Operation &op : section.operations) {
      // Only top-level operations set m_recordLine, so an overflow deep inside groups is reported
      // at the record's own Apply line that led there.
      if (depth == 0)
        m_recordLine = op.line;
      // Every operation counts, Apply lines included, and a group's lines count again each time it
      // is applied, all against one budget for the record.
      if (--m_linesLeft < 0)
        return QuotedIni::Error{m_recordLine, "the groups applied here add up to more than " +
                                                  std::to_string(kMaxRecordLines) + " lines"};
      // find is not checked against end because every Operation comes from parse, which rejects
      // unknown field names.
      const Field field = fieldNames().find(op.field)->second;
      if (auto error = set(field, op, record, depth))
        return error;
    }
    return std::nullopt;
  }

private:
  std::optional<QuotedIni::Error> set(Field field, const Operation &op, clsWebPageOptions &r,
                                      int depth) {
    // A pattern is checked before it is stored, so a rejected value never reaches the record.
    if (m_checkPatterns && isPattern(field))
      if (auto error = checkPattern(op.value, op.field, op.line))
        return error;
    // Each assignment overwrites its field, so the last line applied wins, whether it stands in
    // the record or in a group the record applies.
    switch (field) {
    case Field::WebPageCookie: r.WebPageCookie = op.value; break;
    case Field::WebPage: r.WebPage = op.value; break;
    case Field::Title: r.Title = op.value; break;
    case Field::RegExpWordNotFound: r.RegExpWordNotFound = op.value; break;
    case Field::RegExpWordNotFound2: r.RegExpWordNotFound2 = op.value; break;
    case Field::RegExpFind: r.RegExpFind = op.value; break;
    case Field::RegExpFindAlt: r.RegExpFindAlt = op.value; break;
    case Field::RegExpFindAlt2: r.RegExpFindAlt2 = op.value; break;
    // A flag is true only for True in any case; parse has already limited flag values to True and
    // False.
    case Field::LowerCase: r.LowerCase = equalsNoCase(op.value, "True"); break;
    case Field::WebFrame: r.WebFrame = op.value; break;
    case Field::HRef:
      r.HRef = op.value;
      m_hrefLine = op.line;
      break;
    case Field::OptionList:
      r.OptionList = op.value;
      m_optionListLine = op.line;
      break;
    case Field::Cookie: r.Cookie = op.value; break;
    case Field::RegExpRepeatSearch: r.RegExpRepeatSearch = op.value; break;
    case Field::Post: r.Post = op.value; break;
    case Field::UTF8: r.UTF8 = equalsNoCase(op.value, "True"); break;
    case Field::Referer: r.Referer = op.value; break;
    case Field::Package: r.Package = op.value; break;
    case Field::UserAgent: r.UserAgent = op.value; break;
    case Field::TestWord: r.TestWord = op.value; break;
    case Field::Unavailable: r.Unavailable = equalsNoCase(op.value, "True"); break;
    case Field::AddressSpelling: r.AddressSpelling = op.value; break;
    // Each ClassName opens a new tag entry; the RegExpFind and RegExpRep lines after it fill the
    // latest entry.
    case Field::TagClassName: r.ClassTag.push_back({op.value, {}, {}}); break;
    case Field::TagRegExpFind:
      if (r.ClassTag.empty())
        return QuotedIni::Error{op.line, "ClassTag.RegExpFind comes before any ClassTag.ClassName"};
      r.ClassTag.back().RegExpFind = op.value;
      break;
    case Field::TagRegExpRep:
      if (r.ClassTag.empty())
        return QuotedIni::Error{op.line, "ClassTag.RegExpRep comes before any ClassTag.ClassName"};
      r.ClassTag.back().RegExpRep = op.value;
      break;
    case Field::Apply: {
      // The group is applied at the position of its Apply line, so lines after it override the
      // group and the group overrides lines before it.
      const auto it = m_groups.find(op.value);
      if (it == m_groups.end())
        return QuotedIni::Error{op.line, "unknown group \"" + op.value + "\""};
      return apply(*it->second, r, depth + 1);
    }
    }
    return std::nullopt;
  }

  const GroupMap &m_groups;
  bool m_checkPatterns = false;
  int m_hrefLine = 0; // where the record's HRef and OptionList were last set
  int m_optionListLine = 0;
  int m_linesLeft = kMaxRecordLines;
  int m_recordLine = 0; // the record's own line being applied
};

} // namespace

bool isDictionaryKey(std::string_view text) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Four capital ASCII letters, then a number from 0 to 99: "ENEN0" and "ENEN99" pass, while
  // "ENEN01" (leading zero), "ENEN100" (seven characters) and "enen1" fail.
  if (text.size() < 5 || text.size() > 6 || !isUpperAscii(text[0]) || !isUpperAscii(text[1]) ||
      !isUpperAscii(text[2]) || !isUpperAscii(text[3]))
    return false;
  // One number has one spelling: "ENEN1", never "ENEN01".
  if (text.size() == 6)
    return text[4] >= '1' && text[4] <= '9' && isDigit(text[5]);
  return isDigit(text[4]);
}

ParseResult parse(std::string_view utf8Text) {
  // A fault in the INI syntax is returned as QuotedIni reported it, with no section name added.
  QuotedIni::Result parsed = QuotedIni::parse(utf8Text);
  if (auto *error = std::get_if<QuotedIni::Error>(&parsed))
    return *error;

  Definitions definitions;
  // Points at the section pushed last and is retaken after every push_back, since a push may move
  // the vector's elements.
  Section *current = nullptr;
  // Group names and record keys are kept apart, so a duplicate is found only within its own kind.
  std::set<std::string, std::less<>> groupNames;
  std::set<std::string, std::less<>> recordKeys;
  // A fault inside a section names the section as well as the line.
  std::string sectionName;
  const auto inSection = [&](const QuotedIni::Entry &entry, std::string message) {
    return QuotedIni::Error{entry.line, std::move(message) + " (in [" + sectionName + "])"};
  };
  for (const QuotedIni::Entry &entry : std::get<std::vector<QuotedIni::Entry>>(parsed)) {
    switch (entry.kind) {
    case QuotedIni::Entry::Kind::Section: {
      const std::string_view name = entry.name;
      sectionName = entry.name;
      if (name.substr(0, kGroupPrefix.size()) == kGroupPrefix) {
        std::string groupName(name.substr(kGroupPrefix.size()));
        // "[group ]" leaves an empty name, which is refused.
        if (groupName.empty())
          return QuotedIni::Error{entry.line, "a group has no name"};
        if (!groupNames.insert(groupName).second)
          return QuotedIni::Error{entry.line, "group \"" + groupName + "\" is defined twice"};
        definitions.groups.push_back({entry.line, std::move(groupName), {}});
        current = &definitions.groups.back();
      } else {
        if (!isDictionaryKey(name))
          return QuotedIni::Error{
              entry.line, "[" + entry.name +
                              "] is not a dictionary key (the pair's four capital letters and a "
                              "number from 0 to 99, as in ENEN10) nor a group"};
        if (!recordKeys.insert(entry.name).second)
          return QuotedIni::Error{entry.line, "dictionary " + entry.name + " is defined twice"};
        definitions.records.push_back({entry.line, entry.name, {}});
        current = &definitions.records.back();
      }
      break;
    }
    case QuotedIni::Entry::Kind::Assignment: {
      if (!current)
        return QuotedIni::Error{entry.line, "an assignment stands before the first section"};
      const auto field = fieldNames().find(entry.name);
      if (field == fieldNames().end())
        return inSection(entry, "unknown field \"" + entry.name + "\"");
      // Flags need True or False, Apply needs a non-empty group name but no quotes, and every
      // other field needs a quoted value; whether the named group exists is checked only by build.
      if (isFlag(field->second)) {
        if (!equalsNoCase(entry.value, "True") && !equalsNoCase(entry.value, "False"))
          return inSection(entry, entry.name + " must be True or False");
      } else if (field->second == Field::Apply) {
        if (entry.value.empty())
          return inSection(entry, "Apply names no group");
      } else if (!entry.quoted) {
        return inSection(entry, "the value of " + entry.name + " must be quoted");
      }
      // The field is kept by its name as written and looked up again in build.
      current->operations.push_back({entry.line, entry.name, entry.value});
      break;
    }
    }
  }
  return definitions;
}

void addGroups(GroupMap &groups, const Definitions &definitions) {
  // A later group of the same name replaces the map entry, which is how the user's groups shadow
  // the shipped ones; the map stores pointers into definitions, which must stay alive and
  // unchanged while the map is used.
  for (const Section &group : definitions.groups)
    groups[group.name] = &group;
}

BuildResult build(const Definitions &definitions, const GroupMap &groups, bool checkPatterns) {
  std::vector<clsWebPageOptions> records;
  records.reserve(definitions.records.size());
  RecordBuilder builder(groups, checkPatterns);
  for (const Section &section : definitions.records) {
    clsWebPageOptions record;
    // Each record starts from a default-constructed clsWebPageOptions with only Key set from the
    // section name.
    record.Key = section.name;
    builder.startRecord();
    std::optional<QuotedIni::Error> error = builder.apply(section, record, 0);
    // The link patterns are checked only after all operations, because which of HRef and
    // OptionList is checked depends on the finished record.
    if (!error)
      error = builder.checkLinkPatterns(record);
    // The first fault ends the build with no records at all; the section name is appended, so a
    // fault inside a group still names the record being built.
    if (error) {
      error->message += " (in [" + section.name + "])";
      return *error;
    }
    records.push_back(std::move(record));
  }
  return records;
}

} // namespace CatalogueReader
