#include "game/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QTreeWidget>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "dictionary/clsDictionary.h"
#include "game/PictureBox.h"
#include "game/ScreenLayout.h"
#include "game/WordEntry.h"
#include "game/frmMain.h"
#include "locale/LangStrings.h"
#include "locale/TraceLog.h"
#include "options/clsGameOptions.h"
#include "scoring/LedIcons.h"
#include "scoring/WordlistTreeView.h"
#include "tracing/RunSolver.h"
#include "tracing/clsLetterLinks.h"
#include "tracing/frmSolverResult.h"

namespace {

// The order a list was last sorted in by a heading click; absent when unsorted.
constexpr const char *kSortProperty = "lettrixSortOrder";

QString langString(int id) {
  return LettrixLang::LoadLangString(id);
}

} // namespace

namespace MainCommands {

StartResult StartDefinitions(const QString &commandLine, const QString &word) {
  StartResult result;
  QStringList arguments = QProcess::splitCommand(commandLine);
  QProcess process;
  if (!arguments.isEmpty())
    process.setProgram(arguments.takeFirst());
  arguments << word;
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  result.started = process.startDetached(&result.pid);
  if (!result.started)
    result.error = process.errorString();
  return result;
}

void SortByClickedColumn(QTreeWidget *list, int column) {
  if (list == nullptr)
    return;
  const QVariant last = list->property(kSortProperty);
  const Qt::SortOrder order = last.isValid() && last.toInt() == Qt::DescendingOrder
                                  ? Qt::AscendingOrder
                                  : Qt::DescendingOrder;
  list->setProperty(kSortProperty, static_cast<int>(order));
  list->sortItems(column, order);
}

void SortOff(QTreeWidget *list) {
  if (list == nullptr)
    return;
  list->setProperty(kSortProperty, QVariant());
  list->setSortingEnabled(false);
}

} // namespace MainCommands

void frmMain::SetUpGameObjects() {
  TraceLog().Enabled = false;
  m_dictionary = std::make_unique<clsDictionary>();
  m_dictionary->SetTrace([] { return TraceLog().Enabled; },
                         [](const std::string &entry) { TraceLog().Add(entry); });
  EntryLevels = std::make_unique<clsColLevelLetterLinks>();

  const QHash<QString, QIcon> icons = LedIcons::Make();
  for (std::size_t i = 0; i < WordLists.size(); ++i) {
    QTreeWidget *list = lvWords[i];
    m_wordViews[i] = std::make_unique<WordlistTreeView>(list);
    m_wordViews[i]->setIcons(icons);
    WordLists[i] = std::make_unique<clsWordlist>();
    WordLists[i]->setLstView(m_wordViews[i].get());
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [list](int column) { MainCommands::SortByClickedColumn(list, column); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
      // A masked row stands for an opponent's word that must stay hidden.
      if (item != nullptr && item->text(0) != QLatin1String(clsWordlist::kMask))
        LookUpDefinition(item->text(0));
    });
  }
  lvPlayers->header()->setSectionsClickable(true);
  connect(lvPlayers->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { MainCommands::SortByClickedColumn(lvPlayers, column); });

  connect(mnuSolver, &QAction::triggered, this, &frmMain::ShowSolverResults);

  // The tiles let the pointer through to the board's area, which keeps the
  // mouse for the whole drag even when the tile it went down on disappears.
  for (PictureBox *tile : LetterTile)
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_canvas->setMouseTracking(true);
  auto *filter = new WordEntryFilter(*this, *m_canvas);
  m_canvas->installEventFilter(filter);
  qApp->installEventFilter(filter);
}

void frmMain::ReleaseGameObjects() {
  if (auto *filter = findChild<WordEntryFilter *>()) {
    qApp->removeEventFilter(filter);
    m_canvas->removeEventFilter(filter);
    delete filter;
  }
  if (m_solverResult != nullptr) {
    m_solverWords.reset();
    delete m_solverResult;
    m_solverResult = nullptr;
  }
  m_solverWords.reset();
  for (std::size_t i = 0; i < WordLists.size(); ++i) {
    WordLists[i].reset();
    m_wordViews[i].reset();
  }
  EntryLevels.reset();
  m_dictionary.reset();
}

void frmMain::LoadDictionary() {
  if (!m_dictionary || !m_options)
    return;
  const QString path = m_options->DictionaryPath();
  QString problem;
  if (path.isEmpty()) {
    problem = langString(142);
  } else if (m_dictionary->LoadDictionary(QFile::encodeName(path).toStdString()) != 0) {
    problem = m_dictionary->LastLoadError() == clsDictionary::LoadError::Missing
                  ? langString(142)
                  : QString::fromLocal8Bit(m_dictionary->LastLoadErrorText());
  }
  if (problem.isEmpty())
    return;
  m_options->Dictionary.clear();
  // Not modal: the game still starts, and the message waits to be read.
  auto *box = new QMessageBox(QMessageBox::Warning, langString(2), problem, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("DictionaryProblem"));
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void frmMain::LookUpDefinition(const QString &word) {
  if (word.isEmpty() || !m_options)
    return;
  const MainCommands::StartResult result =
      MainCommands::StartDefinitions(m_options->DefinitionsApp, word);
  if (result.started)
    return;
  QMessageBox box(QMessageBox::Warning, langString(2), result.error, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("DefinitionsProblem"));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void frmMain::ShowSolverResults() {
  if (m_solverResult != nullptr && m_solverWords && m_solverWords->GetWordCount() > 0) {
    if (m_solverResult->isMinimized())
      m_solverResult->showNormal();
    m_solverResult->show();
    m_solverResult->raise();
    m_solverResult->activateWindow();
    return;
  }
  RunSolverNow();
}

void frmMain::RunSolverNow() {
  if (!m_dictionary || !m_options)
    return;
  if (m_solverResult == nullptr) {
    m_solverResult = new frmSolverResult(this);
    connect(m_solverResult, &frmSolverResult::LookUpRequested, this, &frmMain::LookUpDefinition);
    WatchWordSelection(m_solverResult->lvWords());
  }
  m_solverResult->ApplyTexts(langString);
  m_solverResult->setImageList(LedIcons::Make());
  // The old list gives the view its icons back before the new one takes it.
  m_solverWords.reset();
  m_solverWords = std::make_unique<clsWordlist>();

  std::vector<const clsWordlist *> players;
  const int count = m_status.InternetGame || m_computerGame ? PlayerCount() : 1;
  for (int g = 0; g < count; ++g)
    players.push_back(WordLists[static_cast<std::size_t>(g)].get());
  const clsScoreRules rules{m_options->ScoreMode, m_options->MaskedWords};
  SolverTrace trace{[] { return TraceLog().Enabled; },
                    [](const std::string &entry) { TraceLog().Add(entry); }};
  if (m_dictionary->HasWords()) {
    RunSolver(*m_solverResult, *m_solverWords, *m_board, *m_dictionary, rules, players, trace);
  } else {
    // Without a dictionary there is nothing to look up: the window shows none.
    m_solverResult->show();
    m_solverResult->Initialize();
    m_solverWords->setLstView(m_solverResult->wordView());
  }
  CenterOnMainForm(m_solverResult, this);
}
