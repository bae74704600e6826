/*
 * Implements the main lookup window as a view of a LookupSession. Its combo boxes, buttons, keys
 * and menu pass the user's choices to the session, and the session calls back through
 * ShowDefinition, SelectionChanged, SetBusy, ArmFollowUp and similar methods to update the
 * controls. An application-wide event filter sends the image buttons' and the separator's mouse
 * events to their handlers, and the keys of this window's widgets to keyPressed before the widgets
 * see them. Relayout places every control by hand. Load has to run after construction to set up
 * the panes' envelopes and the starting selection.
 */
#include "lookup/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueServices.h"
#include "common/Cp1252Qt.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/ImageButton.h"
#include "lookup/LookupClients.h"
#include "lookup/ResultPanes.h"
#include "lookup/frmQuickSwitch.h"
#include "settings/LangCaptions.h"
#include "ui/RichTextPane.h"

namespace {

// The word box's history holds at most this many entries.
constexpr int MaxHistory = 21;
constexpr Button kButtons[] = {Button::Search, Button::Site, Button::Alternatives,
                               Button::Direction, Button::Menu};
// Layout constants in pixels: the top of the control row, its height, the separator's width and
// the outer margin.
constexpr int RowTop = 4;
constexpr int RowHeight = 25;
constexpr int SeparatorWidth = 5;
constexpr int Margin = 4;

// The stored colour has red in the low byte and blue in the third, so 0x0000FF is pure red.
QColor fromBgr(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QColor buttonFace() {
  return QApplication::palette().color(QPalette::Button);
}

} // namespace

QIcon frmMain::ProgramIcon() {
  return QIcon::fromTheme(QStringLiteral("vocalink"),
                          QIcon(QStringLiteral(":/vocalink/lookup/vocalink.svg")));
}

frmMain::frmMain(const CatalogueData &catalogue, QWidget *parent)
    : QMainWindow(parent), m_session(catalogue, *this), m_catalogue(catalogue) {
  setWindowTitle(QStringLiteral("Vocalink"));
  // Looking the icon up in the desktop's theme and drawing it for the window manager take
  // longer than building the rest of the window: the window is put on screen first.
  WhenFirstExposed([this] {
    setWindowIcon(ProgramIcon());
    m_mnuExit->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
  });
  // If no expose arrives within a second, the queued actions run anyway. firstExposed runs them
  // once, whichever call comes first.
  QTimer::singleShot(1000, this, &frmMain::firstExposed);
  m_message = [this](const QString &text) {
    QMessageBox::information(this, QStringLiteral("Vocalink"), text, QMessageBox::Ok);
  };
  m_openUrl = [](const QString &address) { QDesktopServices::openUrl(QUrl(address)); };
  m_session.SetUserCataloguePath(cp1252::fromQString(UserCataloguePath()));
  buildControls();
  buildMenu();
  // Double-click look-up, context menu and copy of both panes.
  m_panes = new ResultPanes(m_txtDefinition, m_txtAlternatives, m_mnuMenu, m_session, this);
  connect(m_panes, &ResultPanes::lookUpRequested, this,
          [this](const QString &word) { m_session.Search(word.toStdString()); });
  connect(m_panes, &ResultPanes::alternativeChosen, this,
          [this](int index) { m_session.FollowAlternative(index); });
  // Filtering the whole application lets the window see its widgets' key events before they do.
  // eventFilter lets the keys of other windows through.
  qApp->installEventFilter(this);
  resize(760, 440);
}

frmMain::~frmMain() {
  m_exiting = true;
  qApp->removeEventFilter(this);
  // Restores the wait cursor if a lookup was still running.
  SetBusy(false);
}

void frmMain::SetMessageHandler(std::function<void(const QString &)> handler) {
  m_message = std::move(handler);
}
void frmMain::SetUrlOpener(std::function<void(const QString &)> opener) {
  m_openUrl = std::move(opener);
}
void frmMain::SetAboutOpener(std::function<void()> opener) {
  m_openAbout = std::move(opener);
  // The menu item is enabled only while an opener is set.
  m_mnuAbout->setEnabled(static_cast<bool>(m_openAbout));
}
void frmMain::SetConfigureOpener(std::function<void()> opener) {
  m_openConfigure = std::move(opener);
  m_mnuConfigure->setEnabled(static_cast<bool>(m_openConfigure));
}
void frmMain::SetFindOpener(std::function<void(const FindTarget &)> opener) {
  m_openFind = std::move(opener);
}

void frmMain::OpenFind() {
  if (m_openFind)
    m_openFind({m_txtDefinition, m_txtAlternatives, m_panes->LastFocus()});
}

ImageButton *frmMain::imgButton(int index) const {
  // Buttons sit at indices 1 to 5, matching the numbers they were created with, and index 0 stays
  // unused. at() throws outside the array.
  return m_imgButton.at(static_cast<std::size_t>(index));
}

void frmMain::buildControls() {
  auto *central = new QWidget(this);
  setCentralWidget(central);

  // Index 0 is unused. Buttons 1 to 5 take these sizes and these tooltip text ids.
  const QSize sizes[6] = {{}, {28, 21}, {21, 21}, {21, 21}, {21, 21}, {16, 21}};
  const int tooltips[6] = {0, 500, 501, 502, 516, 515};
  for (int i = 1; i <= 5; ++i) {
    m_imgButton[i] = new ImageButton(i, sizes[i], central);
    m_imgButton[i]->installEventFilter(this);
    m_imgButton[i]->setProperty(LangCaptions::kTagProperty, tooltips[i]);
  }
  m_cboWord = new QComboBox(central);
  m_cboWord->setEditable(true);
  // The history is filled by ShowHistory from the session, so pressing Enter must not add items by
  // itself.
  m_cboWord->setInsertPolicy(QComboBox::NoInsert);
  m_cboWord->setMaxCount(MaxHistory);
  m_cboWord->lineEdit()->setClearButtonEnabled(false);
  m_cboSource = new QComboBox(central);
  m_cboDestination = new QComboBox(central);
  m_cboDictionary = new QComboBox(central);
  // Ten lines in the language boxes: every language without scrolling.
  m_cboSource->setMaxVisibleItems(10);
  m_cboDestination->setMaxVisibleItems(10);
  for (QComboBox *box : {m_cboSource, m_cboDestination, m_cboDictionary})
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_cboSource->setMinimumContentsLength(9);
  m_cboDestination->setMinimumContentsLength(9);
  m_cboSource->setFixedWidth(112);
  m_cboDestination->setFixedWidth(112);

  m_txtDefinition = new RichTextPane(central);
  m_txtAlternatives = new RichTextPane(central);
  m_txtDefinition->setObjectName(QStringLiteral("txtDefinition"));
  m_txtAlternatives->setObjectName(QStringLiteral("txtAlternatives"));
  m_lblSeparator = new QLabel(central);
  m_lblSeparator->setCursor(Qt::SplitHCursor);
  m_lblSeparator->setAutoFillBackground(true);
  m_lblSeparator->installEventFilter(this);
  {
    QPalette p = m_lblSeparator->palette();
    p.setColor(QPalette::Window, buttonFace());
    m_lblSeparator->setPalette(p);
  }
  m_txtDefinition->installEventFilter(this);
  m_txtAlternatives->installEventFilter(this);

  // The boxes show the session's selection; a choice in one goes to the session, which may
  // change all three.
  connect(m_cboSource, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_session.ChooseSource(index); });
  connect(m_cboDestination, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_session.ChooseDestination(index); });
  connect(m_cboDictionary, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_session.ChooseDictionary(index); });
  connect(m_cboWord, &QComboBox::editTextChanged, this,
          [this](const QString &text) { m_session.EditWord(text.toStdString()); });

  // The session's follow-up runs from the event loop after the callback that armed it returns.
  // ArmFollowUp restarts the timer, so several arms before it fires give a single FollowUpDue.
  m_followUpTimer = new QTimer(this);
  m_followUpTimer->setSingleShot(true);
  m_followUpTimer->setInterval(1);
  connect(m_followUpTimer, &QTimer::timeout, this, [this] {
    m_followUpTimer->stop();
    m_session.FollowUpDue();
  });
  m_tmrButtons = new QTimer(this);
  // Polls the pointer while a button shows hover, so the hover look is cleared once the pointer
  // leaves.
  m_tmrButtons->setInterval(100);
  connect(m_tmrButtons, &QTimer::timeout, this, [this] { buttonTimerTick(); });

  // Start state: every button drawn once, the word list panel latched while it shows.
  for (const Button b : kButtons)
    stateOf(b) = ButtonLook::Hover;
  for (const Button b : {Button::Search, Button::Site, Button::Direction, Button::Menu})
    SetButtonState(b, ButtonLook::Normal);
  SetButtonState(Button::Alternatives, ButtonLook::Latched);
}

void frmMain::buildMenu() {
  m_mnuMenu = new QMenu(this);
  m_mnuExit = m_mnuMenu->addAction(QString());
  m_mnuQuickSwitch = m_mnuMenu->addAction(QString());
  m_mnuEdit = m_mnuMenu->addMenu(QString());
  m_mnuClear = m_mnuEdit->addAction(QString());
  m_mnuFind = m_mnuEdit->addAction(QString());
  m_mnuCopyDefinition1 = m_mnuEdit->addAction(QString());
  m_mnuMenu->addSeparator();
  m_mnuConfigure = m_mnuMenu->addAction(QString());
  m_mnuAbout = m_mnuMenu->addAction(QString());
  // The configuration dialog and find dialog are separate windows not built into this one.
  m_mnuConfigure->setEnabled(false);
  m_mnuFind->setEnabled(false);
  m_mnuAbout->setEnabled(false);

  // Captions come from these text ids; the keys are the window's own, so the shortcuts are
  // shown in the menu but only act while the menu itself has the focus.
  const std::pair<QAction *, int> captions[] = {
      {m_mnuExit, 503},      {m_mnuQuickSwitch, 504}, {m_mnuEdit->menuAction(), 505},
      {m_mnuClear, 508},     {m_mnuFind, 509},        {m_mnuCopyDefinition1, 510},
      {m_mnuConfigure, 506}, {m_mnuAbout, 507}};
  for (const auto &[action, id] : captions)
    action->setProperty(LangCaptions::kHelpContextProperty, id);
  const std::pair<QAction *, QKeySequence> keys[] = {
      {m_mnuExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {m_mnuQuickSwitch, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {m_mnuClear, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {m_mnuFind, QKeySequence(Qt::CTRL | Qt::Key_F)}};
  for (const auto &[action, key] : keys) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
  }

  connect(m_mnuExit, &QAction::triggered, this, [this] { Quit(); });
  connect(m_mnuQuickSwitch, &QAction::triggered, this, [this] { ShowQuickSwitch(); });
  // Clear moves the focus to the word box and empties it, which the session receives as an edit.
  connect(m_mnuClear, &QAction::triggered, this, [this] {
    m_cboWord->setFocus();
    m_cboWord->setEditText(QString());
  });
  connect(m_mnuCopyDefinition1, &QAction::triggered, this, [this] { m_panes->CopyDefinition(); });
  connect(m_mnuConfigure, &QAction::triggered, this, [this] {
    if (m_openConfigure)
      m_openConfigure();
  });
  connect(m_mnuFind, &QAction::triggered, this, [this] { OpenFind(); });
  connect(m_mnuAbout, &QAction::triggered, this, [this] {
    if (m_openAbout)
      m_openAbout();
  });
  // Find is enabled only while an opener is set and one of the panes has text. This is checked
  // each time the submenu opens.
  connect(m_mnuEdit, &QMenu::aboutToShow, this, [this] {
    m_mnuFind->setEnabled(m_openFind &&
                          (m_txtDefinition->HasText() || m_txtAlternatives->HasText()));
  });
}

void frmMain::ApplyCaptions() {
  // The session's texts follow the interface language too.
  m_session.SetTexts(LookupTexts::FromStringTable());
  ApplyTagCaptions(this);
  ApplyTagCaptions(m_mnuMenu);
}

void frmMain::Load(const StartSelection &start) {
  UpdateProperties();
  ApplyCaptions();
  // The definition pane gets one character and the fonts before its envelope is taken. The
  // alternatives pane then shares that same envelope.
  m_txtDefinition->SetPlainContent(QStringLiteral("a"));
  ApplyPaneFonts();
  m_txtDefinition->TakeEnvelope();
  m_txtAlternatives->SetEnvelope(m_txtDefinition->Envelope());
  if (start.Minimised)
    setWindowState(windowState() | Qt::WindowMinimized);
  Relayout();
  SetSourceDestination(start.SourceKey, start.DestinationKey);
  // An index outside the loaded dictionary list is ignored.
  if (start.DictionaryIndex >= 0 && start.DictionaryIndex < m_cboDictionary->count())
    m_session.ChooseDictionary(start.DictionaryIndex);
  m_cboWord->setFocus();
}

// ---- Panes -------------------------------------------------------------------------------

void frmMain::UpdateProperties() {
  // The back colour is converted from its stored order before both panes take it.
  const QColor back = fromBgr(m_appearance.BackColor);
  m_txtDefinition->SetBackColor(back);
  m_txtAlternatives->SetBackColor(back);
  // The definition's RTF is saved before the envelope is taken again with the new fonts and is put
  // back afterwards, so a change of appearance keeps the definition on screen.
  const std::string kept = m_txtDefinition->Rtf();
  ApplyPaneFonts();
  m_txtDefinition->TakeEnvelope();
  m_txtAlternatives->SetEnvelope(m_txtDefinition->Envelope());
  m_txtDefinition->SetRtf(kept);
  ApplyPaneFonts();
  // Both carets go back to the start, so each pane shows its top.
  for (RichTextPane *pane : {m_txtDefinition, m_txtAlternatives}) {
    QTextCursor c = pane->textCursor();
    c.movePosition(QTextCursor::Start);
    pane->setTextCursor(c);
  }
}

void frmMain::ApplyPaneFonts() {
  const QString family = cp1252::toQString(m_appearance.FontName);
  for (RichTextPane *pane : {m_txtDefinition, m_txtAlternatives})
    pane->ApplyFont(family, m_appearance.FontSize);
}

void frmMain::ClearDefinition() {
  m_txtDefinition->ClearBody();
}

void frmMain::ResetAlternatives() {
  // Selects the whole alternatives pane before ClearUnderline is called on it.
  QTextCursor all(m_txtAlternatives->document());
  all.select(QTextCursor::Document);
  m_txtAlternatives->setTextCursor(all);
  m_txtAlternatives->ClearUnderline();
}

// ---- The view of the session ----------------------------------------------------------------

void frmMain::showPane(RichTextPane *pane, const PaneUpdate &update) {
  // Unchanged leaves the pane as it is. Rtf text goes in as a body, and with FixedPitch every
  // character is then switched to the system's fixed-pitch font. PlainText is converted from
  // Windows-1252.
  switch (update.Kind) {
  case PaneKind::Unchanged: break;
  case PaneKind::Rtf:
    pane->SetBody(update.Text);
    if (update.FixedPitch) {
      QTextCharFormat fixed;
      fixed.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
      fixed.setFontFixedPitch(true);
      QTextCursor all(pane->document());
      all.select(QTextCursor::Document);
      all.mergeCharFormat(fixed);
    }
    break;
  case PaneKind::PlainText: pane->SetPlainContent(cp1252::toQString(update.Text)); break;
  }
}

void frmMain::ShowDefinition(const PaneUpdate &update) {
  showPane(m_txtDefinition, update);
}

void frmMain::ShowAlternatives(const PaneUpdate &update) {
  showPane(m_txtAlternatives, update);
}

std::string frmMain::DefinitionRtf() const {
  return m_txtDefinition->Rtf();
}

std::string frmMain::wordText() const {
  return m_cboWord->currentText().toStdString();
}

void frmMain::ShowWord(const std::string &wordUtf8) {
  const QString text = QString::fromStdString(wordUtf8);
  // Only a different text is written, so the session echoing back the word being typed leaves the
  // box alone.
  if (m_cboWord->currentText() != text)
    m_cboWord->setEditText(text);
}

void frmMain::SearchStarted() {
  m_cboWord->setFocus();
}

void frmMain::WordWanted() {
  m_cboWord->setFocus();
}

void frmMain::ShowHistory(const std::vector<std::string> &wordsUtf8) {
  const QString text = m_cboWord->currentText();
  // Signals are blocked so refilling does not reach the session as edits. The typed text is put
  // back afterwards, since clear() also empties the edit text.
  const QSignalBlocker block(m_cboWord);
  m_cboWord->clear();
  for (const std::string &word : wordsUtf8)
    m_cboWord->addItem(QString::fromStdString(word));
  m_cboWord->setEditText(text);
}

void frmMain::SetBusy(bool on) {
  // The override cursor is a stack. Tracking m_busy pairs each set with exactly one restore, so
  // repeated calls with the same value change nothing.
  if (on == m_busy)
    return;
  m_busy = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void frmMain::Message(const std::string &text) {
  if (m_message)
    m_message(cp1252::toQString(text));
}

void frmMain::showLanguages(QComboBox *combo, const DictionarySelection::LanguageBox &box) {
  // Signals are blocked so the session's own update does not come back to it as a choice.
  // box.Allowed needs an entry for each catalogue language.
  const QSignalBlocker block(combo);
  bool same = combo->count() == static_cast<int>(box.Allowed.size());
  std::size_t i = 0;
  for (const clsCategory &language : m_catalogue.Languages) {
    const QString name = cp1252::toQString(language.Name);
    // Languages that are not allowed are listed with a leading "* ". For example "German" becomes
    // "* German".
    const QString text = box.Allowed[i] ? name : QStringLiteral("* ") + name;
    if (same && combo->itemText(static_cast<int>(i)) != text)
      same = false;
    ++i;
  }
  // The box is refilled only when its items differ from the expected list and box.Filled is set.
  // The current index is set in every case, and each item's data is the language's Position.
  if (!same && box.Filled) {
    combo->clear();
    i = 0;
    for (const clsCategory &language : m_catalogue.Languages) {
      const QString name = cp1252::toQString(language.Name);
      combo->addItem(box.Allowed[i++] ? name : QStringLiteral("* ") + name, language.Position);
    }
  }
  combo->setCurrentIndex(box.Chosen);
}

void frmMain::showDictionaries() {
  const DictionarySelection &selection = m_session.Selection();
  const QSignalBlocker block(m_cboDictionary);
  // The list is rebuilt only when another pair has been loaded; otherwise only the selection
  // moves.
  if (selection.LoadedPair() != m_shownPair) {
    m_shownPair = selection.LoadedPair();
    m_cboDictionary->clear();
    for (const clsWebPageOptions &record : selection.Dictionaries())
      m_cboDictionary->addItem(cp1252::toQString(record.Title));
  }
  m_cboDictionary->setCurrentIndex(selection.DictionaryIndex());
  buttonOf(Button::Search)->setEnabled(selection.CanSearch());
}

void frmMain::SelectionChanged() {
  const DictionarySelection &selection = m_session.Selection();
  showLanguages(m_cboSource, selection.Sources());
  showLanguages(m_cboDestination, selection.Destinations());
  showDictionaries();
}

void frmMain::ArmFollowUp() {
  m_followUpTimer->start();
}

void frmMain::StatusChange(const QString &NewStatus) {
  // The HTTP client's callbacks reach the session as Windows-1252 strings.
  m_session.OnStatus(cp1252::fromQString(NewStatus));
}

void frmMain::UpdateProgress(int Percent) {
  m_session.OnProgress(Percent);
}

void frmMain::ConnectionError(const QString &Desc) {
  m_session.OnConnectionError(cp1252::fromQString(Desc));
}

void frmMain::SetDictionaryLookup(DictionaryLookup *lookup) {
  m_session.SetDictdSource(lookup);
  LookupClients::ConnectDictionaries(lookup, m_session, this);
}

// ---- Quick switch ---------------------------------------------------------------------------

void frmMain::ShowQuickSwitch() {
  frmQuickSwitch dialog(m_catalogue, this);
  dialog.CodeDict = QString::fromStdString(m_session.SelectionCode());
  // The word typed so far reaches the session before the switch. Nothing happens if the window
  // began closing while the dialog was open.
  if (dialog.exec() == QDialog::Accepted && !m_exiting) {
    m_session.EditWord(wordText());
    m_session.SwitchToCode(dialog.Code());
  }
}

// ---- Buttons --------------------------------------------------------------------------------

void frmMain::SetButtonState(Button button, ButtonLook look) {
  ButtonLook &stored = stateOf(button);
  if (stored == look)
    return;
  // A pressed button leaves the pressed look only through hover or latched.
  if (stored == ButtonLook::Pressed && look == ButtonLook::Normal)
    return;
  stored = look;
  // The drawn image is 0 for normal, 1 for pressed and latched (the same image) and 2 for hover.
  int drawn = 0;
  switch (look) {
  case ButtonLook::Normal: drawn = 0; break;
  case ButtonLook::Pressed:
  case ButtonLook::Latched: drawn = 1; break;
  case ButtonLook::Hover: drawn = 2; break;
  }
  buttonOf(button)->SetLook(drawn);
}

bool frmMain::buttonEvent(Button which, QEvent *event) {
  ImageButton *button = buttonOf(which);
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *e = static_cast<QMouseEvent *>(event);
    // Presses of other buttons are consumed without effect.
    if (e->button() != Qt::LeftButton)
      return true;
    SetButtonState(which, ButtonLook::Pressed);
    // The menu opens on press. Every other button acts on release.
    if (which == Button::Menu)
      ShowMainMenu();
    return true;
  }
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    m_savedCursor = QCursor::pos();
    const QPoint p = e->position().toPoint();
    const bool inside = button->rect().contains(p);
    // Dragging back inside with the button held shows the pressed look again.
    if ((e->buttons() & Qt::LeftButton) && inside) {
      SetButtonState(which, ButtonLook::Pressed);
    } else {
      if (stateOf(which) != ButtonLook::Latched)
        SetButtonState(which, ButtonLook::Hover);
      for (const Button other : kButtons)
        if (other != which && stateOf(other) != ButtonLook::Latched)
          SetButtonState(other, ButtonLook::Normal);
      // Each move restarts the 100 ms poll that clears hover after the pointer leaves.
      m_tmrButtons->start(100);
    }
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() != Qt::LeftButton)
      return true;
    const bool inside = button->rect().contains(e->position().toPoint());
    if (stateOf(which) != ButtonLook::Latched)
      SetButtonState(which, inside ? ButtonLook::Hover : ButtonLook::Normal);
    // A release counts as a click only inside an enabled button.
    if (inside && button->isEnabled())
      buttonClicked(which);
    return true;
  }
  default: return false;
  }
}

void frmMain::buttonTimerTick() {
  // The pointer standing elsewhere than at its last move over a button means it has left them,
  // because every move over a button updates m_savedCursor.
  if (QCursor::pos() != m_savedCursor) {
    m_tmrButtons->stop();
    // A button pressed and released elsewhere leaves its pressed look here too, by way of
    // the hover look (the only way out of pressed).
    for (const Button b : kButtons) {
      const ButtonLook state = stateOf(b);
      if (state == ButtonLook::Latched)
        continue;
      // Pressed can only change through Hover, so such a button is taken through Hover and then to
      // Normal.
      if (state == ButtonLook::Pressed)
        SetButtonState(b, ButtonLook::Hover);
      SetButtonState(b, ButtonLook::Normal);
    }
  }
}

void frmMain::buttonClicked(Button button) {
  switch (button) {
  case Button::Search: SearchWord(); break;
  case Button::Site: openSite(); break;
  case Button::Alternatives: toggleAlternatives(); break;
  case Button::Direction:
    m_session.SwitchDirection();
    m_cboWord->setFocus();
    break;
  case Button::Menu: break; // the menu opens on mouse down
  }
}

void frmMain::openSite() {
  const std::string address = m_session.SiteAddress();
  if (m_openUrl && !address.empty())
    m_openUrl(cp1252::toQString(address));
}

void frmMain::toggleAlternatives() {
  const bool show = !m_txtAlternatives->isVisible();
  m_txtAlternatives->setVisible(show);
  m_lblSeparator->setVisible(show);
  // The button stays latched while the pane shows.
  SetButtonState(Button::Alternatives, show ? ButtonLook::Latched : ButtonLook::Hover);
  Relayout();
}

void frmMain::ShowMainMenu() {
  ImageButton *b = buttonOf(Button::Menu);
  // exec blocks until the menu closes. If Exit was chosen, the window is closing, so the button is
  // left alone.
  m_mnuMenu->exec(b->mapToGlobal(QPoint(0, b->height())));
  if (!m_exiting) {
    SetButtonState(Button::Menu, ButtonLook::Hover);
    SetButtonState(Button::Menu, ButtonLook::Normal);
  }
}

void frmMain::Quit() {
  m_exiting = true;
  close();
  QApplication::quit();
}

// ---- Keys -----------------------------------------------------------------------------------

bool frmMain::keyPressed(QObject *, QKeyEvent *e) {
  // Any key brings a minimised window back first, and pending events are handled so it is shown
  // before the key acts.
  if (isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    QApplication::processEvents();
  }
  // Only Shift, Ctrl, Alt and Meta count. The keypad flag is dropped, so Ctrl with a keypad digit
  // still picks a dictionary.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier);
  const int key = e->key();
  if (key == Qt::Key_Alt) {
    // Alt pressed alone arms the menu, and any other key before the release disarms it.
    // eventFilter opens the menu on the release.
    m_altAlone = mods == Qt::AltModifier || mods == Qt::NoModifier;
    return false;
  }
  m_altAlone = false;
  if (mods == Qt::ControlModifier) {
    // Ctrl+0 to Ctrl+9 picks the dictionary at that index, so Ctrl+3 is the fourth entry. The key
    // is consumed even when there is no such dictionary.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      const int index = key - Qt::Key_0;
      if (index < m_cboDictionary->count())
        m_session.ChooseDictionary(index);
      return true;
    }
    switch (key) {
    case Qt::Key_Z:
      m_cboWord->setFocus();
      m_cboWord->setEditText(QString());
      return true;
    case Qt::Key_Q: Quit(); return true;
    case Qt::Key_S: ShowQuickSwitch(); return true;
    case Qt::Key_F:
      // Ctrl+F is consumed even when both panes are empty.
      if (m_txtDefinition->HasText() || m_txtAlternatives->HasText())
        OpenFind();
      return true;
    // Other Ctrl keys go on to the widget.
    default: return false;
    }
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (mods == Qt::NoModifier || mods == Qt::KeypadModifier)) {
    SearchWord();
    return true;
  }
  return false;
}

bool frmMain::separatorEvent(QEvent *event) {
  auto setColour = [this](const QColor &c) {
    QPalette p = m_lblSeparator->palette();
    p.setColor(QPalette::Window, c);
    m_lblSeparator->setPalette(p);
  };
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() == Qt::LeftButton) {
      setColour(Qt::black);
      m_separatorDragging = true;
      // Remembers where in the bar the pointer grabbed it, so the bar moves with the pointer
      // without jumping.
      m_separatorGrab = e->position().toPoint().x();
    }
    return true;
  }
  case QEvent::MouseButtonRelease:
    setColour(buttonFace());
    m_separatorDragging = false;
    return true;
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (!m_separatorDragging || !(e->buttons() & Qt::LeftButton))
      return true;
    // How far the pointer moved from its grab point: positive to the right.
    const int x = e->position().toPoint().x() - m_separatorGrab;
    const int client = centralWidget()->width();
    const int left = m_lblSeparator->x() + x;
    const int b1 = buttonOf(Button::Search)->width();
    // The bar moves right only while it stays more than a third of a button width from the right
    // edge, and left only while it stays right of one button width. With a 28-pixel button and a
    // client 700 wide, left must stay below 691 and above 28.
    if ((x > 0 && left < client - b1 / 3) || (x < 0 && left > b1)) {
      m_lblSeparator->move(left, m_lblSeparator->y());
      m_txtDefinition->resize(left - Margin, m_txtDefinition->height());
      const int altLeft = left + m_lblSeparator->width();
      m_txtAlternatives->setGeometry(altLeft, m_txtAlternatives->y(), client - Margin - altLeft,
                                     m_txtAlternatives->height());
      // Remembered so that Relayout keeps the dragged width.
      m_alternativesWidth = m_txtAlternatives->width();
    }
    return true;
  }
  default: return false;
  }
}

void frmMain::WhenFirstExposed(std::function<void()> action) {
  // After the first expose an action is not run at once but from the event loop.
  if (m_firstExposeDone)
    QTimer::singleShot(0, this, std::move(action));
  else
    m_firstExposedActions.push_back(std::move(action));
}

void frmMain::firstExposed() {
  if (m_firstExposeDone)
    return;
  m_firstExposeDone = true;
  // The list is emptied before the actions run, so each queued action runs once.
  for (auto &action : std::exchange(m_firstExposedActions, {}))
    action();
}

void frmMain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // The platform window exists from the first show on; its expose event says the window is
  // on screen.
  if (!m_watchingExpose && !m_firstExposeDone && windowHandle()) {
    m_watchingExpose = true;
    windowHandle()->installEventFilter(this);
  }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose) {
    // An expose that leaves the window unexposed is ignored. firstExposed is deferred to the event
    // loop, and its flag makes any second call do nothing.
    if (!m_firstExposeDone && windowHandle()->isExposed())
      QTimer::singleShot(0, this, &frmMain::firstExposed);
    return false;
  }
  // Button and separator events go to their handlers, which decide whether the event is consumed.
  for (const Button b : kButtons)
    if (watched == buttonOf(b))
      return buttonEvent(b, event);
  if (watched == m_lblSeparator)
    return separatorEvent(event);

  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::ShortcutOverride) {
    auto *w = qobject_cast<QWidget *>(watched);
    // The window sees the keys of its own controls first; dialogs keep theirs.
    if (!w || w->window() != this)
      return false;
    auto *e = static_cast<QKeyEvent *>(event);
    // Accepting ShortcutOverride for a Ctrl combination makes it arrive as a KeyPress instead of a
    // widget shortcut, and that KeyPress passes this filter into keyPressed.
    if (event->type() == QEvent::ShortcutOverride) {
      // Ctrl+Z and friends belong to the window, not to the word box's undo.
      if (e->modifiers() == Qt::ControlModifier) {
        e->accept();
        return false;
      }
      return false;
    }
    if (event->type() == QEvent::KeyRelease) {
      // Alt released with no other key in between opens the main menu, drawn as if its button were
      // pressed.
      if (e->key() == Qt::Key_Alt && m_altAlone && !e->isAutoRepeat()) {
        m_altAlone = false;
        SetButtonState(Button::Menu, ButtonLook::Pressed);
        ShowMainMenu();
        return true;
      }
      return false;
    }
    return keyPressed(watched, e);
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Layout ---------------------------------------------------------------------------------

void frmMain::Relayout() {
  // Positions follow fixed design sizes. The top row is placed from the right edge inward, and the
  // word box takes what remains after the menu button. In a client narrower than 12 button widths
  // the row and the pane widths stay as they are, and below 4 row heights the panes keep their
  // height.
  QWidget *client = centralWidget();
  const int width = client->width();
  const int height = client->height();
  ImageButton **b = m_imgButton.data();
  auto centreY = [](QWidget *w) { return RowTop + (RowHeight - w->height()) / 2; };

  // Design positions: the menu button and the word box at the left.
  b[5]->move(Margin, centreY(b[5]));
  m_cboWord->move(b[5]->x() + b[5]->width() + 4, RowTop);
  if (width > 12 * b[4]->width()) {
    const bool alternatives = !m_txtAlternatives->isHidden();
    // The alternatives pane keeps its dragged width, but no more than half the client and no less
    // than 60 pixels. With a 700-pixel client and a remembered 400 it gets 350.
    const int altWidth = std::min(m_alternativesWidth, std::max(60, width / 2));
    const int altLeft = width - Margin - altWidth;
    m_txtAlternatives->setGeometry(altLeft, m_txtAlternatives->y(), altWidth,
                                   m_txtAlternatives->height());
    // With the alternatives pane hidden, the definition takes the whole width between the margins.
    const int defWidth = alternatives ? altLeft - SeparatorWidth - Margin : width - 2 * Margin;
    m_txtDefinition->setGeometry(Margin, m_txtDefinition->y(), defWidth, m_txtDefinition->height());
    m_lblSeparator->setGeometry(Margin + defWidth, m_lblSeparator->y(), SeparatorWidth,
                                m_lblSeparator->height());

    // Buttons 3, 2 and 1 are placed from the right edge inward, 2 pixels apart.
    b[3]->move(width - b[3]->width() - Margin, centreY(b[3]));
    b[2]->move(b[3]->x() - b[2]->width() - 2, centreY(b[2]));
    b[1]->move(b[2]->x() - b[1]->width() - 2, centreY(b[1]));
    const int gaps = 4 * 3;
    const int rest = b[1]->x() - m_cboDestination->width() - b[4]->width() - m_cboSource->width() -
                     (b[5]->x() + b[5]->width()) - gaps;
    // The word box shows a phrase of a few words whole ("house of representatives"); the
    // dictionary box has the rest.
    const int wordWanted =
        m_cboWord->fontMetrics().horizontalAdvance(QStringLiteral("house of representatives")) +
        RowHeight + 40;
    // The dictionary box gets what is left after the word box's wanted width, but never less than
    // a third of the rest or 80 pixels. With rest 500 and a wanted width of 220 it gets 280.
    const int dictionaryWidth = std::max(80, std::max(rest - wordWanted, rest / 3));
    m_cboDictionary->setGeometry(b[1]->x() - 4 - dictionaryWidth, RowTop, dictionaryWidth,
                                 RowHeight);
    m_cboDestination->setGeometry(m_cboDictionary->x() - 4 - m_cboDestination->width(), RowTop,
                                  m_cboDestination->width(), RowHeight);
    b[4]->move(m_cboDestination->x() - 2 - b[4]->width(), centreY(b[4]));
    m_cboSource->setGeometry(b[4]->x() - 2 - m_cboSource->width(), RowTop, m_cboSource->width(),
                             RowHeight);
    // The word box fills the space up to the source box, with at least 60 pixels.
    m_cboWord->resize(std::max(60, m_cboSource->x() - 8 - m_cboWord->x()), RowHeight);
  }
  const int panesTop = RowTop + RowHeight + 4;
  if (height > 4 * RowHeight) {
    // Both panes and the separator run from below the row to the bottom margin.
    const int panesHeight = height - panesTop - Margin;
    for (QWidget *w :
         {static_cast<QWidget *>(m_txtDefinition), static_cast<QWidget *>(m_txtAlternatives),
          static_cast<QWidget *>(m_lblSeparator)})
      w->setGeometry(w->x(), panesTop, w->width(), panesHeight);
  }
}

void frmMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  // Sizes reported while minimised are not laid out.
  if (!isMinimized())
    Relayout();
}

void frmMain::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // Each time the window becomes active, the focus goes back to the word box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized())
    m_cboWord->setFocus();
}

void frmMain::closeEvent(QCloseEvent *event) {
  // Marks the window as leaving, so a dialog or menu that returns after this point does nothing
  // more.
  m_exiting = true;
  QMainWindow::closeEvent(event);
}
