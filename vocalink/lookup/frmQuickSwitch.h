#pragma once

#include <QDialog>

struct CatalogueData;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// Jumps to a dictionary by its three-digit code, or, as a picker, lets the configuration
// choose one. Digits overwrite the code in place and the code always snaps to a dictionary
// that exists; the list of every dictionary with its code follows the box. Keys handed over
// by a second start reach the code box like typed ones.
class frmQuickSwitch final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmQuickSwitch)

public:
  explicit frmQuickSwitch(const CatalogueData &catalogue, QWidget *mainWindow = nullptr);
  ~frmQuickSwitch() override;

  QString CodeDict; // shown when the window opens
  bool IsSelectionWindow = false;
  QString SelectedDictionary; // picker result: the chosen line, empty when cancelled

  // The code in the box.
  int Code() const;
  QLineEdit *txtcode() const { return m_txtcode; }
  QListWidget *lstDictionaries() const { return m_lstDictionaries; }

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fillList();
  void codeChanged();
  void setCode(const QString &text, int caret);
  void accepted();
  void cancelled();

  const CatalogueData &m_catalogue;
  QWidget *m_mainWindow;
  QLabel *m_label1 = nullptr;
  QLineEdit *m_txtcode = nullptr;
  QListWidget *m_lstDictionaries = nullptr;
  QPushButton *m_cmdOK = nullptr;
  QPushButton *m_cmdCancel = nullptr;
  QTimer *m_timer1 = nullptr;
  bool m_loaded = false;
};
