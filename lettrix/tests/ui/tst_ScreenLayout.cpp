/*
 * Checks the screen helpers on real widgets: PrintShadowed drawing captions on a PictureBox
 * canvas, CenterOnMainForm and PlaceBeside placing windows, and clsReadyButton swapping two
 * PictureBox faces. Canvases are read back as QImage and judged by pixel colour: bandsOf counts
 * lines of text, inkBox bounds the ink, and black picks out caption pixels apart from the grey
 * shadow. The placing tests use the primary screen's geometry and wait for windows to be exposed,
 * so they need a display.
 */
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "game/clsMotif.h"
#include "game/clsReadyButton.h"
#include "ui/PictureBox.h"
#include "ui/ScreenLayout.h"

namespace {

// Horizontal bands of rows that hold ink of the given colour.
int bandsOf(const QImage &image, const std::function<bool(QRgb)> &ink) {
  // Counts the changes from a row without ink to a row with it: two lines of text with empty rows
  // between give 2, a blank image 0.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool any = false;
    for (int x = 0; x < image.width() && !any; ++x)
      any = ink(image.pixel(x, y));
    if (any && !inBand)
      ++bands;
    inBand = any;
  }
  return bands;
}

// Opaque and dark in every channel, which leaves out the grey shadow near 0xA0.
bool black(QRgb p) {
  return qAlpha(p) > 200 && qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

// The union of 1 by 1 rectangles; with no ink the result is an invalid QRect, so isValid is false.
QRect inkBox(const QImage &image, const std::function<bool(QRgb)> &ink) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ink(image.pixel(x, y)))
        box |= QRect(x, y, 1, 1);
  return box;
}

} // namespace

class tst_ScreenLayout final : public QObject {
  Q_OBJECT

private slots:
  void shadowedCaptionIsCentredOnOneOrTwoLines() {
    QWidget parent;
    auto *box = new PictureBox(&parent);
    box->resize(160, 80);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    box->setFont(font);

    // The box is 160 by 80, so a centred caption has its centre near (80, 40), within 2 pixels
    // across and 4 down.
    PrintShadowed(QStringLiteral("Score"), box);
    QImage image = box->Canvas().toImage();
    QCOMPARE(bandsOf(image, black), 1);
    const QRect one = inkBox(image, black);
    QVERIFY(std::abs(one.center().x() - 80) <= 2);
    QVERIFY(std::abs(one.center().y() - 40) <= 4);
    // The grey shadow sits one pixel right of and below the letters.
    const QRect shadow = inkBox(image, [](QRgb p) {
      return qAlpha(p) > 200 && std::abs(qRed(p) - 0xA0) < 12 && qRed(p) == qGreen(p);
    });
    QCOMPARE(shadow.right(), one.right() + 1);

    // Two lines joined by "\n" give two bands, still centred as a block.
    PrintShadowed(QStringLiteral("Time Left\n2:00"), box);
    image = box->Canvas().toImage();
    QCOMPARE(bandsOf(image, black), 2);
    const QRect two = inkBox(image, black);
    QVERIFY(std::abs(two.center().y() - 40) <= 4);
    QVERIFY(!box->isHidden());

    // With these arguments the box ends up hidden, yet its canvas still holds red ink.
    PrintShadowed(QStringLiteral("x"), box, 0, 0, QColor(Qt::red), true);
    QVERIFY(box->isHidden());
    QVERIFY(inkBox(box->Canvas().toImage(), [](QRgb p) {
              return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60;
            }).isValid());
  }

  void overlongCaptionIsSetSmallerToFit() {
    QWidget parent;
    auto *box = new PictureBox(&parent);
    // A 60 by 40 box with a 15 point font is too narrow for the caption at full size; the ink must
    // still stay within x 0 to 59.
    box->resize(60, 40);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(15);
    box->setFont(font);
    PrintShadowed(QStringLiteral("Tiempo restante"), box);
    const QRect ink = inkBox(box->Canvas().toImage(), [](QRgb p) { return qAlpha(p) > 100; });
    QVERIFY(ink.left() >= 0 && ink.right() < 60);
  }

  void dialogsCentreOnTheMainWindowAndStayOnScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget main;
    // Main window 400 by 300 at 100, 100 from the screen corner; the dialog's frame centre must
    // equal the main window's.
    main.setGeometry(screen.left() + 100, screen.top() + 100, 400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog dialog;
    dialog.resize(200, 100);
    CenterOnMainForm(&dialog, &main);
    QCOMPARE(dialog.frameGeometry().center(), main.frameGeometry().center());

    // Near the bottom-right corner a centred dialog would cross the screen edge, so it must be
    // pushed back until its right and bottom edges meet the screen's.
    main.move(screen.right() - 150, screen.bottom() - 120);
    QTest::qWait(20);
    CenterOnMainForm(&dialog, &main);
    QCOMPARE(dialog.frameGeometry().right(), screen.right());
    QCOMPARE(dialog.frameGeometry().bottom(), screen.bottom());
  }

  // A window placed beside the main one leaves the given area in sight:
  // outside the main window where the screen has room (right before left),
  // else over it; always on the screen, level with the main window's top.
  void windowBesideTheMainOneLeavesAnAreaInSight_data() {
    QTest::addColumn<QRect>("main");    // in screen fractions of 1/8
    QTest::addColumn<QRect>("area");    // in the main window, in pixels
    QTest::addColumn<QString>("where"); // right, left or anywhere
    // Main spans columns 1 to 4 of 8, leaving half the screen to its right; the next row ends at
    // the right edge, leaving room only on the left; the last two fill the width, so the window
    // may go anywhere off the area.
    QTest::newRow("room on the right")
        << QRect(1, 1, 3, 4) << QRect(10, 10, 100, 100) << QStringLiteral("right");
    QTest::newRow("room on the left only")
        << QRect(4, 1, 4, 4) << QRect(10, 10, 100, 100) << QStringLiteral("left");
    QTest::newRow("no room outside")
        << QRect(0, 0, 8, 6) << QRect(10, 10, 200, 200) << QStringLiteral("anywhere");
    QTest::newRow("area on the right")
        << QRect(0, 0, 8, 6) << QRect(500, 10, 250, 200) << QStringLiteral("anywhere");
  }

  void windowBesideTheMainOneLeavesAnAreaInSight() {
    QFETCH(QRect, main);
    QFETCH(QRect, area);
    QFETCH(QString, where);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One eighth of the available screen in each direction, the unit of the "main" column.
    const int u = screen.width() / 8, v = screen.height() / 8;
    QWidget mainWindow;
    mainWindow.setGeometry(screen.left() + main.x() * u, screen.top() + main.y() * v,
                           main.width() * u, main.height() * v);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QWidget window(nullptr, Qt::Dialog);
    // At most two eighths each way, so the window fits in the room the first two rows leave beside
    // the main window.
    window.resize(std::min(200, u * 2), std::min(150, v * 2));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The area is given in main-window coordinates and is moved to screen coordinates, as
    // PlaceBeside receives it.
    const QRect inSight(mainWindow.mapToGlobal(area.topLeft()), area.size());

    PlaceBeside(&window, &mainWindow, inSight);
    QTest::qWait(20);
    const QRect placed = window.frameGeometry();
    const QRect frame = mainWindow.frameGeometry();
    QVERIFY(!placed.intersects(inSight));
    QVERIFY(screen.contains(placed));
    if (where == QLatin1String("right"))
      QCOMPARE(placed.left(), frame.right() + 1);
    else if (where == QLatin1String("left"))
      QCOMPARE(placed.right(), frame.left() - 1);
    // The top is only compared where the window fits below the main window's top on the screen.
    if (frame.top() + placed.height() <= screen.bottom() + 1)
      QCOMPARE(placed.top(), frame.top());
  }

  void readyButtonSwapsItsFaces() {
    QWidget parent;
    auto *unpressed = new PictureBox(&parent);
    auto *pressed = new PictureBox(&parent);
    for (auto *face : {unpressed, pressed})
      face->setGeometry(10, 10, 93, 29);
    clsMotif motif;
    clsReadyButton button;
    button.PicUnpressed = unpressed;
    button.PicPressed = pressed;
    button.Motif = &motif;
    // The last child of parent is the one stacked on top, since raising a widget moves it to the
    // end of its parent's children.
    auto onTop = [&] { return parent.children().last(); };

    // Both faces are shown; which one is on top decides what the button looks like.
    button.SetVisible(true);
    QVERIFY(!unpressed->isHidden() && !pressed->isHidden());
    QCOMPARE(onTop(), unpressed);
    button.MouseDown();
    QCOMPARE(onTop(), pressed);
    button.MouseUp();
    QCOMPARE(onTop(), unpressed);

    button.SetCaption(QStringLiteral("Ready"));
    QCOMPARE(button.Caption(), QStringLiteral("Ready"));
    QVERIFY(inkBox(unpressed->Canvas().toImage(), black).isValid());
    // Disabling reaches both faces and redraws the caption in the greyed colour.
    button.SetEnabled(false);
    QVERIFY(!unpressed->isEnabled() && !pressed->isEnabled());
    // Disabled: the caption in the greyed colour, no black left.
    QVERIFY(!inkBox(unpressed->Canvas().toImage(), black).isValid());
    button.SetVisible(false);
    QVERIFY(unpressed->isHidden() && pressed->isHidden());
    button.SetEnabled(true);
    // The redraw that SetEnabled triggers leaves hidden faces hidden.
    QVERIFY(unpressed->isHidden()); // redrawing keeps each face's visibility
  }
};

QTEST_MAIN(tst_ScreenLayout)
#include "tst_ScreenLayout.moc"
