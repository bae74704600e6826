#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class SettingsStore;

// The first-start question for the interface language. Its texts are fixed,
// since no language has been chosen yet. OK stores the chosen language
// (SetLanguage); Cancel leaves LangOffset at -1 and the caller ends the
// program.
class frmChooseLanguage final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmChooseLanguage)

public:
  explicit frmChooseLanguage(SettingsStore &store, QWidget *parent = nullptr);

  // Shows the chooser modally; true when a language was chosen.
  static bool Ask(SettingsStore &store);

private:
  void cmdAcceptClick();

  SettingsStore &m_store;
  QListWidget *m_lstLanguage = nullptr;
  QPushButton *m_cmdAccept = nullptr;
  QPushButton *m_command1 = nullptr;
};
