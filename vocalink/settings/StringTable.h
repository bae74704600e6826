#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "resources/QuotedIni.h"

// The interface texts by numeric id, in Windows-1252 bytes. The file has a
// "[list]" block read by its own ids and one block per interface language
// ("[es]", "[en]", "[ca]") whose ids are stored with the language's offset
// (0, 1000, 2000) added, so one id space holds all of them.
class StringTable {
public:
  using ParseResult = std::variant<StringTable, QuotedIni::Error>;
  static ParseResult parse(std::string_view utf8Text);

  // The text of the id, or nullptr when the table has none.
  const std::string *text(int id) const;
  std::size_t size() const { return m_texts.size(); }

private:
  std::map<int, std::string> m_texts;
};

// The table compiled into the program, parsed on first use.
const StringTable &ShippedStringTable();
