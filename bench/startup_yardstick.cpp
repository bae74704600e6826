// The yardstick of the start-up benchmark: the least a Qt 6 program with a
// main window does before its first window is mapped.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Yardstick")));
  window.resize(480, 320);
  window.show();
  return QApplication::exec();
}
