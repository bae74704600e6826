#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsBoard;
class clsGameOptions;

// Shows the six faces of every cube for one of the four layouts and lets the
// user edit the custom one. The built-in layouts are read-only. OK stores the
// chosen layout (and the custom letters) in the options and the board at
// once, so it holds even when the options dialog is cancelled afterwards.
class frmCubeConfiguration final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmCubeConfiguration)

public:
  frmCubeConfiguration(clsGameOptions &options, clsBoard &board, QWidget *parent = nullptr);
  ~frmCubeConfiguration() override;

  // Fills the boxes with layout n (0 custom, 1..3 built in); unconfirmed
  // custom edits are dropped.
  void ShowLayout(int layout);

  QComboBox *cboConfiguration = nullptr;
  QLabel *lblLayout = nullptr;
  // Box 5a + b is column a, row b of the grid.
  std::array<QLineEdit *, 25> txtCube{};
  QPushButton *cmdOK = nullptr;
  QPushButton *cmdCancel = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void Confirm();
  // The 25 boxes' letters in box order.
  QString EnteredLayout() const;
  void UpdateOkEnabling();

  clsGameOptions &m_options;
  clsBoard &m_board;
};
