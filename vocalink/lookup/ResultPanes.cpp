/*
 * Drives the definition and alternatives panes. One event filter on each pane and its viewport
 * tracks focus, right presses, left releases, double clicks and the copy key. A right press sets
 * the selection and opens the shared popup menu. A double click sets a flag that the next
 * selectionChanged slot reads to expand the selection and emit lookUpRequested or
 * alternativeChosen. m_lastFocus picks the pane that the menu's actions use; copying puts both RTF
 * and plain text on the clipboard, and hidden main-menu actions show the page's raw strings.
 */
#include "lookup/ResultPanes.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252Qt.h"
#include "lookup/session/LookupSession.h"
#include "processing/DictAnswerText.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

namespace {

// A longer word is cut to this many characters, with "..." added, in the menu's search entry.
constexpr int MaxMenuWordLength = 20;

// Word boundaries include the inverted question mark and Qt's line and paragraph separators,
// besides blanks and punctuation.
bool isDelimiter(QChar c) {
  static const QString delimiters = QStringLiteral(" .;:-?\u00BF*+,\r\n\u2028\u2029");
  return delimiters.contains(c);
}

bool isLineBreak(QChar c) {
  return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The selected text with the document's paragraph marks as line feeds.
QString selectedText(const RichTextPane *pane) {
  QString text = pane->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void select(RichTextPane *pane, int start, int length) {
  QTextCursor c = pane->textCursor();
  // characterCount includes the document's closing paragraph mark, so the last place a cursor may
  // take is one less; start and end are clamped to it.
  const int end = pane->document()->characterCount() - 1;
  c.setPosition(std::clamp(start, 0, end));
  c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
  pane->setTextCursor(c);
}

QString lang(int id, const LangPairs &pairs = {}) {
  return cp1252::toQString(LoadLangString(id, pairs));
}

} // namespace

ResultPanes::ResultPanes(RichTextPane *definition, RichTextPane *alternatives, QMenu *mainMenu,
                         const LookupSession &session, QWidget *parent)
    : QObject(parent), m_session(session), m_definition(definition), m_alternatives(alternatives),
      m_lastFocus(definition) {
  setObjectName(QStringLiteral("ResultPanes"));
  // The menu runs modally through m_runMenu, which by default is a plain QMenu::exec at the given
  // global point.
  m_runMenu = [](QMenu *menu, const QPoint &at) { menu->exec(at); };
  for (RichTextPane *pane : {m_definition, m_alternatives}) {
    // The pane menu is the window's own, opened on the right button's press.
    pane->setContextMenuPolicy(Qt::PreventContextMenu);
    // Mouse events reach the viewport while focus and key events reach the pane, so both are
    // filtered.
    pane->installEventFilter(this);
    pane->viewport()->installEventFilter(this);
  }
  connect(m_definition, &QTextEdit::selectionChanged, this,
          &ResultPanes::definitionSelectionChanged);
  connect(m_alternatives, &QTextEdit::selectionChanged, this,
          &ResultPanes::alternativesSelectionChanged);

  m_mnuPopUp = new QMenu(parent);
  m_mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
  m_mnuSearch = m_mnuPopUp->addAction(QString());
  m_mnuPopUp->addSeparator();
  m_mnuSearchInText = m_mnuPopUp->addAction(QString());
  m_mnuCopy = m_mnuPopUp->addAction(QString());
  m_mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  m_mnuCopy->setShortcutContext(Qt::WidgetShortcut); // shown only; the panes copy on their own
  m_mnuCopyDefinition = m_mnuPopUp->addAction(QString());
  m_mnuPopUp->setDefaultAction(m_mnuSearch);
  connect(m_mnuSearch, &QAction::triggered, this, &ResultPanes::LookUp);
  // findRequested is emitted first; the synthetic Ctrl+F is then sent to the pane that last had
  // the focus, which opens the window's find dialog.
  connect(m_mnuSearchInText, &QAction::triggered, this, [this] {
    if (!m_lastFocus)
      return;
    emit findRequested(m_lastFocus);
    // The window opens its find dialog on its own key, for the pane that has the focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(m_lastFocus, &press);
  });
  connect(m_mnuCopy, &QAction::triggered, this, &ResultPanes::Copy);
  connect(m_mnuCopyDefinition, &QAction::triggered, this, &ResultPanes::CopyDefinition);

  // Views of the page strings for checking a dictionary's rules; never shown to users.
  QMenu *main = mainMenu;
  const struct {
    QAction **action;
    const char *name;
    PageView view;
  } views[] = {{&m_mnuShowHTML, "Show HTML", PageView::Html},
               {&m_mnuShowTXT, "Show Text", PageView::Text},
               {&m_mnuShowRTF, "Show RTF", PageView::Rtf},
               {&m_mnuShowParsed, "Show Parsed", PageView::Parsed}};
  // Each debug action is added to the main menu hidden and shows the page string of its PageView
  // in the definition pane.
  for (const auto &v : views) {
    *v.action = main->addAction(QString::fromLatin1(v.name));
    (*v.action)->setVisible(false);
    connect(*v.action, &QAction::triggered, this, [this, view = v.view] { showPage(view); });
  }
}

ResultPanes::~ResultPanes() = default;

// Grows a selection to the whole word around it. With text "ab cd" and "c" selected (3..4), back
// moves from 3 to the blank at 2, e runs on to 6, one past the end, and the selection becomes
// start 3, length 6 - 2 - 2 = 2, "cd". A selection at the very start keeps back at -1, so the word
// starts at 0.
void ResultPanes::ExpandToWord(RichTextPane *pane) {
  const QTextCursor c = pane->textCursor();
  if (!c.hasSelection())
    return;
  const QString text = pane->document()->toRawText();
  const int length = static_cast<int>(text.size());
  const int s = c.selectionStart();
  int e = c.selectionEnd();
  int back = -1;
  if (s > 0) {
    back = std::min(s, length - 1);
    while (back != -1 && !isDelimiter(text.at(back)))
      --back;
  }
  while (e <= length && !isDelimiter(text.at(e - 1)))
    ++e;
  select(pane, back + 1, std::max(0, e - back - 2));
}

// Only dictionaries that are not Web dictionaries mark cross-references by underlining. The run of
// underlined characters around the selection's start is selected, and a run never crosses a line
// break.
bool ResultPanes::SelectCrossReference() {
  const clsWebPageOptions *dictionary = m_session.CurrentDictionary();
  if (!dictionary || SourceKindOf(*dictionary) == DictionarySourceKind::Web)
    return false;
  const QString text = m_definition->document()->toRawText();
  const int length = static_cast<int>(text.size());
  QTextCursor probe(m_definition->document());
  auto underlined = [&](int i) {
    if (i < 0 || i >= length || isLineBreak(text.at(i)))
      return false;
    // A cursor's charFormat is that of the character before its position, so position i + 1 reads
    // character i.
    probe.setPosition(i + 1); // the format of the character before the position
    return probe.charFormat().fontUnderline();
  };
  int start = m_definition->textCursor().selectionStart();
  if (!underlined(start))
    return false;
  int end = start;
  while (underlined(start - 1))
    --start;
  while (underlined(end))
    ++end;
  select(m_definition, start, end - start);
  return true;
}

// Finds the 1-based line of the caret, counting the line breaks before it, and selects that line's
// link word, taking each line to hold one link. A caret below the last link moves back to the last
// line: lineStart goes back by that word's length plus its break. Returns 0 when the page has no
// links.
int ResultPanes::SelectAlternativeLine() {
  const clsPageState &page = m_session.Page();
  if (!page.Links || page.Links->empty())
    return 0;
  const std::vector<clsLink> &links = *page.Links;
  const QString text = m_alternatives->document()->toRawText();
  const int caret = std::min(m_alternatives->textCursor().position(), int(text.size()));
  int line = 1;
  int lineStart = 0;
  for (int i = 0; i < caret; ++i) {
    if (isLineBreak(text.at(i))) {
      ++line;
      lineStart = i + 1;
    }
  }
  if (line > static_cast<int>(links.size())) {
    line = static_cast<int>(links.size());
    lineStart -= static_cast<int>(cp1252::toQString(links.back().Word).size()) + 1;
  }
  const QString word = cp1252::toQString(links[static_cast<std::size_t>(line - 1)].Word);
  select(m_alternatives, std::max(0, lineStart), static_cast<int>(word.size()));
  return line;
}

void ResultPanes::ShowPaneMenu(RichTextPane *pane, const QPoint &viewportPos) {
  pane->setFocus();
  m_lastFocus = pane;
  const QTextCursor old = pane->textCursor();
  const int oldStart = old.selectionStart();
  const int oldLength = old.selectionEnd() - old.selectionStart();

  // The caret goes where the button was pressed, as a left click would put it.
  const int caret = pane->cursorForPosition(viewportPos).position();
  select(pane, caret, 0);
  m_selectedAlternative = -1;

  // A right press inside the old selection, at either of its edges included, keeps that selection;
  // otherwise a word is picked, or for link alternatives a whole line, whose index LookUp uses.
  if (oldLength > 0 && oldStart <= caret && caret <= oldStart + oldLength) {
    select(pane, oldStart, oldLength);
  } else if (pane == m_definition || !m_session.AlternativesAreLinks()) {
    select(pane, caret, 1);
    ExpandToWord(pane);
  } else {
    m_selectedAlternative = SelectAlternativeLine();
  }

  QString word = selectedText(pane).trimmed();
  if (word.size() > MaxMenuWordLength)
    word = word.left(MaxMenuWordLength) + QStringLiteral("...");
  // An ampersand of the word is text, not a mnemonic.
  word.replace(QLatin1Char('&'), QStringLiteral("&&"));
  m_mnuSearch->setEnabled(!word.isEmpty());
  // The search entry shows the word quoted after a space in place of %1, or nothing when no word
  // is selected, in which case the entry is also disabled.
  m_mnuSearch->setText(
      lang(520, {{"%1", word.isEmpty() ? std::string() : " '" + cp1252::fromQString(word) + "'"}}));
  m_mnuSearchInText->setText(lang(509));
  m_mnuCopy->setText(lang(518));
  m_mnuCopyDefinition->setText(lang(519));
  m_mnuSearchInText->setEnabled(pane->HasText());
  m_mnuCopyDefinition->setVisible(pane == m_definition);
  m_runMenu(m_mnuPopUp, pane->viewport()->mapToGlobal(viewportPos));
}

// m_selectedAlternative is cleared before emitting, so a chosen line applies to one lookup only; a
// valid index emits alternativeChosen, anything else looks up the selected text.
void ResultPanes::LookUp() {
  RichTextPane *pane = m_lastFocus ? m_lastFocus.data() : m_definition;
  const QString word = selectedText(pane).trimmed();
  const int index = m_selectedAlternative;
  m_selectedAlternative = -1;
  const clsPageState &page = m_session.Page();
  if (index >= 1 && page.Links && index <= static_cast<int>(page.Links->size()))
    emit alternativeChosen(index);
  else
    emit lookUpRequested(word);
}

QMimeData *ResultPanes::MimeFor(RichTextPane *pane, bool wholeText) {
  // The QMimeData is returned new, and setMimeData hands it to the clipboard, which then owns it.
  auto *data = new QMimeData;
  std::string rtf;
  QString plain;
  if (wholeText) {
    rtf = pane->Rtf();
    plain = pane->Text();
  } else {
    // The selection, with its formatting, as a pane of its own gives its RTF.
    const QTextDocumentFragment fragment = pane->textCursor().selection();
    RichTextPane copy;
    // The selection is pasted into a fresh pane with the same default font, so its RTF keeps the
    // source's fonts and formatting.
    copy.document()->setDefaultFont(pane->document()->defaultFont());
    QTextCursor(copy.document()).insertFragment(fragment);
    rtf = copy.Rtf();
    plain = selectedText(pane);
  }
  data->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), qsizetype(rtf.size())));
  data->setText(plain);
  return data;
}

void ResultPanes::Copy() {
  // A focused line edit copies its own plain text; otherwise the focused pane is used, or else the
  // pane that last had the focus, and nothing is copied without a selection.
  QWidget *focus = QApplication::focusWidget();
  if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
    edit->copy();
    return;
  }
  RichTextPane *pane = qobject_cast<RichTextPane *>(focus);
  if (!pane)
    pane = m_lastFocus;
  if (pane && pane->textCursor().hasSelection())
    QApplication::clipboard()->setMimeData(MimeFor(pane, false));
}

void ResultPanes::CopyDefinition() {
  // The whole text goes, whatever is selected; the selection itself stays untouched.
  QApplication::clipboard()->setMimeData(MimeFor(m_definition, true));
}

void ResultPanes::showPage(PageView view) {
  const clsPageState &page = m_session.Page();
  m_definition->ClearBody();
  switch (view) {
  // The first three views show the raw string as plain text; Parsed renders PageRtf as RTF when it
  // starts with "{\rtf" and otherwise passes it to SetBody.
  case PageView::Html: m_definition->SetPlainContent(cp1252::toQString(page.PageHtml)); break;
  case PageView::Text: m_definition->SetPlainContent(cp1252::toQString(page.PageText)); break;
  case PageView::Rtf: m_definition->SetPlainContent(cp1252::toQString(page.PageRtf)); break;
  case PageView::Parsed:
    if (page.PageRtf.starts_with("{\\rtf"))
      m_definition->SetRtf(page.PageRtf);
    else
      m_definition->SetBody(page.PageRtf);
    break;
  }
}

void ResultPanes::definitionSelectionChanged() {
  // The flag is cleared before anything else, so only the selection change right after a double
  // click triggers a lookup, and a cross-reference is preferred over the plain word.
  const bool doubleClick = m_definitionDoubleClick;
  m_definitionDoubleClick = false;
  if (!doubleClick || selectedText(m_definition).trimmed().isEmpty())
    return;
  if (!SelectCrossReference())
    ExpandToWord(m_definition);
  m_lastFocus = m_definition;
  m_selectedAlternative = -1;
  LookUp();
}

void ResultPanes::alternativesSelectionChanged() {
  const bool doubleClick = m_alternativesDoubleClick;
  m_alternativesDoubleClick = false;
  if (!doubleClick || selectedText(m_alternatives).trimmed().isEmpty())
    return;
  m_lastFocus = m_alternatives;
  if (m_session.AlternativesAreLinks()) {
    // With link alternatives the double-clicked line's index is emitted; otherwise the word under
    // it is looked up as text.
    emit alternativeChosen(SelectAlternativeLine());
  } else {
    ExpandToWord(m_alternatives);
    emit lookUpRequested(selectedText(m_alternatives).trimmed());
  }
}

// A click on an offline dictionary offered after a failed lookup follows it at once, as a
// link does; suggestions and other alternatives still take a double-click.
void ResultPanes::followOfferedDictionary(const QPoint &viewportPos) {
  const clsPageState &page = m_session.Page();
  // Only pages whose links look words up are followed on a single click, and a release after a
  // drag that selected text is left alone.
  if (!page.LinksLookWordsUp || !page.Links || m_alternatives->textCursor().hasSelection())
    return;
  // hitTest works in document coordinates, so the scroll offsets are added to the viewport point;
  // a negative hit means the click fell beside the text.
  const QPoint at = viewportPos + QPoint(m_alternatives->horizontalScrollBar()->value(),
                                         m_alternatives->verticalScrollBar()->value());
  if (m_alternatives->document()->documentLayout()->hitTest(at, Qt::ExactHit) < 0)
    return;
  QTextCursor caret = m_alternatives->cursorForPosition(viewportPos);
  m_alternatives->setTextCursor(caret);
  const int index = SelectAlternativeLine();
  OfflineLookupTarget target;
  // Only a link that parses as an offline lookup address is followed; other lines keep the caret
  // moved there and do nothing more.
  if (index < 1 || index > static_cast<int>(page.Links->size()) ||
      !ParseOfflineLookupAddress((*page.Links)[static_cast<std::size_t>(index - 1)].Link, target))
    return;
  m_lastFocus = m_alternatives;
  emit alternativeChosen(index);
}

bool ResultPanes::eventFilter(QObject *watched, QEvent *event) {
  RichTextPane *pane = nullptr;
  for (RichTextPane *p : {m_definition, m_alternatives})
    if (watched == p || watched == p->viewport())
      pane = p;
  if (!pane)
    return false;
  switch (event->type()) {
  case QEvent::FocusIn: m_lastFocus = pane; break;
  case QEvent::MouseButtonPress: {
    // Any press clears both double-click flags, so a later single click's selection change is
    // never taken for a double click.
    m_definitionDoubleClick = false;
    m_alternativesDoubleClick = false;
    auto *e = static_cast<QMouseEvent *>(event);
    // The right press is consumed, so the pane never moves its own caret; ShowPaneMenu places it
    // instead.
    if (e->button() == Qt::RightButton && watched == pane->viewport()) {
      ShowPaneMenu(pane, e->position().toPoint());
      return true;
    }
    break;
  }
  case QEvent::MouseButtonRelease:
    if (pane == m_alternatives && watched == pane->viewport() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
      followOfferedDictionary(static_cast<QMouseEvent *>(event)->position().toPoint());
    break;
  case QEvent::MouseButtonDblClick:
    if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
      m_lastFocus = pane;
      (pane == m_definition ? m_definitionDoubleClick : m_alternativesDoubleClick) = true;
    }
    break;
  case QEvent::KeyPress:
    // The panes' own copy gives rich text as well.
    if (watched == pane && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
      if (pane->textCursor().hasSelection())
        QApplication::clipboard()->setMimeData(MimeFor(pane, false));
      return true;
    }
    break;
  default: break;
  }
  return false;
}
