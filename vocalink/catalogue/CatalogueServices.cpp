/*
 * Loads the program's catalogue from the user's file in the config folder, adds the StarDict
 * dictionaries found on this machine as offline records, and prints the "--list" output.
 * LoadProgramCatalogue feeds ListDictionariesCommand, which sets the interface language before any
 * LoadLangString call so that the markers appear in that language. StarDict dictionaries that
 * cannot be placed become messages naming the lines to add to the user's file, and these are
 * printed after the list.
 */
#include "catalogue/CatalogueServices.h"

#include <QDir>

#include <cstdio>

#include "common/Cp1252.h"
#include "common/ProgramFolders.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LocalDictionaries.h"
#include "settings/LangStrings.h"
#include "stardict/StarDictCatalogue.h"

QString UserCataloguePath() {
  return QDir(ProgramFolders::configHome())
      .filePath(QStringLiteral("Vocalink/") +
                QString::fromLatin1(kUserCatalogueFileName.data(),
                                    static_cast<qsizetype>(kUserCatalogueFileName.size())));
}

CatalogueLoad LoadProgramCatalogue() {
  CatalogueLoad load = LoadCatalogue(UserCataloguePath().toStdString());
  // The StarDict dictionaries on this machine join the catalogue's offline records.
  const StarDictLocator starDict =
      StarDictLocator::withFolders(DictionaryLookup::ProgramLocator().starDictFolders());
  // AddStarDictRecords adds to load.Catalogue and returns only the dictionaries it could not
  // place; each of those becomes a message giving the path of the user's file.
  for (const UnplacedStarDict &unplaced :
       AddStarDictRecords(load.Catalogue, FindStarDictionaries(starDict)))
    load.UnplacedDictionaries.push_back(
        "The StarDict dictionary \"" + unplaced.title + "\" (" + unplaced.name +
        ") is not listed: " + unplaced.why + ". To list it, add to " +
        UserCataloguePath().toStdString() + ":\n" + unplaced.catalogueLines);
  return load;
}

int ListDictionariesCommand(const QStringList &arguments, const QString &language) {
  // LangOffset must be set before the LoadLangString calls below. An empty language falls back to
  // "en".
  LangOffset =
      ResolveInterfaceLanguage(language.isEmpty() ? std::string("en") : language.toStdString())
          .offset;
  // Any argument other than "--list" ends the command with exit code 2, before the catalogue is
  // loaded.
  for (const QString &argument : arguments)
    if (argument != QLatin1String("--list")) {
      std::fprintf(stderr, "vocalink: unexpected argument '%s' (usage: vocalink --list)\n",
                   argument.toLocal8Bit().constData());
      return 2;
    }
  const CatalogueLoad load = LoadProgramCatalogue();
  // An error in the shipped catalogue ends the command with exit code 1. An error in the user's
  // file is only reported, and the listing goes on.
  if (!load.ShippedError.empty()) {
    std::fprintf(stderr, "%s\n", cp1252::toUtf8(load.ShippedError).c_str());
    return 1;
  }
  if (!load.UserFileError.empty())
    std::fprintf(stderr, "%s\n", cp1252::toUtf8(load.UserFileError).c_str());
  const CatalogueData &data = load.Catalogue;
  const LocalDictionaries local(DictionaryLookup::ProgramLocator());
  // Web dictionaries come first, in code order, as they always have; the
  // dictionaries in the dictd format follow, marked as offline or DICT.
  for (const bool dictFormat : {false, true}) {
    // Both passes walk every code. The first pass keeps the web records and the second keeps the
    // rest, so each code is printed in exactly one pass.
    for (const std::int32_t code : data.DictionaryCodes) {
      // The end marker closes the code list and is not itself a code.
      if (code == kDictionaryCodeEnd)
        break;
      const DecodedDictionaryCode decoded = DecodeDictionaryCode(data.Languages, code);
      // DictionaryIndex is zero-based and record positions are 1-based, hence the +1. For example,
      // code 010 gives language positions 0 and 1, index 0, and record position 1. A code with no
      // record counts as Web.
      const clsWebPageOptions *record = data.Dictionaries.record(
          decoded.SourceKey + decoded.DestinationKey, decoded.DictionaryIndex + 1);
      const DictionarySourceKind kind = record ? SourceKindOf(*record) : DictionarySourceKind::Web;
      // A LocalDictd record fails this test in the first pass (true != false) and is printed in
      // the second.
      if ((kind != DictionarySourceKind::Web) != dictFormat)
        continue;
      std::string line = DictionaryCodeLine(data.Languages, data.Dictionaries, code);
      // A dictionary that cannot be asked until the user's catalogue gives it an address is
      // marked after its line, which stays as it is for scripts that read it.
      if (record && record->Unavailable)
        line += " " + LoadLangString(586);
      else if (record && !HasLookupAddress(*record))
        line += " " + LoadLangString(568);
      else if (kind == DictionarySourceKind::LocalDictd)
        line += " " + LoadLangString(local.IsInstalled(LocalDatabaseOf(*record)) ? 570 : 575);
      else if (kind == DictionarySourceKind::DictServer)
        line += " " + LoadLangString(571);
      // The line is Windows-1252 bytes and is converted to UTF-8 for standard output.
      std::fprintf(stdout, "%s\n", cp1252::toUtf8(line).c_str());
    }
  }
  for (const std::string &unplaced : load.UnplacedDictionaries)
    std::fprintf(stdout, "%s\n", unplaced.c_str());
  std::fflush(stdout);
  return 0;
}
