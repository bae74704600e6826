#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Reader of the line format shared by the string table and the dictionary
// catalogue: "[Section]" headers, "Name = "value"" assignments and "#"
// comments. A quoted value runs from the first double quote after "=" to the
// last one on the line, so patterns keep their inner quotes and their leading
// and trailing blanks without any escaping. Files are UTF-8; values come back
// as Windows-1252 bytes.
namespace QuotedIni {

struct Entry {
  enum class Kind { Section, Assignment };
  Kind kind = Kind::Assignment;
  int line = 0;
  std::string name;  // section name, or the name left of "="
  std::string value; // the value, without its quotes
  bool quoted = false;
};

struct Error {
  int line = 0; // 0: the file as a whole
  std::string message;
};

using Result = std::variant<std::vector<Entry>, Error>;

Result parse(std::string_view utf8Text);

// "line 12: message", or the message alone for line 0.
std::string describe(const Error &error);

} // namespace QuotedIni
