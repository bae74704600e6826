#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class SettingsStore;

// The first-run question for the interface language. Its own texts are fixed
// (no language is known yet); OK stores the chosen language, Cancel leaves
// none chosen and the program ends.
class frmChooseLanguage final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmChooseLanguage)

public:
  explicit frmChooseLanguage(SettingsStore &store, QWidget *parent = nullptr);

  QListWidget *lstLanguage = nullptr;
  QPushButton *cmdAccept = nullptr;
  QPushButton *Command1 = nullptr;

private:
  void accept() override;

  SettingsStore &m_store;
};
