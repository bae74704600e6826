#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class clsSettings;
class DesktopShortcutsBox;
class GlobalShortcutsPortal;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;
struct CatalogueData;

// Edits the user settings: the start-up dictionary, the default hot key and three more hot
// keys with their dictionaries, the panes' colour and font, the interface language and the
// start at log-in (an XDG autostart entry that starts the program minimised), and whether
// words that are no headwords are looked up in their dictionary forms. A hot-key
// field takes the pressed combination, which must be Ctrl or Alt with a key that no other
// program holds. OK saves and applies everything at once; Cancel changes nothing.
class frmConfigure final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmConfigure)

public:
  frmConfigure(clsSettings &settings, SettingsStore &store, const CatalogueData &catalogue,
               QWidget *mainWindow);
  ~frmConfigure() override;

  // What OK runs after saving so the main window takes the new look at once.
  void SetApplyHandler(std::function<void()> handler) { m_apply = std::move(handler); }
  // Whether a combination (virtual-key code, shift mask) can be registered: the desktop
  // layer's trial grab. Without one every combination is taken.
  void SetTrialRegistration(std::function<bool(int key, int modifier)> trial) {
    m_trial = std::move(trial);
  }

  // The hot-key key handling of field index for a key code and shift mask.
  void HotkeyKeyDown(int index, int keyCode, int modifier);

  // $XDG_CONFIG_HOME/autostart/vocalink.desktop, and its text for a program path.
  static QString AutostartPath();
  static QString AutostartEntry(const QString &programPath);

  QLineEdit *txtHotkey(int index) const { return m_txtHotkey.at(static_cast<std::size_t>(index)); }
  QLineEdit *txtDictionary(int index) const {
    return m_txtDictionary.at(static_cast<std::size_t>(index));
  }
  QPushButton *cmdSelect(int index) const {
    return m_cmdSelect.at(static_cast<std::size_t>(index));
  }
  QString HotkeyTag(int index) const { return m_hotkeyTags.at(static_cast<std::size_t>(index)); }
  QComboBox *cboLanguage() const { return m_cboLanguage; }
  QCheckBox *chkShortcut() const { return m_chkShortcut; }
  QCheckBox *chkWordForms() const { return m_chkWordForms; }
  QLineEdit *txtFontName() const { return m_txtFontName; }
  QLineEdit *txtSize() const { return m_txtSize; }
  QLabel *lblColor() const { return m_lblColor; }
  // The desktop's shortcuts (Wayland): shown where keys cannot be grabbed.
  DesktopShortcutsBox *fraDesktopShortcuts() const { return m_fraDesktopShortcuts; }
  void SetDesktopShortcuts(GlobalShortcutsPortal *portal);
  QPushButton *cmdAccept() const { return m_cmdAccept; }
  QPushButton *cmdClose() const { return m_cmdClose; }
  // The dictionary picker; tests replace it (code in, chosen line or empty out).
  void SetPicker(std::function<QString(const QString &code)> picker) { m_pick = std::move(picker); }

  void Accept();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildControls();
  void load();
  void selectDictionary(int index);
  void selectColour();
  void selectFont();
  void setSwatch(std::uint32_t bgr);
  bool writeAutostart(bool wanted);

  clsSettings &m_settings;
  SettingsStore &m_store;
  const CatalogueData &m_catalogue;
  QWidget *m_mainWindow;
  std::function<void()> m_apply;
  std::function<bool(int, int)> m_trial;
  std::function<QString(const QString &)> m_pick;
  std::array<QString, 4> m_hotkeyTags;
  // Whether each hot-key field holds something OK may store.
  std::array<bool, 4> m_acceptable{false, true, true, true};
  std::uint32_t m_colour = 0;

  std::array<QLineEdit *, 4> m_txtHotkey{};
  std::array<QLineEdit *, 4> m_txtDictionary{};
  std::array<QPushButton *, 4> m_cmdSelect{};
  QComboBox *m_cboLanguage = nullptr;
  QCheckBox *m_chkShortcut = nullptr;
  QCheckBox *m_chkWordForms = nullptr;
  QLineEdit *m_txtFontName = nullptr;
  QLineEdit *m_txtSize = nullptr;
  QPushButton *m_cmdSelectFont = nullptr;
  QLabel *m_lblColor = nullptr;
  QPushButton *m_cmdSelectColor = nullptr;
  QLabel *m_lblNotice = nullptr;
  DesktopShortcutsBox *m_fraDesktopShortcuts = nullptr;
  QPushButton *m_cmdAccept = nullptr;
  QPushButton *m_cmdClose = nullptr;
};
