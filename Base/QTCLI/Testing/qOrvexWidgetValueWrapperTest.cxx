// The value wrappers of command-line module parameter widgets: texts as the node hands them
// back, the types of the values read, signals only for real changes, and the radio-button
// container of enumerations, which signals only when the user clicks.

#include "qOrvexWidgetValueWrapper.h"
#include "qOrvexWidgetValueWrapper_p.h"

#include "qKivoNodeComboBox.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"

#include <ctkDirectoryButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkPathLineEdit.h>
#include <ctkSliderWidget.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <vtkNew.h>

#include <memory>

namespace
{
// The order is a contract: makeNodePair() switches on the index in this list, so a kind inserted
// or moved here needs its case moved too. setValue_data() also builds one row per entry.
const QStringList NodeKinds = { "point",    "pointfile", "region",      "image",
                                "geometry", "table",     "measurement", "transform" };

/// A widget of one kind of parameter with its wrapper, connected as the parameter-widget
/// builder connects them.
struct Pair
{
  // Owns the widget and, through Qt parentage, the wrapper as well.
  std::unique_ptr<QWidget> Widget;
  // Not owned here: the wrapper is a child of Widget, so this pointer dangles once Widget is
  // reset.
  qOrvexWidgetValueWrapper* Wrapper = nullptr;
};

// The result has no parent, so the caller must take ownership. Buttons join the group in the order
// of the elements, which lets tests pick one by index: with { "one", "two", "three" }, at(1) is
// "two".
ButtonGroupWidgetWrapper* makeEnumeration(const QStringList& elements)
{
  auto* container = new ButtonGroupWidgetWrapper;
  auto* layout = new QHBoxLayout(container);
  for (const QString& element : elements)
  {
    // The label is deliberately unlike the value: "two" is shown as "TWO", so a value read from
    // the label instead of the property would fail the comparisons.
    auto* button = new QRadioButton(element.toUpper(), container);
    button->setProperty("EnumeratedValue", element);
    layout->addWidget(button);
    container->buttonGroup()->addButton(button);
  }
  return container;
}

qKivoNodeComboBox* makeNodeSelector(vtkKivoScene* scene, bool noneEnabled)
{
  auto* comboBox = new qKivoNodeComboBox;
  comboBox->setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox->setNoneEnabled(noneEnabled);
  // The scene comes last, so the node type filter and the None setting are already in place when
  // its nodes are listed.
  comboBox->setKivoScene(scene);
  return comboBox;
}

// WrapperType is named by the caller and WidgetType is deduced. The signal is a SIGNAL() string,
// so a wrong signature still compiles; it shows up at run time as a failed connection and a signal
// count of 0.
template<class WrapperType, class WidgetType>
Pair makePair(WidgetType* widget, const char* widgetSignal)
{
  Pair pair;
  pair.Widget.reset(widget);
  // The widget is passed as the parent, which valueTypes() checks; deleting the wrapper separately
  // is therefore not needed.
  pair.Wrapper = new WrapperType("parameter", "Parameter", widget);
  // Signal to signal: an argument of the widget's signal, such as the int of valueChanged(int), is
  // dropped, and listeners then read value().
  QObject::connect(widget, widgetSignal, pair.Wrapper, SIGNAL(valueChanged()));
  return pair;
}

// With 0 decimals the slider stands for an integer parameter, yet its value is still a double. The
// range must hold the numbers in the rows, such as -2.75 and 5, or they would be clamped.
ctkSliderWidget* makeSlider(int decimals)
{
  auto* slider = new ctkSliderWidget;
  slider->setDecimals(decimals);
  slider->setRange(-100, 100);
  return slider;
}

// The range must include 1000 for the "1e3" row, and three decimals keep 0.5 and 1.5 unrounded.
ctkDoubleSpinBox* makeSpinBox()
{
  auto* spinBox = new ctkDoubleSpinBox;
  spinBox->setDecimals(3);
  spinBox->setRange(-10000, 10000);
  return spinBox;
}

// The same selector serves all node kinds; just the wrapper class differs.
Pair makeNodePair(const QString& kind, qKivoNodeComboBox* comboBox)
{
  const char* changed = SIGNAL(currentNodeIDChanged(QString));
  const int index = NodeKinds.indexOf(kind);
  switch (index)
  {
    case 0:
      return makePair<PointWidgetValueWrapper>(comboBox, changed);
    case 1:
      return makePair<PointFileWidgetValueWrapper>(comboBox, changed);
    case 2:
      return makePair<RegionWidgetValueWrapper>(comboBox, changed);
    case 3:
      return makePair<ImageWidgetValueWrapper>(comboBox, changed);
    case 4:
      return makePair<GeometryWidgetValueWrapper>(comboBox, changed);
    case 5:
      return makePair<TableWidgetValueWrapper>(comboBox, changed);
    case 6:
      return makePair<MeasurementWidgetValueWrapper>(comboBox, changed);
    // Reached by "transform", index 7, and also by a kind missing from the list, for which
    // indexOf() gives -1. A misspelt kind thus gets a transform wrapper instead of an error; the
    // class name check in valueTypes() would reveal it.
    default:
      return makePair<TransformWidgetValueWrapper>(comboBox, changed);
  }
}

/// The widget and wrapper of \a kind; node selectors list the volumes of \a scene.
Pair makeKind(const QString& kind, vtkKivoScene* scene)
{
  if (kind == "integer")
  {
    auto* spinBox = new QSpinBox;
    // QSpinBox starts with the range 0 to 99, which would clamp the -12 of the rows to 0.
    spinBox->setRange(-1000, 1000);
    return makePair<IntegerWithoutConstraintsWidgetValueWrapper>(spinBox,
                                                                 SIGNAL(valueChanged(int)));
  }
  if (kind == "constrained integer")
  {
    return makePair<IntegerWithConstraintsWidgetValueWrapper>(makeSlider(0),
                                                              SIGNAL(valueChanged(double)));
  }
  if (kind == "boolean")
  {
    return makePair<BooleanWidgetValueWrapper>(new QCheckBox, SIGNAL(toggled(bool)));
  }
  if (kind == "float")
  {
    // Float and double parameters share the same spin box setup, so their rows differ in the
    // wrapper class alone.
    return makePair<FloatWithoutConstraintsWidgetValueWrapper>(makeSpinBox(),
                                                               SIGNAL(valueChanged(double)));
  }
  if (kind == "constrained float")
  {
    return makePair<FloatWithConstraintsWidgetValueWrapper>(makeSlider(2),
                                                            SIGNAL(valueChanged(double)));
  }
  if (kind == "double")
  {
    return makePair<DoubleWithoutConstraintsWidgetValueWrapper>(makeSpinBox(),
                                                                SIGNAL(valueChanged(double)));
  }
  if (kind == "constrained double")
  {
    // Two decimals are just enough for the -2.75 row; with one, the slider would round it.
    return makePair<DoubleWithConstraintsWidgetValueWrapper>(makeSlider(2),
                                                             SIGNAL(valueChanged(double)));
  }
  if (kind == "string")
  {
    return makePair<StringWidgetValueWrapper>(new QLineEdit, SIGNAL(textChanged(const QString&)));
  }
  if (kind == "directory")
  {
    return makePair<DirectoryWidgetValueWrapper>(new ctkDirectoryButton,
                                                 SIGNAL(directoryChanged(QString)));
  }
  if (kind == "file")
  {
    return makePair<FileWidgetValueWrapper>(new ctkPathLineEdit,
                                            SIGNAL(currentPathChanged(QString)));
  }
  if (kind == "enumeration")
  {
    // The connected signal is the container's own, not one of the buttons, so the wrapper is as
    // silent as the container when a value is set from code.
    return makePair<EnumerationWidgetValueWrapper>(makeEnumeration({ "one", "two", "three" }),
                                                   SIGNAL(valueChanged()));
  }
  if (kind == "image without None")
  {
    return makeNodePair("image", makeNodeSelector(scene, false));
  }
  // What no branch above matched is taken as a node kind, with None on offer.
  return makeNodePair(kind, makeNodeSelector(scene, true));
}
} // namespace

//----------------------------------------------------------------------------
class qOrvexWidgetValueWrapperTest : public QObject
{
  Q_OBJECT

  vtkNew<vtkKivoScene> Scene;
  // Neither pointer owns its node: the scene keeps both alive. They are set once in initTestCase()
  // and shared by the later tests.
  vtkKivoScalarVolumeNode* A = nullptr;
  vtkKivoScalarVolumeNode* B = nullptr;

  /// "A" and "B" stand for the IDs of the two volumes of the scene.
  QString withIDs(const QString& text) const
  {
    // Just the exact texts are swapped, so "A b" passes unchanged. The kind of widget is not
    // looked at: a string row with the text "A" would get a node ID too.
    if (text == "A" || text == "B")
    {
      return QString::fromUtf8((text == "A" ? this->A : this->B)->GetID());
    }
    return text;
  }

private Q_SLOTS:
  void initTestCase();
  // Qt Test runs this after each data row, also when a comparison failed and left the test
  // function early.
  void cleanup();
  void setValue_data();
  void setValue();
  void valueTypes_data();
  void valueTypes();
  void enumerationSignalsOnlyOnClicks();
};

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::initTestCase()
{
  vtkNew<vtkKivoScalarVolumeNode> a;
  a->SetName("A");
  // The local vtkNew gives up its reference at the end of this function, so the member relies on
  // the scene's. SafeDownCast() gives null for a node of another type, which the check below
  // catches.
  this->A = vtkKivoScalarVolumeNode::SafeDownCast(this->Scene->AddNode(a));
  vtkNew<vtkKivoScalarVolumeNode> b;
  b->SetName("B");
  this->B = vtkKivoScalarVolumeNode::SafeDownCast(this->Scene->AddNode(b));
  QVERIFY(this->A && this->B);
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::cleanup()
{
  // The default locale is global to the process, so a "de_DE" row would otherwise carry over into
  // the rows and tests after it.
  QLocale::setDefault(QLocale::c());
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::setValue_data()
{
  // Each row must stream its cells in this order and with these types. An empty start leaves the
  // widget as built, value carries the expected type as well as the content, and emitted counts
  // the signals of the second setValue() alone.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<int>("emitted");

  const QString c = "C";
  // Only the word "true", in whatever case, ticks the box; "1", "yes" and an empty text untick it.
  // The starts are chosen opposite to the result, so each change gives one signal.
  QTest::newRow("boolean TRUE ticks") << "boolean" << c << "false"
                                      << "TRUE" << QVariant(true) << 1;
  QTest::newRow("boolean True ticks") << "boolean" << c << "false"
                                      << "True" << QVariant(true) << 1;
  QTest::newRow("boolean 1 unticks") << "boolean" << c << "true"
                                     << "1" << QVariant(false) << 1;
  QTest::newRow("boolean yes unticks") << "boolean" << c << "true"
                                       << "yes" << QVariant(false) << 1;
  QTest::newRow("boolean empty text unticks") << "boolean" << c << "true"
                                              << "" << QVariant(false) << 1;
  QTest::newRow("boolean already ticked signals nothing") << "boolean" << c << "true"
                                                          << "tRUe" << QVariant(true) << 0;

  // A text that is not a whole number reads as 0, neither cut to 3 nor rounded to 4. Starting from
  // 5 makes the fall to 0 visible as one signal.
  QTest::newRow("integer 3.7 is 0") << "integer" << c << "5"
                                    << "3.7" << QVariant(0) << 1;
  QTest::newRow("integer abc is 0") << "integer" << c << "5"
                                    << "abc" << QVariant(0) << 1;
  QTest::newRow("integer -12") << "integer" << c << "5"
                               << "-12" << QVariant(-12) << 1;
  QTest::newRow("integer equal signals nothing") << "integer" << c << "7"
                                                 << "7" << QVariant(7) << 0;
  QTest::newRow("constrained integer 5 is the double 5.0") << "constrained integer" << c << ""
                                                           << "5" << QVariant(5.0) << 1;
  // As with the spin box, the fraction makes the text invalid: the slider goes from 3 to 0, not to
  // a rounded 2 or 3.
  QTest::newRow("constrained integer 2.5 is 0") << "constrained integer" << c << "3"
                                                << "2.5" << QVariant(0.0) << 1;

  QTest::newRow("float abc is 0") << "float" << c << "1.5"
                                  << "abc" << QVariant(0.0) << 1;
  // Texts use the decimal point whatever the default locale is. German writes a decimal comma, so
  // parsing by that locale would not yield 0.5 here and would wrongly accept "0,5" in the next
  // row.
  QTest::newRow("float 0.5 under a German locale") << "float"
                                                   << "de_DE"
                                                   << ""
                                                   << "0.5" << QVariant(0.5) << 1;
  QTest::newRow("float 0,5 is not a number") << "float"
                                             << "de_DE"
                                             << "1.5"
                                             << "0,5" << QVariant(0.0) << 1;
  QTest::newRow("float nan is 0") << "float" << c << "1.5"
                                  << "nan" << QVariant(0.0) << 1;
  QTest::newRow("constrained float 0.25") << "constrained float" << c << ""
                                          << "0.25" << QVariant(0.25) << 1;
  QTest::newRow("double 1e3") << "double" << c << ""
                              << "1e3" << QVariant(1000.0) << 1;
  // The numbers are compared, not the texts: "0.50" equals the current 0.5, so nothing is
  // signalled.
  QTest::newRow("constrained double equal signals nothing") << "constrained double" << c << "0.5"
                                                            << "0.50" << QVariant(0.5) << 0;
  QTest::newRow("constrained double under a German locale") << "constrained double"
                                                            << "de_DE"
                                                            << ""
                                                            << "-2.75" << QVariant(-2.75) << 1;

  QTest::newRow("string with its own text signals nothing") << "string" << c << "a b"
                                                            << "a b" << QVariant("a b") << 0;
  QTest::newRow("string differing in case") << "string" << c << "a b"
                                            << "A b" << QVariant("A b") << 1;

  // One row per node kind, going from volume A to volume B. Both texts, and the expected "B", are
  // turned into IDs by withIDs() in setValue().
  for (const QString& kind : NodeKinds)
  {
    QTest::addRow("%s selector selects by ID", qPrintable(kind)) << kind << c << "A"
                                                                 << "B" << QVariant("B") << 1;
  }
  QTest::newRow("node selector empty text selects None") << "image" << c << "A"
                                                         << "" << QVariant("") << 1;
  // An unknown ID clears the selection instead of keeping A, hence one signal; an unknown
  // enumeration text behaves the other way round. The value is still an empty string, not an
  // invalid variant.
  QTest::newRow("node selector unknown ID selects None")
    << "image" << c << "A"
    << "vtkKivoScalarVolumeNode999" << QVariant("") << 1;
  QTest::newRow("node selector without None: empty text selects no node")
    << "image without None" << c << "A"
    << "" << QVariant("") << 1;
  QTest::newRow("node selector without None: unknown ID selects no node")
    << "image without None" << c << "A"
    << "nothing" << QVariant("") << 1;
  QTest::newRow("node selector same node signals nothing") << "transform" << c << "A"
                                                           << "A" << QVariant("A") << 0;

  QTest::newRow("directory") << "directory" << c << ""
                             << "/data/out" << QVariant("/data/out") << 1;
  QTest::newRow("directory equal signals nothing") << "directory" << c << "/data"
                                                   << "/data" << QVariant("/data") << 0;
  QTest::newRow("file") << "file" << c << ""
                        << "/data/a.nrrd" << QVariant("/data/a.nrrd") << 1;
  QTest::newRow("file equal signals nothing") << "file" << c << "/data/a.nrrd"
                                              << "/data/a.nrrd" << QVariant("/data/a.nrrd") << 0;

  QTest::newRow("enumeration unknown text keeps the selection") << "enumeration" << c << "two"
                                                                << "four" << QVariant("two") << 0;
  // The selection does move from "two" to "three", but the count stays 0 because the change comes
  // from code and not from a click.
  QTest::newRow("enumeration element ticks without signal") << "enumeration" << c << "two"
                                                            << "three" << QVariant("three") << 0;
  // "THREE" is the label of the third button while its value is "three", so this row shows both
  // that case matters and that labels are not searched.
  QTest::newRow("enumeration texts are exact") << "enumeration" << c << "two"
                                               << "THREE" << QVariant("two") << 0;
  QTest::newRow("enumeration with none ticked is empty") << "enumeration" << c << ""
                                                         << "" << QVariant("") << 0;
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::setValue()
{
  QFETCH(QString, kind);
  QFETCH(QString, locale);
  QFETCH(QString, start);
  QFETCH(QString, text);
  QFETCH(QVariant, value);
  QFETCH(int, emitted);

  // Set before the widgets are built, so that both their creation and the parsing of the texts
  // happen under the row's locale.
  QLocale::setDefault(QLocale(locale));
  Pair pair = makeKind(kind, this->Scene);
  QVERIFY(pair.Wrapper);
  // The start value is applied before the spy exists, so its own signal is not counted.
  if (!start.isEmpty())
  {
    pair.Wrapper->setValue(this->withIDs(start));
  }
  QSignalSpy spy(pair.Wrapper, SIGNAL(valueChanged()));
  pair.Wrapper->setValue(this->withIDs(text));
  QCOMPARE(spy.count(), emitted);

  const QVariant read = pair.Wrapper->value();
  // Compared separately because QVariant may convert between numeric types when comparing: an int
  // 5 could pass as the double 5.0.
  QCOMPARE(read.userType(), value.userType());
  if (value.userType() == QMetaType::QString)
  {
    // An expected "A" or "B" must go through the same swap as the input, since the wrapper returns
    // the real node ID.
    QCOMPARE(read.toString(), this->withIDs(value.toString()));
  }
  else
  {
    QCOMPARE(read, value);
  }
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::valueTypes_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("className");

  QTest::newRow("integer") << "integer" << int(QMetaType::Int)
                           << "IntegerWithoutConstraintsWidgetValueWrapper";
  // The slider works in doubles, so a constrained integer reads as Double while the unconstrained
  // one reads as Int.
  QTest::newRow("constrained integer") << "constrained integer" << int(QMetaType::Double)
                                       << "IntegerWithConstraintsWidgetValueWrapper";
  QTest::newRow("boolean") << "boolean" << int(QMetaType::Bool) << "BooleanWidgetValueWrapper";
  QTest::newRow("float") << "float" << int(QMetaType::Double)
                         << "FloatWithoutConstraintsWidgetValueWrapper";
  QTest::newRow("constrained float")
    << "constrained float" << int(QMetaType::Double) << "FloatWithConstraintsWidgetValueWrapper";
  QTest::newRow("double") << "double" << int(QMetaType::Double)
                          << "DoubleWithoutConstraintsWidgetValueWrapper";
  QTest::newRow("constrained double")
    << "constrained double" << int(QMetaType::Double) << "DoubleWithConstraintsWidgetValueWrapper";
  QTest::newRow("string") << "string" << int(QMetaType::QString) << "StringWidgetValueWrapper";
  QTest::newRow("point") << "point" << int(QMetaType::QString) << "PointWidgetValueWrapper";
  QTest::newRow("point file") << "pointfile" << int(QMetaType::QString)
                              << "PointFileWidgetValueWrapper";
  QTest::newRow("region") << "region" << int(QMetaType::QString) << "RegionWidgetValueWrapper";
  QTest::newRow("image") << "image" << int(QMetaType::QString) << "ImageWidgetValueWrapper";
  QTest::newRow("geometry") << "geometry" << int(QMetaType::QString)
                            << "GeometryWidgetValueWrapper";
  QTest::newRow("table") << "table" << int(QMetaType::QString) << "TableWidgetValueWrapper";
  QTest::newRow("measurement") << "measurement" << int(QMetaType::QString)
                               << "MeasurementWidgetValueWrapper";
  QTest::newRow("transform") << "transform" << int(QMetaType::QString)
                             << "TransformWidgetValueWrapper";
  QTest::newRow("directory") << "directory" << int(QMetaType::QString)
                             << "DirectoryWidgetValueWrapper";
  QTest::newRow("file") << "file" << int(QMetaType::QString) << "FileWidgetValueWrapper";
  QTest::newRow("enumeration") << "enumeration" << int(QMetaType::QString)
                               << "EnumerationWidgetValueWrapper";
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::valueTypes()
{
  QFETCH(QString, kind);
  QFETCH(int, type);
  QFETCH(QString, className);

  Pair pair = makeKind(kind, this->Scene);
  // Read before anything is set, so a node selector or an enumeration without a choice must
  // already give a string.
  QCOMPARE(pair.Wrapper->value().userType(), type);
  // The class tells the kind of parameter (node selectors differ only in it).
  QCOMPARE(QString(pair.Wrapper->metaObject()->className()), className);
  QCOMPARE(pair.Wrapper->name(), QString("parameter"));
  QCOMPARE(pair.Wrapper->label(), QString("Parameter"));
  QCOMPARE(pair.Wrapper->parent(), pair.Widget.get());

  // A change of the widget itself, as a user makes it, is told once.
  QSignalSpy spy(pair.Wrapper, SIGNAL(valueChanged()));
  QWidget* widget = pair.Widget.get();
  if (auto* checkBox = qobject_cast<QCheckBox*>(widget))
  {
    checkBox->toggle();
  }
  else if (auto* lineEdit = qobject_cast<QLineEdit*>(widget))
  {
    lineEdit->setText("typed");
  }
  else if (auto* comboBox = qobject_cast<qKivoNodeComboBox*>(widget))
  {
    // Choosing B is a change whether the selector starts on no node or on the first volume.
    comboBox->setCurrentNode(this->B);
  }
  else if (auto* container = qobject_cast<ButtonGroupWidgetWrapper*>(widget))
  {
    // click() acts like a user's click, so the container signals it, unlike a value set through
    // setCheckedValue().
    container->buttonGroup()->buttons().at(1)->click();
  }
  else
  {
    // Spin boxes, sliders and the path widgets are changed through their Qt user property.
    // setProperty() returns false if that property is not declared or cannot take the value, so a
    // change that did not happen fails here. The 3 lies inside all the ranges set above and
    // differs from the initial 0.
    QVERIFY(
      widget->setProperty(widget->metaObject()->userProperty().name(),
                          kind == "directory" || kind == "file" ? QVariant("/data") : QVariant(3)));
  }
  // Exactly one: 0 would mean a broken connection, 2 a change reported twice.
  QCOMPARE(spy.count(), 1);

  // The widget owns its wrapper.
  QPointer<qOrvexWidgetValueWrapper> wrapper = pair.Wrapper;
  // From here on pair.Wrapper dangles; only the QPointer, which Qt clears when its object is
  // destroyed, may be looked at.
  pair.Widget.reset();
  QVERIFY(wrapper.isNull());
}

//----------------------------------------------------------------------------
void qOrvexWidgetValueWrapperTest::enumerationSignalsOnlyOnClicks()
{
  // "low" appears twice on purpose, to show below which of two equal elements is selected.
  std::unique_ptr<ButtonGroupWidgetWrapper> container(makeEnumeration({ "low", "high", "low" }));
  auto* wrapper = new EnumerationWidgetValueWrapper("level", "Level", container.get());
  // The connection makePair() would make, done by hand because this test needs the container
  // itself and watches both ends.
  QObject::connect(container.get(), SIGNAL(valueChanged()), wrapper, SIGNAL(valueChanged()));
  QSignalSpy containerSpy(container.get(), SIGNAL(valueChanged()));
  QSignalSpy wrapperSpy(wrapper, SIGNAL(valueChanged()));
  container->show();
  // The simulated mouse click below needs a window that is really on screen.
  QVERIFY(QTest::qWaitForWindowExposed(container.get()));

  QCOMPARE(container->checkedValue(), QString(""));
  // Needed besides the comparison above, since Qt treats a null QString and an empty one as equal.
  QVERIFY(!container->checkedValue().isNull());
  QCOMPARE(wrapper->value(), QVariant(QString("")));

  // A real click on the second button.
  QAbstractButton* high = container->buttonGroup()->buttons().at(1);
  QTest::mouseClick(high, Qt::LeftButton, Qt::NoModifier, high->rect().center());
  // Waits for the click to be handled. The wrapper needs no wait of its own: within one thread its
  // signal follows the container's directly.
  QTRY_COMPARE(containerSpy.count(), 1);
  QCOMPARE(wrapperSpy.count(), 1);
  QCOMPARE(container->checkedValue(), QString("high"));

  // Programmatic selection: the first matching button, silently.
  container->setCheckedValue("low");
  // The button is checked itself because the first and the third both read "low", so
  // checkedValue() could not tell them apart.
  QVERIFY(container->buttonGroup()->buttons().at(0)->isChecked());
  QCOMPARE(container->checkedValue(), QString("low"));
  container->setCheckedValue("medium");
  // No button carries "medium", so the earlier choice must stay ticked.
  QVERIFY(container->buttonGroup()->buttons().at(0)->isChecked());
  wrapper->setValue("high");
  QCOMPARE(wrapper->value(), QVariant(QString("high")));
  // Both counts still stem from the single mouse click; the three selections made from code since
  // then added none.
  QCOMPARE(containerSpy.count(), 1);
  QCOMPARE(wrapperSpy.count(), 1);
}

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(qOrvexWidgetValueWrapperTest)
#include "qOrvexWidgetValueWrapperTest.moc"
