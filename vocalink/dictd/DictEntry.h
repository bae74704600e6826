#pragma once

#include <string>
#include <vector>

// What a dictd-format dictionary answers for one word, whether it was read
// from the files on this machine or asked of a DICT server: the same shapes,
// so that the panes show both alike.

// One entry of a headword, as DEFINE gives it: the text with "\n" line ends,
// no dot-stuffing and no closing "." line.
struct DictDefinition {
  std::string headword;      // the index's headword (as the word was found)
  std::string database;      // the database's short name, "wn"
  std::string databaseTitle; // its description, "WordNet (r) 3.0 (2006)"
  std::string text;
};

// One headword found by a MATCH strategy.
struct DictMatch {
  std::string database;
  std::string headword;
};

// A lookup: every entry of the word (in index order) and the suggestions of
// the "prefix" and "lev" strategies, each in the order dictd gives them.
struct DictAnswer {
  std::vector<DictDefinition> definitions;
  std::vector<DictMatch> prefixMatches;
  std::vector<DictMatch> levMatches;
};
