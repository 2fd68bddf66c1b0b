// Halvane's style: its standard palette, the palettes it draws push buttons and menu bars with,
// and what it draws (pixels of widgets rendered with it), tool bars and collapsible buttons.

#include "qAppStyle.h"

#include "ctkCollapsibleButton.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QStyleOptionToolBar>
#include <QToolBar>

namespace
{
/// The colour most of \a image's pixels have.
QColor mostFrequentColor(const QImage& image)
{
  // Keyed by the exact pixel value, so two shades that differ by one step are counted apart.
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      ++counts[image.pixel(x, y)];
    }
  }
  // Starting from 0 is harmless: value() gives 0 for a colour not counted, so the first real
  // colour replaces it. An image without pixels gives black.
  QRgb most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
  {
    // Among equally frequent colours the first one met stays, and the order of a QHash is not
    // defined, so callers need a clear majority.
    if (it.value() > counts.value(most))
    {
      most = it.key();
    }
  }
  // This constructor ignores the alpha part of the value.
  return QColor(most);
}

// Qt polishes a widget when it is first shown, and these never are; without the explicit call the
// style's polishing could be missing from the picture. grab() then draws it without a window on
// the screen.
QImage rendered(QWidget* widget)
{
  widget->ensurePolished();
  return widget->grab().toImage();
}
} // namespace

// The tests share one style object, which initTestCase() installs before any of them runs. Some
// ask it directly for palettes, others have widgets drawn and look at single pixels, which shows
// that the palettes also reach the screen.
class qAppStyleTest : public QObject
{
  Q_OBJECT

  qAppStyle* Style = nullptr;

private Q_SLOTS:
  void initTestCase();

  void standardPalette_data();
  void standardPalette();

  void pushButtonPalette_data();
  void pushButtonPalette();
  void disabledPushButtonColors();
  void pushButtonWithTextIsDrawnBlue();
  void menuBarPalette();
  void menuBarIsDrawnAsAGradient();
  void toolBarIsFilledWithTheWindowColor();
  void collapsibleButtonsAreFlatAndSunken();
};

void qAppStyleTest::initTestCase()
{
  this->Style = new qAppStyle;
  QApplication::setStyle(this->Style); // the application owns it now
  // Widgets made later start from this palette, so the drawn colours below rest on the product's
  // and not on the desktop's.
  QApplication::setPalette(this->Style->standardPalette());
}

//-----------------------------------------------------------------------------
void qAppStyleTest::standardPalette_data()
{
  QTest::addColumn<QPalette::ColorGroup>("group");
  QTest::addColumn<QPalette::ColorRole>("role");
  QTest::addColumn<QString>("color");
  // Each entry gives three rows, with the Enabled colour expected for both the active and the
  // inactive group: 12 entries make 36 rows, and the two framework roles below bring them to 38.
  const struct
  {
    QPalette::ColorRole Role;
    const char* Name;
    const char* Enabled;
    const char* Disabled;
  } rows[] = {
    { QPalette::Window, "Window", "#eaebee", "#dedfe1" },
    { QPalette::WindowText, "WindowText", "#002f4f", "#2a404f" },
    { QPalette::Text, "Text", "#002f4f", "#2a404f" },
    { QPalette::Base, "Base", "#ffffff", "#eaebee" },
    { QPalette::Light, "Light", "#ffffff", "#ffffff" },
    { QPalette::Button, "Button", "#dedfe1", "#dedfe1" },
    { QPalette::Mid, "Mid", "#005f9e", "#005f9e" },
    { QPalette::Dark, "Dark", "#005f9e", "#005f9e" },
    { QPalette::ButtonText, "ButtonText", "#005f9e", "#003050" },
    { QPalette::Shadow, "Shadow", "#002f4f", "#002f4f" },
    { QPalette::Highlight, "Highlight", "#009d49", "#009d49" },
    { QPalette::HighlightedText, "HighlightedText", "#ffffff", "#ffffff" },
  };
  for (const auto& row : rows)
  {
    QTest::addRow("%s active", row.Name) << QPalette::Active << row.Role << row.Enabled;
    QTest::addRow("%s inactive", row.Name) << QPalette::Inactive << row.Role << row.Enabled;
    QTest::addRow("%s disabled", row.Name) << QPalette::Disabled << row.Role << row.Disabled;
  }
  // Roles the product leaves to the framework style.
  const QPalette framework = qOrvexStyle().standardPalette();
  // The expected colour is computed from the framework style, so these rows follow it when it
  // changes.
  QTest::newRow("AlternateBase is the framework's")
    << QPalette::Active << QPalette::AlternateBase
    << framework.color(QPalette::Active, QPalette::AlternateBase).name();
  QTest::newRow("Link is the framework's")
    << QPalette::Active << QPalette::Link
    << framework.color(QPalette::Active, QPalette::Link).name();
}

void qAppStyleTest::standardPalette()
{
  QFETCH(QPalette::ColorGroup, group);
  QFETCH(QPalette::ColorRole, role);
  QFETCH(QString, color);
  // The brush is fetched rather than the colour, because the colour alone does not tell a solid
  // fill from a pattern.
  const QBrush brush = this->Style->standardPalette().brush(group, role);
  QCOMPARE(brush.color().name(), color);
  QCOMPARE(brush.style(), Qt::SolidPattern);
}

//-----------------------------------------------------------------------------
void qAppStyleTest::pushButtonPalette_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("buttonText");
  // The given palette's colours, which a button without text keeps.
  QTest::newRow("without text the palette is unchanged") << QString() << "#123456"
                                                         << "#654321";
  QTest::newRow("with text blue and white") << "Apply"
                                            << "#005f9e"
                                            << "#ffffff";
}

void qAppStyleTest::pushButtonPalette()
{
  QFETCH(QString, text);
  QFETCH(QString, button);
  QFETCH(QString, buttonText);
  QPushButton pushButton(text);
  QPalette given;
  // setColor() without a group sets all groups. The two colours occur nowhere in the product's
  // palette, so a kept colour cannot be mistaken for a tweaked one.
  given.setColor(QPalette::Button, QColor("#123456"));
  given.setColor(QPalette::ButtonText, QColor("#654321"));
  const QPalette palette = this->Style->tweakWidgetPalette(given, &pushButton);
  // The disabled group has colours of its own, tested in disabledPushButtonColors().
  for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
  {
    QCOMPARE(palette.color(group, QPalette::Button).name(), button);
    QCOMPARE(palette.color(group, QPalette::ButtonText).name(), buttonText);
  }
  // Nothing to tweak without a widget.
  QCOMPARE(this->Style->tweakWidgetPalette(given, nullptr), given);
}

void qAppStyleTest::disabledPushButtonColors()
{
  QPushButton pushButton("Apply");
  const QPalette palette = this->Style->tweakWidgetPalette(QPalette(), &pushButton);
  const QColor button = palette.color(QPalette::Disabled, QPalette::Button);
  const QColor text = palette.color(QPalette::Disabled, QPalette::ButtonText);
  const QColor blue("#005f9e");
  // The blue's hue, less saturated and darker; the text a light grey of that hue.
  QCOMPARE(button.hsvHue(), blue.hsvHue());
  // The blue (0, 95, 158) is fully saturated, so 0.8 is expected here. Its value is 158 / 255,
  // about 0.62, which makes about 0.56 in the next check. The tolerance covers rounding.
  QVERIFY(qAbs(button.hsvSaturationF() - blue.hsvSaturationF() * 0.8) < 0.01);
  QVERIFY(qAbs(button.valueF() - blue.valueF() * 0.9) < 0.01);
  QCOMPARE(text.hsvSaturation(), 0);
  // A value of 0.8 without saturation is the grey #cccccc, 204 in each channel.
  QVERIFY(qAbs(text.valueF() - 0.8) < 0.01);
  QVERIFY(button != text);
  QVERIFY(button != palette.color(QPalette::Active, QPalette::Button));
}

void qAppStyleTest::pushButtonWithTextIsDrawnBlue()
{
  QPushButton withText("Apply");
  withText.resize(120, 40);
  QPushButton withoutText;
  withoutText.resize(120, 40);
  // Fusion shades the button colour from top to bottom; left of the text, halfway down, the face
  // is blue with a text and the framework's grey without.
  const QImage blueImage = rendered(&withText);
  // In a button of 120 by 40 this is the point (10, 20), inside the frame and left of the centred
  // text. The unshaded blue has blue 158 and red 0, so both limits leave room for the shading.
  const QColor blue = blueImage.pixelColor(10, blueImage.height() / 2);
  QVERIFY2(blue.blue() > 120 && blue.red() < 60, qPrintable(blue.name()));
  const QImage greyImage = rendered(&withoutText);
  const QColor grey = greyImage.pixelColor(10, greyImage.height() / 2);
  // The palette's button colour #dedfe1 has red 222 and blue 225, a difference of 3, well within
  // the limits.
  QVERIFY2(qAbs(grey.red() - grey.blue()) < 20 && grey.red() > 180, qPrintable(grey.name()));
}

//-----------------------------------------------------------------------------
void qAppStyleTest::menuBarPalette()
{
  QMenuBar menuBar;
  const QPalette palette = this->Style->tweakWidgetPalette(QPalette(), &menuBar);
  for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
  {
    QCOMPARE(palette.color(group, QPalette::Highlight).name(), QString("#009d49"));
    QCOMPARE(palette.color(group, QPalette::HighlightedText).name(), QString("#ffffff"));
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
    {
      QCOMPARE(palette.color(group, role).name(), QString("#ffffff"));
    }
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
    {
      // The pointer leads into a brush held by palette, so it is valid as long as palette is. It
      // is null for a brush without a gradient, and QVERIFY leaves the test before it is used.
      const QGradient* gradient = palette.brush(group, role).gradient();
      QVERIFY(gradient);
      QCOMPARE(gradient->type(), QGradient::LinearGradient);
      // In this mode 0 to 1 spans the painted shape, so the gradient fits a menu bar of any
      // height.
      QCOMPARE(gradient->coordinateMode(), QGradient::ObjectBoundingMode);
      // The cast is valid because the type was compared above.
      const auto* linear = static_cast<const QLinearGradient*>(gradient);
      QCOMPARE(linear->start(), QPointF(0., 0.));
      QCOMPARE(linear->finalStop(), QPointF(0., 1.));
      // darker(120) divides the value by 1.2, so 158 becomes about 132 at the bottom.
      QCOMPARE(gradient->stops(), (QGradientStops{ { 0., QColor("#005f9e") },
                                                   { 1., QColor("#005f9e").darker(120) } }));
    }
  }
}

void qAppStyleTest::menuBarIsDrawnAsAGradient()
{
  QMenuBar menuBar;
  menuBar.addMenu("&File");
  menuBar.resize(300, 30);
  const QImage image = rendered(&menuBar);
  // Right of the menu titles: the blue at the top, darker at the bottom.
  const QColor top = image.pixelColor(image.width() - 10, 1);
  const QColor bottom = image.pixelColor(image.width() - 10, image.height() - 2);
  QVERIFY2(top.blue() > 120 && top.red() < 30, qPrintable(top.name()));
  QVERIFY2(bottom.value() < top.value(), qPrintable(bottom.name() + " " + top.name()));
  // Integer division compares the hues in steps of ten degrees, as rounding to whole channels
  // moves them a little: 204 and 207 both give 20.
  QCOMPARE(bottom.hsvHue() / 10, top.hsvHue() / 10);
}

void qAppStyleTest::toolBarIsFilledWithTheWindowColor()
{
  QToolBar toolBar;
  QStyleOptionToolBar option;
  // initFrom() overwrites the rectangle and the palette with the widget's, so the test's own
  // values have to be set after it.
  option.initFrom(&toolBar);
  option.rect = QRect(0, 0, 200, 30);
  option.palette.setColor(QPalette::Window, QColor("#c03020"));
  QImage image(200, 30, QImage::Format_ARGB32);
  // A new QImage is uninitialised. Black would win the count if the style left the area unpainted,
  // and then fail the check for red.
  image.fill(Qt::black);
  {
    // The block ends the painter before the image is read.
    QPainter painter(&image);
    this->Style->drawControl(QStyle::CE_ToolBar, &option, &painter, &toolBar);
  }
  // Nothing of the black below is left; fusion shades the window colour a little.
  const QColor color = mostFrequentColor(image);
  // The window colour #c03020 is (192, 48, 32). The most frequent colour is taken so that lines
  // drawn at the edges do not matter.
  QVERIFY2(color.red() > 180 && color.green() < 70 && color.blue() < 60, qPrintable(color.name()));
}

void qAppStyleTest::collapsibleButtonsAreFlatAndSunken()
{
  ctkCollapsibleButton button("Options");
  // Both properties start at the opposite of what polish() has to set, so the checks cannot pass
  // on defaults.
  button.setFlat(false);
  button.setContentsFrameShadow(QFrame::Raised);
  this->Style->polish(&button);
  QVERIFY(button.isFlat());
  QCOMPARE(button.contentsFrameShadow(), QFrame::Sunken);
  // Other widgets are polished as the framework does.
  QPushButton pushButton("Apply");
  this->Style->polish(&pushButton);
  QVERIFY(!pushButton.isFlat());
}

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(qAppStyleTest)
#include "qAppStyleTest.moc"
