// Hot key to definition: the running instance (the main window with its
// local server, on the offscreen platform) has the offline WordNet record
// selected; each iteration sends the hand-over message a second start (or
// the hot key's helper) sends for a word, and ends when the definition pane
// holds that word's entry. Wall time, since the user waits for it.
//   build/bin/bench_vocalink_handover --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <memory>

#include "catalogue/Catalogue.h"
#include "catalogue/LanguageIndexes.h"
#include "desktop/CommandLine.h"
#include "desktop/clsInstanceServer.h"
#include "http/ProxyConfig.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

namespace {

struct Word {
  const char *text;
  const char *entryPhrase; // in the WordNet entry, and in no other word's
};

const Word kWords[] = {{"house", "a dwelling that serves"},
                       {"water", "binary compound that occurs at room temperature"},
                       {"garden", "where plants are cultivated"},
                       {"river", "large natural stream"}};

// The instance: the window with WordNet selected and its server listening.
class RunningInstance {
public:
  RunningInstance()
      : m_load(LoadCatalogue("")),
        m_dictionaries(WinetConfig{}, DictionaryLookup::ProgramLocator()),
        m_window(m_load.Catalogue) {
    m_window.SetDictionaryLookup(&m_dictionaries);
    for (const std::int32_t code : m_load.Catalogue.DictionaryCodes) {
      const DecodedDictionaryCode decoded = DecodeDictionaryCode(m_load.Catalogue.Languages, code);
      const clsWebPageOptions *record = m_load.Catalogue.Dictionaries.record(
          decoded.SourceKey + decoded.DestinationKey, decoded.DictionaryIndex + 1);
      if (record && LocalDatabaseOf(*record) == "wn") {
        m_window.Load({decoded.SourceKey, decoded.DestinationKey, decoded.DictionaryIndex, false});
        m_found = true;
        break;
      }
    }
    m_window.show();
    m_server.SetMainWindow(&m_window);
    m_listening = m_server.Listen(m_folder.path() + QStringLiteral("/vocalink/instance"));
  }

  std::string problem() const {
    if (!m_found)
      return "the catalogue has no WordNet record";
    if (!m_listening)
      return "the instance server did not listen";
    return {};
  }

  // Sends the hand-over of `word`; the seconds until the definition pane
  // holds `phrase`, or a negative number after ten seconds without it.
  double handOver(const Word &word) {
    m_window.txtDefinition()->clear();
    QCoreApplication::processEvents();
    VocalinkCommandLine::StartRequest request;
    request.Word = word.text;
    const QByteArray message = QByteArray::fromStdString(
        VocalinkCommandLine::EncodeHandOver(VocalinkCommandLine::HandOverKeys(request)));
    QLocalSocket socket;
    socket.connectToServer(m_server.SocketPath());
    if (!socket.waitForConnected(3000))
      return -1;
    const QString phrase = QString::fromUtf8(word.entryPhrase);
    QEventLoop loop;
    const auto holdsEntry = [&] {
      return m_window.txtDefinition()->toPlainText().contains(phrase);
    };
    QObject::connect(m_window.txtDefinition()->document(), &QTextDocument::contentsChanged, &loop,
                     [&] {
                       if (holdsEntry())
                         loop.quit();
                     });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    const auto start = std::chrono::steady_clock::now();
    socket.write(message);
    socket.flush();
    loop.exec();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rest of the hand-over (the replies) is not part of the wait.
    QCoreApplication::processEvents();
    return holdsEntry() ? seconds : -1;
  }

private:
  QTemporaryDir m_folder;
  CatalogueLoad m_load;
  DictionaryLookup m_dictionaries;
  frmMain m_window;
  clsInstanceServer m_server;
  bool m_found = false;
  bool m_listening = false;
};

void BM_HandOverToDefinition(benchmark::State &state) {
  RunningInstance instance;
  if (const std::string problem = instance.problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  // The first lookup opens the files; the hot key meets a warm instance.
  instance.handOver(kWords[0]);
  std::size_t next = 1;
  for (auto _ : state) {
    const double seconds = instance.handOver(kWords[next++ % std::size(kWords)]);
    if (seconds < 0) {
      state.SkipWithError("the definition pane did not get the entry");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_HandOverToDefinition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LangOffset = 1000; // English
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
