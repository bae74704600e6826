#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "scoring/LedIcons.h"
#include "ui/Pictures.h"

// A word shared with player n is marked with player n's LED: the icon in the
// word lists must show the colour of the LED beside that player's name. Each
// picture's mean colour over its opaque pixels is compared by hue.
class tst_LedColours final : public QObject {
  Q_OBJECT

  static QColor meanColour(const QImage &picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() < 200)
          continue;
        r += c.redF();
        g += c.greenF();
        b += c.blueF();
        ++n;
      }
    return n == 0 ? QColor() : QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
  }

  static int hueDistance(int a, int b) {
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
  }

private slots:
  void wordListMarksShowTheNameLedColours() {
    const QHash<QString, QIcon> icons = LedIcons::Make();
    // The colours players know each other by, as their name LEDs show them.
    struct Case {
      int player;
      const char *colour;
      int hue;
    };
    const Case cases[] = {
        {1, "green", 125}, {2, "blue", 212}, {3, "orange", 28}, {4, "purple", 285}};
    for (const Case &c : cases) {
      for (const int size : {16, 24, 32}) {
        const QColor led = meanColour(Pictures::Led(c.player, QSize(size, size)).toImage());
        const QColor mark = meanColour(
            icons.value(QStringLiteral("led%1").arg(c.player)).pixmap(size, size).toImage());
        const QString where = QStringLiteral("player %1 (%2), %3 px: LED hue %4, mark hue %5")
                                  .arg(c.player)
                                  .arg(QLatin1String(c.colour))
                                  .arg(size)
                                  .arg(led.hslHue())
                                  .arg(mark.hslHue());
        QVERIFY2(led.hslSaturation() > 80 && mark.hslSaturation() > 80, qPrintable(where));
        QVERIFY2(hueDistance(led.hslHue(), c.hue) <= 20, qPrintable(where));
        QVERIFY2(hueDistance(mark.hslHue(), c.hue) <= 20, qPrintable(where));
      }
    }
    // The mark of a word several players found is neutral: no player's colour.
    const QColor neutral = meanColour(icons.value(QStringLiteral("led")).pixmap(16, 16).toImage());
    QVERIFY2(neutral.hslSaturation() < 60, qPrintable(QString::number(neutral.hslSaturation())));
  }
};

QTEST_MAIN(tst_LedColours)
#include "tst_LedColours.moc"
