// lexbuild: makes a ".lex" dictionary from a UTF-8 word list, or checks one.
//   lexbuild --language en|es|it WORDLIST OUTPUT
//            [--abbreviations LIST... [--words LIST...]]
//     (the abbreviation lists' entries that no --words list holds are left
//     out)
//   lexbuild --check FILE
//   lexbuild --tiers OUTPUT DICTIONARY.lex LIST.N...
//     (English graded lists, N the list size; only the dictionary's words)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/LexBuilder.h"
#include "opponent/WordTiers.h"

namespace {

// Reads the whole file as raw bytes into bytes; false when the file cannot be opened or the input
// stream ends up bad, while an empty file gives true with bytes empty.
bool readFile(const char *path, std::string &bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return !in.bad();
}

// Prints the synopsis to standard error and returns 2, the status the tool also gives for
// unreadable or unwritable files, so callers can return its result directly.
int usage() {
  std::cerr << "usage: lexbuild --language en|es|it WORDLIST OUTPUT\n"
               "                [--abbreviations LIST... [--words LIST...]]\n"
               "       lexbuild --check FILE\n"
               "       lexbuild --tiers OUTPUT DICTIONARY.lex LIST.N...\n";
  return 2;
}

// Exits with 0 when CheckLex finds nothing, 1 when it lists problems (each printed to standard
// output as path:line: message) and 2 when the file cannot be read.
int check(const char *path) {
  std::string bytes;
  if (!readFile(path, bytes)) {
    std::cerr << "lexbuild: cannot read " << path << "\n";
    return 2;
  }
  const auto problems = LexBuilder::CheckLex(bytes);
  for (const auto &p : problems)
    std::cout << path << ":" << p.line << ": " << p.message << "\n";
  return problems.empty() ? 0 : 1;
}

// The steps run in a fixed order: language code, word list, the extra lists, the leave-out set,
// the build, a write to OUTPUT.tmp, a read-back, the same check as --check, and only then the
// rename onto OUTPUT; an unknown language code returns the usage status, and every failure after
// the write removes the temporary file.
int build(const std::string &language, const char *input, const char *output,
          const std::vector<std::string> &abbreviationFiles,
          const std::vector<std::string> &wordFiles) {
  LexBuilder::Language lang;
  std::string name;
  if (language == "en") {
    lang = LexBuilder::Language::English;
    name = "English";
  } else if (language == "es") {
    lang = LexBuilder::Language::Spanish;
    name = "Spanish";
  } else if (language == "it") {
    lang = LexBuilder::Language::Italian;
    name = "Italian";
  } else {
    return usage();
  }
  std::string words;
  if (!readFile(input, words)) {
    std::cerr << "lexbuild: cannot read " << input << "\n";
    return 2;
  }
  // Each list is read into the slot of the same index in its parallel vector; the first unreadable
  // file ends the run with 2 before anything is built or written.
  std::vector<std::string> abbreviationTexts(abbreviationFiles.size());
  std::vector<std::string> wordTexts(wordFiles.size());
  for (const auto &[files, texts] :
       {std::pair{&abbreviationFiles, &abbreviationTexts}, std::pair{&wordFiles, &wordTexts}})
    for (std::size_t i = 0; i < files->size(); ++i)
      if (!readFile((*files)[i].c_str(), (*texts)[i])) {
        std::cerr << "lexbuild: cannot read " << (*files)[i] << "\n";
        return 2;
      }
  const std::set<std::string> leaveOut =
      LexBuilder::AbbreviationsOnly({abbreviationTexts.begin(), abbreviationTexts.end()},
                                    {wordTexts.begin(), wordTexts.end()}, lang);
  const auto result =
      LexBuilder::BuildLex(words, lang, " Lettrix " + name + " dictionary", leaveOut);
  const std::string temporary = std::string(output) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    out.close();
    // Testing the stream after close also catches a temporary file that never opened, since
    // writing to an unopened ofstream sets its failure state.
    if (!out) {
      std::remove(temporary.c_str());
      std::cerr << "lexbuild: cannot write " << output << "\n";
      return 2;
    }
  }
  // What reached the disk is checked as --check would, before it takes the
  // dictionary's name: a file the game cannot search is never reported as
  // made (a short word list makes a file too small to search, for one).
  std::string written;
  // A failed read, or any byte that differs from result.bytes, counts as a write failure with
  // status 2.
  if (!readFile(temporary.c_str(), written) || written != result.bytes) {
    std::remove(temporary.c_str());
    std::cerr << "lexbuild: cannot write " << output << "\n";
    return 2;
  }
  // An unusable dictionary gives status 1, as --check does for a file with problems, and OUTPUT
  // keeps whatever it held before, since only the temporary file was written.
  const auto problems = LexBuilder::CheckLex(written);
  if (!problems.empty()) {
    std::remove(temporary.c_str());
    std::cerr << "lexbuild: " << output << " not written: the dictionary made from " << input
              << " (" << result.words << " words) would not be usable:\n";
    for (const auto &p : problems)
      std::cerr << output << ":" << p.line << ": " << p.message << "\n";
    return 1;
  }
  if (std::rename(temporary.c_str(), output) != 0) {
    std::remove(temporary.c_str());
    std::cerr << "lexbuild: cannot write " << output << "\n";
    return 2;
  }
  // Reported on standard output only once the rename has succeeded.
  std::cout << output << ": " << result.words << " words (" << result.dropped
            << " lines left out)\n";
  return 0;
}

// The commonness file of the English dictionary: each graded list's size is
// the number its file name ends in ("english-words.35").
int tiers(const char *output, const char *dictionary, int count, char **lists) {
  std::string lex;
  if (!readFile(dictionary, lex)) {
    std::cerr << "lexbuild: cannot read " << dictionary << "\n";
    return 2;
  }
  std::vector<std::string> contents;
  std::vector<WordTiers::GradedList> graded;
  // With the capacity reserved, the emplace_back calls below never reallocate, so each string
  // keeps the address it had when its graded entry was made from it.
  contents.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string path = lists[i];
    // The size is the text after the last dot: "english-words.35" gives 35; no dot, or text stoi
    // cannot read, gives 0, and a size below 1 or not below kUnlisted ends the run with 2.
    const auto dot = path.rfind('.');
    int size = 0;
    try {
      size = dot == std::string::npos ? 0 : std::stoi(path.substr(dot + 1));
    } catch (const std::exception &) {
      size = 0;
    }
    if (size < 1 || size >= WordTiers::kUnlisted) {
      std::cerr << "lexbuild: " << path << " does not end in a list size\n";
      return 2;
    }
    contents.emplace_back();
    if (!readFile(path.c_str(), contents.back())) {
      std::cerr << "lexbuild: cannot read " << path << "\n";
      return 2;
    }
    graded.push_back({size, contents.back()});
  }
  const std::string bytes = WordTiers::BuildEnglish(graded, " Lettrix English word tiers", lex);
  const std::string temporary = std::string(output) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The rename runs only when the write succeeded; unlike build, the tiers file is neither read
  // back nor checked before it takes its name.
  if (!out || std::rename(temporary.c_str(), output) != 0) {
    std::remove(temporary.c_str());
    std::cerr << "lexbuild: cannot write " << output << "\n";
    return 2;
  }
  // The count comes from parsing the bytes just built, not from reading the file again.
  std::cout << output << ": " << WordTiers::Parse(bytes).size() << " words with a tier\n";
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  // argc is tested first so argv[1] is never read when no argument was given.
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--check" && argc == 3)
    return check(argv[2]);
  if (first == "--language" && argc >= 5) {
    std::vector<std::string> abbreviations, words;
    std::vector<std::string> *into = nullptr;
    // After OUTPUT, --abbreviations starts collecting abbreviation lists and --words switches to
    // word lists only once that has happened; a file name before --abbreviations, --words coming
    // first, or any other "--" argument gives the usage message, and a second --abbreviations
    // switches back.
    for (int i = 5; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--abbreviations")
        into = &abbreviations;
      else if (arg == "--words" && into != nullptr)
        into = &words;
      else if (into != nullptr && !arg.starts_with("--"))
        into->push_back(arg);
      else
        return usage();
    }
    return build(argv[2], argv[3], argv[4], abbreviations, words);
  }
  // argc >= 5 ensures at least one graded list follows DICTIONARY.
  if (first == "--tiers" && argc >= 5)
    return tiers(argv[2], argv[3], argc - 4, argv + 4);
  return usage();
}
