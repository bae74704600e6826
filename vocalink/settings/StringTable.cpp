/*
 * Builds the map from id to text out of QuotedIni entries. Each section sets the current offset,
 * and each assignment needs a numeric id from 0 to 999 and a quoted value, and must not repeat an
 * id in the shared id space. Any violation returns an Error with its line. ShippedStringTable
 * parses the embedded text once, in a function-local static.
 */
#include "settings/StringTable.h"

#include <charconv>

#include "resources/EmbeddedResources.h"

StringTable::ParseResult StringTable::parse(std::string_view utf8Text) {
  QuotedIni::Result parsed = QuotedIni::parse(utf8Text);
  if (auto *error = std::get_if<QuotedIni::Error>(&parsed))
    return *error;

  StringTable table;
  // -1 means no block has been seen yet, so texts before the first header are rejected.
  int offset = -1;
  for (const QuotedIni::Entry &entry : std::get<std::vector<QuotedIni::Entry>>(parsed)) {
    switch (entry.kind) {
    case QuotedIni::Entry::Kind::Section:
      // "list" and "es" share offset 0, so one id given in both blocks is reported as given twice.
      if (entry.name == "list" || entry.name == "es")
        offset = 0;
      else if (entry.name == "en")
        offset = 1000;
      else if (entry.name == "ca")
        offset = 2000;
      else
        return QuotedIni::Error{entry.line, "unknown block \"" + entry.name + "\""};
      break;
    case QuotedIni::Entry::Kind::Assignment: {
      if (offset < 0)
        return QuotedIni::Error{entry.line, "a text stands before the first block"};
      int id = 0;
      const char *first = entry.name.data();
      const char *last = first + entry.name.size();
      // from_chars must consume the whole name. Example: "42" under [en] is stored as 1042. "1000"
      // is rejected because it would run into the next language's range.
      const auto [end, ec] = std::from_chars(first, last, id);
      if (ec != std::errc() || end != last || id < 0 || id >= 1000)
        return QuotedIni::Error{entry.line, "\"" + entry.name + "\" is not a text id"};
      if (!entry.quoted)
        return QuotedIni::Error{entry.line, "a text must be quoted"};
      // emplace keeps the first text for an id and reports the second through .second being false.
      if (!table.m_texts.emplace(id + offset, entry.value).second)
        return QuotedIni::Error{entry.line, "text " + entry.name + " is given twice"};
      break;
    }
    }
  }
  return table;
}

const std::string *StringTable::text(int id) const {
  const auto it = m_texts.find(id);
  return it == m_texts.end() ? nullptr : &it->second;
}

const StringTable &ShippedStringTable() {
  // The shipped file is part of the build and checked by the tests, so a
  // parse failure here can only mean a broken build; an empty table then
  // shows empty texts rather than stopping the program.
  static const StringTable table = [] {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    StringTable::ParseResult parsed = StringTable::parse(ShippedStringTableText());
    if (auto *t = std::get_if<StringTable>(&parsed))
      return std::move(*t);
    return StringTable{};
  }();
  return table;
}
