#pragma once

#include <string>

// One style rule of a dictionary: either a class rule that wraps the content
// of every element carrying ClassName, or (ClassName empty) a plain
// find-and-replace over the page. The page processing applies a record's
// rules in list order. Text is Windows-1252 bytes.
struct clsClassTag {
  std::string ClassName;
  std::string RegExpFind;
  std::string RegExpRep;

  bool operator==(const clsClassTag &) const = default;
};
