#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for a board code to play. A code that does not read keeps the dialog
// open with the reason under the text, which stays as typed to be mended; the
// dialog is wide enough for a whole code and its title.
class frmPlayBoardCode final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmPlayBoardCode)

public:
  explicit frmPlayBoardCode(QWidget *parent = nullptr);
  ~frmPlayBoardCode() override;

  void SetCode(const QString &code);
  QString Code() const;

  QLineEdit *txtCode() const { return m_txtCode; }
  QLabel *lblProblem() const { return m_lblProblem; }
  QDialogButtonBox *buttons() const { return m_buttons; }

  void accept() override;

private:
  QLabel *m_lblPrompt = nullptr;
  QLineEdit *m_txtCode = nullptr;
  QLabel *m_lblProblem = nullptr;
  QDialogButtonBox *m_buttons = nullptr;
};
