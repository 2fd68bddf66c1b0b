/*
 * Checks that the spin box, slider, coordinates and range widgets take their display settings from
 * the unit node of a scene. init() builds a scene in which the selection node maps "length" to a
 * unit node. A test then gives a widget that quantity and the scene, changes the unit node and
 * reads the widget back, so updates travel from unit node to widget without a direct call. Other
 * tests cover a null or deleted scene, the range widget's options menu and the handle palettes.
 * The tests share the Scene and Length members, which are valid only between init() and cleanup().
 */
#include "qKivoCoordinatesWidget.h"
#include "qKivoDoubleRangeSlider.h"
#include "qKivoRangeSlider.h"
#include "qKivoRangeWidget.h"
#include "qKivoSliderWidget.h"
#include "qKivoSpinBox.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <ctkDoubleSpinBox.h>
#include <ctkLinearValueProxy.h>

#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoUnitNode.h>
#include <vtkNew.h>

// Lets QVariant hold the scene pointer, which QSignalSpy needs to record the argument of
// kivoSceneChanged.
Q_DECLARE_METATYPE(vtkKivoScene*)

namespace
{
/// Exposes the handle style options that the slider paints with.
class qKivoTestingRangeSlider : public qKivoRangeSlider
{
public:
  QPalette minimumHandleOptionPalette() const
  {
    // The option is filled by the slider's own initializer, so the palette returned is the one
    // handed to the style, not merely the one stored by the setter.
    QStyleOptionSlider option;
    this->initMinimumSliderStyleOption(&option);
    return option.palette;
  }
  QPalette maximumHandleOptionPalette() const
  {
    QStyleOptionSlider option;
    this->initMaximumSliderStyleOption(&option);
    return option.palette;
  }
};

// Sets the Button role alone, in all colour groups; the other roles keep their defaults. The
// palette test reads that same role back from the style options.
QPalette paletteOf(const QColor& color)
{
  QPalette palette;
  palette.setColor(QPalette::Button, color);
  return palette;
}

/// The bound spin boxes and the symmetric action from the options menu.
struct RangeWidgetMenu
{
  // The three pointers are borrowed from the widget's menu and must not outlive the widget. They
  // stay null when menuOf() does not find the expected layout, so tests verify them before use.
  qKivoSpinBox* MinimumEditor = nullptr;
  qKivoSpinBox* MaximumEditor = nullptr;
  QAction* SymmetricAction = nullptr;
};

// Finds the menu through the widget's child tool button, as the test has no accessor for it. It
// relies on the layout: exactly two actions, first the one that wraps the spin boxes, then the
// symmetric one. Adding or reordering menu entries means changing this function too.
RangeWidgetMenu menuOf(qKivoRangeWidget& widget)
{
  RangeWidgetMenu menu;
  QToolButton* button = widget.findChild<QToolButton*>();
  if (!button || !button->menu() || button->menu()->actions().size() != 2)
  {
    // All members are still null here, which makes the QVERIFY in the calling test fail instead of
    // crashing it.
    return menu;
  }
  QWidgetAction* boundsAction = qobject_cast<QWidgetAction*>(button->menu()->actions()[0]);
  // findChildren() lists siblings in the order they were added to their parent, so the minimum
  // editor has to be created before the maximum one.
  QList<qKivoSpinBox*> editors = boundsAction->defaultWidget()->findChildren<qKivoSpinBox*>();
  if (editors.size() == 2)
  {
    menu.MinimumEditor = editors[0];
    menu.MaximumEditor = editors[1];
  }
  menu.SymmetricAction = button->menu()->actions()[1];
  return menu;
}
/// A spin box, slider widget, coordinates widget or range widget.
QWidget* newUnitAwareWidget(const QString& kind)
{
  // The new widget has no parent, so the caller owns it; the tests hold it in a QScopedPointer.
  if (kind == "spin box")
  {
    return new qKivoSpinBox;
  }
  if (kind == "slider widget")
  {
    return new qKivoSliderWidget;
  }
  if (kind == "coordinates widget")
  {
    return new qKivoCoordinatesWidget;
  }
  // Any kind not matched above ends here, so a misspelled name in a data row would silently test
  // the range widget.
  return new qKivoRangeWidget;
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a
// data-driven one, so no row sees unit changes made by another.
class qKivoUnitAwareWidgetsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void spinBoxTakesTheUnitAndFollowsItsChanges();
  void widgetsWithoutUnitAwarePropertiesKeepTheirSettings();
  void missingUnitLeavesTheSpinBoxAlone_data();
  void missingUnitLeavesTheSpinBoxAlone();
  void sliderScalesThroughItsProxy();
  void sliderStepFollowsTheRange_data();
  void sliderStepFollowsTheRange();
  void sliderWithEveryPropertyDoesNotRecurse();
  void sliderOrientationGoesToTheInnerSlider();
  void coordinatesGetTheUnitOnEveryCoordinate();
  void nullSceneEnablesOrDisables_data();
  void nullSceneEnablesOrDisables();
  void deletedSceneReadsAsNone_data();
  void deletedSceneReadsAsNone();
  void rangeWidgetBoundsFollowTheMenuSpinBoxes();
  void rangeWidgetPassesSceneAndQuantityToTheMenuSpinBoxes();
  void symmetricHandlesActionFollowsTheWidget();
  void eachHandleIsDrawnWithItsPalette();

private:
  // Owned by the fixture: created in init(), released in cleanup(). A test that deletes it must
  // set it to null.
  vtkKivoScene* Scene = nullptr;
  // Borrowed from the scene, so it dangles once the scene is deleted, until init() runs again.
  vtkKivoUnitNode* Length = nullptr;
};

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::initTestCase()
{
  // QSignalSpy looks up argument types by name at run time, so the pointer type must be registered
  // before a spy is connected to kivoSceneChanged.
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::init()
{
  this->Scene = vtkKivoScene::New();
  vtkNew<vtkKivoSelectionNode> selection;
  this->Scene->AddNode(selection);
  vtkNew<vtkKivoUnitNode> length;
  length->SetQuantity("length");
  length->SetPrecision(2);
  length->SetSuffix("mm");
  length->SetMinimumValue(-10000.0);
  length->SetMaximumValue(10000.0);
  // The local vtkNew gives up its reference when init() returns. From then on the scene keeps the
  // node alive, so the member is taken from what AddNode() returns.
  this->Length = vtkKivoUnitNode::SafeDownCast(this->Scene->AddNode(length));
  // This entry is what ties the quantity to the unit. The node must already be in the scene,
  // because its ID is needed here.
  selection->SetUnitNodeID("length", this->Length->GetID());
  // missingUnitLeavesTheSpinBoxAlone() looks the selection node up by this fixed ID, so a change
  // of the ID shows up here first.
  QCOMPARE(QString(selection->GetID()), QString("vtkKivoSelectionNodeSingleton"));
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::cleanup()
{
  // Null when deletedSceneReadsAsNone() stops at a failed check after deleting the scene itself;
  // without this test that failure would turn into a crash.
  if (this->Scene)
  {
    this->Scene->Delete();
    this->Scene = nullptr;
  }
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::spinBoxTakesTheUnitAndFollowsItsChanges()
{
  qKivoSpinBox spinBox;
  spinBox.setQuantity("length");
  spinBox.setKivoScene(this->Scene);
  QCOMPARE(spinBox.decimals(), 2);
  // The step follows from the precision: 2 decimals give 10^-2 = 0.01, and 3 decimals further down
  // give 0.001.
  QCOMPARE(spinBox.singleStep(), 0.01);
  QCOMPARE(spinBox.suffix(), QString("mm"));
  QCOMPARE(spinBox.minimum(), -10000.0);
  QCOMPARE(spinBox.maximum(), 10000.0);
  // Scaling is not among the spin box's default properties.
  QVERIFY(!spinBox.valueProxy());

  // Reported by the selection node, without any call on the spin box.
  this->Length->SetPrecision(3);
  this->Length->SetPrefix("~");
  QCOMPARE(spinBox.decimals(), 3);
  QCOMPARE(spinBox.singleStep(), 0.001);
  QCOMPARE(spinBox.prefix(), QString("~"));

  // Once the spin box has left the scene, unit changes no longer reach it.
  spinBox.setKivoScene(nullptr);
  this->Length->SetPrecision(1);
  // Still the 3 from before the scene was taken away, not the 1 set just now. Leaving a scene
  // keeps the last settings and does not restore the defaults.
  QCOMPARE(spinBox.decimals(), 3);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::widgetsWithoutUnitAwarePropertiesKeepTheirSettings()
{
  qKivoSpinBox spinBox;
  // Decimals, step, suffix and range all differ from the unit's 2, 0.01, "mm" and -10000 to 10000,
  // so a property taken from the unit by mistake shows up below.
  spinBox.setDecimals(4);
  spinBox.setSingleStep(0.5);
  spinBox.setPrefix("p");
  spinBox.setSuffix("s");
  spinBox.setRange(-1.0, 1.0);
  // Cleared before the quantity and the scene are set, so that the unit has no chance to overwrite
  // the values above.
  spinBox.setUnitAwareProperties(qKivoSpinBox::None);
  spinBox.setQuantity("length");
  spinBox.setKivoScene(this->Scene);
  QCOMPARE(spinBox.decimals(), 4);
  QCOMPARE(spinBox.singleStep(), 0.5);
  QCOMPARE(spinBox.prefix(), QString("p"));
  QCOMPARE(spinBox.suffix(), QString("s"));
  QCOMPARE(spinBox.minimum(), -1.0);
  QCOMPARE(spinBox.maximum(), 1.0);

  qKivoSliderWidget slider;
  slider.setUnitAwareProperties(qKivoSliderWidget::None);
  slider.setQuantity("length");
  slider.setKivoScene(this->Scene);
  QCOMPARE(slider.decimals(), 2);
  // With its default properties the slider would show "mm" here and own a value proxy, as
  // sliderScalesThroughItsProxy() checks.
  QCOMPARE(slider.suffix(), QString());
  QVERIFY(!slider.valueProxy());
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::missingUnitLeavesTheSpinBoxAlone_data()
{
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("unitNodeID");

  // The rows use "time", a quantity that init() does not map, so the "length" unit cannot step in.
  QTest::newRow("quantity without unit") << "time"
                                         << "";
  QTest::newRow("unit ID naming no node") << "time"
                                          << "vtkKivoUnitNodeMissing";
  // "model" is a marker and not an ID: the test replaces it with the ID of a model node that it
  // adds to the scene.
  QTest::newRow("unit ID naming a node of another class") << "time"
                                                          << "model";
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::missingUnitLeavesTheSpinBoxAlone()
{
  QFETCH(QString, quantity);
  QFETCH(QString, unitNodeID);
  vtkKivoSelectionNode* selection =
    vtkKivoSelectionNode::SafeDownCast(this->Scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  if (unitNodeID == "model")
  {
    vtkNew<vtkKivoModelNode> model;
    // The ID is read from the added node, since it is not known when the data rows are built. The
    // scene keeps the node alive after the vtkNew goes out of scope.
    unitNodeID = QString::fromUtf8(this->Scene->AddNode(model)->GetID());
  }
  // Without an ID the selection node gets no entry at all for the quantity, which is a different
  // case from an entry that leads nowhere.
  if (!unitNodeID.isEmpty())
  {
    selection->SetUnitNodeID(quantity.toUtf8().constData(), unitNodeID.toUtf8().constData());
  }

  qKivoSpinBox spinBox;
  spinBox.setDecimals(4);
  spinBox.setSuffix("s");
  spinBox.setQuantity(quantity);
  spinBox.setKivoScene(this->Scene);
  QCOMPARE(spinBox.decimals(), 4);
  QCOMPARE(spinBox.suffix(), QString("s"));
  // 99.99 is the default maximum of a Qt double spin box, so the range was not touched either.
  QCOMPARE(spinBox.maximum(), 99.99);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::sliderScalesThroughItsProxy()
{
  // Set before the slider sees the scene, so the first update from the unit already has to carry
  // the coefficient.
  this->Length->SetDisplayCoefficient(1000.0);
  this->Length->SetDisplayOffset(0.0);
  qKivoSliderWidget slider;
  slider.setQuantity("length");
  slider.setKivoScene(this->Scene);
  ctkLinearValueProxy* proxy = qobject_cast<ctkLinearValueProxy*>(slider.valueProxy());
  QVERIFY(proxy);
  QCOMPARE(proxy->coefficient(), 1000.0);
  QCOMPARE(proxy->offset(), 0.0);
  QCOMPARE(slider.suffix(), QString("mm"));

  this->Length->SetDisplayOffset(5.0);
  QCOMPARE(proxy->offset(), 5.0);
  // The proxy is updated in place and not replaced, so pointers to it, like the one held here,
  // stay good across unit changes.
  QCOMPARE(slider.valueProxy(), proxy);

  // The spin box installs a proxy only when asked to scale.
  qKivoSpinBox spinBox;
  spinBox.setQuantity("length");
  spinBox.setKivoScene(this->Scene);
  QVERIFY(!spinBox.valueProxy());
  // Scaling is added to the current flags; assigning it alone would switch off the other
  // unit-aware properties.
  spinBox.setUnitAwareProperties(spinBox.unitAwareProperties() | qKivoSpinBox::Scaling);
  this->Length->SetDisplayCoefficient(10.0);
  proxy = qobject_cast<ctkLinearValueProxy*>(spinBox.valueProxy());
  QVERIFY(proxy);
  QCOMPARE(proxy->coefficient(), 10.0);
  // The offset of 5 was set while the spin box did not scale, so its proxy must take the unit's
  // whole state and not just the coefficient that changed last.
  QCOMPARE(proxy->offset(), 5.0);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::sliderStepFollowsTheRange_data()
{
  QTest::addColumn<double>("coefficient");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<double>("step");

  // The steps fit this rule: the largest power of ten not above the displayed span, divided by
  // 100. A span of 1 gives 0.01 and a span of 1000 gives 10.
  QTest::newRow("range 0..1 steps by a hundredth") << 1.0 << 0.0 << 1.0 << 0.01;
  QTest::newRow("range 0..1000 steps by 10") << 1.0 << 0.0 << 1000.0 << 10.0;
  // The span is measured after scaling: (1 - 0) * 100 = 100 displayed units, hence a step of 1
  // although the range itself is 0 to 1.
  QTest::newRow("displayed range 0..100 steps by 1") << 100.0 << 0.0 << 1.0 << 1.0;
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::sliderStepFollowsTheRange()
{
  QFETCH(double, coefficient);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(double, step);
  this->Length->SetDisplayCoefficient(coefficient);

  qKivoSliderWidget slider;
  slider.setQuantity("length");
  slider.setKivoScene(this->Scene);
  // The range comes after the scene, so the step has to be worked out again when the range
  // changes. Minimum and maximum are not among the slider's default properties, so the caller's
  // range stays.
  slider.setRange(minimum, maximum);
  QCOMPARE(slider.minimum(), minimum);
  QCOMPARE(slider.maximum(), maximum);
  QCOMPARE(slider.singleStep(), step);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::sliderWithEveryPropertyDoesNotRecurse()
{
  // The unit update sets the range and the range setters update from the
  // unit: each must not call the other without end.
  qKivoSliderWidget slider;
  // All includes the minimum and maximum, which the slider leaves alone by default, so here the
  // unit also drives the range.
  slider.setUnitAwareProperties(qKivoSliderWidget::All);
  slider.setQuantity("length");
  slider.setKivoScene(this->Scene);
  QCOMPARE(slider.minimum(), -10000.0);
  QCOMPARE(slider.maximum(), 10000.0);
  // The span is 20000 and its largest power of ten is 10000, so the step is 10000 / 100 = 100, not
  // 200.
  QCOMPARE(slider.singleStep(), 100.0);

  // A range asked for by the caller gives way to the unit's.
  slider.setRange(0.0, 1.0);
  QCOMPARE(slider.minimum(), -10000.0);
  QCOMPARE(slider.maximum(), 10000.0);

  this->Length->SetMaximumValue(100.0);
  this->Length->SetMinimumValue(0.0);
  QCOMPARE(slider.maximum(), 100.0);
  QCOMPARE(slider.minimum(), 0.0);
  // The span is now 100, so the step drops to 100 / 100 = 1.
  QCOMPARE(slider.singleStep(), 1.0);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::sliderOrientationGoesToTheInnerSlider()
{
  qKivoSliderWidget slider;
  QCOMPARE(slider.orientation(), Qt::Horizontal);
  // setProperty() returns true only for a property declared on the class. An undeclared name would
  // become a dynamic property and return false, so this also checks the declaration.
  QVERIFY(slider.setProperty("orientation", Qt::Vertical));
  QCOMPARE(slider.orientation(), Qt::Vertical);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::coordinatesGetTheUnitOnEveryCoordinate()
{
  qKivoCoordinatesWidget coordinates;
  // Both spies are connected before the first setter call, otherwise the signals counted below
  // would be missed.
  QSignalSpy quantitySpy(&coordinates, SIGNAL(quantityChanged(QString)));
  QSignalSpy sceneSpy(&coordinates, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  coordinates.setQuantity("length");
  coordinates.setQuantity("length");
  coordinates.setKivoScene(this->Scene);
  // Two calls with the same quantity give one signal: setting an equal value is not reported as a
  // change.
  QCOMPARE(quantitySpy.count(), 1);
  QCOMPARE(sceneSpy.count(), 1);

  QCOMPARE(coordinates.dimension(), 3);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(coordinates.spinBox(i)->suffix(), QString("mm"));
  }
  QCOMPARE(coordinates.decimals(), 2);
  QCOMPARE(coordinates.singleStep(), 0.01);
  QCOMPARE(coordinates.minimum(), -10000.0);
  QCOMPARE(coordinates.maximum(), 10000.0);

  // The default properties do not have to include scaling, so it is asked for before the
  // coefficient changes; that change then reaches the proxy.
  coordinates.setUnitAwareProperties(qKivoCoordinatesWidget::All);
  this->Length->SetDisplayCoefficient(2.0);
  ctkLinearValueProxy* proxy = qobject_cast<ctkLinearValueProxy*>(coordinates.valueProxy());
  QVERIFY(proxy);
  QCOMPARE(proxy->coefficient(), 2.0);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::nullSceneEnablesOrDisables_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("enabledWithoutScene");
  QTest::addColumn<bool>("enabledWithSceneAgain");

  // The columns give the expected state after a null scene, then after the scene is set again.
  // Before that, each kind must be enabled with its first scene.
  QTest::newRow("spin box") << "spin box" << false << true;
  QTest::newRow("slider widget") << "slider widget" << false << true;
  QTest::newRow("coordinates widget keeps its state") << "coordinates widget" << true << true;
  // The one kind here that a returning scene does not enable again.
  QTest::newRow("range widget stays disabled") << "range widget" << false << false;
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::nullSceneEnablesOrDisables()
{
  QFETCH(QString, kind);
  QFETCH(bool, enabledWithoutScene);
  QFETCH(bool, enabledWithSceneAgain);

  QScopedPointer<QWidget> widget(newUnitAwareWidget(kind));
  // The widgets are handled as plain QWidget pointers, so the setter is called by name through the
  // meta-object. invokeMethod() returns false when a class has no invokable method with this name
  // and argument type.
  auto setScene = [&widget](vtkKivoScene* scene) {
    QVERIFY(QMetaObject::invokeMethod(widget.data(), "setKivoScene", Q_ARG(vtkKivoScene*, scene)));
  };
  setScene(this->Scene);
  QVERIFY(widget->isEnabled());
  setScene(nullptr);
  QCOMPARE(widget->isEnabled(), enabledWithoutScene);
  setScene(this->Scene);
  QCOMPARE(widget->isEnabled(), enabledWithSceneAgain);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::deletedSceneReadsAsNone_data()
{
  QTest::addColumn<QString>("kind");
  // The kind serves as row name and as data, so a failure names the widget class concerned.
  for (const char* kind : { "spin box", "slider widget", "coordinates widget", "range widget" })
  {
    QTest::newRow(kind) << kind;
  }
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::deletedSceneReadsAsNone()
{
  QFETCH(QString, kind);
  QScopedPointer<QWidget> widget(newUnitAwareWidget(kind));
  widget->setProperty("quantity", "length");
  auto setScene = [&widget](vtkKivoScene* scene) {
    QVERIFY(QMetaObject::invokeMethod(widget.data(), "setKivoScene", Q_ARG(vtkKivoScene*, scene)));
  };
  // Reads the scene back by name, as the setter above does. The result starts as null, so the
  // comparison with the live scene below also shows that the call works.
  auto heldScene = [&widget]()
  {
    vtkKivoScene* scene = nullptr;
    QMetaObject::invokeMethod(widget.data(), "kivoScene", Q_RETURN_ARG(vtkKivoScene*, scene));
    return scene;
  };
  setScene(this->Scene);
  QCOMPARE(heldScene(), this->Scene);

  // The scene goes without the widget being told.
  this->Scene->Delete();
  // Cleared at once, because a failed check below returns early and cleanup() would then delete
  // the scene a second time.
  this->Scene = nullptr;
  QCOMPARE(heldScene(), static_cast<vtkKivoScene*>(nullptr));

  // The next scene may well come at the same address: it is taken all the same.
  this->init();
  // init() has stored a new scene, which cleanup() releases. A setter that compared only raw
  // addresses could take this one for the scene it already had, ignore it and go on reading as
  // none.
  setScene(this->Scene);
  QCOMPARE(heldScene(), this->Scene);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::rangeWidgetBoundsFollowTheMenuSpinBoxes()
{
  qKivoRangeWidget widget;
  RangeWidgetMenu menu = menuOf(widget);
  QVERIFY(menu.MinimumEditor && menu.MaximumEditor);
  QCOMPARE(menu.MinimumEditor->prefix(), QString("Min: "));
  QCOMPARE(menu.MaximumEditor->prefix(), QString("Max: "));
  QCOMPARE(menu.MinimumEditor->value(), 0.0);
  QCOMPARE(menu.MaximumEditor->value(), 99.0);

  // Values entered in the menu must reach the widget, the opposite direction to setRange() below.
  menu.MaximumEditor->setValue(10.0);
  menu.MinimumEditor->setValue(5.0);
  QCOMPARE(widget.minimum(), 5.0);
  QCOMPARE(widget.maximum(), 10.0);

  // A range set on the widget shows in the menu.
  widget.setRange(-3.0, 7.0);
  QCOMPARE(menu.MinimumEditor->value(), -3.0);
  QCOMPARE(menu.MaximumEditor->value(), 7.0);

  // A minimum above the maximum: the widget's range ends at the minimum and
  // the menu shows that range.
  menu.MinimumEditor->setValue(20.0);
  QCOMPARE(widget.minimum(), 20.0);
  QCOMPARE(widget.maximum(), 20.0);
  // The maximum was 7, so a minimum of 20 pushes it up to 20. The other editor must follow, or the
  // menu would show a range that the widget does not have.
  QCOMPARE(menu.MaximumEditor->value(), 20.0);
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::rangeWidgetPassesSceneAndQuantityToTheMenuSpinBoxes()
{
  qKivoRangeWidget widget;
  RangeWidgetMenu menu = menuOf(widget);
  QVERIFY(menu.MinimumEditor && menu.MaximumEditor);
  widget.setQuantity("length");
  widget.setKivoScene(this->Scene);
  QCOMPARE(widget.quantity(), QString("length"));
  QCOMPARE(widget.kivoScene(), this->Scene);
  for (qKivoSpinBox* editor : { menu.MinimumEditor, menu.MaximumEditor })
  {
    QCOMPARE(editor->quantity(), QString("length"));
    QCOMPARE(editor->kivoScene(), this->Scene);
    // The suffix shows that each editor applied the unit and did not just store the quantity and
    // scene.
    QCOMPARE(editor->suffix(), QString("mm"));
  }
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::symmetricHandlesActionFollowsTheWidget()
{
  qKivoRangeWidget widget;
  RangeWidgetMenu menu = menuOf(widget);
  QVERIFY(menu.SymmetricAction);
  QCOMPARE(menu.SymmetricAction->text(), QString("Symmetric handles"));
  QVERIFY(menu.SymmetricAction->isCheckable());
  QVERIFY(!menu.SymmetricAction->isChecked());

  QSignalSpy toggled(menu.SymmetricAction, SIGNAL(toggled(bool)));
  widget.setSymmetricMoves(true);
  QVERIFY(menu.SymmetricAction->isChecked());
  // The check mark follows the widget without a toggled() signal, so a change made on the widget
  // is not sent back to it through the action.
  QCOMPARE(toggled.count(), 0);

  // The action is checked at this point, so triggering it unchecks it and must switch symmetric
  // moves off in both the widget and its inner slider.
  menu.SymmetricAction->trigger();
  QVERIFY(!widget.symmetricMoves());
  QVERIFY(!widget.slider()->symmetricMoves());
}

//----------------------------------------------------------------------------
void qKivoUnitAwareWidgetsTest::eachHandleIsDrawnWithItsPalette()
{
  qKivoRangeWidget widget;
  // The palettes are kept by the handles' own slider class, so the range widget has to be built
  // around that one.
  QVERIFY(qobject_cast<qKivoDoubleRangeSlider*>(widget.slider()));
  const QPalette red = paletteOf(Qt::red);
  const QPalette blue = paletteOf(Qt::blue);
  // One palette goes through the property system and the other through its setter, so both ways in
  // are covered.
  QVERIFY(widget.setProperty("minimumHandlePalette", red));
  widget.setMaximumHandlePalette(blue);
  QCOMPARE(widget.minimumHandlePalette(), red);
  QCOMPARE(widget.maximumHandlePalette(), blue);

  qKivoTestingRangeSlider slider;
  slider.setMinimumHandlePalette(red);
  slider.setMaximumHandlePalette(blue);
  // Different colours on the two handles reveal a mix-up between minimum and maximum.
  QCOMPARE(slider.minimumHandleOptionPalette().color(QPalette::Button), QColor(Qt::red));
  QCOMPARE(slider.maximumHandleOptionPalette().color(QPalette::Button), QColor(Qt::blue));

  // Another inner slider has no handle palettes: the forwarders do nothing.
  qKivoDoubleRangeSlider doubleSlider;
  doubleSlider.setSlider(new ctkRangeSlider);
  doubleSlider.setMinimumHandlePalette(red);
  // With no handle palettes to read, the getter falls back to a default-constructed palette
  // instead of the red just passed in.
  QCOMPARE(doubleSlider.minimumHandlePalette(), QPalette());
}

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(qKivoUnitAwareWidgetsTest)
#include "qKivoUnitAwareWidgetsTest.moc"
