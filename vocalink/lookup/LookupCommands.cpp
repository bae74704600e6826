#include "lookup/LookupCommands.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "catalogue/CatalogueServices.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "forms/WordForms.h"
#include "http/HttpFunctions.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupClients.h"
#include "lookup/session/LookupSession.h"
#include "processing/PageConversion.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"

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

// The command line's view of a lookup session: the panes are documents, the follow-up timer
// a queued call, and the clients the real ones, wired as the window's are. It ends its loop
// when the lookup ends.
class HeadlessLookup final : public LookupView, public StartedLookup {
public:
  HeadlessLookup(const clsWebPageOptions &dictionary, const CatalogueData &catalogue,
                 const QString &word, const WinetConfig &config, LookupTexts texts)
      : m_word(word), m_clients(config, DictionaryLookup::ProgramLocator()),
        m_session(catalogue, *this), m_envelope(Rtf::SplitEnvelope(Envelope())) {
    // One lookup: a language's forms are loaded only when its word is not a headword.
    if (WordForms *forms = m_clients.Dictionaries().Forms())
      forms->HoldPreloads(true);
    m_clients.Serve(m_session, &m_loop);
    // The forms step as the window has it.
    m_session.SetFormsStep(
        clsSettings::ReadUseWordForms(SettingsStore(QStringLiteral("Vocalink"))));
    m_session.SetTexts(std::move(texts));
    m_session.SetUserCataloguePath(cp1252::fromQString(UserCataloguePath()));
    m_session.UseDictionary(dictionary);
  }

  LookupResult Run() {
    m_session.Search(m_word.toStdString());
    if (!m_done)
      m_loop.exec();
    m_result.Requests = m_clients.Requests();
    return m_result;
  }

  // Starts the lookup from the event loop; done gets its result.
  void Start(std::function<void(const LookupResult &)> done) {
    m_onDone = std::move(done);
    QTimer::singleShot(0, &m_loop, [this] { m_session.Search(m_word.toStdString()); });
  }

  // LookupView.
  void ShowDefinition(const PaneUpdate &update) override { show(m_result.Definition, update); }
  void ShowAlternatives(const PaneUpdate &update) override { show(m_result.Alternatives, update); }
  void ClearDefinition() override {
    m_result.Definition = Rtf::Read(m_envelope.Wrap(Rtf::kClearedPaneBody));
  }
  void ResetAlternatives() override {}
  std::string DefinitionRtf() const override { return writePane(m_result.Definition); }
  void ShowWord(const std::string &) override {}
  void ShowHistory(const std::vector<std::string> &) override {}
  void SearchStarted() override {}
  void WordWanted() override {}
  void SetBusy(bool) override {}
  void SelectionChanged() override {}
  void Message(const std::string &) override {}
  void ArmFollowUp() override {
    QTimer::singleShot(1, &m_loop, [this] { m_session.FollowUpDue(); });
  }
  void LookupEnded(const LookupEnding &ending) override {
    switch (ending.End) {
    case LookupEnd::DefinitionShown: m_result.Code = DefinitionShown; break;
    case LookupEnd::NotFoundShown: m_result.Code = NotFoundShown; break;
    case LookupEnd::ConnectionFailed: m_result.Code = ConnectionFailed; break;
    case LookupEnd::NotAsked: m_result.Code = UsageError; break;
    }
    m_result.WholePageShown = ending.WholePageShown;
    m_result.Failure = ending.Failure;
    m_result.Requests = m_clients.Requests();
    m_done = true;
    m_loop.quit();
    if (m_onDone)
      m_onDone(m_result);
  }

private:
  void show(Rtf::Document &pane, const PaneUpdate &update) {
    switch (update.Kind) {
    case PaneKind::Unchanged: break;
    case PaneKind::Rtf: pane = Rtf::Read(m_envelope.Wrap(update.Text)); break;
    case PaneKind::PlainText: pane = plainDocument(cp1252::toUtf8(update.Text)); break;
    }
  }

  QString m_word;
  QEventLoop m_loop;
  LookupClients m_clients;
  LookupSession m_session;
  Rtf::Envelope m_envelope;
  LookupResult m_result;
  bool m_done = false;
  std::function<void(const LookupResult &)> m_onDone;
};

const CatalogueData &noCatalogue() {
  static const CatalogueData empty;
  return empty;
}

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
      // Taking the last of two would look up something the user may not have meant.
      if (out.values.count(arg)) {
        problem = QStringLiteral("%1 is given more than once").arg(arg);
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
  if (const clsWebPageOptions *exact = catalogue.Dictionaries.findKey(text))
    return exact;
  // Keys are written in capitals ("ENEN7"), but a key typed in small letters means the same.
  std::string upper = text;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return catalogue.Dictionaries.findKey(upper);
}

// A pane's text as a script reads it: no blanks at the end of a line or before the first
// line of a paragraph (the panes' spacing and the blanks a page put around its text), no
// lines of blanks only, and one empty line at most between paragraphs. The indentation of
// the lines within a paragraph is the entry's own layout (a dictd entry's senses) and stays.
std::string withoutPadding(const std::string &text) {
  std::string out;
  bool paragraphStarts = true;
  bool emptyLineDue = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    if (paragraphStarts)
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (!line.empty()) {
      if (emptyLineDue)
        out += '\n';
      out.append(line);
      out += '\n';
      emptyLineDue = false;
      paragraphStarts = false;
    } else {
      emptyLineDue = emptyLineDue || (end == start && !out.empty());
      paragraphStarts = true;
    }
    start = end + 1;
  }
  return out;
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
                       const std::string &connectionError, const CatalogueData *catalogue) {
  LookupTexts all = LookupTexts::FromStringTable();
  all.Process = texts;
  all.ConnectionError = connectionError;
  HeadlessLookup lookup(dictionary, catalogue ? *catalogue : noCatalogue(), word, config,
                        std::move(all));
  return lookup.Run();
}

std::unique_ptr<StartedLookup> StartLookup(const clsWebPageOptions &dictionary, const QString &word,
                                           const WinetConfig &config, const ProcessTexts &texts,
                                           const std::string &connectionError,
                                           std::function<void(const LookupResult &)> done) {
  LookupTexts all = LookupTexts::FromStringTable();
  all.Process = texts;
  all.ConnectionError = connectionError;
  auto lookup =
      std::make_unique<HeadlessLookup>(dictionary, noCatalogue(), word, config, std::move(all));
  lookup->Start(std::move(done));
  return lookup;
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
  // A saved page is held to what the HTTP client takes for one: a device or a huge file must
  // not be read until the memory runs out.
  const std::size_t limit = WinetConfig{}.maxResponseBytes;
  const QByteArray html = file.read(static_cast<qint64>(limit) + 1);
  if (static_cast<std::size_t>(html.size()) > limit) {
    printError(QStringLiteral("%1 is larger than %2 MiB, the most the program takes for a page")
                   .arg(file.fileName())
                   .arg(limit / (1024 * 1024)));
    return UsageError;
  }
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
  const ProcessTexts texts = LookupTexts::FromStringTable().Process;
  const LookupResult result =
      RunLookup(*record, args->values.at(QStringLiteral("--lookup")), ProxyConfig::loadDefault(),
                texts, LoadLangString(563), &load.Catalogue);
  if (result.Code == UsageError) {
    // The dictionary cannot be asked: a fault of the configuration, told like the others.
    printError(QString::fromStdString(result.Definition.PlainText()).trimmed());
    return UsageError;
  }
  std::string out =
      args->rtf ? writePane(result.Definition) : withoutPadding(result.Definition.PlainText());
  if (!out.ends_with('\n'))
    out += '\n';
  out += "--- alternatives ---\n" + (args->rtf ? result.Alternatives.PlainText()
                                               : withoutPadding(result.Alternatives.PlainText()));
  if (!out.ends_with('\n'))
    out += '\n';
  writeOut(out);
  return result.Code;
}

} // namespace LookupCommands
