#include "lookup/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueServices.h"
#include "common/Cp1252Qt.h"
#include "http/HttpFunctions.h"
#include "lookup/AddressSpelling.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/ImageButton.h"
#include "lookup/LookupFlow.h"
#include "lookup/LookupRequestSink.h"
#include "lookup/ResultPanes.h"
#include "lookup/RichTextPane.h"
#include "lookup/UnavailableDictionary.h"
#include "lookup/frmQuickSwitch.h"
#include "processing/DictAnswerText.h"
#include "settings/LangCaptions.h"
#include "settings/LangStrings.h"

namespace {

constexpr int MaxHistory = 21;
constexpr int RowTop = 4;
constexpr int RowHeight = 25;
constexpr int SeparatorWidth = 5;
constexpr int Margin = 4;

QString lang(int id, const LangPairs &pairs = {}) {
  return cp1252::toQString(LoadLangString(id, pairs));
}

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
    : QMainWindow(parent), m_catalogue(catalogue) {
  setWindowTitle(QStringLiteral("Vocalink"));
  setWindowIcon(ProgramIcon());
  m_message = [this](const QString &text) {
    QMessageBox::information(this, QStringLiteral("Vocalink"), text, QMessageBox::Ok);
  };
  m_openUrl = [](const QString &address) { QDesktopServices::openUrl(QUrl(address)); };
  buildControls();
  buildMenu();
  new ResultPanes(*this); // double-click look-up, context menu and copy of both panes
  qApp->installEventFilter(this);
  resize(760, 440);
}

frmMain::~frmMain() {
  m_exiting = true;
  qApp->removeEventFilter(this);
  busy(false);
}

void frmMain::SetMessageHandler(std::function<void(const QString &)> handler) {
  m_message = std::move(handler);
}
void frmMain::SetUrlOpener(std::function<void(const QString &)> opener) {
  m_openUrl = std::move(opener);
}
void frmMain::SetAboutOpener(std::function<void()> opener) {
  m_openAbout = std::move(opener);
  m_mnuAbout->setEnabled(static_cast<bool>(m_openAbout));
}
void frmMain::SetConfigureOpener(std::function<void()> opener) {
  m_openConfigure = std::move(opener);
  m_mnuConfigure->setEnabled(static_cast<bool>(m_openConfigure));
}
void frmMain::SetFindOpener(std::function<void()> opener) {
  m_openFind = std::move(opener);
}

ImageButton *frmMain::imgButton(int index) const {
  return m_imgButton.at(static_cast<std::size_t>(index));
}

void frmMain::buildControls() {
  auto *central = new QWidget(this);
  setCentralWidget(central);

  const QSize sizes[6] = {{}, {28, 21}, {21, 21}, {21, 21}, {21, 21}, {16, 21}};
  const int tooltips[6] = {0, 500, 501, 502, 516, 515};
  for (int i = 1; i <= 5; ++i) {
    m_imgButton[i] = new ImageButton(i, sizes[i], central);
    m_imgButton[i]->installEventFilter(this);
    m_imgButton[i]->setProperty(LangCaptions::kTagProperty, tooltips[i]);
  }
  m_cboWord = new QComboBox(central);
  m_cboWord->setEditable(true);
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

  connect(m_cboSource, &QComboBox::currentIndexChanged, this, [this] { sourceChosen(); });
  connect(m_cboDestination, &QComboBox::currentIndexChanged, this, [this] { destinationChosen(); });
  connect(m_cboDictionary, &QComboBox::currentIndexChanged, this, [this] { dictionaryChosen(); });

  m_timer1 = new QTimer(this);
  m_timer1->setSingleShot(true);
  m_timer1->setInterval(1);
  connect(m_timer1, &QTimer::timeout, this, [this] { followUpTimer(); });
  m_tmrButtons = new QTimer(this);
  m_tmrButtons->setInterval(100);
  connect(m_tmrButtons, &QTimer::timeout, this, [this] { buttonTimerTick(); });

  // Start state: every button drawn once, the word list panel latched while it shows.
  for (int i = 1; i <= 5; ++i)
    m_buttonStates[i] = 2;
  for (int i : {1, 2, 4, 5})
    SetButtonState(i, 0);
  SetButtonState(3, 3);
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
  m_mnuExit->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));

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
  connect(m_mnuClear, &QAction::triggered, this, [this] {
    m_cboWord->setFocus();
    m_cboWord->setEditText(QString());
  });
  connect(m_mnuCopyDefinition1, &QAction::triggered, this, [this] { copyDefinition(); });
  connect(m_mnuConfigure, &QAction::triggered, this, [this] {
    if (m_openConfigure)
      m_openConfigure();
  });
  connect(m_mnuFind, &QAction::triggered, this, [this] {
    if (m_openFind)
      m_openFind();
  });
  connect(m_mnuAbout, &QAction::triggered, this, [this] {
    if (m_openAbout)
      m_openAbout();
  });
  connect(m_mnuEdit, &QMenu::aboutToShow, this, [this] {
    m_mnuFind->setEnabled(m_openFind &&
                          (m_txtDefinition->HasText() || m_txtAlternatives->HasText()));
  });
}

void frmMain::ApplyCaptions() {
  ApplyTagCaptions(this);
  ApplyTagCaptions(m_mnuMenu);
}

void frmMain::Load(const StartSelection &start) {
  UpdateProperties();
  m_lastFocus = m_txtDefinition;
  ApplyCaptions();
  m_txtDefinition->SetPlainContent(QStringLiteral("a"));
  ApplyPaneFonts();
  BuildRtfEnvelope();
  if (start.Minimised)
    setWindowState(windowState() | Qt::WindowMinimized);
  Relayout();
  SetSourceDestination(start.SourceKey, start.DestinationKey);
  if (start.DictionaryIndex >= 0 && start.DictionaryIndex < m_cboDictionary->count())
    m_cboDictionary->setCurrentIndex(start.DictionaryIndex);
  m_selectedAlternative = -1;
  m_cboWord->setFocus();
}

// ---- Panes -------------------------------------------------------------------------------

void frmMain::UpdateProperties() {
  const QColor back = fromBgr(m_appearance.BackColor);
  m_txtDefinition->SetBackColor(back);
  m_txtAlternatives->SetBackColor(back);
  const std::string kept = m_txtDefinition->Rtf();
  ApplyPaneFonts();
  BuildRtfEnvelope();
  m_txtDefinition->SetRtf(kept);
  ApplyPaneFonts();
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

void frmMain::BuildRtfEnvelope() {
  QTextCharFormat notBold;
  notBold.setFontWeight(QFont::Normal);
  m_txtDefinition->mergeCurrentCharFormat(notBold);
  m_txtDefinition->SetPlainContent(QStringLiteral("a"));
  m_txtDefinition->SetPlainContent(QString());
  const std::string rtf = m_txtDefinition->Rtf();
  // The empty pane's RTF ends with its last paragraph mark and the closing brace; generated
  // text goes between the two parts.
  m_rtfPrologue = rtf.size() > 11 ? rtf.substr(0, rtf.size() - 11) : std::string();
  m_rtfEpilogue = rtf.size() >= 3 ? rtf.substr(rtf.size() - 3) : std::string("}");
}

void frmMain::ClearDefinition() {
  m_txtDefinition->SetRtf(m_rtfPrologue + "\\b0 \\i0 \\nosupersub  " + m_rtfEpilogue);
  m_txtDefinition->ClearEmphasis();
}

void frmMain::ResetAlternatives() {
  m_page.Links.reset();
  m_page.SavedLinks.reset();
  m_page.LinksLookWordsUp = false;
  QTextCursor all(m_txtAlternatives->document());
  all.select(QTextCursor::Document);
  m_txtAlternatives->setTextCursor(all);
  m_txtAlternatives->ClearUnderline();
}

bool frmMain::AlternativesAreLinks() const {
  return LookupFlow::AlternativesAreLinks(m_currentDictionary, m_page);
}

void frmMain::copyDefinition() {
  auto *data = new QMimeData;
  const std::string rtf = m_txtDefinition->Rtf();
  data->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), static_cast<int>(rtf.size())));
  data->setText(m_txtDefinition->Text());
  QApplication::clipboard()->setMimeData(data);
}

// ---- Language, pair and dictionary boxes ----------------------------------------------------

std::string frmMain::keyOf(const QComboBox *combo) const {
  if (combo->currentIndex() < 0)
    return {};
  const clsCategory *language = m_catalogue.Languages.at(combo->currentData().toInt());
  return language ? language->Key : std::string();
}

void frmMain::FillLanguageCombo(QComboBox *combo, const std::vector<std::string> *allowed,
                                std::string &selectKey) {
  if (selectKey.empty() && combo->count() > 0)
    selectKey = keyOf(combo);
  int first = -1;
  int chosen = -1;
  {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const clsCategory &language : m_catalogue.Languages) {
      const bool ok =
          allowed && std::find(allowed->begin(), allowed->end(), language.Key) != allowed->end();
      const QString name = cp1252::toQString(language.Name);
      combo->addItem(ok ? name : QStringLiteral("* ") + name, language.Position);
      if (ok && first < 0)
        first = combo->count() - 1;
      if (ok && language.Key == selectKey)
        chosen = combo->count() - 1;
    }
    combo->setCurrentIndex(-1);
  }
  // Selecting raises the box's own choice handling, as a click would.
  combo->setCurrentIndex(chosen >= 0 ? chosen : first);
}

void frmMain::sourceChosen() {
  const std::string key = keyOf(m_cboSource);
  if (key.empty())
    return;
  if (key != m_lastSourceKey) {
    m_lastSourceKey = key;
    std::string none;
    FillLanguageCombo(m_cboDestination, m_catalogue.DestinationsBySource.find(key), none);
  }
  UpdatePair();
}

void frmMain::destinationChosen() {
  const std::string key = keyOf(m_cboDestination);
  if (key.empty())
    return;
  if (key != m_lastDestinationKey) {
    m_lastDestinationKey = key;
    std::string none;
    FillLanguageCombo(m_cboSource, m_catalogue.SourcesByDestination.find(key), none);
  }
  UpdatePair();
}

void frmMain::UpdatePair() {
  m_currentPair = keyOf(m_cboSource) + keyOf(m_cboDestination);
  if (m_currentPair.size() == 4)
    UpdateDictionaries();
}

void frmMain::UpdateDictionaries() {
  if (m_currentPair == m_loadedPair)
    return;
  m_loadedPair = m_currentPair;
  {
    const QSignalBlocker block(m_cboDictionary);
    m_cboDictionary->clear();
  }
  const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_currentPair);
  if (!records || records->empty()) {
    m_imgButton[1]->setEnabled(false);
    if (m_message)
      m_message(lang(561));
    return;
  }
  {
    const QSignalBlocker block(m_cboDictionary);
    for (const clsWebPageOptions &record : *records)
      m_cboDictionary->addItem(cp1252::toQString(record.Title));
    m_cboDictionary->setCurrentIndex(-1);
  }
  m_cboDictionary->setCurrentIndex(0);
  m_imgButton[1]->setEnabled(true);
}

void frmMain::dictionaryChosen() {
  const int index = m_cboDictionary->currentIndex();
  if (index < 0)
    return;
  if (const clsWebPageOptions *record = m_catalogue.Dictionaries.record(m_loadedPair, index + 1))
    m_currentDictionary = record;
  ResetAlternatives();
}

void frmMain::SetSourceDestination(const std::string &src, const std::string &dest) {
  auto selectByName = [this](QComboBox *combo, const std::string &key) {
    const clsCategory *language = m_catalogue.Languages.find(key);
    if (!language)
      return;
    const int index = combo->findText(cp1252::toQString(language->Name), Qt::MatchExactly);
    if (index >= 0)
      combo->setCurrentIndex(index);
  };
  if (!dest.empty()) {
    std::string selectKey = src;
    FillLanguageCombo(m_cboSource, m_catalogue.SourcesByDestination.find(dest), selectKey);
    selectByName(m_cboDestination, dest);
  } else if (!src.empty()) {
    std::string selectKey = dest;
    FillLanguageCombo(m_cboDestination, m_catalogue.DestinationsBySource.find(src), selectKey);
    selectByName(m_cboSource, src);
  }
}

// ---- Lookups --------------------------------------------------------------------------------

std::string frmMain::wordBytes() const {
  return cp1252::fromQString(m_cboWord->currentText());
}

std::string frmMain::EncodedWord() const {
  const bool utf8 = m_currentDictionary && m_currentDictionary->UTF8;
  const std::string word = m_cboWord->currentText().toStdString();
  return HttpFunctions::EncodeWordFromUtf8(
      m_currentDictionary ? AddressSpelling(*m_currentDictionary, word) : word, utf8);
}

void frmMain::busy(bool on) {
  if (on == m_busy)
    return;
  m_busy = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void frmMain::RecordHistory() {
  const QString text = m_cboWord->currentText();
  if (m_cboWord->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // The list keeps the newest 21 words; inserting into a full box drops the oldest.
    if (m_cboWord->count() >= MaxHistory)
      m_cboWord->removeItem(m_cboWord->count() - 1);
    m_cboWord->insertItem(0, text);
  }
  m_cboWord->setEditText(text);
}

void frmMain::SearchWord() {
  if (m_cboWord->currentText().trimmed().isEmpty())
    return;
  if (!m_currentDictionary)
    return;
  RecordHistory();
  ClearDefinition();
  ResetAlternatives();
  const clsWebPageOptions &d = *m_currentDictionary;
  if (d.LowerCase)
    m_cboWord->setEditText(m_cboWord->currentText().toLower());
  m_cboWord->setFocus();
  if (d.Unavailable) {
    showUnavailable();
    return;
  }
  if (!HasLookupAddress(d)) {
    showNoAddress();
    return;
  }
  if (SourceKindOf(d) != DictionarySourceKind::Web) {
    if (!m_dictionaries)
      return;
    m_dictionaries->Start(d, m_cboWord->currentText().trimmed().toStdString());
    busy(true);
    return;
  }
  if (m_dictionaries)
    m_dictionaries->Cancel();
  const LookupFlow::UrlRequest r = LookupFlow::SearchRequest(d, EncodedWord());
  if (m_sink)
    m_sink->OpenURL(r.strURL1, r.strURL2, r.SendCookie, r.Cookie, r.Post, r.sReferer);
  busy(true);
}

void frmMain::FollowLink(const std::string &address) {
  if (m_page.LinksLookWordsUp) {
    // A suggestion looks its word up (the word box holds it already); an offline dictionary
    // offered after a failed lookup is chosen, and the word looked up there.
    OfflineLookupTarget target;
    if (ParseOfflineLookupAddress(address, target)) {
      const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_loadedPair);
      for (std::size_t i = 0; records && i < records->size(); ++i)
        if ((*records)[i].Key == target.Key)
          m_cboDictionary->setCurrentIndex(static_cast<int>(i));
      m_cboWord->setEditText(cp1252::toQString(target.Word));
    }
    SearchWord();
    return;
  }
  m_selectedAlternative = -1;
  m_page.SavedLinks = m_page.Links;
  RecordHistory();
  ClearDefinition();
  if (m_sink)
    m_sink->OpenURL(address, "", true, m_currentDictionary ? m_currentDictionary->Cookie : "", "",
                    "");
}

void frmMain::ArmFollowUp() {
  m_timer1->start();
}

void frmMain::followUpTimer() {
  m_timer1->stop();
  if (!m_currentDictionary)
    return;
  const LookupFlow::TimerAction a =
      LookupFlow::FollowUpTimer(m_page, *m_currentDictionary, EncodedWord());
  switch (a.Step) {
  case LookupFlow::TimerStep::SearchWord: SearchWord(); break;
  case LookupFlow::TimerStep::FollowChosenLink: FollowLink(m_page.ChosenLink.Link); break;
  case LookupFlow::TimerStep::FetchFrame:
  case LookupFlow::TimerStep::RequestPage:
    // (The dictionary may have been changed for one without an address meanwhile.)
    if (a.Step == LookupFlow::TimerStep::RequestPage && !HasLookupAddress(*m_currentDictionary)) {
      showNoAddress();
      break;
    }
    if (m_sink)
      m_sink->OpenURL(a.Request.strURL1, a.Request.strURL2, a.Request.SendCookie, a.Request.Cookie,
                      a.Request.Post, a.Request.sReferer);
    break;
  }
}

void frmMain::StatusChange(const QString &NewStatus) {
  m_txtDefinition->SetPlainContent(NewStatus + QStringLiteral("..."));
}

void frmMain::UpdateProgress(int Percent) {
  m_txtDefinition->SetPlainContent(QString::number(Percent) + QStringLiteral("%"));
}

void frmMain::ConnectionError(const QString &Desc) {
  std::string message = LoadLangString(563);
  if (!Desc.isEmpty())
    message += ": '" + cp1252::fromQString(Desc) + "'";
  showFailure(message);
  offerOfflineDictionaries();
}

void frmMain::offerOfflineDictionaries() {
  const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_loadedPair);
  if (!m_dictionaries || !records || !m_currentDictionary ||
      SourceKindOf(*m_currentDictionary) != DictionarySourceKind::Web)
    return;
  std::vector<std::pair<std::string, std::string>> installed;
  for (const clsWebPageOptions &record : *records)
    if (m_dictionaries->IsInstalled(record))
      installed.emplace_back(record.Key, record.Title);
  if (installed.empty())
    return;
  const std::string alternatives =
      OfflineFallbackAlternatives(m_page, installed, LoadLangString(574), wordBytes());
  m_txtAlternatives->SetRtf(m_rtfPrologue + alternatives + m_rtfEpilogue);
}

void frmMain::showUnavailable() {
  showFailure(UnavailableDictionary::Message(*m_currentDictionary));
  const std::vector<clsWebPageOptions> *records = m_catalogue.Dictionaries.find(m_loadedPair);
  if (!records)
    return;
  const auto offered =
      UnavailableDictionary::Replacements(*records, [this](const clsWebPageOptions &record) {
        return m_dictionaries && m_dictionaries->IsInstalled(record);
      });
  if (offered.empty())
    return;
  const std::string alternatives =
      OfflineFallbackAlternatives(m_page, offered, LoadLangString(574), wordBytes());
  m_txtAlternatives->SetRtf(m_rtfPrologue + alternatives + m_rtfEpilogue);
}

void frmMain::SetDictionaryLookup(DictionaryLookup *lookup) {
  m_dictionaries = lookup;
  if (!lookup)
    return;
  connect(lookup, &DictionaryLookup::StatusChange, this, &frmMain::StatusChange);
  connect(lookup, &DictionaryLookup::ConnectionFailed, this, &frmMain::ConnectionError);
  connect(lookup, &DictionaryLookup::AnswerReceived, this, &frmMain::DictAnswerReceived);
  connect(lookup, &DictionaryLookup::DictionaryUnavailable, this,
          [this](const std::string &message) { showFailure(message); });
}

void frmMain::DictAnswerReceived(const DictAnswer &Answer) {
  if (!m_currentDictionary) {
    busy(false);
    return;
  }
  ProcessTexts texts;
  texts.NotFound = LoadLangString(562);
  texts.AlternativesFound = LoadLangString(564);
  applyOutcome(DictAnswerOutcome(m_page, Answer, m_cboWord->currentText().trimmed().toStdString(),
                                 texts));
}

void frmMain::showNoAddress() {
  showFailure(
      LookupFlow::NoAddressMessage(*m_currentDictionary, cp1252::fromQString(UserCataloguePath())));
}

void frmMain::showFailure(const std::string &message) {
  // The text may come from the network: braces and backslashes stay text.
  std::string escaped;
  for (const char c : message) {
    if (c == '\\' || c == '{' || c == '}')
      escaped += '\\';
    escaped += c;
  }
  m_txtDefinition->SetRtf(m_rtfPrologue + " {\\colortbl ;\\red255\\green0\\blue0;}  {\\cf1 \\b  " +
                          escaped + " \\b0 } \\par  " + m_rtfEpilogue);
  m_page.FollowingAlternative = false;
  m_page.RepeatSearchDone = false;
  busy(false);
}

void frmMain::DocumentReceived(const std::string &Result) {
  if (!m_currentDictionary) {
    busy(false);
    return;
  }
  ProcessTexts texts;
  texts.NotFound = LoadLangString(562);
  texts.AlternativesFound = LoadLangString(564);
  m_txtDefinition->SetPlainContent(lang(556));
  applyOutcome(::DocumentReceived(m_page, *m_currentDictionary, wordBytes(), Result, texts));
}

void frmMain::applyOutcome(const PageOutcome &outcome) {
  auto show = [this](RichTextPane *pane, const PaneUpdate &update) {
    switch (update.Kind) {
    case PaneKind::Unchanged: break;
    case PaneKind::Rtf: pane->SetRtf(m_rtfPrologue + update.Text + m_rtfEpilogue); break;
    case PaneKind::PlainText: pane->SetPlainContent(cp1252::toQString(update.Text)); break;
    }
  };
  show(m_txtDefinition, outcome.Definition);
  show(m_txtAlternatives, outcome.Alternatives);
  if (outcome.WordBoxText)
    m_cboWord->setEditText(cp1252::toQString(*outcome.WordBoxText));
  if (outcome.Finished)
    m_page.PageRtf = m_txtDefinition->Rtf();
  switch (outcome.Next) {
  case FollowUp::None: busy(false); break;
  case FollowUp::FetchFrame:
  case FollowUp::RepeatSearch:
  case FollowUp::FollowLink:
  case FollowUp::LookUpWord: ArmFollowUp(); break;
  }
}

// ---- Quick switch ---------------------------------------------------------------------------

void frmMain::ShowQuickSwitch() {
  frmQuickSwitch dialog(m_catalogue, this);
  const int source = m_cboSource->currentIndex() < 0 ? 0 : m_cboSource->currentData().toInt();
  const int destination =
      m_cboDestination->currentIndex() < 0 ? 0 : m_cboDestination->currentData().toInt();
  dialog.CodeDict = QString::number(source) + QString::number(destination) +
                    QString::number(std::max(0, m_cboDictionary->currentIndex()));
  if (dialog.exec() == QDialog::Accepted && !m_exiting)
    SwitchToCode(dialog.Code());
}

void frmMain::SwitchToCode(int code) {
  const DecodedDictionaryCode decoded = DecodeDictionaryCode(m_catalogue.Languages, code);
  SetSourceDestination(decoded.SourceKey, decoded.DestinationKey);
  if (decoded.DictionaryIndex < m_cboDictionary->count())
    m_cboDictionary->setCurrentIndex(decoded.DictionaryIndex);
  SearchWord();
}

// ---- Buttons --------------------------------------------------------------------------------

void frmMain::SetButtonState(int index, int state) {
  int &stored = m_buttonStates[static_cast<std::size_t>(index)];
  if (stored == state)
    return;
  // A pressed button leaves the pressed look only through hover or latched.
  if (stored == 1 && state == 0)
    return;
  stored = state;
  m_imgButton[static_cast<std::size_t>(index)]->SetLook(state == 3 ? 1 : state);
}

bool frmMain::buttonEvent(int index, QEvent *event) {
  ImageButton *button = m_imgButton[static_cast<std::size_t>(index)];
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() != Qt::LeftButton)
      return true;
    SetButtonState(index, 1);
    if (index == 5)
      ShowMainMenu();
    return true;
  }
  case QEvent::MouseMove: {
    auto *e = static_cast<QMouseEvent *>(event);
    m_savedCursor = QCursor::pos();
    const QPoint p = e->position().toPoint();
    const bool inside = button->rect().contains(p);
    if ((e->buttons() & Qt::LeftButton) && inside) {
      SetButtonState(index, 1);
    } else {
      if (m_buttonStates[static_cast<std::size_t>(index)] != 3)
        SetButtonState(index, 2);
      for (int k = 1; k < 5; ++k) {
        const int other = (index - 1 + k) % 5 + 1;
        if (m_buttonStates[static_cast<std::size_t>(other)] != 3)
          SetButtonState(other, 0);
      }
      m_tmrButtons->start(100);
    }
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() != Qt::LeftButton)
      return true;
    const bool inside = button->rect().contains(e->position().toPoint());
    if (m_buttonStates[static_cast<std::size_t>(index)] != 3)
      SetButtonState(index, inside ? 2 : 0);
    if (inside && button->isEnabled())
      buttonClicked(index);
    return true;
  }
  default: return false;
  }
}

void frmMain::buttonTimerTick() {
  if (QCursor::pos() != m_savedCursor) {
    m_tmrButtons->stop();
    // A button pressed and released elsewhere leaves its pressed look here too, by way of
    // the hover look (the only way out of pressed).
    for (int i = 1; i <= 5; ++i) {
      const int state = m_buttonStates[static_cast<std::size_t>(i)];
      if (state == 3)
        continue;
      if (state == 1)
        SetButtonState(i, 2);
      SetButtonState(i, 0);
    }
  }
}

void frmMain::buttonClicked(int index) {
  switch (index) {
  case 1: SearchWord(); break;
  case 2: openSite(); break;
  case 3: toggleAlternatives(); break;
  case 4: switchDirection(); break;
  default: break; // the menu opens on mouse down
  }
}

void frmMain::openSite() {
  if (!m_currentDictionary)
    return;
  // A dictionary of the dictd format has no site of its own beyond the address its files
  // name, if any; a DICT server is no web site.
  switch (SourceKindOf(*m_currentDictionary)) {
  case DictionarySourceKind::Web: break;
  case DictionarySourceKind::LocalDictd: {
    const std::string home =
        m_dictionaries ? m_dictionaries->Local().HomePage(LocalDatabaseOf(*m_currentDictionary))
                       : std::string();
    if (m_openUrl && (home.starts_with("http://") || home.starts_with("https://")))
      m_openUrl(QString::fromStdString(home));
    return;
  }
  case DictionarySourceKind::DictServer: return;
  }
  std::string page = m_currentDictionary->WebPage;
  // Addresses are written without a scheme, except for sites served only over TLS.
  std::string scheme = "http://";
  for (const char *prefix : {"https://", "http://"}) {
    const std::string p(prefix);
    if (page.compare(0, p.size(), p) == 0) {
      scheme = p;
      page = page.substr(p.size());
    }
  }
  const std::size_t slash = page.find('/');
  const std::string host = slash == std::string::npos ? std::string() : page.substr(0, slash + 1);
  if (m_openUrl)
    m_openUrl(cp1252::toQString(scheme + host));
}

void frmMain::toggleAlternatives() {
  const bool show = !m_txtAlternatives->isVisible();
  m_txtAlternatives->setVisible(show);
  m_lblSeparator->setVisible(show);
  SetButtonState(3, show ? 3 : 2);
  Relayout();
}

void frmMain::switchDirection() {
  const int dictionary = m_cboDictionary->currentIndex();
  const int source = m_cboSource->currentIndex();
  const int destination = m_cboDestination->currentIndex();
  m_cboSource->setCurrentIndex(destination);
  m_cboDestination->setCurrentIndex(source);
  if (dictionary >= 0 && m_cboDictionary->count() > dictionary)
    m_cboDictionary->setCurrentIndex(dictionary);
  m_cboWord->setFocus();
}

void frmMain::ShowMainMenu() {
  ImageButton *b = m_imgButton[5];
  m_mnuMenu->exec(b->mapToGlobal(QPoint(0, b->height())));
  if (!m_exiting) {
    SetButtonState(5, 2);
    SetButtonState(5, 0);
  }
}

void frmMain::Quit() {
  m_exiting = true;
  close();
  QApplication::quit();
}

// ---- Keys -----------------------------------------------------------------------------------

bool frmMain::keyPressed(QObject *, QKeyEvent *e) {
  if (isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    QApplication::processEvents();
  }
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier);
  const int key = e->key();
  if (key == Qt::Key_Alt) {
    m_altAlone = mods == Qt::AltModifier || mods == Qt::NoModifier;
    return false;
  }
  m_altAlone = false;
  if (mods == Qt::ControlModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      const int index = key - Qt::Key_0;
      if (index < m_cboDictionary->count())
        m_cboDictionary->setCurrentIndex(index);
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
      if (m_openFind && (m_txtDefinition->HasText() || m_txtAlternatives->HasText()))
        m_openFind();
      return true;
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
    const int x = e->position().toPoint().x() - m_separatorGrab;
    const int client = centralWidget()->width();
    const int left = m_lblSeparator->x() + x;
    const int b1 = m_imgButton[1]->width();
    if ((x > 0 && left < client - b1 / 3) || (x < 0 && left > b1)) {
      m_lblSeparator->move(left, m_lblSeparator->y());
      m_txtDefinition->resize(left - Margin, m_txtDefinition->height());
      const int altLeft = left + m_lblSeparator->width();
      m_txtAlternatives->setGeometry(altLeft, m_txtAlternatives->y(), client - Margin - altLeft,
                                     m_txtAlternatives->height());
      m_alternativesWidth = m_txtAlternatives->width();
    }
    return true;
  }
  default: return false;
  }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event) {
  for (int i = 1; i <= 5; ++i)
    if (watched == m_imgButton[static_cast<std::size_t>(i)])
      return buttonEvent(i, event);
  if (watched == m_lblSeparator)
    return separatorEvent(event);
  if (event->type() == QEvent::FocusIn &&
      (watched == m_txtDefinition || watched == m_txtAlternatives))
    m_lastFocus = static_cast<RichTextPane *>(watched);

  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::ShortcutOverride) {
    auto *w = qobject_cast<QWidget *>(watched);
    // The window sees the keys of its own controls first; dialogs keep theirs.
    if (!w || w->window() != this)
      return false;
    auto *e = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::ShortcutOverride) {
      // Ctrl+Z and friends belong to the window, not to the word box's undo.
      if (e->modifiers() == Qt::ControlModifier) {
        e->accept();
        return false;
      }
      return false;
    }
    if (event->type() == QEvent::KeyRelease) {
      if (e->key() == Qt::Key_Alt && m_altAlone && !e->isAutoRepeat()) {
        m_altAlone = false;
        SetButtonState(5, 1);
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
    const int altWidth = std::min(m_alternativesWidth, std::max(60, width / 2));
    const int altLeft = width - Margin - altWidth;
    m_txtAlternatives->setGeometry(altLeft, m_txtAlternatives->y(), altWidth,
                                   m_txtAlternatives->height());
    const int defWidth = alternatives ? altLeft - SeparatorWidth - Margin : width - 2 * Margin;
    m_txtDefinition->setGeometry(Margin, m_txtDefinition->y(), defWidth, m_txtDefinition->height());
    m_lblSeparator->setGeometry(Margin + defWidth, m_lblSeparator->y(), SeparatorWidth,
                                m_lblSeparator->height());

    b[3]->move(width - b[3]->width() - Margin, centreY(b[3]));
    b[2]->move(b[3]->x() - b[2]->width() - 2, centreY(b[2]));
    b[1]->move(b[2]->x() - b[1]->width() - 2, centreY(b[1]));
    const int gaps = 4 * 3;
    const int rest = b[1]->x() - m_cboDestination->width() - b[4]->width() - m_cboSource->width() -
                     (b[5]->x() + b[5]->width()) - gaps;
    const int dictionaryWidth = std::max(80, rest * 2 / 3);
    m_cboDictionary->setGeometry(b[1]->x() - 4 - dictionaryWidth, RowTop, dictionaryWidth,
                                 RowHeight);
    m_cboDestination->setGeometry(m_cboDictionary->x() - 4 - m_cboDestination->width(), RowTop,
                                  m_cboDestination->width(), RowHeight);
    b[4]->move(m_cboDestination->x() - 2 - b[4]->width(), centreY(b[4]));
    m_cboSource->setGeometry(b[4]->x() - 2 - m_cboSource->width(), RowTop, m_cboSource->width(),
                             RowHeight);
    m_cboWord->resize(
        std::max(60, std::min(dictionaryWidth / 2, m_cboSource->x() - 8 - m_cboWord->x())),
        RowHeight);
  }
  const int panesTop = RowTop + RowHeight + 4;
  if (height > 4 * RowHeight) {
    const int panesHeight = height - panesTop - Margin;
    for (QWidget *w :
         {static_cast<QWidget *>(m_txtDefinition), static_cast<QWidget *>(m_txtAlternatives),
          static_cast<QWidget *>(m_lblSeparator)})
      w->setGeometry(w->x(), panesTop, w->width(), panesHeight);
  }
}

void frmMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (!isMinimized())
    Relayout();
}

void frmMain::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized())
    m_cboWord->setFocus();
}

void frmMain::closeEvent(QCloseEvent *event) {
  m_exiting = true;
  QMainWindow::closeEvent(event);
}
