#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/clsWebPageOptions.h"
#include "resources/QuotedIni.h"

// Reads the catalogue file: "[group Name]" sections hold shared rule groups,
// "[ESEN4]" sections one dictionary each (the section name is its key).
// Inside a section, lines are applied in order, so a later assignment
// overwrites an earlier one: "Field = "value"" sets a field of
// clsWebPageOptions, "LowerCase = True" a flag, "Apply = Name" applies a
// group at that point, and "ClassTag.ClassName" starts a new style rule whose
// "ClassTag.RegExpFind" and "ClassTag.RegExpRep" follow.
namespace CatalogueReader {

struct Operation {
  int line = 0;
  std::string field;
  std::string value;
};

struct Section {
  int line = 0;
  std::string name; // group name or dictionary key
  std::vector<Operation> operations;
};

struct Definitions {
  std::vector<Section> groups;
  std::vector<Section> records; // in file order
};

using ParseResult = std::variant<Definitions, QuotedIni::Error>;
ParseResult parse(std::string_view utf8Text);

// Groups visible to a file: the shipped groups, then the file's own (which
// may shadow a shipped group of the same name).
using GroupMap = std::map<std::string, const Section *, std::less<>>;
void addGroups(GroupMap &groups, const Definitions &definitions);

using BuildResult = std::variant<std::vector<clsWebPageOptions>, QuotedIni::Error>;
// Builds the records of the file in file order. With checkPatterns every
// pattern a record is given (the five word patterns, RegExpRepeatSearch, the
// style rules' RegExpFind, and OptionList and the HRef of link extraction,
// which become parts of patterns) is compiled, the word placeholder "\f"
// standing for a word; a pattern that does not compile is an error of the
// line that set it, as it would otherwise only show up as a word "not found".
BuildResult build(const Definitions &definitions, const GroupMap &groups,
                  bool checkPatterns = false);

// Whether text is a dictionary key: the four upper-case letters of a pair and
// the dictionary's number in the pair, 0 to 99 without leading zeros
// ("ESEN2", "ENEN10"). The number only names the dictionary: where it stands
// in its pair, and so its code, follows from the catalogue's order.
bool isDictionaryKey(std::string_view text);

} // namespace CatalogueReader
