// The erase effect beside the paint effect on one editor node: identity, its parameters and
// panel, the brush the two share, and the debug writer of effect geometry. Its strokes are
// tested with the paint effect's strokes.

#include "qOrvexSegmentEditorEraseEffect.h"

#include "qOrvexSegmentEditorDebugOutput.h"
#include "qOrvexSegmentEditorPaintEffect.h"
#include "qOrvexSegmentEditorTestingEditor.h"
#include "qOrvexTestingApplications.h"

#include "qKivoSpinBox.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationNode.h"

#include <vtkCubeSource.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataReader.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{
// Searches all levels below the panel and includes hidden boxes, which the tests need in order to
// check that a box is not shown. Gives null when no box has this text.
QCheckBox* checkBox(QWidget* panel, const QString& text)
{
  for (QCheckBox* box : panel->findChildren<QCheckBox*>())
    if (box->text() == text)
      return box;
  return nullptr;
}

// The same search for tool buttons, used to press a diameter button by its label.
QToolButton* toolButton(QWidget* panel, const QString& text)
{
  for (QToolButton* button : panel->findChildren<QToolButton*>())
    if (button->text() == text)
      return button;
  return nullptr;
}
} // namespace

// Sets up a paint and an erase effect on one editor and one parameter node, then checks what the
// two share and what each keeps to itself. Parameters are read back as node attributes or through
// the other effect, so a value passes from panel or setter to the node and from there to the
// second effect. The last two tests leave the effects aside and check the debug writer, whose
// output folder is a global setting. init() and cleanup() rebuild all of this around each test,
// except the scene object, which is only emptied.
class qOrvexSegmentEditorEraseEffectTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void init();
  void cleanup();

  void identity();
  void parametersAreThePaintEffects();
  void eachPanelShowsItsOwnCheckBox();
  void diameterSetInEraseIsPaintsToo();
  void debugWriterNeedsAFolder();
  void debugWriterReplacesItsFile();

private:
  vtkNew<vtkKivoScene> Scene;
  vtkKivoSegmentationNode* Segmentation = nullptr;
  vtkKivoSegmentEditorNode* EditorNode = nullptr;
  qOrvexSegmentEditorTestingEditor* Editor = nullptr;
  qOrvexSegmentEditorPaintEffect* Paint = nullptr;
  qOrvexSegmentEditorEraseEffect* Erase = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::init()
{
  // The nodes below are created by class name, so their classes have to be registered with the
  // scene first.
  vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
  this->Segmentation = vtkKivoSegmentationNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode"));
  this->EditorNode = vtkKivoSegmentEditorNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  this->EditorNode->SetAndObserveSegmentationNode(this->Segmentation);
  this->Editor = new qOrvexSegmentEditorTestingEditor;
  // The editor gets its node before the effects are set up, so that their default parameters have
  // a node to go to.
  this->Editor->setParameterSetNode(this->EditorNode);
  this->Paint = new qOrvexSegmentEditorPaintEffect;
  this->Erase = new qOrvexSegmentEditorEraseEffect;
  this->Editor->setUpEffect(this->Paint);
  this->Editor->setUpEffect(this->Erase);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::cleanup()
{
  // The effects go first, then the editor, and the scene with the node they work on is emptied
  // last.
  delete this->Paint;
  delete this->Erase;
  delete this->Editor;
  this->Scene->Clear(true);
  // The folder setting outlives a test; left in place, it would break the test that expects no
  // folder.
  qOrvexSegmentEditorSetDebugOutputFolder(QString());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::identity()
{
  QCOMPARE(this->Erase->name(), QString("Erase"));
  QCOMPARE(this->Erase->title(), QString("Erase"));
  QCOMPARE(this->Erase->helpText(),
           QString("<html>Erase from current segment with a round brush<br>.<p><ul style=\"margin: "
                   "0\"><li><b>Left-button drag-and-drop:</b> erase from segment around the mouse "
                   "pointer.<li><b>Shift + mouse wheel</b> or <b>+/- keys:</b> adjust brush "
                   "size.<li><b>Ctrl + mouse wheel:</b> slice view zoom in/out.</ul><p>Editing is "
                   "available both in slice and 3D views.<p>"));
  // Also for scripts.
  QString invoked;
  // A call by name works only if the method is known to Qt's meta-object system, which is also how
  // scripts reach it.
  QVERIFY(QMetaObject::invokeMethod(this->Erase, "helpText", Q_RETURN_ARG(QString, invoked)));
  QCOMPARE(invoked, this->Erase->helpText());
  QVERIFY(!this->Erase->icon().isNull());
  // A missing resource would load as an empty image and fail on size; the comparison below catches
  // a paint icon stored under the erase name.
  QCOMPARE(QImage(":Icons/Erase.png").size(), QSize(21, 21));
  QVERIFY(QImage(":Icons/Erase.png") != QImage(":Icons/Paint.png"));
  QVERIFY(this->Erase->showEffectCursorInThreeDView());

  QScopedPointer<qOrvexSegmentEditorAbstractEffect> clone(this->Erase->clone());
  // Checks the class of the clone, which its name alone would not prove.
  QVERIFY(qobject_cast<qOrvexSegmentEditorEraseEffect*>(clone.data()));
  QVERIFY(!clone->parent());
  QCOMPARE(clone->name(), QString("Erase"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::parametersAreThePaintEffects()
{
  // Nothing has been activated yet, so the defaults must come from the set-up in init(). A missing
  // attribute gives a null string and fails the comparison.
  QCOMPARE(QString(this->EditorNode->GetAttribute("Erase.ColorSmudge")), QString("0"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Erase.EraseAllSegments")), QString("0"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("BrushAbsoluteDiameter")), QString("5"));
  // The brush parameters are common: one brush for both effects.
  this->Erase->setCommonParameter("BrushSphere", 1);
  // The value was set through Erase and is read through Paint, which works because common
  // parameters carry no effect name as prefix.
  QCOMPARE(this->Paint->integerParameter("BrushSphere"), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::eachPanelShowsItsOwnCheckBox()
{
  this->Erase->activate();
  QFrame* erasePanel = this->Erase->paintOptionsFrame();
  this->Erase->optionsFrame()->show();
  // isVisibleTo() asks whether the box would show if the panel did, so the answer does not depend
  // on the panel's window being on screen.
  QVERIFY(checkBox(erasePanel, "Erase all segments")->isVisibleTo(erasePanel));
  QVERIFY(!checkBox(erasePanel, "Color smudge")->isVisibleTo(erasePanel));
  QTest::mouseClick(checkBox(erasePanel, "Erase all segments"), Qt::LeftButton);
  // The click must reach only the attribute with the Erase prefix; the parameter of the same name
  // under Paint stays 0.
  QCOMPARE(QString(this->EditorNode->GetAttribute("Erase.EraseAllSegments")), QString("1"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Erase.ColorSmudge")), QString("0"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.EraseAllSegments")), QString("0"));
  // Deactivated before Paint is activated, so that only one of the two effects is active at a
  // time.
  this->Erase->deactivate();

  this->Paint->activate();
  QFrame* paintPanel = this->Paint->paintOptionsFrame();
  this->Paint->optionsFrame()->show();
  QVERIFY(checkBox(paintPanel, "Color smudge")->isVisibleTo(paintPanel));
  QVERIFY(!checkBox(paintPanel, "Erase all segments")->isVisibleTo(paintPanel));
  this->Paint->deactivate();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::diameterSetInEraseIsPaintsToo()
{
  this->Erase->activate();
  // Switches the brush to absolute size, so that pressing 20 changes BrushAbsoluteDiameter, from
  // its default 5 to 20.
  this->Erase->setCommonParameter("BrushDiameterIsRelative", 0);
  // Brings the panel in line with the changed mode before a button is looked up by its label.
  this->Erase->updateGUIFromKivo();
  QTest::mouseClick(toolButton(this->Erase->paintOptionsFrame(), "20"), Qt::LeftButton);
  QCOMPARE(this->Paint->doubleParameter("BrushAbsoluteDiameter"), 20.0);
  this->Erase->deactivate();

  // The Paint panel shows it when it comes up.
  this->Paint->activate();
  // The spin box is read right after activation with no explicit refresh, so activating must load
  // the shared value from the node.
  QCOMPARE(this->Paint->paintOptionsFrame()->findChild<qKivoSpinBox*>()->value(), 20.0);
  this->Paint->deactivate();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::debugWriterNeedsAFolder()
{
  QTemporaryDir folder;
  QVERIFY(qOrvexSegmentEditorDebugOutputFolder().isEmpty());
  vtkNew<vtkSphereSource> sphere;
  // A VTK source has an empty output until it is updated.
  sphere->Update();
  const QString current = QDir::currentPath();
  // With the temporary folder as current directory, a writer that fell back on a relative path
  // would leave its file where the check below looks.
  QDir::setCurrent(folder.path());
  DebugWritePolyData(sphere->GetOutput());
  // Restored before the check, because a failing QVERIFY returns at once and would leave the
  // process in a folder that is about to be deleted.
  QDir::setCurrent(current);
  QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEraseEffectTest::debugWriterReplacesItsFile()
{
  QTemporaryDir folder;
  qOrvexSegmentEditorSetDebugOutputFolder(folder.path());
  const QString path = folder.path() + "/DebugScissorBrush.vtp";
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  vtkNew<vtkCubeSource> cube;
  cube->Update();

  // Two different shapes go to the same path: by default the sphere has 50 points and 96 polygons,
  // the cube 24 and 6. The counts read back in the second pass therefore prove that the file was
  // replaced.
  for (vtkPolyData* polyData : { sphere->GetOutput(), cube->GetOutput() })
  {
    DebugWritePolyData(polyData);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({ "DebugScissorBrush.vtp" }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // VTK's XML header names a compressor only when one is in use; together with the ascii format
    // this keeps the file readable in a text editor.
    QVERIFY(!text.contains("compressor="));
    QVERIFY(text.contains("format=\"ascii\""));
    // A new reader for each pass, so nothing from the previous file can be taken for the current
    // one.
    vtkNew<vtkXMLPolyDataReader> reader;
    reader->SetFileName(path.toUtf8().constData());
    reader->Update();
    QCOMPARE(reader->GetOutput()->GetNumberOfPoints(), polyData->GetNumberOfPoints());
    QCOMPARE(reader->GetOutput()->GetNumberOfPolys(), polyData->GetNumberOfPolys());
  }
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The effects' panels are widgets, so the tests need a GUI application around them.
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentEditorEraseEffectTest>(argc, argv);
}

#include "qOrvexSegmentEditorEraseEffectTest.moc"
