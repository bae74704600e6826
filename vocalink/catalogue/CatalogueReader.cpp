#include "catalogue/CatalogueReader.h"

#include <optional>
#include <set>

namespace CatalogueReader {

namespace {

constexpr std::string_view kGroupPrefix = "group ";
// Groups may apply other groups; a deeper chain can only be a cycle.
constexpr int kMaxGroupDepth = 8;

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
  TagClassName,
  TagRegExpFind,
  TagRegExpRep,
  Apply,
};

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
      {"ClassTag.ClassName", Field::TagClassName},
      {"ClassTag.RegExpFind", Field::TagRegExpFind},
      {"ClassTag.RegExpRep", Field::TagRegExpRep},
      {"Apply", Field::Apply},
  };
  return names;
}

bool isFlag(Field field) {
  return field == Field::LowerCase || field == Field::UTF8;
}

bool isUpperAscii(char c) {
  return c >= 'A' && c <= 'Z';
}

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

class RecordBuilder {
public:
  explicit RecordBuilder(const GroupMap &groups) : m_groups(groups) {}

  // Applies the section's lines to the record; the error names the line.
  std::optional<QuotedIni::Error> apply(const Section &section, clsWebPageOptions &record,
                                        int depth) {
    if (depth > kMaxGroupDepth)
      return QuotedIni::Error{section.line, "groups apply each other in a circle"};
    for (const Operation &op : section.operations) {
      const Field field = fieldNames().find(op.field)->second;
      if (auto error = set(field, op, record, depth))
        return error;
    }
    return std::nullopt;
  }

private:
  std::optional<QuotedIni::Error> set(Field field, const Operation &op, clsWebPageOptions &r,
                                      int depth) {
    switch (field) {
    case Field::WebPageCookie: r.WebPageCookie = op.value; break;
    case Field::WebPage: r.WebPage = op.value; break;
    case Field::Title: r.Title = op.value; break;
    case Field::RegExpWordNotFound: r.RegExpWordNotFound = op.value; break;
    case Field::RegExpWordNotFound2: r.RegExpWordNotFound2 = op.value; break;
    case Field::RegExpFind: r.RegExpFind = op.value; break;
    case Field::RegExpFindAlt: r.RegExpFindAlt = op.value; break;
    case Field::RegExpFindAlt2: r.RegExpFindAlt2 = op.value; break;
    case Field::LowerCase: r.LowerCase = equalsNoCase(op.value, "True"); break;
    case Field::WebFrame: r.WebFrame = op.value; break;
    case Field::HRef: r.HRef = op.value; break;
    case Field::OptionList: r.OptionList = op.value; break;
    case Field::Cookie: r.Cookie = op.value; break;
    case Field::RegExpRepeatSearch: r.RegExpRepeatSearch = op.value; break;
    case Field::Post: r.Post = op.value; break;
    case Field::UTF8: r.UTF8 = equalsNoCase(op.value, "True"); break;
    case Field::Referer: r.Referer = op.value; break;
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
      const auto it = m_groups.find(op.value);
      if (it == m_groups.end())
        return QuotedIni::Error{op.line, "unknown group \"" + op.value + "\""};
      return apply(*it->second, r, depth + 1);
    }
    }
    return std::nullopt;
  }

  const GroupMap &m_groups;
};

} // namespace

bool isDictionaryKey(std::string_view text) {
  return text.size() == 5 && isUpperAscii(text[0]) && isUpperAscii(text[1]) &&
         isUpperAscii(text[2]) && isUpperAscii(text[3]) && text[4] >= '0' && text[4] <= '9';
}

ParseResult parse(std::string_view utf8Text) {
  QuotedIni::Result parsed = QuotedIni::parse(utf8Text);
  if (auto *error = std::get_if<QuotedIni::Error>(&parsed))
    return *error;

  Definitions definitions;
  Section *current = nullptr;
  std::set<std::string, std::less<>> groupNames;
  std::set<std::string, std::less<>> recordKeys;
  for (const QuotedIni::Entry &entry : std::get<std::vector<QuotedIni::Entry>>(parsed)) {
    switch (entry.kind) {
    case QuotedIni::Entry::Kind::Section: {
      const std::string_view name = entry.name;
      if (name.substr(0, kGroupPrefix.size()) == kGroupPrefix) {
        std::string groupName(name.substr(kGroupPrefix.size()));
        if (groupName.empty())
          return QuotedIni::Error{entry.line, "a group has no name"};
        if (!groupNames.insert(groupName).second)
          return QuotedIni::Error{entry.line, "group \"" + groupName + "\" is defined twice"};
        definitions.groups.push_back({entry.line, std::move(groupName), {}});
        current = &definitions.groups.back();
      } else {
        if (!isDictionaryKey(name))
          return QuotedIni::Error{entry.line, "\"" + entry.name +
                                                  "\" is not a dictionary key (four capital "
                                                  "letters and a digit) nor a group"};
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
        return QuotedIni::Error{entry.line, "unknown field \"" + entry.name + "\""};
      if (isFlag(field->second)) {
        if (!equalsNoCase(entry.value, "True") && !equalsNoCase(entry.value, "False"))
          return QuotedIni::Error{entry.line, entry.name + " must be True or False"};
      } else if (field->second == Field::Apply) {
        if (entry.value.empty())
          return QuotedIni::Error{entry.line, "Apply names no group"};
      } else if (!entry.quoted) {
        return QuotedIni::Error{entry.line, "the value of " + entry.name + " must be quoted"};
      }
      current->operations.push_back({entry.line, entry.name, entry.value});
      break;
    }
    }
  }
  return definitions;
}

void addGroups(GroupMap &groups, const Definitions &definitions) {
  for (const Section &group : definitions.groups)
    groups[group.name] = &group;
}

BuildResult build(const Definitions &definitions, const GroupMap &groups) {
  std::vector<clsWebPageOptions> records;
  RecordBuilder builder(groups);
  for (const Section &section : definitions.records) {
    clsWebPageOptions record;
    record.Key = section.name;
    if (auto error = builder.apply(section, record, 0))
      return *error;
    records.push_back(std::move(record));
  }
  return records;
}

} // namespace CatalogueReader
