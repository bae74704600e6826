/*
 * Sends each lookup by the record's source kind. DICT-server records go to the DICT client, whose
 * signals are passed straight on. Local records go to the offline worker's thread, and the result
 * is posted back through the event loop. A generation counter lets only the newest lookup deliver;
 * Start and Cancel both raise it. deliver turns a local failure into a language-string message.
 * ProgramLocator builds the dictionary folders from vocalink.ini's DictdPath and StarDictPath
 * values.
 */
#include "lookup/DictionaryLookup.h"

#include <QMetaObject>

#include <cstdio>

#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "dictclient/clsDictClient.h"
#include "forms/WordForms.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangStrings.h"
#include "stardict/StarDictLocator.h"

namespace {

// Joins the folders with ", " for the not-installed message; no folders give an empty text.
std::string joined(const std::vector<std::string> &folders) {
  std::string text;
  for (const std::string &folder : folders)
    text += (text.empty() ? "" : ", ") + folder;
  return text;
}

} // namespace

// m_forms and m_worker read m_local.Locator(), so they rely on m_local being declared, and so
// built, before them.
DictionaryLookup::DictionaryLookup(const WinetConfig &config, DictdLocator locator, QObject *parent)
    : QObject(parent), m_local(std::move(locator)),
      m_client(std::make_unique<clsDictClient>(config)),
      m_forms(std::make_unique<WordForms>(WordFormsFolders::standard(m_local.Locator().folders()))),
      m_worker(m_local.Locator()) {
  m_client->SetTextLookup([](int id) { return LoadLangText(id); });
  connect(m_client.get(), &clsDictClient::StatusChange, this, &DictionaryLookup::StatusChange);
  connect(m_client.get(), &clsDictClient::AnswerReceived, this, &DictionaryLookup::AnswerReceived);
  connect(m_client.get(), &clsDictClient::LookupFailed, this, &DictionaryLookup::ConnectionFailed);
}

DictionaryLookup::~DictionaryLookup() = default;

DictdLocator DictionaryLookup::ProgramLocator() {
  const QString value =
      ProxyConfig::ReadIniValue(QStringLiteral("DictdPath"), ProxyConfig::defaultIniFiles());
  std::vector<std::string> refused;
  // Folders that cannot be used are left out and described in `refused`; the static flag prints
  // these lines only on the first call of a run.
  std::vector<std::string> folders = DictdPathFolders(value.toStdString(), &refused);
  // Said once a run, on standard error like the catalogue's faults.
  static bool told = false;
  if (!told)
    for (const std::string &line : refused)
      std::fprintf(stderr, "vocalink: %s\n", line.c_str());
  // The StarDict folders of StarDictPath are read as DictdPath's are.
  const QString starDictValue =
      ProxyConfig::ReadIniValue(QStringLiteral("StarDictPath"), ProxyConfig::defaultIniFiles());
  std::vector<std::string> starDictRefused;
  std::vector<std::string> starDictFolders =
      DictdPathFolders(starDictValue.toStdString(), &starDictRefused);
  if (!told)
    for (std::string line : starDictRefused) {
      // DictdPathFolders words every refusal as "DictdPath: …", so the first 9 characters are
      // swapped for "StarDictPath" to name the setting actually read.
      if (line.starts_with("DictdPath"))
        line.replace(0, 9, "StarDictPath");
      std::fprintf(stderr, "vocalink: %s\n", line.c_str());
    }
  told = true;
  DictdLocator locator = DictdLocator::fromEnvironment(std::move(folders));
  locator.setStarDictFolders(
      StarDictLocator::fromEnvironment(std::move(starDictFolders)).folders());
  return locator;
}

void DictionaryLookup::Start(const clsWebPageOptions &record, const std::string &wordUtf8) {
  // Raising the generation first drops any queued result of an earlier local lookup, so a new
  // Start never sees the old answer.
  Cancel();
  if (SourceKindOf(record) == DictionarySourceKind::DictServer) {
    m_client->Lookup(record.WebPage, wordUtf8);
    return;
  }
  const std::string database = LocalDatabaseOf(record);
  // The outcome arrives from the event loop, as a server's does; the files are read on the
  // worker's thread, so that no file can hold up the window.
  const int generation = ++m_generation;
  m_worker.Start(database, wordUtf8,
                 [this, generation, database, package = record.Package,
                  title = record.Title](LocalDictionaries::Lookup found) {
                   QMetaObject::invokeMethod(
                       this,
                       [this, generation, database, package, title, found = std::move(found)] {
                         if (generation == m_generation)
                           deliver(found, database, package, title);
                       },
                       Qt::QueuedConnection);
                 });
}

void DictionaryLookup::deliver(const LocalDictionaries::Lookup &found, const std::string &database,
                               const std::string &package, const std::string &title) {
  std::string message;
  switch (found.Problem) {
  case LocalDictionaries::Failure::None: emit AnswerReceived(found.Answer); return;
  case LocalDictionaries::Failure::NotInstalled:
    // A known package gives message 572 naming it; otherwise message 573 explains the missing
    // files. That text is built in UTF-8 and converted to Windows-1252, like the other strings.
    if (!package.empty())
      message = LoadLangString(572, {{"%1", package}});
    else
      message = LoadLangString(
          573, {{"%1", title},
                {"%2", cp1252::fromUtf8("no " + database + ".index with " + database +
                                        ".dict.dz in " + joined(m_local.Locator().folders()))}});
    break;
  case LocalDictionaries::Failure::Unreadable:
    message = LoadLangString(573, {{"%1", title}, {"%2", cp1252::fromUtf8(found.Error)}});
    break;
  }
  emit DictionaryUnavailable(message);
}

// Both kinds of lookup are abandoned together, because the caller does not track which one is
// running.
void DictionaryLookup::Cancel() {
  ++m_generation;
  m_worker.CancelWaiting();
  m_client->Cancel();
}

// Only LocalDictd records can be installed; DICT-server records always report false.
bool DictionaryLookup::IsInstalled(const clsWebPageOptions &record) const {
  return SourceKindOf(record) == DictionarySourceKind::LocalDictd &&
         m_local.IsInstalled(LocalDatabaseOf(record));
}

std::string DictionaryLookup::HomePage(const clsWebPageOptions &record) {
  if (SourceKindOf(record) != DictionarySourceKind::LocalDictd)
    return {};
  return m_local.HomePage(LocalDatabaseOf(record));
}
