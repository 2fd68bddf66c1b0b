// The application styles: metrics and hints, the slider handle and hit test on real sliders,
// the light and dark palettes, and the wheel routing of the event filter in real scroll areas.

#include "qOrvexStyle.h"

#include "qOrvexDarkStyle.h"
#include "qOrvexLightStyle.h"

#include "ctkCollapsibleButton.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace
{
/// A slider that hands out the option it paints with.
class OptionSlider : public QSlider
{
public:
  // Range and size are fixed, so sliders made with different tick positions differ in nothing else
  // and their handle rectangles can be compared directly. The resize also gives the option a real
  // rectangle without showing the widget.
  explicit OptionSlider(QSlider::TickPosition ticks)
    : QSlider(Qt::Horizontal)
  {
    this->setTickPosition(ticks);
    this->setRange(0, 100);
    this->resize(200, 40);
  }
  QStyleOptionSlider option() const
  {
    QStyleOptionSlider option;
    // initStyleOption() is protected in QSlider, which is why a subclass is needed to get at the
    // option.
    this->initStyleOption(&option);
    return option;
  }
};

/// One notch of the wheel over \a widget, delivered as the application delivers it.
bool turnWheel(QWidget* widget)
{
  const QPoint centre = widget->rect().center();
  // An angle delta of -120 is one notch towards the user: it scrolls content down and lowers the
  // value of a spin box.
  QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  return wheel.isAccepted();
}

/// A scroll area whose content holds a spin box above a spacer of \a contentHeight.
struct Panel
{
  // The area is 200 pixels high, so a spacer of 1000 forces a scroll range while one of 10 leaves
  // everything visible. The spin box starts in the middle of its range, so a step in either
  // direction would show.
  explicit Panel(int contentHeight)
  {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    this->SpinBox = new QSpinBox;
    this->SpinBox->setRange(0, 100);
    this->SpinBox->setValue(50);
    layout->addWidget(this->SpinBox);
    layout->addSpacing(contentHeight);
    // The area takes ownership of the content, and with it of the spin box, so SpinBox is only a
    // borrowed pointer that is valid as long as Area.
    this->Area.setWidget(content);
    this->Area.setWidgetResizable(true);
    this->Area.resize(200, 200);
    this->Area.show();
  }
  QScrollArea Area;
  QSpinBox* SpinBox = nullptr;
};
} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once per
// row. The others run once. Every test makes its own style, so nothing carries over except what is
// installed on the application.
class qOrvexStyleTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void pixelMetric_data();
  void pixelMetric();
  void activateOnSingleClick_data();
  void activateOnSingleClick();
  void sliderHandleFollowsTheTicks();
  void pressBesideTheGrooveHitsTheGroove();
  void palettes_data();
  void palettes();
  void variantsGiveTheirPalette();
  void wheelOverControls_data();
  void wheelOverControls();
  void wheelOverScrollBarsAndAreasIsLeftAlone();
};

void qOrvexStyleTest::pixelMetric_data()
{
  QTest::addColumn<int>("metric");
  QTest::addColumn<QString>("widget");
  QTest::addColumn<int>("value");
  const QStyle::PixelMetric margins[] = { QStyle::PM_LayoutLeftMargin, QStyle::PM_LayoutTopMargin,
                                          QStyle::PM_LayoutRightMargin,
                                          QStyle::PM_LayoutBottomMargin };
  // Each margin gets three rows: 4 inside a collapsible button, 6 in another widget and 6 with no
  // widget at all. The enumeration number goes into the row name to keep the names distinct.
  for (QStyle::PixelMetric margin : margins)
  {
    const QByteArray name = QByteArray::number(int(margin));
    QTest::newRow("margin " + name + " in a collapsible button")
      << int(margin) << "collapsible" << 4;
    QTest::newRow("margin " + name + " in another widget") << int(margin) << "plain" << 6;
    QTest::newRow("margin " + name + " without widget") << int(margin) << QString() << 6;
  }
  QTest::newRow("slider length") << int(QStyle::PM_SliderLength) << QString() << 12;
  QTest::newRow("button icon") << int(QStyle::PM_ButtonIconSize) << QString() << 24;
  QTest::newRow("horizontal spacing") << int(QStyle::PM_LayoutHorizontalSpacing) << "plain" << 3;
  QTest::newRow("vertical spacing") << int(QStyle::PM_LayoutVerticalSpacing) << QString() << 3;
}

void qOrvexStyleTest::pixelMetric()
{
  QFETCH(int, metric);
  QFETCH(QString, widget);
  QFETCH(int, value);
  qOrvexStyle style;
  ctkCollapsibleButton collapsible;
  QWidget plain;
  // The test data cannot hold the widgets themselves, so the column names one and it is looked up
  // here. The null string of the rows without widget matches neither name and gives a null
  // pointer.
  QWidget* asked = widget == "collapsible" ? &collapsible : widget == "plain" ? &plain : nullptr;
  // The option is null in every row, so the style has to find these values without reading it.
  QCOMPARE(style.pixelMetric(QStyle::PixelMetric(metric), nullptr, asked), value);
}

void qOrvexStyleTest::activateOnSingleClick_data()
{
  QTest::addColumn<QVariant>("property");
  QTest::addColumn<bool>("singleClick");
  QTest::newRow("property true") << QVariant(true) << true;
  QTest::newRow("property false") << QVariant(false) << false;
  // The invalid QVariant leaves the property unset, which must behave like false.
  QTest::newRow("no property") << QVariant() << false;
}

void qOrvexStyleTest::activateOnSingleClick()
{
  QFETCH(QVariant, property);
  QFETCH(bool, singleClick);
  qOrvexStyle style;
  QStandardItemModel model;
  model.appendRow(new QStandardItem("item"));
  QTreeView view;
  // setStyle() does not take ownership. The style is declared before the view, so it is destroyed
  // after it.
  view.setStyle(&style);
  view.setModel(&model);
  if (property.isValid())
  {
    view.setProperty("SH_ItemView_ActivateItemOnSingleClick", property);
  }
  QCOMPARE(bool(style.styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, &view)),
           singleClick);
  // Without a widget there is no property to read, so the hint has to fall back to 0.
  QCOMPARE(style.styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick), 0);
  QCOMPARE(style.styleHint(QStyle::SH_ComboBox_Popup), 0);

  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy activated(&view, &QTreeView::activated);
  // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to the
  // view. The view must be shown by then for the item to have a place.
  const QPoint item = view.visualRect(model.index(0, 0)).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, item);
  // Checks the effect of the hint and not only its value: one click activates the item when the
  // property is true and does nothing otherwise.
  QCOMPARE(activated.count(), singleClick ? 1 : 0);
}

void qOrvexStyleTest::sliderHandleFollowsTheTicks()
{
  qOrvexStyle style;
  OptionSlider both(QSlider::TicksBothSides);
  OptionSlider above(QSlider::TicksAbove);
  OptionSlider below(QSlider::TicksBelow);
  const QStyleOptionSlider bothOption = both.option();
  const QRect centred =
    style.subControlRect(QStyle::CC_Slider, &bothOption, QStyle::SC_SliderHandle, &both);
  const int thickness = style.pixelMetric(QStyle::PM_SliderThickness);
  QCOMPARE(centred.width(), 12);
  QCOMPARE(centred.height(), thickness);
  // The sliders are 40 pixels high, so their rectangle runs from 0 to 39 and the integer middle is
  // 19. The handle starts half its thickness above that.
  QCOMPARE(centred.top(), (bothOption.rect.top() + bothOption.rect.bottom()) / 2 - thickness / 2);

  // The qualified call skips any override in qOrvexStyle and gives the base class's value, which
  // the handle positions are then measured against.
  const int offset =
    style.ctkProxyStyle::pixelMetric(QStyle::PM_SliderTickmarkOffset, &bothOption, &both);
  // With an offset of 0 the two comparisons below would hold even if the handle ignored the ticks.
  QVERIFY(offset > 0);
  const QStyleOptionSlider aboveOption = above.option();
  const QStyleOptionSlider belowOption = below.option();
  // The handle moves away from the ticks: down for ticks above, up for ticks below. Only its
  // vertical position may differ from the centred one.
  QCOMPARE(style.subControlRect(QStyle::CC_Slider, &aboveOption, QStyle::SC_SliderHandle, &above),
           centred.translated(0, offset));
  QCOMPARE(style.subControlRect(QStyle::CC_Slider, &belowOption, QStyle::SC_SliderHandle, &below),
           centred.translated(0, -offset));

  // The painted slider draws its handle there: the handle's middle differs from the background
  // just above the handle.
  above.setStyle(&style);
  // Moves the handle away from the left end. aboveOption was taken before this and still describes
  // value 0, so a new option is needed to find the handle that is painted now.
  above.setValue(50);
  const QRect handle =
    style.subControlRect(QStyle::CC_Slider, &aboveOption, QStyle::SC_SliderHandle, &above);
  const QStyleOptionSlider movedOption = above.option();
  const QRect movedHandle =
    style.subControlRect(QStyle::CC_Slider, &movedOption, QStyle::SC_SliderHandle, &above);
  // A change of value may move the handle sideways only.
  QCOMPARE(movedHandle.top(), handle.top());
  const QImage image = above.grab().toImage();
  image.save(QDir::temp().filePath("qOrvexStyleTest-slider.png"));
  // Both samples share one column: the middle of the handle and a point 3 pixels above its top
  // edge. If the handle were painted elsewhere, both would show background.
  QVERIFY(image.pixelColor(movedHandle.center()) !=
          image.pixelColor(movedHandle.center().x(), movedHandle.top() - 3));
}

void qOrvexStyleTest::pressBesideTheGrooveHitsTheGroove()
{
  qOrvexStyle style;
  OptionSlider slider(QSlider::NoTicks);
  slider.setStyle(&style);
  const QStyleOptionSlider option = slider.option();
  // The base class's groove is asked for on purpose, to show that the point chosen below lies
  // outside it.
  const QRect groove = style.ctkProxyStyle::subControlRect(QStyle::CC_Slider, &option,
                                                           QStyle::SC_SliderGroove, &slider);
  // Above the thin groove line, inside the slider's height, far from the handle.
  const QPoint beside(slider.width() - 20, 2);
  QVERIFY(!groove.contains(beside));
  QCOMPARE(style.hitTestComplexControl(QStyle::CC_Slider, &option, beside, &slider),
           QStyle::SC_SliderGroove);
  const QRect handle =
    style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
  // The handle lies within the slider too, so it has to win over the widened groove or it could
  // not be dragged.
  QCOMPARE(style.hitTestComplexControl(QStyle::CC_Slider, &option, handle.center(), &slider),
           QStyle::SC_SliderHandle);
  // The widening ends at the slider's own rectangle: x = -5 is left of it and hits nothing.
  QCOMPARE(style.hitTestComplexControl(QStyle::CC_Slider, &option, QPoint(-5, 2), &slider),
           QStyle::SC_None);

  // Pressed there, the slider pages towards the press.
  QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, beside);
  // The release ends the repeated paging that a held press would start. The slider began at 0 with
  // the press far to its right, so a single page step already makes the value positive.
  QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, beside);
  QVERIFY(slider.value() > 0);
}

void qOrvexStyleTest::palettes_data()
{
  QTest::addColumn<bool>("dark");
  QTest::addColumn<int>("group");
  QTest::addColumn<int>("role");
  QTest::addColumn<QColor>("colour");
  // One entry gives both the light and the dark colour of a role, so neither palette can be
  // extended here without the other.
  struct Row
  {
    const char* Name;
    QPalette::ColorRole Role;
    bool Disabled;
    QColor Light;
    QColor Dark;
  };
  const Row rows[] = {
    { "Window", QPalette::Window, false, Qt::white, "#323232" },
    { "WindowText", QPalette::WindowText, false, Qt::black, Qt::white },
    { "disabled WindowText", QPalette::WindowText, true, "#bebebe", "#6d6d6d" },
    { "Base", QPalette::Base, false, Qt::white, "#1e1e1e" },
    { "disabled Base", QPalette::Base, true, Qt::white, "#1e1e1e" },
    { "AlternateBase", QPalette::AlternateBase, false, "#e4e4fe", "#323232" },
    { "ToolTipBase", QPalette::ToolTipBase, false, "#ffffdc", Qt::white },
    { "ToolTipText", QPalette::ToolTipText, false, Qt::black, "#323232" },
    { "Text", QPalette::Text, false, Qt::black, Qt::white },
    { "disabled Text", QPalette::Text, true, "#bebebe", "#6d6d6d" },
    { "Button", QPalette::Button, false, "#fcfcfc", "#323232" },
    { "ButtonText", QPalette::ButtonText, false, Qt::black, Qt::white },
    { "disabled ButtonText", QPalette::ButtonText, true, "#bebebe", "#b4b4b4" },
    { "BrightText", QPalette::BrightText, false, Qt::red, "#ff4444" },
    { "Light", QPalette::Light, false, "#c8c8c8", "#828284" },
    { "Midlight", QPalette::Midlight, false, "#e6e6e6", "#5a5a5b" },
    { "Dark", QPalette::Dark, false, "#aaaaaa", "#232323" },
    { "Mid", QPalette::Mid, false, "#c8c8c8", "#2b2b2b" },
    { "Shadow", QPalette::Shadow, false, "#5a5a5a", "#141414" },
    { "Highlight", QPalette::Highlight, false, "#308cc6", "#3ca4ff" },
    { "disabled Highlight", QPalette::Highlight, true, "#919191", "#505050" },
    { "HighlightedText", QPalette::HighlightedText, false, Qt::white, Qt::white },
    { "disabled HighlightedText", QPalette::HighlightedText, true, Qt::white, "#6d6d6d" },
    { "Link", QPalette::Link, false, "#0000ff", "#3ca4ff" },
  };
  for (bool dark : { false, true })
  {
    for (const Row& row : rows)
    {
      const QColor colour = dark ? row.Dark : row.Light;
      const QByteArray name = QByteArray(dark ? "dark " : "light ") + row.Name;
      // A disabled entry makes one row, for example "dark disabled Text" with #6d6d6d. Any other
      // entry makes two, one for the active and one for the inactive group, as both must have the
      // same colour.
      if (row.Disabled)
      {
        QTest::newRow(name) << dark << int(QPalette::Disabled) << int(row.Role) << colour;
        continue;
      }
      QTest::newRow(name + " active") << dark << int(QPalette::Active) << int(row.Role) << colour;
      QTest::newRow(name + " inactive")
        << dark << int(QPalette::Inactive) << int(row.Role) << colour;
    }
  }
}

void qOrvexStyleTest::palettes()
{
  QFETCH(bool, dark);
  QFETCH(int, group);
  QFETCH(int, role);
  QFETCH(QColor, colour);
  qOrvexStyle style;
  const QPalette palette = dark ? style.standardDarkPalette() : style.standardLightPalette();
  const QBrush brush = palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
  // Checked separately because the colour alone says nothing about the pattern of the brush.
  QCOMPARE(brush.style(), Qt::SolidPattern);
  // Comparing names reduces both sides to #rrggbb, so a difference in how the two QColor values
  // are stored inside does not count.
  QCOMPARE(brush.color().name(), colour.name());
}

void qOrvexStyleTest::variantsGiveTheirPalette()
{
  qOrvexStyle style;
  qOrvexLightStyle light;
  qOrvexDarkStyle dark;
  // The plain style gives the light palette, the same as the light variant.
  QCOMPARE(style.standardPalette(), style.standardLightPalette());
  QCOMPARE(light.standardPalette(), style.standardLightPalette());
  QCOMPARE(dark.standardPalette(), style.standardDarkPalette());
  // Fixed colours besides the comparisons above, which would still pass if both sides were wrong
  // in the same way.
  QCOMPARE(dark.standardPalette().color(QPalette::Disabled, QPalette::Text), QColor("#6d6d6d"));
  QCOMPARE(dark.standardPalette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));
  // Roles without an entry keep the fusion style's colours.
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
  QCOMPARE(dark.standardPalette().color(QPalette::LinkVisited),
           fusion->standardPalette().color(QPalette::LinkVisited));
  // className() would give the name of the base class if a variant had no meta-object of its own,
  // and then the two could not be told apart by name.
  QCOMPARE(QString(dark.metaObject()->className()), QString("qOrvexDarkStyle"));
  QCOMPARE(QString(light.metaObject()->className()), QString("qOrvexLightStyle"));
  QCOMPARE(QString(style.baseStyle()->metaObject()->className()), QString("QFusionStyle"));
  // As a child of the style, the fusion base is deleted together with it.
  QCOMPARE(style.baseStyle()->parent(), &style);
}

void qOrvexStyleTest::wheelOverControls_data()
{
  QTest::addColumn<int>("contentHeight");
  QTest::addColumn<bool>("panelScrolls");
  QTest::newRow("content taller than the panel") << 1000 << true;
  QTest::newRow("content that fits") << 10 << false;
}

void qOrvexStyleTest::wheelOverControls()
{
  QFETCH(int, contentHeight);
  QFETCH(bool, panelScrolls);
  qOrvexStyle style;
  // On the application object the filter sees the events of every widget, so no control has to be
  // registered on its own.
  qApp->installEventFilter(&style);
  Panel panel(contentHeight);
  QVERIFY(QTest::qWaitForWindowExposed(&panel.Area));
  QScrollBar* bar = panel.Area.verticalScrollBar();
  // Makes sure the panel really is in the state the row describes before the wheel is turned. A
  // bar without a range means there is nothing to scroll.
  QCOMPARE(bar->maximum() > bar->minimum(), panelScrolls);

  const bool accepted = turnWheel(panel.SpinBox);
  // In a panel that scrolls, the spin box must stay at 50, so that scrolling past it does not
  // change it. Where the content fits, the same notch steps it down as usual.
  QCOMPARE(panel.SpinBox->value() == 50, panelScrolls);
  // The ignored event goes on up to the panel's viewport, which scrolls.
  QCOMPARE(accepted, !panelScrolls);
  if (panelScrolls)
  {
    // The test passes the notch on to the viewport itself, to show that the filter lets it through
    // there and that the panel moves.
    turnWheel(panel.Area.viewport());
    QVERIFY(bar->value() > bar->minimum());
  }
  // Ends the application-wide filtering, so that later tests run without it.
  qApp->removeEventFilter(&style);
}

void qOrvexStyleTest::wheelOverScrollBarsAndAreasIsLeftAlone()
{
  qOrvexStyle style;
  qApp->installEventFilter(&style);
  Panel panel(1000);
  QVERIFY(QTest::qWaitForWindowExposed(&panel.Area));
  QScrollBar* bar = panel.Area.verticalScrollBar();
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // False means that the filter does not consume the event. The bar, the area and its viewport all
  // belong to the scrolling itself, so holding the wheel back from them would stop the panel from
  // moving.
  for (QObject* object : { static_cast<QObject*>(bar), static_cast<QObject*>(&panel.Area),
                           static_cast<QObject*>(panel.Area.viewport()) })
  {
    QVERIFY(!style.eventFilter(object, &wheel));
  }
  // The same rule once more with real delivery: with the filter still installed, a notch over the
  // bar must move it.
  turnWheel(bar);
  QVERIFY(bar->value() > bar->minimum());
  qApp->removeEventFilter(&style);
}

// Creates the application object that the widgets need and that the wheel tests install their
// filter on.
QTEST_MAIN(qOrvexStyleTest)
#include "qOrvexStyleTest.moc"
