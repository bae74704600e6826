/*
 * Builds and runs the configuration dialog. The constructor sets up a dictionary picker, creates
 * all widgets in buildControls and then fills them from clsSettings in load, which needs those
 * widgets to exist. Hot-key fields never take typed text. Instead, the event filter sends each key
 * press to HotkeyKeyDown, which shows the combination, records its setting text in m_hotkeyTags
 * and enables OK only while all four fields are acceptable. Accept writes or removes the autostart
 * entry, writes every field back to clsSettings, saves, runs the apply handler and stores the
 * interface language. Colours travel as BGR integers between the settings and QColor.
 */
#include "settings/frmConfigure.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "catalogue/Catalogue.h"
#include "catalogue/LanguageIndexes.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopShortcutsBox.h"
#include "desktop/Hotkeys.h"
#include "desktop/TrayIcon.h"
#include "desktop/clsHotkey.h"
#include "lookup/frmQuickSwitch.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangCaptions.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"

namespace {

// Settings keep colours as 0x00BBGGRR, so 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
// Bits above the lowest 24 are ignored.
QColor fromBgr(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Inverse of fromBgr. The alpha channel is dropped, so the result never exceeds 0xFFFFFF.
std::uint32_t toBgr(const QColor &c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Creates a label carrying a language tag, so that ApplyTagCaptions in load can replace its fixed
// caption.
QLabel *label(const QString &caption, int tag, QWidget *parent) {
  auto *l = new QLabel(caption, parent);
  l->setProperty(LangCaptions::kTagProperty, tag);
  return l;
}

// One argument of an Exec line: quoted when it holds a reserved character, with the
// characters that stay special inside quotes escaped.
QString execArgument(const QString &argument) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (const QChar c : argument)
    if (reserved.contains(c))
      quote = true;
  QString out;
  for (const QChar c : argument) {
    // A percent sign starts a field code in Exec lines, so it is doubled in every argument, quoted
    // or not.
    if (c == QLatin1Char('%'))
      out += QLatin1String("%%");
    else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                       c == QLatin1Char('\\')))
      out += QLatin1Char('\\') + QString(c);
    else
      out += c;
  }
  // For example, /opt/my app/vocalink holds a space and is written between double quotes, while
  // /opt/50%/vocalink has no reserved character and becomes /opt/50%%/vocalink without quotes.
  if (quote)
    out = QLatin1Char('"') + out + QLatin1Char('"');
  // The value itself is a desktop-entry string, where a backslash is written twice.
  out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  // A backslash in the path ends up as four: it is escaped to two inside the quotes, and then both
  // are doubled for the desktop-entry string.
  return out;
}

} // namespace

frmConfigure::frmConfigure(clsSettings &settings, SettingsStore &store,
                           const CatalogueData &catalogue, QWidget *mainWindow)
    : QDialog(mainWindow), m_settings(settings), m_store(store), m_catalogue(catalogue),
      m_mainWindow(mainWindow) {
  // The default picker opens frmQuickSwitch as a selection window, starting at the given code, and
  // returns its chosen line. Its parent is the main window or, without one, this dialog. SetPicker
  // can replace it.
  m_pick = [this](const QString &code) {
    frmQuickSwitch picker(m_catalogue, m_mainWindow ? m_mainWindow : this);
    picker.IsSelectionWindow = true;
    picker.CodeDict = code;
    picker.exec();
    return picker.SelectedDictionary;
  };
  // load reads the widgets that buildControls creates, so these two calls cannot be swapped.
  buildControls();
  load();
}

frmConfigure::~frmConfigure() = default;

void frmConfigure::buildControls() {
  setProperty(LangCaptions::kTagProperty, 536);
  setWindowTitle(QStringLiteral("Configuration"));
  // Slot 0 is the default hot key and dictionary; slots 1 to 3 are the extra pairs shown in the
  // Hotkeys group.
  for (int i = 0; i < 4; ++i) {
    m_txtHotkey[i] = new QLineEdit(this);
    m_txtHotkey[i]->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter routes key presses to HotkeyKeyDown. The context menu is switched off so that no
    // paste or edit action can put free text into the field.
    m_txtHotkey[i]->installEventFilter(this);
    m_txtDictionary[i] = new QLineEdit(this);
    m_txtDictionary[i]->setReadOnly(true);
    m_txtDictionary[i]->setMinimumWidth(260);
    m_cmdSelect[i] = new QPushButton(QStringLiteral("..."), this);
    m_cmdSelect[i]->setFixedWidth(32);
    // i is captured by value, so each "..." button picks for its own slot.
    connect(m_cmdSelect[i], &QPushButton::clicked, this, [this, i] { selectDictionary(i); });
  }

  auto *frame1 = new QGroupBox(QStringLiteral("Startup Defaults"), this);
  frame1->setProperty(LangCaptions::kTagProperty, 524);
  m_cboLanguage = new QComboBox(frame1);
  m_cboLanguage->addItems(
      {QStringLiteral("Español"), QStringLiteral("English"), QStringLiteral("Català")});
  auto *g1 = new QGridLayout(frame1);
  g1->addWidget(label(QStringLiteral("Default Dictionary"), 537, frame1), 0, 0);
  g1->addWidget(m_txtDictionary[0], 0, 1);
  g1->addWidget(m_cmdSelect[0], 0, 2);
  g1->addWidget(label(QStringLiteral("Default Hotkey"), 538, frame1), 1, 0);
  g1->addWidget(m_txtHotkey[0], 1, 1);
  g1->addWidget(label(QStringLiteral("Interface language"), 535, frame1), 2, 0);
  g1->addWidget(m_cboLanguage, 2, 1);
  // How words are looked up: "went" in its dictionary form "go" when it is no headword.
  m_chkWordForms =
      new QCheckBox(QStringLiteral("Look up inflected words in their dictionary forms"), frame1);
  m_chkWordForms->setProperty(LangCaptions::kTagProperty, 617);
  g1->addWidget(m_chkWordForms, 3, 0, 1, 3);

  auto *frame2 = new QGroupBox(QStringLiteral("Hotkeys"), this);
  frame2->setProperty(LangCaptions::kTagProperty, 538);
  auto *g2 = new QGridLayout(frame2);
  for (int i = 1; i <= 3; ++i) {
    // Each extra hot key takes two grid rows: hot key 1 uses rows 0 and 1, hot key 2 rows 2 and 3,
    // and hot key 3 rows 4 and 5. Their label tags run 527 to 529 and 530 to 532.
    const int row = (i - 1) * 2;
    g2->addWidget(label(QStringLiteral("Hotkey %1").arg(i), 526 + i, frame2), row, 0);
    g2->addWidget(m_txtHotkey[i], row, 1);
    g2->addWidget(label(QStringLiteral("Dictionary  %1").arg(i), 529 + i, frame2), row + 1, 0);
    g2->addWidget(m_txtDictionary[i], row + 1, 1);
    g2->addWidget(m_cmdSelect[i], row + 1, 2);
  }

  auto *frame3 = new QGroupBox(QStringLiteral("Appearance"), this);
  frame3->setProperty(LangCaptions::kTagProperty, 526);
  m_lblColor = new QLabel(frame3);
  m_lblColor->setAutoFillBackground(true);
  m_lblColor->setFrameShape(QFrame::Box);
  m_lblColor->setMinimumSize(48, 20);
  m_cmdSelectColor = new QPushButton(QStringLiteral("..."), frame3);
  m_cmdSelectColor->setFixedWidth(32);
  m_txtFontName = new QLineEdit(frame3);
  m_txtSize = new QLineEdit(frame3);
  m_txtSize->setMaximumWidth(48);
  m_cmdSelectFont = new QPushButton(QStringLiteral("..."), frame3);
  m_cmdSelectFont->setFixedWidth(32);
  auto *g3 = new QGridLayout(frame3);
  g3->addWidget(label(QStringLiteral("BackColor"), 533, frame3), 0, 0);
  g3->addWidget(m_lblColor, 0, 1);
  g3->addWidget(m_cmdSelectColor, 0, 3);
  g3->addWidget(label(QStringLiteral("Font style"), 534, frame3), 1, 0);
  g3->addWidget(m_txtFontName, 1, 1);
  g3->addWidget(m_txtSize, 1, 2);
  g3->addWidget(m_cmdSelectFont, 1, 3);
  connect(m_cmdSelectColor, &QPushButton::clicked, this, [this] { selectColour(); });
  connect(m_cmdSelectFont, &QPushButton::clicked, this, [this] { selectFont(); });

  m_fraDesktopShortcuts = new DesktopShortcutsBox(this);
  // Stays hidden until load finds a non-empty reason other than "no connection", or
  // SetDesktopShortcuts receives a portal.
  m_fraDesktopShortcuts->hide();

  m_chkShortcut = new QCheckBox(this);
  m_chkShortcut->setProperty(LangCaptions::kTagProperty, 523);
  m_lblNotice = new QLabel(this);
  m_lblNotice->setTextFormat(Qt::PlainText);
  m_lblNotice->setWordWrap(true);
  m_lblNotice->hide();
  m_cmdAccept = new QPushButton(QStringLiteral("OK"), this);
  m_cmdAccept->setProperty(LangCaptions::kTagProperty, 513);
  m_cmdAccept->setDefault(true);
  m_cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
  m_cmdClose->setProperty(LangCaptions::kTagProperty, 514);
  // Goes through Accept rather than QDialog::accept, so that the settings are stored before the
  // dialog closes.
  connect(m_cmdAccept, &QPushButton::clicked, this, [this] { Accept(); });
  connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cmdAccept);
  buttons->addWidget(m_cmdClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(frame1);
  layout->addWidget(frame2);
  layout->addWidget(m_fraDesktopShortcuts);
  layout->addWidget(frame3);
  layout->addWidget(m_chkShortcut);
  layout->addWidget(m_lblNotice);
  layout->addLayout(buttons);
}

void frmConfigure::load() {
  ApplyTagCaptions(this);
  // LangOffset steps by 1000 per language. The values 0, 1000 and 2000 select rows 0, 1 and 2, and
  // 1500 also gives row 1. Anything outside 0 to 2000, such as -1, shows the first row.
  m_cboLanguage->setCurrentIndex(LangOffset >= 0 && LangOffset <= 2000 ? LangOffset / 1000 : 0);
  // The box shows whether the autostart file exists right now, not a stored setting.
  m_chkShortcut->setChecked(QFileInfo::exists(AutostartPath()));
  m_chkWordForms->setChecked(m_settings.UseWordForms());
  for (int i = 0; i < 4; ++i) {
    const QString code = m_settings.Dictionary(i);
    // An empty code leaves the field blank; any other code shows the catalogue line for its
    // numeric value.
    if (!code.isEmpty())
      m_txtDictionary[i]->setText(cp1252::toQString(
          DictionaryCodeLine(m_catalogue.Languages, m_catalogue.Dictionaries, code.toInt())));
  }
  m_txtFontName->setText(m_settings.FontName());
  m_txtSize->setText(QString::number(m_settings.FontSize()));
  setSwatch(m_settings.BackColor());
  const QString unavailable = X11Session::UnavailableReason();
  // An empty reason, or exactly "no connection", keeps the box hidden.
  if (!unavailable.isEmpty() && unavailable != QLatin1String("no connection")) {
    // The desktop's own shortcuts take the place of key grabs.
    m_fraDesktopShortcuts->show();
  }
  // Sizing happens before centring so that the position uses the final size.
  adjustSize();
  CenterOnMainForm(this, m_mainWindow);

  const auto shown = Hotkeys::ParseHotkeySetting(m_settings.DefaultHotkey().toStdString());
  // The default field is always passed through HotkeyKeyDown, even when its setting does not parse
  // (key 0, no modifier), so m_acceptable[0] and OK follow what the field shows. Extra fields
  // without a valid setting keep their initial empty, acceptable state.
  HotkeyKeyDown(0, shown ? shown->KeyCode : 0, shown ? shown->Modifier : 0);
  for (int i = 1; i <= 3; ++i)
    if (const auto setting = Hotkeys::ParseHotkeySetting(m_settings.Hotkey(i).toStdString()))
      HotkeyKeyDown(i, setting->KeyCode, setting->Modifier);
}

void frmConfigure::SetDesktopShortcuts(GlobalShortcutsPortal *portal) {
  m_fraDesktopShortcuts->SetPortal(portal);
  if (portal)
    m_fraDesktopShortcuts->show();
  // The box may have just appeared or changed its contents, so the dialog is resized.
  adjustSize();
}

void frmConfigure::HotkeyKeyDown(int index, int keyCode, int modifier) {
  const auto slot = static_cast<std::size_t>(index);
  QString text = QString::fromStdString(HotkeyText(keyCode, modifier));
  bool enable = false;
  // There are three outcomes. Empty text means no hot key, text ending in "+" is a modifier
  // without a key, and anything else is a full combination that must pass the trial grab.
  if (text.isEmpty()) {
    // Neither Ctrl alone nor Alt alone: no hot key here (the default one must exist).
    m_hotkeyTags[slot].clear();
    // The default slot may not be empty, so an empty field there disables OK.
    enable = index != 0;
  } else if (!text.endsWith(QLatin1Char('+'))) {
    // Without a trial function every full combination is kept. A refused combination clears the
    // field and marks the slot unacceptable, so OK stays off until a free combination is pressed.
    if (!m_trial || m_trial(keyCode, modifier)) {
      m_hotkeyTags[slot] =
          QString::fromStdString(Hotkeys::SettingText(Hotkeys::HotkeySetting{modifier, keyCode}));
      enable = true;
    } else {
      text.clear();
      m_hotkeyTags[slot].clear();
    }
  } else {
    // A modifier alone is only the start of a combination: no hot key yet.
    m_hotkeyTags[slot].clear();
    enable = index != 0;
  }
  m_txtHotkey[slot]->setText(text);
  m_acceptable[slot] = enable;
  // OK is enabled only when all four slots are acceptable. For example, a cleared default field
  // keeps it off whatever the other three show.
  bool all = true;
  for (const bool acceptable : m_acceptable)
    all = all && acceptable;
  m_cmdAccept->setEnabled(all);
}

bool frmConfigure::eventFilter(QObject *watched, QEvent *event) {
  for (int i = 0; i < 4; ++i) {
    if (watched != m_txtHotkey[i])
      continue;
    if (event->type() == QEvent::ShortcutOverride) {
      // Every combination belongs to the field, none to a button's mnemonic.
      event->accept();
      return true;
    }
    // Other event types on a hot-key field skip the base filter and reach the field unchanged.
    if (event->type() != QEvent::KeyPress)
      return false;
    auto *e = static_cast<QKeyEvent *>(event);
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Tab and Shift+Tab without Ctrl or Alt still move focus, so the user can leave the field.
    // With Ctrl or Alt held they are recorded as combinations.
    if (plain && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab))
      return false;
    HotkeyKeyDown(i, VirtualKeyOf(*e), ShiftMaskOf(*e));
    // The key press is consumed, so the line edit never inserts the typed character itself.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmConfigure::selectDictionary(int index) {
  const auto slot = static_cast<std::size_t>(index);
  // The first three characters of the field serve as the code passed to the picker. An empty
  // result leaves the field unchanged.
  const QString line = m_pick ? m_pick(m_txtDictionary[slot]->text().left(3)) : QString();
  if (!line.isEmpty())
    m_txtDictionary[slot]->setText(line);
}

void frmConfigure::setSwatch(std::uint32_t bgr) {
  // Only the low 24 bits are kept, the same range that toBgr produces.
  m_colour = bgr & 0xFFFFFF;
  QPalette p = m_lblColor->palette();
  p.setColor(QPalette::Window, fromBgr(m_colour));
  m_lblColor->setPalette(p);
}

void frmConfigure::selectColour() {
  const QColor chosen = QColorDialog::getColor(fromBgr(m_colour), this);
  // An invalid colour, as a cancelled dialog returns, leaves the swatch unchanged.
  if (chosen.isValid())
    setSwatch(toBgr(chosen));
}

void frmConfigure::selectFont() {
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, QFont(m_txtFontName->text(), m_txtSize->text().toInt()), this);
  // Cancelling leaves both fields untouched.
  if (!ok)
    return;
  m_txtFontName->setText(chosen.family());
  m_txtSize->setText(QString::number(chosen.pointSize()));
}

QString frmConfigure::AutostartPath() {
  return ProgramFolders::configHome() + QStringLiteral("/autostart/vocalink.desktop");
}

QString frmConfigure::AutostartEntry(const QString &programPath) {
  // The program is started with /m after its path. The path goes through execArgument, so spaces,
  // quotes and percent signs survive in the Exec line.
  return QStringLiteral("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Vocalink\n"
                        "Comment=Web dictionary lookup, started in the notification area\n"
                        "Exec=") +
         execArgument(programPath) +
         QStringLiteral(" /m\n"
                        "Icon=vocalink\n"
                        "Terminal=false\n"
                        "X-GNOME-Autostart-enabled=true\n");
}

bool frmConfigure::writeAutostart(bool wanted) {
  const QString path = AutostartPath();
  // Unchecking removes the file if it is present; a missing file already counts as success.
  if (!wanted) {
    if (QFileInfo::exists(path))
      return QFile::remove(path);
    return true;
  }
  const QString program = QCoreApplication::applicationFilePath();
  // A line break cannot be written into an Exec line.
  if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')))
    return false;
  // The autostart folder may not exist yet, so it is created first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any previous entry whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(AutostartEntry(program).toUtf8());
  return file.commit();
}

void frmConfigure::Accept() {
  // Guards direct calls made while OK is disabled.
  if (!m_cmdAccept->isEnabled())
    return;
  writeAutostart(m_chkShortcut->isChecked());
  // Only the first three characters of the shown line are stored as the code; an empty field
  // stores an empty code.
  m_settings.setDictionary(0, m_txtDictionary[0]->text().left(3));
  m_settings.setDefaultHotkey(m_hotkeyTags[0]);
  for (int i = 1; i <= 3; ++i) {
    m_settings.setHotkey(i, m_hotkeyTags[static_cast<std::size_t>(i)]);
    m_settings.setDictionary(i, m_txtDictionary[i]->text().left(3));
  }
  m_settings.setFontName(m_txtFontName->text());
  // Only the leading digits count; a size of nothing keeps the current one.
  int size = 0;
  // For example, "14pt" gives 14, " 12 " gives 12 after trimming, and "abc" gives 0, which keeps
  // the current size. The 1000 check stops growth, so "99999" stops at 9999 and cannot overflow.
  for (const QChar c : m_txtSize->text().trimmed()) {
    if (!c.isDigit() || size > 1000)
      break;
    size = size * 10 + c.digitValue();
  }
  if (size > 0)
    m_settings.setFontSize(size);
  m_settings.setBackColor(m_colour);
  m_settings.setUseWordForms(m_chkWordForms->isChecked());
  m_settings.SaveSettings();
  // The handler runs after SaveSettings, so it sees the stored values.
  if (m_apply)
    m_apply();
  // The language is stored last, after the other settings are saved and applied.
  SetLanguage(m_store, m_cboLanguage->currentIndex());
  accept();
}
