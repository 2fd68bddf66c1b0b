/*
 * Drives the volume information widget from both ends: through its child editors and setters, and
 * through changes to the volume node it shows. Most tests write a 6 x 5 x 4 image to a file, load
 * it back into a scene made fresh for the test, hand the volume to the widget and find the child
 * widgets by object name. After an edit they read the node and its voxels, then the labels, so the
 * whole way from editor to node and back is covered. Event counts and array addresses show whether
 * voxels were replaced.
 */
#include "qKivoVolumeInfoWidget.h"

#include "qKivoVolumeTesting.h"
#include "qKivoWidgetsTesting.h"

#include "ctkCoordinatesWidget.h"
#include "ctkMatrixWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkImageReslice.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkMatrix4x4.h>

#include <cstring>

using namespace qKivoVolumeTesting;

namespace
{
// Three different sizes make a swapped axis show up. The highest indices are 5, 4 and 3, which the
// voxel functions below rely on for their extreme values.
const int Dimensions[3] = { 6, 5, 4 };

/// Counts the image-data-modified events of a volume.
struct ImageEvents
{
  explicit ImageEvents(vtkKivoVolumeNode* volume)
  {
    // The callback gets this object by address, so the counter must stay in place while the volume
    // can still fire the event.
    this->Callback->SetClientData(this);
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                                { ++static_cast<ImageEvents*>(clientData)->Count; });
    volume->AddObserver(vtkKivoVolumeNode::ImageDataModifiedEvent, this->Callback);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Callback;
};

/// Runs a filter that reads every voxel of the image as its description says (an identity
/// reslice) and checks that it copied the voxels.
bool filtersReadTheWholeImage(vtkImageData* image)
{
  // The filter sizes its output from the type and component count the image announces, while the
  // comparison reads the voxel array itself. Both agree only when a conversion has updated the
  // announcement along with the array.
  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputData(image);
  reslice->Update();
  vtkDataArray* voxels = image->GetPointData()->GetScalars();
  vtkDataArray* copied = reslice->GetOutput()->GetPointData()->GetScalars();
  // The order matters: type, components and tuples must match before memcmp, because the byte
  // count is taken from one array and applied to both. For 120 voxels of 3 floats that is 360
  // values of 4 bytes, 1440 bytes.
  return copied && copied->GetDataType() == voxels->GetDataType() &&
         copied->GetNumberOfComponents() == voxels->GetNumberOfComponents() &&
         copied->GetNumberOfTuples() == voxels->GetNumberOfTuples() &&
         std::memcmp(copied->GetVoidPointer(0), voxels->GetVoidPointer(0),
                     voxels->GetNumberOfValues() * voxels->GetDataTypeSize()) == 0;
}
} // namespace

// Qt Test runs the private slots in declaration order, fills the table of a test from the slot
// with the same name plus _data, and calls init() and cleanup() around each row, so no row sees
// the nodes of another.
class qKivoVolumeInfoWidgetTest : public QObject
{
  Q_OBJECT

  template<class T>
  T* child(qKivoVolumeInfoWidget& widget, const char* name)
  {
    return widget.findChild<T*>(name);
  }

  // Shared by all tests and deleted with its files when the test object goes. Rows of one table
  // reuse a file name such as cast.nrrd and write over the file of the row before.
  QTemporaryDir Folder;
  // Holds the volumes that the helpers return as plain pointers; they are valid until cleanup()
  // lets the scene go.
  vtkSmartPointer<vtkKivoScene> Scene;

private slots:
  void init() { this->Scene = vtkSmartPointer<vtkKivoScene>::New(); }
  void cleanup() { this->Scene = nullptr; }

  void showsAVolumeFile_data();
  void showsAVolumeFile();
  void emptyWithoutVolume();
  void presetsAreListedAndApplied();
  void scanOrderKeepsTheOrigin();
  void dataTypeEditableSwapsLabelsAndEditors();
  void refreshWritesNothing();
  void scalarTypeCastsTheVoxels_data();
  void scalarTypeCastsTheVoxels();
  void numberOfScalarsKeepsOrAddsComponents_data();
  void numberOfScalarsKeepsOrAddsComponents();
  void refusedConversionsChangeNothing();
};

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::showsAVolumeFile_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<int>("scalarType");
  QTest::addColumn<bool>("labelMap");
  QTest::addColumn<QString>("typeText");
  QTest::addColumn<QString>("volumeType");

  QTest::newRow("short NIfTI") << "short.nii" << int(VTK_SHORT) << false << "short"
                               << "Scalar";
  QTest::newRow("unsigned char NRRD")
    << "byte.nrrd" << int(VTK_UNSIGNED_CHAR) << false << "unsigned char"
    << "Scalar";
  QTest::newRow("float NRRD") << "float.nrrd" << int(VTK_FLOAT) << false << "float"
                              << "Scalar";
  QTest::newRow("label map") << "labels.nii.gz" << int(VTK_SHORT) << true << "short"
                             << "LabelMap";
}

void qKivoVolumeInfoWidgetTest::showsAVolumeFile()
{
  QFETCH(QString, fileName);
  QFETCH(int, scalarType);
  QFETCH(bool, labelMap);
  const double spacing[3] = { 0.5, 0.75, 2.5 };
  const double origin[3] = { -20., 15.5, 7. };
  // The sum modulo 7 stays within 0 to 6 and the last voxel holds 255, so the range is 0 to 255 in
  // each of the tested types, including unsigned char.
  auto voxels = image(scalarType, Dimensions,
                      [](int i, int j, int k)
                      { return (i == 5 && j == 4 && k == 3) ? 255. : (i + j + k) % 7; });
  vtkKivoScalarVolumeNode* volume =
    labelMap ? readVolume<vtkKivoLabelMapVolumeNode>(this->Scene, voxels, this->Folder.path(),
                                                     fileName, spacing, origin)
             : readVolume<vtkKivoScalarVolumeNode>(this->Scene, voxels, this->Folder.path(),
                                                   fileName, spacing, origin);
  QVERIFY(volume);

  qKivoVolumeInfoWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoScene(this->Scene);
  widget.setVolumeNode(static_cast<vtkKivoNode*>(volume));
  QVERIFY(widget.isEnabled());
  QVERIFY(widget.volumeNode() == volume);

  auto* dimensions = child<ctkCoordinatesWidget>(widget, "ImageDimensionsWidget");
  auto* spacingWidget = child<ctkCoordinatesWidget>(widget, "ImageSpacingWidget");
  auto* originWidget = child<ctkCoordinatesWidget>(widget, "ImageOriginWidget");
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(dimensions->coordinates()[i], double(Dimensions[i]));
    QCOMPARE(spacingWidget->coordinates()[i], spacing[i]);
    QCOMPARE(originWidget->coordinates()[i], origin[i]);
  }
  // Directions are shown without the spacing: the diagonal is 1 although the voxels measure 0.5,
  // 0.75 and 2.5.
  auto* matrix = child<ctkMatrixWidget>(widget, "IJKToRASDirectionMatrixWidget");
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      QCOMPARE(matrix->value(i, j), i == j ? 1. : 0.);
    }
  }
  QCOMPARE(child<QLabel>(widget, "ScanOrderValueLabel")->text(), QString("Axial IS"));
  QCOMPARE(child<QLabel>(widget, "NumberOfScalarsValueLabel")->text(), QString("1"));
  QTEST(child<QLabel>(widget, "ScalarTypeValueLabel")->text(), "typeText");
  QCOMPARE(child<QLabel>(widget, "ScalarRangeValueLabel")->text(), QString("0 to 255"));
  QTEST(child<QLabel>(widget, "VolumeTagLabel")->text(), "volumeType");
  QCOMPARE(child<QLineEdit>(widget, "FileNameLineEdit")->text(),
           QDir(this->Folder.path()).filePath(fileName));
  // The middle of the voxel grid lies at -20 + 2.5 * 0.5 = -18.75 along the first axis, 17 along
  // the second and 10.75 along the third, away from zero, so there is something to centre.
  QVERIFY(!widget.isCentered());
  QVERIFY(child<QPushButton>(widget, "CenterVolumePushButton")->isEnabled());

  // Centring puts the volume under a transform; the button then has nothing left to do.
  child<QPushButton>(widget, "CenterVolumePushButton")->click();
  QVERIFY(widget.isCentered());
  QVERIFY(volume->GetParentTransformNode());
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::emptyWithoutVolume()
{
  qKivoVolumeInfoWidget widget;
  widget.setVolumeNode(static_cast<vtkKivoNode*>(nullptr));
  QVERIFY(!widget.isEnabled());
  QVERIFY(widget.isCentered());
  // The spacing falls back to 1, and index -1 means that the combo boxes below have no entry
  // selected.
  QCOMPARE(child<ctkCoordinatesWidget>(widget, "ImageSpacingWidget")->coordinates()[0], 1.);
  QCOMPARE(child<QComboBox>(widget, "ScanOrderComboBox")->currentIndex(), -1);
  QCOMPARE(child<QComboBox>(widget, "ScalarTypeComboBox")->currentIndex(), -1);
  QCOMPARE(child<QLabel>(widget, "VolumeTagLabel")->text(), QString());

  // A volume without voxels: no scalar fields, and data edits do nothing.
  auto* volume = qKivoWidgetsTesting::addNewNode<vtkKivoScalarVolumeNode>(this->Scene, "Empty");
  // A node without voxels still enables the widget, because spacing, origin and directions belong
  // to the node and not to the image.
  widget.setVolumeNode(volume);
  QVERIFY(widget.isEnabled());
  QCOMPARE(child<ctkCoordinatesWidget>(widget, "ImageDimensionsWidget")->coordinates()[0], 0.);
  QCOMPARE(child<QLabel>(widget, "ScalarRangeValueLabel")->text(), QString());
  // The setters are called directly; each has to cope with a missing image and must not create
  // one.
  widget.setScalarType(VTK_FLOAT);
  widget.setNumberOfScalars(3);
  widget.setScanOrder(0);
  QVERIFY(!volume->GetImageData());
  QCOMPARE(child<QLabel>(widget, "ScanOrderValueLabel")->text(), QString("Axial IS"));
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::presetsAreListedAndApplied()
{
  auto* volume = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene, image(VTK_SHORT, Dimensions, [](int i, int, int) { return i * 100; }),
    this->Folder.path(), "presets.nrrd");
  QVERIFY(volume);
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  display->AddWindowLevelPreset(400., 40.);
  display->AddWindowLevelPreset(1500.5, -500.);

  qKivoVolumeInfoWidget widget;
  widget.setVolumeNode(volume);
  // The mouse events below need the row rectangles of a laid-out list, which are dependable once
  // the window is exposed.
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  auto* presets = child<QListWidget>(widget, "WindowLevelPresetsListWidget");
  QCOMPARE(presets->count(), 2);
  QCOMPARE(presets->item(0)->text(), QString("400 | 40"));
  QCOMPARE(presets->item(1)->text(), QString("1500.5 | -500"));
  widget.grab().save("volumeInformation.png");

  const QRect second = presets->visualItemRect(presets->item(1));
  // The view takes a double click on the row it was pressed on.
  QTest::mouseClick(presets->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  QTest::mouseDClick(presets->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  QCOMPARE(display->GetWindow(), 1500.5);
  QCOMPARE(display->GetLevel(), -500.);
  // A preset is a fixed choice, so the automatic window and level must be off once it is applied.
  QCOMPARE(display->GetAutoWindowLevel(), 0);
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::scanOrderKeepsTheOrigin()
{
  const double origin[3] = { 10., 20., 30. };
  const double spacing[3] = { 1., 2., 3. };
  auto* volume = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene, image(VTK_SHORT, Dimensions, [](int i, int, int) { return i; }),
    this->Folder.path(), "order.nrrd", spacing, origin);
  QVERIFY(volume);
  qKivoVolumeInfoWidget widget;
  widget.setDataTypeEditable(true);
  widget.setVolumeNode(volume);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  auto* scanOrder = child<QComboBox>(widget, "ScanOrderComboBox");
  QCOMPARE(scanOrder->currentText(), QString("Axial IS"));

  const int coronal = scanOrder->findData("AP");
  qKivoWidgetsTesting::clickPopupRow(scanOrder, coronal);
  QTRY_COMPARE(scanOrder->currentText(), QString("Coronal AP"));

  vtkNew<vtkMatrix4x4> expected;
  // Only the upper 3 x 3 part is compared with this matrix. The last column holds the origin,
  // which has to remain the 10, 20, 30 of the file whatever the scan order.
  QVERIFY(
    vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder("AP", spacing, Dimensions, false, expected));
  vtkNew<vtkMatrix4x4> actual;
  volume->GetIJKToRASMatrix(actual);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(volume->GetOrigin()[i], origin[i]);
    for (int j = 0; j < 3; ++j)
    {
      // QCOMPARE on doubles allows a relative error, so an expected 0 that comes out as 1e-17
      // would fail. Adding 1 to both sides compares 1 with 1 instead.
      QCOMPARE(actual->GetElement(i, j) + 1., expected->GetElement(i, j) + 1.);
    }
  }
  QCOMPARE(QString(vtkKivoVolumeNode::ComputeScanOrderFromIJKToRAS(actual)), QString("AP"));
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::dataTypeEditableSwapsLabelsAndEditors()
{
  qKivoVolumeInfoWidget widget;
  widget.show();
  // isVisible() is true only when the ancestors are shown too, so the window has to be up before
  // the swap can be seen.
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QVERIFY(!widget.isDataTypeEditable());
  QVERIFY(child<QLabel>(widget, "ScalarTypeValueLabel")->isVisible());
  QVERIFY(!child<QComboBox>(widget, "ScalarTypeComboBox")->isVisible());

  // Set by name to prove that the property is declared: setProperty() on an undeclared name would
  // just store a dynamic property and leave the editors hidden.
  widget.setProperty("dataTypeEditable", true);
  QVERIFY(widget.isDataTypeEditable());
  for (const char* editor : { "ScanOrderComboBox", "NumberOfScalarsSpinBox", "ScalarTypeComboBox" })
  {
    QVERIFY2(child<QWidget>(widget, editor)->isVisible(), editor);
  }
  for (const char* label :
       { "ScanOrderValueLabel", "NumberOfScalarsValueLabel", "ScalarTypeValueLabel" })
  {
    QVERIFY2(!child<QWidget>(widget, label)->isVisible(), label);
  }
  widget.hide();
  // The answer follows the window: after hide() it is false although nobody set the property back,
  // so ask for it while the widget is shown.
  QVERIFY(!widget.isDataTypeEditable());
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::refreshWritesNothing()
{
  // Refreshes used to run with the editors' signals on: showing another volume re-applied the
  // shown scalar type and component count to it.
  auto* first = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene, image(VTK_SHORT, Dimensions, [](int i, int, int) { return i; }),
    this->Folder.path(), "first.nrrd");
  // The second volume differs in both type and component count, so writing either editor's value
  // into the wrong volume would have to convert its voxels.
  auto* second = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene,
    image(
      VTK_FLOAT, Dimensions, [](int, int j, int) { return j; }, 3),
    this->Folder.path(), "second.nrrd");
  QVERIFY(first && second);
  vtkDataArray* firstVoxels = first->GetImageData()->GetPointData()->GetScalars();
  vtkDataArray* secondVoxels = second->GetImageData()->GetPointData()->GetScalars();
  ImageEvents firstEvents(first);
  ImageEvents secondEvents(second);

  qKivoVolumeInfoWidget widget;
  widget.setDataTypeEditable(true);
  // The switches move the editors from short and 1 to float and 3 and back, so an editor signal
  // that is acted on shows up as an image event.
  widget.setVolumeNode(first);
  widget.setVolumeNode(second);
  widget.setVolumeNode(first);
  // By now the widget shows the first volume, so a change to the second must neither alter the
  // editors nor write voxels.
  second->SetSpacing(2., 2., 2.);

  QCOMPARE(firstEvents.Count, 0);
  QCOMPARE(secondEvents.Count, 0);
  QVERIFY(first->GetImageData()->GetPointData()->GetScalars() == firstVoxels);
  QVERIFY(second->GetImageData()->GetPointData()->GetScalars() == secondVoxels);
  QCOMPARE(child<QComboBox>(widget, "ScalarTypeComboBox")->currentText(), QString("short"));
  QCOMPARE(child<QSpinBox>(widget, "NumberOfScalarsSpinBox")->value(), 1);
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::scalarTypeCastsTheVoxels_data()
{
  QTest::addColumn<int>("fromType");
  QTest::addColumn<int>("components");
  QTest::addColumn<int>("toType");
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::addColumn<QString>("range");

  // -1000 becomes 0 and 1000 becomes 255; a cast that wraps would turn 1000 into 232 instead.
  QTest::newRow("short to unsigned char clamps")
    << int(VTK_SHORT) << 1 << int(VTK_UNSIGNED_CHAR) << -1000. << 1000. << "0 to 255";
  QTest::newRow("float to short clamps")
    << int(VTK_FLOAT) << 1 << int(VTK_SHORT) << -1e6 << 1e6 << "-32768 to 32767";
  QTest::newRow("unsigned char to double widens")
    << int(VTK_UNSIGNED_CHAR) << 3 << int(VTK_DOUBLE) << 0. << 200. << "0 to 200";
}

void qKivoVolumeInfoWidgetTest::scalarTypeCastsTheVoxels()
{
  QFETCH(int, fromType);
  QFETCH(int, components);
  QFETCH(int, toType);
  QFETCH(double, low);
  QFETCH(double, high);
  // The voxels with i of 0 hold low, those with i of 5 hold high and the rest hold 0, so both ends
  // of the range are in the file.
  auto* volume = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene,
    image(
      fromType, Dimensions, [=](int i, int, int) { return i == 0 ? low : (i == 5 ? high : 0.); },
      components),
    this->Folder.path(), "cast.nrrd");
  QVERIFY(volume);
  QCOMPARE(volume->GetImageData()->GetNumberOfScalarComponents(), components);
  ImageEvents events(volume);
  qKivoVolumeInfoWidget widget;
  widget.setDataTypeEditable(true);
  widget.setVolumeNode(volume);

  auto* scalarType = child<QComboBox>(widget, "ScalarTypeComboBox");
  scalarType->setCurrentIndex(scalarType->findData(toType));

  vtkImageData* voxels = volume->GetImageData();
  // The type the image announces and the type of the array are checked apart, and both have to
  // change.
  QCOMPARE(voxels->GetScalarType(), toType);
  QCOMPARE(voxels->GetPointData()->GetScalars()->GetDataType(), toType);
  QCOMPARE(voxels->GetNumberOfScalarComponents(), components);
  QCOMPARE(voxels->GetPointData()->GetScalars()->GetNumberOfTuples(), voxels->GetNumberOfPoints());
  QCOMPARE(events.Count, 1);
  QVERIFY(filtersReadTheWholeImage(voxels));
  QTEST(child<QLabel>(widget, "ScalarRangeValueLabel")->text(), "range");
  QCOMPARE(child<QLabel>(widget, "ScalarTypeValueLabel")->text(),
           QString(vtkImageScalarTypeNameMacro(toType)));
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::numberOfScalarsKeepsOrAddsComponents_data()
{
  QTest::addColumn<int>("scalarType");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");

  QTest::newRow("one short to three") << int(VTK_SHORT) << 1 << 3;
  QTest::newRow("three floats to two") << int(VTK_FLOAT) << 3 << 2;
  QTest::newRow("four bytes to one") << int(VTK_UNSIGNED_CHAR) << 4 << 1;
}

void qKivoVolumeInfoWidgetTest::numberOfScalarsKeepsOrAddsComponents()
{
  QFETCH(int, scalarType);
  QFETCH(int, from);
  QFETCH(int, to);
  auto voxels = image(
    scalarType, Dimensions, [](int i, int j, int k) { return i + 10 * j + k; }, from);
  // Component c of each voxel holds its value plus c.
  vtkDataArray* values = voxels->GetPointData()->GetScalars();
  // Voxel (5, 4, 3) starts as 5 + 40 + 3 = 48 and with four components becomes 48, 49, 50, 51,
  // within unsigned char. Distinct values reveal a component taken from the wrong place.
  for (vtkIdType t = 0; t < values->GetNumberOfTuples(); ++t)
  {
    for (int c = 0; c < from; ++c)
    {
      values->SetComponent(t, c, values->GetComponent(t, c) + c);
    }
  }
  auto* volume = readVolume<vtkKivoScalarVolumeNode>(this->Scene, voxels, this->Folder.path(),
                                                     "components.nrrd");
  QVERIFY(volume);
  // The smart pointer keeps the old array alive after the volume drops it, so the old values can
  // still be read in the loop below.
  vtkSmartPointer<vtkDataArray> before = volume->GetImageData()->GetPointData()->GetScalars();
  QCOMPARE(before->GetNumberOfComponents(), from);
  ImageEvents events(volume);
  qKivoVolumeInfoWidget widget;
  widget.setDataTypeEditable(true);
  widget.setVolumeNode(volume);

  child<QSpinBox>(widget, "NumberOfScalarsSpinBox")->setValue(to);

  vtkImageData* image = volume->GetImageData();
  vtkDataArray* after = image->GetPointData()->GetScalars();
  QCOMPARE(image->GetNumberOfScalarComponents(), to);
  QCOMPARE(after->GetNumberOfComponents(), to);
  QCOMPARE(after->GetDataType(), scalarType);
  QCOMPARE(after->GetNumberOfTuples(), image->GetNumberOfPoints());
  QCOMPARE(events.Count, 1);
  for (vtkIdType t = 0; t < after->GetNumberOfTuples(); ++t)
  {
    for (int c = 0; c < to; ++c)
    {
      // Kept components are copied and added ones are 0: 48 becomes 48, 0, 0 from one to three,
      // and 48, 49, 50 becomes 48, 49 from three to two.
      QCOMPARE(after->GetComponent(t, c), c < from ? before->GetComponent(t, c) : 0.);
    }
  }
  QVERIFY(filtersReadTheWholeImage(image));
  QCOMPARE(child<QLabel>(widget, "NumberOfScalarsValueLabel")->text(), QString::number(to));
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetTest::refusedConversionsChangeNothing()
{
  auto* volume = readVolume<vtkKivoScalarVolumeNode>(
    this->Scene, image(VTK_SHORT, Dimensions, [](int i, int, int) { return i; }),
    this->Folder.path(), "refused.nrrd");
  QVERIFY(volume);
  vtkDataArray* voxels = volume->GetImageData()->GetPointData()->GetScalars();
  qKivoVolumeInfoWidget widget;
  widget.setVolumeNode(volume);
  auto* scalarType = child<QComboBox>(widget, "ScalarTypeComboBox");

  // The expected warning has to be announced before the call that prints it, and the test fails if
  // it never comes.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setScalarType.* failed: cannot cast"));
  widget.setScalarType(scalarType->findData(VTK_STRING));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setNumberOfScalars.* failed"));
  widget.setNumberOfScalars(0);
  QVERIFY(volume->GetImageData()->GetPointData()->GetScalars() == voxels);
  QCOMPARE(scalarType->currentText(), QString("short"));
}

// Makes the application object before the tests run; the moc file follows because the class with
// Q_OBJECT is declared in a source file, not a header.
QTEST_MAIN(qKivoVolumeInfoWidgetTest)
#include "qKivoVolumeInfoWidgetTest.moc"
