/*
 * Checks the widgets that edit VTK objects, in both directions: a change of the object must
 * refresh the widget without being written back, and an edit in the widget must reach the object.
 * Most tests bind an object with a setter, then change one side and read the other, with a
 * ctkModifiedCounter or a QSignalSpy attached in between to catch surplus writes or signals. The
 * controls inside the property editors are found by object name, so those names are part of what
 * is tested. The single-field edits are table driven: each row names a control, a value, a reader
 * function and the number the reader must return.
 */
#include "ctkVTKDataSetArrayComboBox.h"
#include "ctkVTKMatrixWidget.h"
#include "ctkVTKPropertyWidget.h"
#include "ctkVTKTextPropertyWidget.h"
#include "ui_ctkVTKEditorsDesignerForm.h"

#include "ctkColorPickerButton.h"
#include "ctkSliderWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <vtkAbstractArray.h>
#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>

#include <functional>

/// Reads one field of a VTK object, as a double.
using ctkFieldReader = std::function<double(vtkObject*)>;
// QTest carries the data columns in QVariant, and QSignalSpy stores signal arguments the same way,
// so both types have to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(ctkFieldReader)
Q_DECLARE_METATYPE(vtkAbstractArray*)

namespace
{
/// Counts the ModifiedEvents of a VTK object.
class ctkModifiedCounter
{
public:
  // The object is not kept alive by the counter, so it must outlive it; declaring the counter
  // after the object ensures that. Events sent before construction are not counted, which is why
  // the tests choose with care where they create one.
  explicit ctkModifiedCounter(vtkObject* object)
    : Object(object)
  {
    this->Callback->SetClientData(this);
    // VTK takes a plain function here, so the lambda captures nothing and gets the counter back
    // through the client data.
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                                { ++static_cast<ctkModifiedCounter*>(clientData)->Count; });
    this->Tag = object->AddObserver(vtkCommand::ModifiedEvent, this->Callback);
  }
  // The VTK object holds its own reference to the callback command, which would outlive this
  // counter and write into a dead one if the observer stayed.
  ~ctkModifiedCounter() { this->Object->RemoveObserver(this->Tag); }

  int Count = 0;

private:
  vtkObject* Object;
  vtkNew<vtkCallbackCommand> Callback;
  unsigned long Tag = 0;
};

/// Changes a control as a user would, through its own value.
void editControl(QWidget* control, const QVariant& value)
{
  // The control's type decides how the value is read; for a combo box it is an item index, not a
  // text. These setters announce a change when the value differs from the present one, so a test
  // row must not use the control's initial value.
  if (auto* combo = qobject_cast<QComboBox*>(control))
  {
    combo->setCurrentIndex(value.toInt());
  }
  else if (auto* check = qobject_cast<QCheckBox*>(control))
  {
    check->setChecked(value.toBool());
  }
  else if (auto* slider = qobject_cast<ctkSliderWidget*>(control))
  {
    slider->setValue(value.toDouble());
  }
  else if (auto* spin = qobject_cast<QSpinBox*>(control))
  {
    spin->setValue(value.toInt());
  }
  else if (auto* button = qobject_cast<ctkColorPickerButton*>(control))
  {
    button->setColor(value.value<QColor>());
  }
  else
  {
    // QFAIL records the failure and returns from this helper alone; the calling test goes on to
    // its next check.
    QFAIL("no way to edit this control");
  }
}

// Wraps a typed getter so that readers for different classes fit in one data column. Object has to
// be given explicitly, as in field<P>(...), because it can't be deduced from a lambda; once it is
// given, a lambda without captures converts to the function pointer. The cast is unchecked, so the
// reader must be called with an object of that class.
template<class Object>
ctkFieldReader field(double (*read)(Object*))
{
  return [read](vtkObject* object) { return read(static_cast<Object*>(object)); };
}

/// A data set with point and cell arrays of these names.
vtkSmartPointer<vtkPolyData> dataSet(const QStringList& pointArrays, const QStringList& cellArrays)
{
  // The arrays hold no values; the name and the place, point or cell data, are what the combo box
  // tests need. The data set keeps its own reference to each array after the vtkNew lets go at the
  // end of the loop body.
  auto data = vtkSmartPointer<vtkPolyData>::New();
  for (const QString& name : pointArrays)
  {
    vtkNew<vtkDoubleArray> array;
    array->SetName(name.toUtf8().constData());
    data->GetPointData()->AddArray(array);
  }
  for (const QString& name : cellArrays)
  {
    vtkNew<vtkIntArray> array;
    array->SetName(name.toUtf8().constData());
    data->GetCellData()->AddArray(array);
  }
  return data;
}

QStringList itemTexts(const QComboBox& box)
{
  QStringList texts;
  for (int i = 0; i < box.count(); ++i)
  {
    texts << box.itemText(i);
  }
  return texts;
}
} // namespace

/// The editors bound to VTK objects: matrix grids, the data-set array combo box, the property
/// and text-property editors.
class ctkVTKObjectEditorsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();

  void matrixGridShowsAndFollowsItsMatrix();
  void aUserEditCopiesTheGridIntoTheMatrixOnce();
  void withoutMatrixTheGridIsADisabledIdentity();

  void arraysAreListedPointsThenCells();
  void theCurrentArrayOutlivesANewDataSet();
  void unknownArraysLeaveNoCurrentItem();

  void controlsWriteTheirField_data();
  void controlsWriteTheirField();
  void aPropertyChangedElsewhereRefreshesWithoutWritingBack();
  void aTextPropertyChangedElsewhereRefreshesWithoutWritingBack();
  void textPropertyRowsAndText();
  void withoutPropertyTheEditorsAreDisabled();
  void designerFormsSetTheEditorsProperties();
};

// QTest runs this before the first test. The C locale fixes the decimal point, on which both the
// expected text "0.00" and the typed "-7.25" depend. Registering the pointer type lets QSignalSpy
// record arguments of currentArrayChanged(vtkAbstractArray*).
void ctkVTKObjectEditorsTest::initTestCase()
{
  QLocale::setDefault(QLocale::c());
  qRegisterMetaType<vtkAbstractArray*>();
}

//----------------------------------------------------------------------------
void ctkVTKObjectEditorsTest::matrixGridShowsAndFollowsItsMatrix()
{
  vtkNew<vtkMatrix4x4> matrix;
  for (int k = 0; k < 16; ++k)
  {
    // Each element gets its own value, so swapped rows and columns are noticed: element (2, 1) is
    // 9.5 and element (1, 2) is 6.5.
    matrix->SetElement(k / 4, k % 4, k + 0.5);
  }
  ctkVTKMatrixWidget widget;
  // Spy and counter are in place before setMatrix(), so that binding the matrix is also covered by
  // the checks for silence at the end.
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  ctkModifiedCounter modified(matrix);
  widget.setMatrix(matrix);
  QCOMPARE(widget.matrix(), matrix.Get());
  QVERIFY(widget.isEnabled());
  for (int k = 0; k < 16; ++k)
  {
    QCOMPARE(widget.value(k / 4, k % 4), k + 0.5);
  }

  // Changed elsewhere: the grid follows, at full precision and unclamped.
  matrix->SetElement(0, 3, 123456789012.25);
  QCOMPARE(widget.value(0, 3), 123456789012.25);
  matrix->SetElement(2, 1, -1e-9);
  QCOMPARE(widget.value(2, 1), -1e-9);
  // The text is rounded to two decimals and shows no minus sign, while value() still gives -1e-9:
  // the number is not read back from the text.
  QCOMPARE(widget.tableWidget()->item(2, 1)->text(), QString("0.00"));

  // A refresh writes nothing back and announces nothing.
  QCOMPARE(modified.Count, 2);
  QCOMPARE(changed.count(), 0);
}

void ctkVTKObjectEditorsTest::aUserEditCopiesTheGridIntoTheMatrixOnce()
{
  vtkNew<vtkMatrix4x4> matrix;
  // More decimals than the grid shows. If the edit below copied the displayed texts, this element
  // would come back as 0.12.
  matrix->SetElement(0, 1, 0.123456);
  ctkVTKMatrixWidget widget;
  widget.setMatrix(matrix);
  widget.resize(400, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));

  ctkModifiedCounter modified(matrix);
  // Receivers of the signal find the matrix already written.
  QList<double> seenByReceivers;
  QObject::connect(&widget, &ctkMatrixWidget::matrixChanged,
                   [&]() { seenByReceivers << matrix->GetElement(1, 3); });

  QTableWidget* table = widget.tableWidget();
  table->setCurrentCell(1, 3);
  // F2 opens the editor of the current cell, so the cell must be chosen first. The editor is then
  // a child of the table and can be found by its type.
  QTest::keyClick(table, Qt::Key_F2);
  auto* editor = table->findChild<ctkDoubleSpinBox*>();
  QVERIFY(editor);
  // Selecting the old text makes the typed characters replace it instead of being inserted into
  // it.
  editor->spinBox()->selectAll();
  QTest::keyClicks(editor->spinBox(), "-7.25");
  // Return ends the edit; until then the typed number is still in the editor.
  QTest::keyClick(editor->spinBox(), Qt::Key_Return);

  QCOMPARE(modified.Count, 1);
  QCOMPARE(seenByReceivers, QList<double>({ -7.25 }));
  QCOMPARE(matrix->GetElement(1, 3), -7.25);
  // The other cells keep their full values.
  QCOMPARE(matrix->GetElement(0, 1), 0.123456);
  QCOMPARE(matrix->GetElement(3, 3), 1.);

  // Code changing the grid writes the matrix the same way.
  widget.setValue(2, 2, 4.);
  // The counter still includes the keyboard edit: one event from there and one from this
  // setValue().
  QCOMPARE(modified.Count, 2);
  QCOMPARE(matrix->GetElement(2, 2), 4.);
  // The picture is written to the working directory for people to look at; no check reads it.
  widget.grab().save("matrixWidget.png");
}

void ctkVTKObjectEditorsTest::withoutMatrixTheGridIsADisabledIdentity()
{
  ctkVTKMatrixWidget widget;
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.matrix());

  vtkNew<vtkMatrix4x4> matrix;
  // A value that differs from the identity's 1, so that the return to the identity after
  // setMatrix(nullptr) can be seen.
  matrix->SetElement(0, 0, 3.);
  widget.setMatrix(matrix);
  QVERIFY(widget.isEnabled());
  QCOMPARE(widget.value(0, 0), 3.);

  // Created after the first setMatrix(), so the count below is about letting the matrix go.
  QSignalSpy changed(&widget, SIGNAL(matrixChanged()));
  widget.setMatrix(nullptr);
  QVERIFY(!widget.isEnabled());
  QCOMPARE(widget.value(0, 0), 1.);
  QCOMPARE(changed.count(), 0);
  // The matrix let go is no longer followed nor written.
  matrix->SetElement(0, 0, 5.);
  QCOMPARE(widget.value(0, 0), 1.);
  widget.setValue(0, 0, 2.);
  QCOMPARE(matrix->GetElement(0, 0), 5.);
}

//----------------------------------------------------------------------------
void ctkVTKObjectEditorsTest::arraysAreListedPointsThenCells()
{
  // "Density" occurs in both lists, so a name alone does not tell which array is meant. The items
  // become 0 Density, 1 Pressure, 2 Region and 3 Density.
  auto data = dataSet({ "Density", "Pressure" }, { "Region", "Density" });
  ctkVTKDataSetArrayComboBox box;
  box.setDataSet(data);
  QCOMPARE(box.dataSet(), data.Get());
  QCOMPARE(itemTexts(box), QStringList({ "Density", "Pressure", "Region", "Density" }));
  // An item's data is its location: 0 for a point array, 1 for a cell array.
  // currentArrayLocation() uses the same numbers, and -1 when there is no current item.
  QCOMPARE(box.itemData(0).toInt(), 0);
  QCOMPARE(box.itemData(2).toInt(), 1);
  QCOMPARE(box.itemData(3).toInt(), 1);
  // Filling the list selects nothing; there is no current array until one is asked for.
  QCOMPARE(box.currentIndex(), -1);
  QCOMPARE(box.currentArrayLocation(), -1);

  box.setCurrentArray("Region");
  QCOMPARE(box.currentArrayName(), QString("Region"));
  QCOMPARE(box.currentArrayLocation(), 1);
  QCOMPARE(box.currentArray(), data->GetCellData()->GetAbstractArray("Region"));

  // A name in both: the first, a point array.
  box.setCurrentArray("Density");
  QCOMPARE(box.currentIndex(), 0);
  QCOMPARE(box.currentArray(), data->GetPointData()->GetAbstractArray("Density"));
  // By array: the cell one.
  box.setCurrentArray(data->GetCellData()->GetAbstractArray("Density"));
  QCOMPARE(box.currentIndex(), 3);
  QCOMPARE(box.currentArrayLocation(), 1);

  // A user's choice comes as activated().
  QSignalSpy activated(&box, SIGNAL(activated(int)));
  // Up moves from item 3, the cell array "Density", to item 2, "Region".
  QTest::keyClick(&box, Qt::Key_Up);
  QCOMPARE(activated.count(), 1);
  QCOMPARE(box.currentArrayName(), QString("Region"));
}

void ctkVTKObjectEditorsTest::theCurrentArrayOutlivesANewDataSet()
{
  auto first = dataSet({ "Density", "Pressure" }, {});
  ctkVTKDataSetArrayComboBox box;
  box.setDataSet(first);
  // The two signals share a name and differ in meaning: the first follows the current name, the
  // second the current array object. A new data set can therefore send one without the other.
  QSignalSpy nameChanged(&box, SIGNAL(currentArrayChanged(QString)));
  QSignalSpy arrayChanged(&box, SIGNAL(currentArrayChanged(vtkAbstractArray*)));
  box.setCurrentArray("Pressure");
  QCOMPARE(nameChanged.count(), 1);
  QCOMPARE(arrayChanged.count(), 1);

  // Same name elsewhere in the new list: kept; only the array object is new.
  auto second = dataSet({ "Temperature" }, { "Pressure" });
  // "Pressure" has index 1 in both lists, but it was a point array and is now a cell array. An
  // unchanged index thus does not mean an unchanged array.
  box.setDataSet(second);
  QCOMPARE(box.currentArrayName(), QString("Pressure"));
  QCOMPARE(box.currentArrayLocation(), 1);
  QCOMPARE(box.currentArray(), second->GetCellData()->GetAbstractArray("Pressure"));
  QCOMPARE(nameChanged.count(), 1);
  QCOMPARE(arrayChanged.count(), 2);

  // Gone from the next one: no current item rather than another array.
  auto third = dataSet({ "Temperature" }, {});
  box.setDataSet(third);
  QCOMPARE(box.currentIndex(), -1);
  QCOMPARE(box.currentArrayName(), QString());
  QVERIFY(!box.currentArray());
  // The second name signal is the one that reports the loss, and it carries an empty name.
  QCOMPARE(nameChanged.count(), 2);
  QCOMPARE(nameChanged.last().at(0).toString(), QString());

  box.setDataSet(nullptr);
  QCOMPARE(box.count(), 0);
  QVERIFY(!box.dataSet());
}

void ctkVTKObjectEditorsTest::unknownArraysLeaveNoCurrentItem()
{
  auto data = dataSet({ "Density" }, { "Region" });
  auto other = dataSet({ "Density" }, {});
  ctkVTKDataSetArrayComboBox box;
  box.setDataSet(data);
  // "Region" is made current before each refusal, so that the -1 checked afterwards is the effect
  // of the refused call and not left over from the one before.
  box.setCurrentArray("Region");
  // Names are compared with case.
  box.setCurrentArray("region");
  QCOMPARE(box.currentIndex(), -1);
  box.setCurrentArray("Region");
  // An array of the same name exists in the shown data set, but this is another object: the
  // pointer form matches by identity, not by name.
  box.setCurrentArray(other->GetPointData()->GetAbstractArray("Density"));
  QCOMPARE(box.currentIndex(), -1);
  box.setCurrentArray("Region");
  // The cast selects the array form of setCurrentArray() rather than the one taking a name.
  box.setCurrentArray(static_cast<vtkAbstractArray*>(nullptr));
  QCOMPARE(box.currentIndex(), -1);
}

//----------------------------------------------------------------------------
void ctkVTKObjectEditorsTest::controlsWriteTheirField_data()
{
  // A row reads: in this editor, give this control this value, and the reader must then return the
  // expected number. Booleans and enumerations are converted to double so that one column type
  // serves for all fields.
  QTest::addColumn<QString>("editor");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<ctkFieldReader>("field");
  QTest::addColumn<double>("expected");
  using P = vtkProperty;
  using T = vtkTextProperty;
  // The combo box index is used as VTK's own constant: index 1 has to give VTK_WIREFRAME, which is
  // 1. Reordering the items would therefore write wrong values.
  QTest::newRow("property: representation")
    << "property"
    << "RepresentationComboBox" << QVariant(1)
    << field<P>([](P* p) { return double(p->GetRepresentation()); }) << double(VTK_WIREFRAME);
  QTest::newRow("property: point size")
    << "property"
    << "PointSizeSliderWidget" << QVariant(7.)
    << field<P>([](P* p) { return double(p->GetPointSize()); }) << 7.;
  QTest::newRow("property: line width")
    << "property"
    << "LineWidthSliderWidget" << QVariant(3.)
    << field<P>([](P* p) { return double(p->GetLineWidth()); }) << 3.;
  QTest::newRow("property: frontface culling")
    << "property"
    << "FrontfaceCullingCheckBox" << QVariant(true)
    << field<P>([](P* p) { return double(p->GetFrontfaceCulling()); }) << 1.;
  QTest::newRow("property: backface culling")
    << "property"
    << "BackfaceCullingCheckBox" << QVariant(true)
    << field<P>([](P* p) { return double(p->GetBackfaceCulling()); }) << 1.;
  // Blue minus red tells a change from the default white, where blue alone would already read 1:
  // white gives 1 - 1 = 0, pure blue 1 - 0 = 1.
  QTest::newRow("property: colour")
    << "property"
    << "ColorPickerButton" << QVariant(QColor(0, 0, 255))
    << field<P>([](P* p) { return p->GetColor()[2] - p->GetColor()[0]; }) << 1.;
  QTest::newRow("property: opacity") << "property"
                                     << "OpacitySliderWidget" << QVariant(0.4)
                                     << field<P>([](P* p) { return p->GetOpacity(); }) << 0.4;
  QTest::newRow("property: edge visibility")
    << "property"
    << "EdgeVisibilityCheckBox" << QVariant(true)
    << field<P>([](P* p) { return double(p->GetEdgeVisibility()); }) << 1.;
  QTest::newRow("property: edge colour")
    << "property"
    << "EdgeColorPickerButton" << QVariant(QColor(255, 0, 0))
    << field<P>([](P* p) { return p->GetEdgeColor()[0]; }) << 1.;
  // Lighting is on in a new vtkProperty, so this row switches it off to produce a change.
  QTest::newRow("property: lighting")
    << "property"
    << "LightingCheckBox" << QVariant(false)
    << field<P>([](P* p) { return double(p->GetLighting()); }) << 0.;
  // Index 3 has to match VTK_PBR, the last of VTK's interpolation constants.
  QTest::newRow("property: interpolation")
    << "property"
    << "InterpolationComboBox" << QVariant(3)
    << field<P>([](P* p) { return double(p->GetInterpolation()); }) << double(VTK_PBR);
  QTest::newRow("property: ambient") << "property"
                                     << "AmbientSliderWidget" << QVariant(0.25)
                                     << field<P>([](P* p) { return p->GetAmbient(); }) << 0.25;
  QTest::newRow("property: diffuse") << "property"
                                     << "DiffuseSliderWidget" << QVariant(0.5)
                                     << field<P>([](P* p) { return p->GetDiffuse(); }) << 0.5;
  QTest::newRow("property: specular") << "property"
                                      << "SpecularSliderWidget" << QVariant(0.75)
                                      << field<P>([](P* p) { return p->GetSpecular(); }) << 0.75;
  QTest::newRow("property: specular power")
    << "property"
    << "SpecularPowerSliderWidget" << QVariant(40.)
    << field<P>([](P* p) { return p->GetSpecularPower(); }) << 40.;
  QTest::newRow("property: metallic") << "property"
                                      << "MetallicSliderWidget" << QVariant(0.6)
                                      << field<P>([](P* p) { return p->GetMetallic(); }) << 0.6;
  QTest::newRow("property: roughness") << "property"
                                       << "RoughnessSliderWidget" << QVariant(0.2)
                                       << field<P>([](P* p) { return p->GetRoughness(); }) << 0.2;
  // Index 2 has to match VTK_TIMES; the font items also follow VTK's numbering.
  QTest::newRow("text property: font")
    << "text property"
    << "FontComboBox" << QVariant(2) << field<T>([](T* p) { return double(p->GetFontFamily()); })
    << double(VTK_TIMES);
  QTest::newRow("text property: size")
    << "text property"
    << "SizeSpinBox" << QVariant(31) << field<T>([](T* p) { return double(p->GetFontSize()); })
    << 31.;
  QTest::newRow("text property: bold") << "text property"
                                       << "BoldCheckBox" << QVariant(true)
                                       << field<T>([](T* p) { return double(p->GetBold()); }) << 1.;
  QTest::newRow("text property: italic")
    << "text property"
    << "ItalicCheckBox" << QVariant(true) << field<T>([](T* p) { return double(p->GetItalic()); })
    << 1.;
  QTest::newRow("text property: shadow")
    << "text property"
    << "ShadowCheckBox" << QVariant(true) << field<T>([](T* p) { return double(p->GetShadow()); })
    << 1.;
  // Red minus green, again because a new text property is white: 1 - 1 = 0 before the edit and 1 -
  // 0 = 1 after it.
  QTest::newRow("text property: colour")
    << "text property"
    << "ColorPickerButton" << QVariant(QColor(255, 0, 0))
    << field<T>([](T* p) { return p->GetColor()[0] - p->GetColor()[1]; }) << 1.;
  QTest::newRow("text property: opacity") << "text property"
                                          << "OpacitySliderWidget" << QVariant(0.3)
                                          << field<T>([](T* p) { return p->GetOpacity(); }) << 0.3;
}

void ctkVTKObjectEditorsTest::controlsWriteTheirField()
{
  QFETCH(QString, editor);
  QFETCH(QString, control);
  QFETCH(QVariant, value);
  QFETCH(ctkFieldReader, field);
  QFETCH(double, expected);
  // The object is declared before the widget and the counter, so it is destroyed after both. It
  // also keeps the property alive once the local smart pointer in the branch below has gone.
  vtkSmartPointer<vtkObject> object;
  QScopedPointer<QWidget> widget;
  if (editor == "property")
  {
    auto property = vtkSmartPointer<vtkProperty>::New();
    auto* propertyWidget = new ctkVTKPropertyWidget;
    propertyWidget->setProperty(property);
    QCOMPARE(propertyWidget->property(), property.Get());
    object = property;
    widget.reset(propertyWidget);
  }
  else
  {
    auto property = vtkSmartPointer<vtkTextProperty>::New();
    auto* textWidget = new ctkVTKTextPropertyWidget;
    textWidget->setTextProperty(property);
    QCOMPARE(textWidget->textProperty(), property.Get());
    object = property;
    widget.reset(textWidget);
  }
  QVERIFY(widget->isEnabled());

  // Attached after the property was handed over, so that the events counted belong to the edit.
  ctkModifiedCounter modified(object);
  auto* edited = widget->findChild<QWidget*>(control);
  QVERIFY(edited);
  editControl(edited, value);
  // More than one event is allowed here; what matters is that the edit arrived and left the
  // expected value.
  QVERIFY(modified.Count >= 1);
  QCOMPARE(field(object), expected);
}

void ctkVTKObjectEditorsTest::aPropertyChangedElsewhereRefreshesWithoutWritingBack()
{
  vtkNew<vtkProperty> property;
  ctkVTKPropertyWidget widget;
  widget.setProperty(property);
  auto* pointSize = widget.findChild<ctkSliderWidget*>("PointSizeSliderWidget");
  auto* opacity = widget.findChild<ctkSliderWidget*>("OpacitySliderWidget");
  auto* color = widget.findChild<ctkColorPickerButton*>("ColorPickerButton");
  auto* representation = widget.findChild<QComboBox*>("RepresentationComboBox");

  // Values the controls can only show rounded stay as they are in the property.
  property->SetPointSize(2.4f);
  property->SetOpacity(0.333);
  property->SetColor(0., 1., 0.);
  property->SetRepresentationToPoints();
  QCOMPARE(pointSize->value(), 2.);
  QCOMPARE(opacity->value(), 0.33);
  QCOMPARE(color->color(), QColor(0, 255, 0));
  // VTK_POINTS is 0, the first item, since index and constant agree.
  QCOMPARE(representation->currentIndex(), int(VTK_POINTS));
  QCOMPARE(property->GetPointSize(), 2.4f);
  QCOMPARE(property->GetOpacity(), 0.333);

  // Another property: the controls show it, and the first one is no longer edited.
  vtkNew<vtkProperty> other;
  other->SetOpacity(0.8);
  widget.setProperty(other);
  QCOMPARE(opacity->value(), 0.8);
  // This edit must reach the second property alone; the first still has the 0.333 set above.
  opacity->setValue(0.5);
  QCOMPARE(other->GetOpacity(), 0.5);
  QCOMPARE(property->GetOpacity(), 0.333);
  // The reverse check: the property that was replaced no longer moves the slider.
  property->SetOpacity(0.1);
  QCOMPARE(opacity->value(), 0.5);
}

//----------------------------------------------------------------------------
void ctkVTKObjectEditorsTest::aTextPropertyChangedElsewhereRefreshesWithoutWritingBack()
{
  vtkNew<vtkTextProperty> property;
  ctkVTKTextPropertyWidget widget;
  widget.setTextProperty(property);
  auto* font = widget.findChild<QComboBox*>("FontComboBox");
  auto* size = widget.findChild<QSpinBox*>("SizeSpinBox");
  auto* opacity = widget.findChild<ctkSliderWidget*>("OpacitySliderWidget");
  auto* bold = widget.findChild<QCheckBox*>("BoldCheckBox");

  property->SetFontFamilyToCourier();
  property->SetFontSize(24);
  // Shown as 0.46 by the slider; the property has to keep all three decimals.
  property->SetOpacity(0.456);
  property->BoldOn();
  QCOMPARE(font->currentIndex(), int(VTK_COURIER));
  QCOMPARE(size->value(), 24);
  QCOMPARE(opacity->value(), 0.46);
  QVERIFY(bold->isChecked());
  QCOMPARE(property->GetOpacity(), 0.456);

  // A font file has no item: none is shown, and the family stays.
  property->SetFontFamily(VTK_FONT_FILE);
  QCOMPARE(font->currentIndex(), -1);
  QCOMPARE(property->GetFontFamily(), VTK_FONT_FILE);
}

void ctkVTKObjectEditorsTest::textPropertyRowsAndText()
{
  ctkVTKTextPropertyWidget widget;
  vtkNew<vtkTextProperty> property;
  widget.setTextProperty(property);
  QVERIFY(widget.showText());
  QVERIFY(widget.showSize());
  QCOMPARE(widget.textLabel(), QString("Text:"));
  QVERIFY(widget.textLineEdit());

  QSignalSpy textChanged(&widget, SIGNAL(textChanged(QString)));
  widget.setText("%.1f");
  QCOMPARE(widget.text(), QString("%.1f"));
  QCOMPARE(widget.textLineEdit()->text(), QString("%.1f"));
  // The typed character lands behind the text set by setText(), so the two textChanged() signals
  // are one from the code and one from the key.
  QTest::keyClicks(widget.textLineEdit(), "x");
  QCOMPARE(widget.text(), QString("%.1fx"));
  QCOMPARE(textChanged.count(), 2);
  QCOMPARE(textChanged.last().at(0).toString(), QString("%.1fx"));

  widget.setShowText(false);
  widget.setShowSize(false);
  // The widget is never shown, so isVisible() would be false for all its children. isVisibleTo()
  // tells whether a child would appear if the widget did.
  QVERIFY(!widget.textLineEdit()->isVisibleTo(&widget));
  QVERIFY(!widget.findChild<QLabel*>("TextLabel")->isVisibleTo(&widget));
  QVERIFY(!widget.findChild<QSpinBox*>("SizeSpinBox")->isVisibleTo(&widget));
  QVERIFY(!widget.findChild<QLabel*>("SizeLabel")->isVisibleTo(&widget));
  QVERIFY(widget.findChild<QComboBox*>("FontComboBox")->isVisibleTo(&widget));
  widget.setShowSize(true);
  QVERIFY(widget.findChild<QSpinBox*>("SizeSpinBox")->isVisibleTo(&widget));
}

void ctkVTKObjectEditorsTest::withoutPropertyTheEditorsAreDisabled()
{
  ctkVTKPropertyWidget propertyWidget;
  ctkVTKTextPropertyWidget textWidget;
  QVERIFY(!propertyWidget.isEnabled());
  QVERIFY(!textWidget.isEnabled());

  vtkNew<vtkProperty> property;
  vtkNew<vtkTextProperty> textProperty;
  // Binding and then releasing a property tests the way back to the disabled state, beyond the
  // initial state checked above.
  propertyWidget.setProperty(property);
  textWidget.setTextProperty(textProperty);
  propertyWidget.setProperty(nullptr);
  textWidget.setTextProperty(nullptr);
  QVERIFY(!propertyWidget.isEnabled());
  QVERIFY(!textWidget.isEnabled());
  QVERIFY(!propertyWidget.property());
  QVERIFY(!textWidget.textProperty());

  // Edits reach nothing.
  ctkModifiedCounter modified(property);
  // Setting a value from code works on a disabled slider too, so this does try the write path; the
  // property keeps its default opacity of 1.
  propertyWidget.findChild<ctkSliderWidget*>("OpacitySliderWidget")->setValue(0.2);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(property->GetOpacity(), 1.);
}

void ctkVTKObjectEditorsTest::designerFormsSetTheEditorsProperties()
{
  QWidget form;
  Ui_ctkVTKEditorsDesignerForm ui;
  // setupUi() creates the editors as children of the form and applies the values stored in it. The
  // checks that follow run before any code touches the editors.
  ui.setupUi(&form);
  QCOMPARE(ui.PropertyWidget->toolTip(), QString("Material"));
  // The qualified call is needed because the editor's own property(), which returns the
  // vtkProperty, hides QObject::property().
  QCOMPARE(ui.PropertyWidget->QObject::property("rowsShown").toInt(), 17);
  QVERIFY(!ui.TitleTextPropertyWidget->showText());
  QVERIFY(ui.TitleTextPropertyWidget->showSize());
  QVERIFY(!ui.LabelTextPropertyWidget->showSize());
  QCOMPARE(ui.LabelTextPropertyWidget->textLabel(), QString("Format:"));
  QVERIFY(!ui.MatrixWidget->isEnabled());
  QCOMPARE(ui.ActiveScalarComboBox->count(), 0);

  vtkNew<vtkProperty> property;
  vtkNew<vtkTextProperty> title;
  vtkNew<vtkTextProperty> label;
  ui.PropertyWidget->setProperty(property);
  ui.TitleTextPropertyWidget->setTextProperty(title);
  ui.LabelTextPropertyWidget->setTextProperty(label);
  ui.LabelTextPropertyWidget->setText("%.4g");
  form.resize(420, 900);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.grab().save("editorsForm.png");
}

// The application object must exist before the first widget is created, so it comes before the
// test run. The exit code is the result of qExec(), which is 0 when no test failed.
int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  ctkVTKObjectEditorsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkVTKObjectEditorsTest.moc"
