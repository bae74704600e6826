/*
 * Runs a non-modal Find tool window over two RichTextPane panes, the definition and the
 * alternatives. Find converts the search text to CP1252 and builds a clsRegExp pattern, escaped
 * unless regular expressions are on. It then collects every non-empty match of each pane into
 * m_matches and remembers the searched texts. FindNext and FindPrevious walk those matches across
 * both panes, skipping the alternatives pane while it is hidden, and SelectCurrent selects the
 * current match. Changing the search text, an option or a pane's text drops the matches and
 * disables Next and Previous until Find runs again.
 */
#include "settings/frmFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWindow>

#include "common/Cp1252Qt.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangCaptions.h"
#include "settings/clsSettings.h"
#include "ui/RichTextPane.h"

namespace {

// 500 twips at 96 dpi.
constexpr int kBottomOffset = 33;

} // namespace

// Qt::Tool makes this a tool window over the main window. m_lastFocus starts at the definition
// pane, so Load takes that pane's selection unless SetLastFocus names another.
frmFind::frmFind(RichTextPane *definition, RichTextPane *alternatives, clsSettings &settings,
                 QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Tool), m_settings(settings), m_panes{definition, alternatives},
      m_mainWindow(mainWindow), m_lastFocus(definition) {
  setModal(false);
  setProperty(LangCaptions::kTagProperty, 539);
  setWindowTitle(QStringLiteral("Find"));
  // The default handler shows the language text for the id in a message box, as a warning or as
  // information. SetMessageHandler can replace it.
  m_message = [this](int id, bool warning) {
    const QString text = LoadLangText(id);
    if (warning)
      QMessageBox::warning(this, QStringLiteral("Vocalink"), text);
    else
      QMessageBox::information(this, QStringLiteral("Vocalink"), text);
  };

  m_label1 = new QLabel(QStringLiteral("Find"), this);
  m_label1->setProperty(LangCaptions::kTagProperty, 539);
  m_txtFind = new QLineEdit(this);
  // The buddy lets the label's mnemonic move focus into the search field.
  m_label1->setBuddy(m_txtFind);
  m_fraOptions = new QGroupBox(QStringLiteral("Options"), this);
  m_fraOptions->setProperty(LangCaptions::kTagProperty, 544);
  m_chkCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), m_fraOptions);
  m_chkCaseSensitive->setProperty(LangCaptions::kTagProperty, 545);
  m_chkRegularExpressions = new QCheckBox(QStringLiteral("Regular Expressions"), m_fraOptions);
  m_chkRegularExpressions->setProperty(LangCaptions::kTagProperty, 546);
  auto *options = new QVBoxLayout(m_fraOptions);
  options->addWidget(m_chkCaseSensitive);
  options->addWidget(m_chkRegularExpressions);
  m_frame2 = new QGroupBox(QStringLiteral("Where"), this);
  m_frame2->setProperty(LangCaptions::kTagProperty, 549);
  m_optWhere[0] = new QRadioButton(QStringLiteral("Whole text"), m_frame2);
  m_optWhere[0]->setProperty(LangCaptions::kTagProperty, 547);
  m_optWhere[1] = new QRadioButton(QStringLiteral("From Cursor"), m_frame2);
  m_optWhere[1]->setProperty(LangCaptions::kTagProperty, 548);
  m_optWhere[0]->setChecked(true);
  auto *where = new QVBoxLayout(m_frame2);
  where->addWidget(m_optWhere[0]);
  where->addWidget(m_optWhere[1]);

  m_cmdFind = new QPushButton(QStringLiteral("&Find"), this);
  m_cmdFind->setProperty(LangCaptions::kTagProperty, 539);
  m_cmdFindNext = new QPushButton(QStringLiteral("Find &Next"), this);
  m_cmdFindNext->setProperty(LangCaptions::kTagProperty, 541);
  m_cmdFindPrevious = new QPushButton(QStringLiteral("Find &Previous"), this);
  m_cmdFindPrevious->setProperty(LangCaptions::kTagProperty, 542);
  m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  m_cmdClose->setProperty(LangCaptions::kTagProperty, 543);
  // No button is auto-default, so Enter goes only to the button made default: Find before a
  // search, and Find Next after one.
  for (QPushButton *b : {m_cmdFind, m_cmdFindNext, m_cmdFindPrevious, m_cmdClose})
    b->setAutoDefault(false);

  auto *grid = new QGridLayout(this);
  grid->addWidget(m_label1, 0, 0);
  grid->addWidget(m_txtFind, 0, 1, 1, 2);
  grid->addWidget(m_fraOptions, 1, 0, 1, 2);
  grid->addWidget(m_frame2, 1, 2);
  auto *buttons = new QVBoxLayout;
  for (QPushButton *b : {m_cmdFind, m_cmdFindNext, m_cmdFindPrevious, m_cmdClose})
    buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 3, 2, 1);

  connect(m_txtFind, &QLineEdit::textChanged, this, [this] { searchTextChanged(); });
  connect(m_cmdFind, &QPushButton::clicked, this, [this] { Find(); });
  connect(m_cmdFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(m_cmdFindPrevious, &QPushButton::clicked, this, [this] { FindPrevious(); });
  connect(m_cmdClose, &QPushButton::clicked, this, [this] { close(); });
  // Each option is written straight to clsSettings on every click, and any change invalidates the
  // current matches.
  connect(m_chkCaseSensitive, &QCheckBox::clicked, this, [this](bool on) {
    m_settings.setCaseSensitiveFind(on);
    ResetButtons();
  });
  connect(m_chkRegularExpressions, &QCheckBox::clicked, this, [this](bool on) {
    m_settings.setUseRegexpFind(on);
    ResetButtons();
    // The help tooltip appears only after the box has been clicked once; ApplyCaptions then keeps
    // it current.
    m_chkRegularExpressions->setToolTip(m_help);
    searchTextChanged();
  });
  for (QRadioButton *option : m_optWhere)
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        ResetButtons();
    });
  // The help reads best on its own pale background, and long enough to be read.
  m_chkRegularExpressions->setStyleSheet(
      QStringLiteral("QToolTip { background-color: #EEFFFF; color: black; }"));
  m_chkRegularExpressions->setToolTipDuration(32000);

  // The window stays on top only while the application is active, so it does not cover other
  // programs' windows.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { TopMost(state == Qt::ApplicationActive); });
  watchPane(definition, 0);
  watchPane(alternatives, 1);
  ResetButtons();
}

frmFind::~frmFind() = default;

void frmFind::SetMessageHandler(std::function<void(int, bool)> handler) {
  m_message = std::move(handler);
}

void frmFind::message(int id, bool warning) {
  if (m_message)
    m_message(id, warning);
}

// Matches point into the text they were found in: once a pane's text changes (a new lookup)
// they are dropped, while formatting and selection changes keep them.
void frmFind::watchPane(RichTextPane *pane, int index) {
  if (!pane)
    return;
  // The check runs only while Find Next is enabled, that is, while a result exists.
  connect(pane, &QTextEdit::textChanged, this, [this, pane, index] {
    if (m_cmdFindNext->isEnabled() &&
        pane->toPlainText() != m_searchedTexts[static_cast<std::size_t>(index)])
      ResetButtons();
  });
}

void frmFind::ApplyCaptions() {
  ApplyTagCaptions(this);
  QString help = LoadLangText(511);
  // The loaded text marks line breaks with '#'.
  help.replace(QLatin1Char('#'), QLatin1Char('\n'));
  m_help = help;
  // The tooltip is replaced only if one is already set.
  if (!m_chkRegularExpressions->toolTip().isEmpty())
    m_chkRegularExpressions->setToolTip(m_help);
}

void frmFind::Load() {
  // Later calls do nothing, so reopening the window keeps its text, options and place.
  if (m_loaded)
    return;
  m_loaded = true;
  ApplyCaptions();
  if (m_lastFocus)
    m_txtFind->setText(m_lastFocus->textCursor().selectedText());
  m_txtFind->selectAll();
  m_chkRegularExpressions->setChecked(m_settings.UseRegexpFind());
  m_chkCaseSensitive->setChecked(m_settings.CaseSensitiveFind());
  adjustSize();
  CenterOnMainForm(this, m_mainWindow);
  if (m_mainWindow) {
    const QRect main = m_mainWindow->frameGeometry();
    // The top is placed kBottomOffset pixels above the main window's bottom edge, keeping the
    // centred x. For example, a main window with top 100 and height 600 gives 667. If the window
    // would then run past the screen's available bottom, it is raised to end there.
    int top = main.top() + main.height() - kBottomOffset;
    const QScreen *screen = m_mainWindow->screen();
    if (screen && top + frameGeometry().height() > screen->availableGeometry().bottom())
      top = screen->availableGeometry().bottom() - frameGeometry().height();
    move(x(), top);
  }
  ResetButtons();
}

void frmFind::TopMost(bool make) {
  // Repeated calls with the same state do nothing.
  if (make == m_topmost)
    return;
  m_topmost = make;
  // Only the stacking changes: the native window keeps its place, size and activation.
  const Qt::WindowFlags flags =
      make ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
  // overrideWindowFlags records the flags without hiding the widget, as setWindowFlags would.
  // setFlags then passes them to the native window, if one exists.
  overrideWindowFlags(flags);
  if (QWindow *window = windowHandle())
    window->setFlags(flags);
}

void frmFind::dropMatches() {
  m_matches[0].clear();
  m_matches[1].clear();
}

void frmFind::searchTextChanged() {
  // Editing the text makes Find the default button again and disables stepping until Find runs.
  m_cmdFind->setDefault(true);
  m_cmdFindNext->setDefault(false);
  m_cmdFindNext->setEnabled(false);
  m_cmdFindPrevious->setEnabled(false);
  m_cmdFind->setEnabled(!m_txtFind->text().isEmpty());
  if (m_txtFind->text().isEmpty())
    dropMatches();
}

void frmFind::SetLastFocus(RichTextPane *pane) {
  m_lastFocus = pane;
}

void frmFind::ResetButtons() {
  m_cmdFind->setEnabled(!m_txtFind->text().isEmpty());
  m_cmdFindNext->setEnabled(false);
  m_cmdFindPrevious->setEnabled(false);
  m_cmdFind->setDefault(true);
  m_cmdFindNext->setDefault(false);
  dropMatches();
}

bool frmFind::alternativesShown() const {
  // A null or hidden alternatives pane is skipped when results are reported and stepped through.
  return m_panes[1] && !m_panes[1]->isHidden();
}

void frmFind::Find() {
  // The index is cleared first, so an early return or a failed search leaves no current match.
  m_currentIndex = -1;
  const QString text = m_txtFind->text();
  if (text.isEmpty())
    return;
  // Without regular expressions the text is searched as written, every character literal.
  const std::string bytes = cp1252::fromQString(text);
  // The pattern and the pane texts are both CP1252 bytes, which is one byte per character, so
  // match offsets are used directly as cursor positions.
  m_regExp.Pattern = m_chkRegularExpressions->isChecked() ? bytes : clsRegExp::EscapeLiteral(bytes);
  m_regExp.IgnoreCase = !m_chkCaseSensitive->isChecked();
  m_regExp.Global = true;
  m_regExp.Multiline = true;

  std::array<std::vector<Match>, 2> found;
  std::array<QString, 2> texts;
  for (std::size_t p = 0; p < 2; ++p) {
    if (!m_panes[p])
      continue;
    texts[p] = m_panes[p]->toPlainText();
    const auto result = m_regExp.Execute(cp1252::fromQString(texts[p]));
    // A pattern that fails to run drops any old matches and shows warning 560; m_searchedTexts
    // keeps the old texts.
    if (!result.ok()) {
      dropMatches();
      message(560, true);
      return;
    }
    // Zero-length matches, such as "a*" produces at every position, are left out because they
    // cannot be selected.
    for (const RegExpMatch &m : result.Value)
      if (m.Length > 0)
        found[p].push_back({static_cast<int>(m.FirstIndex), static_cast<int>(m.Length)});
  }
  m_matches = std::move(found);
  m_searchedTexts = std::move(texts);

  const bool altShown = alternativesShown();
  // When the definition has no match, matches that lie only in a hidden alternatives pane count as
  // nothing found.
  if (m_matches[0].empty() && (m_matches[1].empty() || !altShown)) {
    message(565, false);
    return;
  }
  m_cmdFind->setDefault(false);
  m_cmdFindNext->setEnabled(true);
  m_cmdFindNext->setDefault(true);
  m_cmdFindPrevious->setEnabled(true);

  // Returns the index of the first match starting at or after position, or -1 if there is none.
  auto firstFrom = [this](int pane, int position) {
    const auto &list = m_matches[static_cast<std::size_t>(pane)];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].Position >= position)
        return static_cast<int>(i);
    return -1;
  };
  // By default the walk starts at the definition's first match, or at the alternatives' first
  // match when the definition has none.
  m_currentPane = m_matches[0].empty() ? 1 : 0;
  m_currentIndex = 0;
  if (m_optWhere[1]->isChecked()) {
    int pane = -1;
    int index = -1;
    // For example, with definition matches at 5 and 20 and the definition's cursor at 10, the walk
    // starts at index 1 (position 20). If no match lies after the cursor, the search falls to the
    // alternatives pane's own cursor, provided that pane is shown.
    if (m_lastFocus == m_panes[0]) {
      index = firstFrom(0, m_panes[0]->textCursor().position());
      pane = index >= 0 ? 0 : -1;
    }
    if (pane < 0 && altShown) {
      index = firstFrom(1, m_panes[1]->textCursor().position());
      pane = index >= 0 ? 1 : -1;
    }
    // With the alternatives hidden and no match after the cursor, the walk wraps to the
    // definition's first match.
    if (pane < 0 && !altShown && !m_matches[0].empty()) {
      pane = 0;
      index = 0;
    }
    if (pane >= 0) {
      m_currentPane = pane;
      m_currentIndex = index;
    }
    // Otherwise the first match of the result, wherever it is.
  }
  SelectCurrent();
}

void frmFind::SelectCurrent() {
  // Out-of-range indices, as a failed Find leaves, select nothing.
  const auto &list = m_matches[static_cast<std::size_t>(m_currentPane)];
  if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(list.size()))
    return;
  RichTextPane *pane = m_panes[static_cast<std::size_t>(m_currentPane)];
  // 1 - pane gives the other pane: 0 for 1, and 1 for 0.
  RichTextPane *other = m_panes[static_cast<std::size_t>(1 - m_currentPane)];
  const Match &m = list[static_cast<std::size_t>(m_currentIndex)];
  QTextCursor c = pane->textCursor();
  c.setPosition(m.Position);
  c.setPosition(m.Position + m.Length, QTextCursor::KeepAnchor);
  pane->setTextCursor(c);
  pane->ensureCursorVisible();
  if (other) {
    QTextCursor o = other->textCursor();
    // The other pane's selection collapses to its start, so only one match is shown selected.
    o.setPosition(o.selectionStart());
    other->setTextCursor(o);
  }
}

void frmFind::FindNext() {
  if (!m_cmdFindNext->isEnabled())
    return;
  const bool altShown = alternativesShown();
  // If the alternatives were hidden after a match there became current, stepping resumes at the
  // definition's first match.
  if (m_currentPane == 1 && !altShown) {
    if (!m_matches[0].empty()) {
      m_currentPane = 0;
      m_currentIndex = 0;
    }
  } else {
    ++m_currentIndex;
    if (m_currentIndex >=
        static_cast<int>(m_matches[static_cast<std::size_t>(m_currentPane)].size())) {
      // Moves to the other pane's first match. Entering the definition means the walk has wrapped,
      // which message 565 reports.
      auto switchPane = [this] {
        m_currentPane = 1 - m_currentPane;
        m_currentIndex = 0;
        if (m_currentPane == 0)
          message(565, false);
      };
      switchPane();
      // A second switch skips a hidden or empty pane. For example, with two definition matches and
      // none in the alternatives, Next from index 1 goes to the alternatives, finds them empty and
      // wraps back to definition index 0.
      if ((m_currentPane == 1 && !altShown) ||
          m_matches[static_cast<std::size_t>(m_currentPane)].empty())
        switchPane();
    }
  }
  SelectCurrent();
}

void frmFind::FindPrevious() {
  if (!m_cmdFindPrevious->isEnabled())
    return;
  const bool altShown = alternativesShown();
  // Index of a pane's last match, or -1 when it has none.
  auto last = [this](int pane) {
    return static_cast<int>(m_matches[static_cast<std::size_t>(pane)].size()) - 1;
  };
  if (m_currentPane == 1 && !altShown) {
    if (!m_matches[0].empty()) {
      m_currentPane = 0;
      m_currentIndex = last(0);
    }
  } else {
    --m_currentIndex;
    if (m_currentIndex < 0) {
      // Mirrors FindNext: the walk moves to the other pane's last match instead of its first.
      auto switchPane = [&] {
        // Leaving the definition backwards passes the beginning of the result.
        if (m_currentPane == 0)
          message(566, false);
        m_currentPane = 1 - m_currentPane;
        m_currentIndex = last(m_currentPane);
      };
      switchPane();
      // An index of -1 after the switch means that pane is empty, so the walk moves on to the
      // other pane's last match.
      if ((m_currentPane == 1 && !altShown) || m_currentIndex < 0)
        switchPane();
    }
  }
  SelectCurrent();
}
