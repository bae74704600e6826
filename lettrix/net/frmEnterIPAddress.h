#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// Asks for the host to join: a combo box with the recent host addresses,
// Paste, OK and Cancel. The close box counts as Cancel.
class frmEnterIPAddress final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmEnterIPAddress)

public:
  explicit frmEnterIPAddress(QWidget *parent = nullptr);
  ~frmEnterIPAddress() override;

  // Fills the list with the recent addresses (newest first) and presets the
  // text to the newest.
  void SetRecentAddresses(const QStringList &latest);

  // Shows the dialog modally over the main window; the address typed, without
  // surrounding blanks, or nothing when the user cancelled.
  static std::optional<QString> AskHostAddress(QWidget *parent, const QStringList &latest);

  QComboBox *cboHostAddress() const { return m_address; }
  QPushButton *cmdPaste() const { return m_paste; }
  QPushButton *cmdOK() const { return m_ok; }
  QPushButton *cmdCancel() const { return m_cancel; }

  bool mCancel = true;

protected:
  void showEvent(QShowEvent *event) override;

private:
  QComboBox *m_address = nullptr;
  QPushButton *m_paste = nullptr;
  QPushButton *m_ok = nullptr;
  QPushButton *m_cancel = nullptr;
  QLabel *m_label = nullptr;
};
