#include "lookup/LookupCommands.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <map>
#include <optional>

#include "catalogue/CatalogueServices.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "http/HttpFunctions.h"
#include "http/clsWinet.h"
#include "lookup/AddressSpelling.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupFlow.h"
#include "lookup/UnavailableDictionary.h"
#include "processing/DictAnswerText.h"
#include "processing/PageConversion.h"
#include "settings/LangStrings.h"

namespace LookupCommands {

namespace {

// The panes' font when the settings do not change it.
constexpr char kPaneFontName[] = "Lucida Sans Unicode";
constexpr int kPaneHalfPoints = 16;

std::string writePane(const Rtf::Document &document) {
  return Rtf::Write(document, kPaneFontName, kPaneHalfPoints);
}

Rtf::Document plainDocument(const std::string &utf8) {
  Rtf::Document document;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = utf8.find('\n', start);
    document.Paragraphs.push_back(
        {{Rtf::Run{utf8.substr(start, end == std::string::npos ? end : end - start), {}}}});
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return document;
}

// The window's lookup without the window: the panes are documents, the follow-up timer a
// queued call, and the client the real one.
class HeadlessLookup {
public:
  HeadlessLookup(const clsWebPageOptions &dictionary, const QString &word,
                 const WinetConfig &config, const ProcessTexts &texts,
                 const std::string &connectionError)
      : m_dictionary(dictionary), m_word(word), m_winet(config),
        m_dictionaries(config, DictionaryLookup::ProgramLocator()), m_texts(texts),
        m_connectionError(connectionError), m_cataloguePath(UserCataloguePath()) {
    const std::string envelope = Envelope();
    m_prologue = envelope.substr(0, envelope.size() - 11);
    m_epilogue = envelope.substr(envelope.size() - 3);
    QObject::connect(&m_winet, &clsWinet::DocumentReceived, &m_loop,
                     [this](const std::string &page) { documentReceived(page); });
    QObject::connect(&m_winet, &clsWinet::ConnectionError, &m_loop,
                     [this](const QString &desc) { connectionFailed(desc); });
    QObject::connect(&m_dictionaries, &DictionaryLookup::AnswerReceived, &m_loop,
                     [this](const DictAnswer &answer) { answerReceived(answer); });
    QObject::connect(&m_dictionaries, &DictionaryLookup::ConnectionFailed, &m_loop,
                     [this](const QString &desc) { connectionFailed(desc); });
    QObject::connect(&m_dictionaries, &DictionaryLookup::DictionaryUnavailable, &m_loop,
                     [this](const std::string &message) {
                       m_result.Failure = message;
                       showFailure(message);
                       finish(ConnectionFailed);
                     });
  }

  LookupResult Run() {
    search();
    if (!m_done)
      m_loop.exec();
    return m_result;
  }

private:
  std::string encodedWord() const {
    return HttpFunctions::EncodeWordFromUtf8(AddressSpelling(m_dictionary, m_word.toStdString()),
                                             m_dictionary.UTF8);
  }

  void open(const LookupFlow::UrlRequest &r) {
    ++m_result.Requests;
    m_winet.UserAgent = m_dictionary.UserAgent;
    m_winet.OpenURL(r.strURL1, r.strURL2, r.SendCookie, r.Cookie, r.Post, r.sReferer);
  }

  void clearDefinition() {
    m_result.Definition = Rtf::Read(m_prologue + "\\b0 \\i0 \\nosupersub  " + m_epilogue);
  }

  void search() {
    clearDefinition();
    m_page.Links.reset();
    m_page.SavedLinks.reset();
    if (m_dictionary.LowerCase)
      m_word = m_word.toLower();
    if (m_dictionary.Unavailable) {
      showFailure(UnavailableDictionary::Message(m_dictionary));
      finish(UsageError);
      return;
    }
    if (!HasLookupAddress(m_dictionary)) {
      noAddress();
      return;
    }
    if (SourceKindOf(m_dictionary) != DictionarySourceKind::Web) {
      ++m_result.Requests;
      m_dictionaries.Start(m_dictionary, m_word.trimmed().toStdString());
      return;
    }
    open(LookupFlow::SearchRequest(m_dictionary, encodedWord()));
  }

  void answerReceived(const DictAnswer &answer) {
    const PageOutcome outcome =
        DictAnswerOutcome(m_page, answer, m_word.trimmed().toStdString(), m_texts);
    show(m_result.Definition, outcome.Definition);
    show(m_result.Alternatives, outcome.Alternatives);
    finish(outcome.NotFound ? NotFoundShown : DefinitionShown);
  }

  // A dictionary without an address is the configuration's fault: nothing is asked.
  void noAddress() {
    showFailure(LookupFlow::NoAddressMessage(m_dictionary, cp1252::fromQString(m_cataloguePath)));
    finish(UsageError);
  }

  void followLink(const std::string &address) {
    m_page.SavedLinks = m_page.Links;
    clearDefinition();
    open(LookupFlow::FollowLinkRequest(&m_dictionary, address));
  }

  void followUpTimer() {
    const LookupFlow::TimerAction a =
        LookupFlow::FollowUpTimer(m_page, m_dictionary, encodedWord());
    switch (a.Step) {
    case LookupFlow::TimerStep::SearchWord: search(); break;
    case LookupFlow::TimerStep::FollowChosenLink: followLink(m_page.ChosenLink.Link); break;
    case LookupFlow::TimerStep::FetchFrame: open(a.Request); break;
    case LookupFlow::TimerStep::RequestPage:
      if (HasLookupAddress(m_dictionary))
        open(a.Request);
      else
        noAddress();
      break;
    }
  }

  void show(Rtf::Document &pane, const PaneUpdate &update) {
    switch (update.Kind) {
    case PaneKind::Unchanged: break;
    case PaneKind::Rtf: pane = Rtf::Read(m_prologue + update.Text + m_epilogue); break;
    case PaneKind::PlainText: pane = plainDocument(cp1252::toUtf8(update.Text)); break;
    }
  }

  void documentReceived(const std::string &page) {
    const PageOutcome outcome =
        ::DocumentReceived(m_page, m_dictionary, cp1252::fromQString(m_word), page, m_texts);
    show(m_result.Definition, outcome.Definition);
    show(m_result.Alternatives, outcome.Alternatives);
    if (outcome.WordBoxText)
      m_word = cp1252::toQString(*outcome.WordBoxText);
    m_result.WholePageShown = outcome.WholePageShown;
    switch (outcome.Next) {
    case FollowUp::None:
      finish(outcome.Finished && !outcome.NotFound ? DefinitionShown : NotFoundShown);
      break;
    case FollowUp::FetchFrame:
    case FollowUp::RepeatSearch:
    case FollowUp::FollowLink:
    case FollowUp::LookUpWord: QTimer::singleShot(1, &m_loop, [this] { followUpTimer(); }); break;
    }
  }

  void connectionFailed(const QString &desc) {
    m_result.Failure = cp1252::fromQString(desc);
    std::string message = m_connectionError;
    if (!desc.isEmpty())
      message += ": '" + cp1252::fromQString(desc) + "'";
    showFailure(message);
    finish(ConnectionFailed);
  }

  // The message in bold red, as the window shows a failed lookup.
  void showFailure(const std::string &message) {
    // The text may come from the network: braces and backslashes stay text.
    std::string escaped;
    for (const char c : message) {
      if (c == '\\' || c == '{' || c == '}')
        escaped += '\\';
      escaped += c;
    }
    m_result.Definition =
        Rtf::Read(m_prologue + " {\\colortbl ;\\red255\\green0\\blue0;}  {\\cf1 \\b  " + escaped +
                  " \\b0 } \\par  " + m_epilogue);
    m_page.FollowingAlternative = false;
    m_page.RepeatSearchDone = false;
  }

  void finish(ExitCode code) {
    m_result.Code = code;
    m_done = true;
    m_loop.quit();
  }

  const clsWebPageOptions &m_dictionary;
  QString m_word;
  QEventLoop m_loop;
  clsWinet m_winet;
  DictionaryLookup m_dictionaries;
  ProcessTexts m_texts;
  std::string m_connectionError;
  QString m_cataloguePath;
  std::string m_prologue;
  std::string m_epilogue;
  clsPageState m_page;
  LookupResult m_result;
  bool m_done = false;
};

struct Arguments {
  std::map<QString, QString> values;
  bool rtf = false;
};

std::optional<Arguments> parse(const QStringList &arguments, QString &problem) {
  static const QStringList withValue = {QStringLiteral("--convert"), QStringLiteral("--lookup"),
                                        QStringLiteral("--dict"), QStringLiteral("--word")};
  Arguments out;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &arg = arguments[i];
    if (arg == QLatin1String("--rtf")) {
      out.rtf = true;
    } else if (withValue.contains(arg)) {
      if (i + 1 >= arguments.size()) {
        problem = QStringLiteral("%1 needs a value").arg(arg);
        return std::nullopt;
      }
      out.values[arg] = arguments[++i];
    } else {
      problem = QStringLiteral("unexpected argument '%1'").arg(arg);
      return std::nullopt;
    }
  }
  return out;
}

void printError(const QString &text) {
  std::fprintf(stderr, "vocalink: %s\n", text.toLocal8Bit().constData());
}

void setLanguage(const QString &language) {
  LangOffset =
      ResolveInterfaceLanguage(language.isEmpty() ? std::string("en") : language.toStdString())
          .offset;
}

// The dictionary of a three-digit code or a key, in the program's catalogue.
const clsWebPageOptions *dictionaryOf(const CatalogueData &catalogue, const QString &code) {
  const std::string text = cp1252::fromQString(code.trimmed());
  if (text.size() == 3 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int value = std::stoi(text);
    if (!catalogue.codeExists(value))
      return nullptr;
    const DecodedDictionaryCode d = DecodeDictionaryCode(catalogue.Languages, value);
    return catalogue.Dictionaries.record(d.SourceKey + d.DestinationKey, d.DictionaryIndex + 1);
  }
  return catalogue.Dictionaries.findKey(text);
}

void writeOut(const std::string &bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

} // namespace

std::string Envelope() {
  Rtf::Document empty;
  empty.Paragraphs.emplace_back();
  return writePane(empty);
}

LookupResult RunLookup(const clsWebPageOptions &dictionary, const QString &word,
                       const WinetConfig &config, const ProcessTexts &texts,
                       const std::string &connectionError) {
  HeadlessLookup lookup(dictionary, word, config, texts, connectionError);
  return lookup.Run();
}

namespace {

// The dictionary a command names, from the program's catalogue; a damaged
// user catalogue and an unknown code are reported on standard error.
const clsWebPageOptions *commandRecord(const CatalogueLoad &load, const QString &code) {
  if (!load.UserFileError.empty())
    printError(cp1252::toQString(load.UserFileError));
  const clsWebPageOptions *record = dictionaryOf(load.Catalogue, code);
  if (!record)
    printError(QStringLiteral("no dictionary '%1' (see vocalink --list)").arg(code));
  return record;
}

} // namespace

int Convert(const QStringList &arguments, const QString &language) {
  setLanguage(language);
  QString problem;
  const auto args = parse(arguments, problem);
  const char *usage = " (usage: vocalink --convert FILE --dict CODE [--word WORD] [--rtf])";
  if (args && (!args->values.count(QStringLiteral("--convert")) ||
               !args->values.count(QStringLiteral("--dict"))))
    problem = QStringLiteral("--convert and --dict are needed");
  if (!args || !problem.isEmpty()) {
    printError(problem + QString::fromLatin1(usage));
    return UsageError;
  }
  const CatalogueLoad load = LoadProgramCatalogue();
  const clsWebPageOptions *record = commandRecord(load, args->values.at(QStringLiteral("--dict")));
  if (!record)
    return UsageError;
  QFile file(args->values.at(QStringLiteral("--convert")));
  if (!file.open(QIODevice::ReadOnly)) {
    printError(file.fileName() + QStringLiteral(": ") + file.errorString());
    return UsageError;
  }
  const QByteArray html = file.readAll();
  const ConvertedPage page = ConvertPage(std::string_view(html.constData(), html.size()), *record);
  writeOut(args->rtf ? page.PageRtf : cp1252::toUtf8(page.PageText));
  return DefinitionShown;
}

int Lookup(const QStringList &arguments, const QString &language) {
  setLanguage(language);
  QString problem;
  const auto args = parse(arguments, problem);
  const char *usage = " (usage: vocalink --lookup WORD --dict CODE [--rtf])";
  if (args && (!args->values.count(QStringLiteral("--lookup")) ||
               !args->values.count(QStringLiteral("--dict")) ||
               args->values.at(QStringLiteral("--lookup")).trimmed().isEmpty()))
    problem = QStringLiteral("a word and --dict are needed");
  if (!args || !problem.isEmpty()) {
    printError(problem + QString::fromLatin1(usage));
    return UsageError;
  }
  const CatalogueLoad load = LoadProgramCatalogue();
  const clsWebPageOptions *record = commandRecord(load, args->values.at(QStringLiteral("--dict")));
  if (!record)
    return UsageError;
  ProcessTexts texts;
  texts.NotFound = LoadLangString(562);
  texts.AlternativesFound = LoadLangString(564);
  const LookupResult result = RunLookup(*record, args->values.at(QStringLiteral("--lookup")),
                                        ProxyConfig::loadDefault(), texts, LoadLangString(563));
  if (result.Code == UsageError) {
    // The dictionary cannot be asked: a fault of the configuration, told like the others.
    printError(QString::fromStdString(result.Definition.PlainText()).trimmed());
    return UsageError;
  }
  std::string out = args->rtf ? writePane(result.Definition) : result.Definition.PlainText();
  if (!out.ends_with('\n'))
    out += '\n';
  out += "--- alternatives ---\n" + result.Alternatives.PlainText();
  if (!out.ends_with('\n'))
    out += '\n';
  writeOut(out);
  return result.Code;
}

} // namespace LookupCommands
