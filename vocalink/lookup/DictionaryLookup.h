#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "catalogue/clsWebPageOptions.h"
#include "dictd/DictEntry.h"
#include "http/ProxyConfig.h"
#include "lookup/LocalDictionaries.h"
#include "lookup/OfflineLookupWorker.h"
#include "lookup/session/DictdSource.h"

class clsDictClient;
class WordForms;

// Looks words up in the catalogue's dictionaries of the dictd format: those
// on this machine through the local reader, on a thread of its own, those on a
// DICT server through the program's DICT client. Shared by the window and the
// headless lookup. Every lookup ends with one signal, never before Start
// returns; a lookup started while another runs replaces it.
class DictionaryLookup final : public QObject, public DictdSource {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DictionaryLookup)

public:
  DictionaryLookup(const WinetConfig &config, DictdLocator locator, QObject *parent = nullptr);
  ~DictionaryLookup() override;

  // The folders of vocalink.ini's DictdPath, then the user's and Debian's.
  static DictdLocator ProgramLocator();

  // Starts looking the word (UTF-8) up in the record's dictionary.
  void Start(const clsWebPageOptions &record, const std::string &wordUtf8) override;
  // Abandons the running lookup without any signal.
  void Cancel() override;
  // Whether a local record's files are on this machine (false for others).
  bool IsInstalled(const clsWebPageOptions &record) const override;
  // The address a local dictionary's files name as its home page, if any.
  std::string HomePage(const clsWebPageOptions &record) override;

  // The dictionary forms of inflected words, their Hunspell dictionaries looked
  // for in the dictionary folders first. Whether they are used is the session's
  // forms step.
  WordForms *Forms() { return m_forms.get(); }

signals:
  void StatusChange(const QString &NewStatus);
  void AnswerReceived(const DictAnswer &Answer);
  // A DICT server could not be asked: the description, as for a web page.
  void ConnectionFailed(const QString &Desc);
  // A local dictionary cannot answer: the message for the definition pane
  // (Windows-1252), naming the package to install or the damage.
  void DictionaryUnavailable(const std::string &Message);

private:
  void deliver(const LocalDictionaries::Lookup &found, const std::string &database,
               const std::string &package, const std::string &title);

  LocalDictionaries m_local;
  std::unique_ptr<clsDictClient> m_client;
  std::unique_ptr<WordForms> m_forms;
  int m_generation = 0;
  // The lookups themselves, off the caller's thread (m_local serves the quick questions:
  // whether the files are there, the home page). Last, so that it ends first.
  OfflineLookupWorker m_worker;
};
