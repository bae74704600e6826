#pragma once

#include <string>
#include <vector>

#include "catalogue/clsClassTag.h"

// Everything the lookup tool knows about one web dictionary: where and how the
// word is sent, how a "not found" page is recognised, which patterns cut the
// definition and the suggestions out of the page, and the style rules applied
// to the markup. A plain record, read-only once the catalogue is built; text
// is Windows-1252 bytes, and in the pattern fields "\f" stands for the word.
struct clsWebPageOptions {
  std::string WebPageCookie;
  std::string WebPage;
  std::string Title;
  std::string RegExpWordNotFound;
  std::string RegExpWordNotFound2;
  std::string RegExpFind;
  std::string RegExpFindAlt;
  std::string RegExpFindAlt2;
  bool LowerCase = false;
  std::string WebFrame;
  std::string HRef;
  std::string OptionList;
  std::string Cookie;
  std::string Key;
  std::vector<clsClassTag> ClassTag;
  std::string RegExpRepeatSearch;
  std::string Post;
  bool UTF8 = false;
  std::string Referer;
  // For a dictionary read from dictd-format files: the Debian package that
  // installs them, named to the user when they are missing.
  std::string Package;
  // The User-Agent header a site needs (some refuse the client's own); empty:
  // the client's default. The UserAgent of vocalink.ini overrides it.
  std::string UserAgent;
  // A common word of the source language that the site defines, looked up
  // by "vocalink --probe" to tell whether the record still works.
  std::string TestWord;
  // The publisher no longer offers the lookup: the record keeps its place
  // and code, but no request is made.
  bool Unavailable = false;
  // How the word is written in the lookup address of sites that spell some
  // letters out there: blank-separated pairs such as "ä=ae ß=sz". The word
  // box and the patterns keep the word as typed.
  std::string AddressSpelling;

  bool operator==(const clsWebPageOptions &) const = default;
};

// Where a record's words are looked up, by its WebPage: a web page (host and
// path, "https://" for TLS), a dictd-format dictionary on this machine
// ("dictd:NAME", found in the dictionary folders, or "dictd:/folder/NAME" for
// the files NAME.index and NAME.dict.dz or NAME.dict), or a database on a DICT
// server ("dict://host[:port]/database"). A StarDict dictionary on this
// machine ("stardict:NAME" or "stardict:/folder/NAME" for NAME.ifo and the
// files beside it) is offline too, and counts as LocalDictd.
enum class DictionarySourceKind { Web, LocalDictd, DictServer };
DictionarySourceKind SourceKindOf(const clsWebPageOptions &record);
// What follows "dictd:" (the database name or its path without extension);
// for a StarDict dictionary the whole address, "stardict:NAME".
std::string LocalDatabaseOf(const clsWebPageOptions &record);
// The title as a line of text shows it: without the blanks a stored title
// may have around it (the shipped Van Dale record's has one in front).
std::string ShownTitle(const clsWebPageOptions &record);

// Whether the record says where to send a word. Many shipped records have no
// WebPage (their sites are gone or unknown); a request built from one would
// take the word itself for a host name.
bool HasLookupAddress(const clsWebPageOptions &record);
