// The view helpers and the label effect's helpers as scripted effects call them: on the
// classes, from the embedded interpreter, with the Red slice view of a shown layout.

#include "qOrvexSegmentEditorAbstractLabelEffect.h"

#include "qOrvexSegmentEditorTestingViews.h"
#include "qOrvexSegmentationsEditorEffectsPythonQt.h"

#include "ctkAbstractPythonManager.h"
#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQt.h"

#include <QTest>

class qOrvexSegmentEditorAbstractLabelEffectPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void scriptsCallTheHelpersOnTheClasses();

private:
  // Runs the code in the interpreter and returns true if it raised no Python error. A failed
  // assert in the script counts as an error.
  bool run(const char* code);
  ctkAbstractPythonManager Manager;
  // PythonQt keeps only a pointer to the factory, so this member must be taken out in
  // cleanupTestCase before it is destroyed.
  ctkVTKPythonQtWrapperFactory VTKFactory;
  qOrvexSegmentEditorTestingViews* Views = nullptr;
};

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractLabelEffectPythonTest::run(const char* code)
{
  // The error count only grows, so comparing it with its value before the call keeps earlier
  // errors out of the result.
  const quint64 errorsBefore = PythonQt::self()->errorCount();
  this->Manager.executeString(QString::fromUtf8(code));
  return PythonQt::self()->errorCount() == errorsBefore;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectPythonTest::initTestCase()
{
  // The flags are read when the interpreter starts, so they must be set before initialize.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
  // VTK objects cross as in the application, whose Python manager adds this factory.
  this->Manager.addWrapperFactory(&this->VTKFactory);
  // Registration needs the running interpreter and has to come before the script, which looks the
  // classes up under PythonQt.
  QVERIFY(qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses());
  this->Views = new qOrvexSegmentEditorTestingViews;
  QVERIFY(this->Views->show());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectPythonTest::cleanupTestCase()
{
  PythonQt::self()->removeWrapperFactory(&this->VTKFactory);
  delete this->Views;
  this->Views = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectPythonTest::scriptsCallTheHelpersOnTheClasses()
{
  PythonQtObjectPtr main = PythonQt::self()->getMainModule();
  // Puts the slice widget into the main module as "red", where the script finds it as a global.
  PythonQt::self()->addObject(main, "red", this->Views->red());
  double xy[2] = { 5, 7 };
  double ras[3];
  qOrvexSegmentEditorAbstractLabelEffect::xyToRas(xy, ras, this->Views->red());
  // The reference for the script comes from the C++ array form, for the same pixel (5, 7) that the
  // script converts.
  main.addVariable("expectedRas", QVariant::fromValue(QVariantList{ ras[0], ras[1], ras[2] }));

  // The script runs as one piece, so the first failed assert ends it and fails the test. The RAS
  // comparison allows 1e-4 because the point form returns floats while expectedRas holds doubles.
  // In the merge, the voxel set beforehand at (0, 0) has to survive beside the new one at (2, 1).
  QVERIFY(this->run(R"(
import PythonQt
import qt
import halvane.vtkSegmentationCore as segmentationCore
import halvane.vtkOrvexSegmentationsModuleKivo as segmentations
from vtkmodules.vtkCommonCore import VTK_UNSIGNED_CHAR, vtkPoints
from vtkmodules.vtkCommonDataModel import vtkPolyData
from vtkmodules.vtkCommonMath import vtkMatrix4x4

Effects = PythonQt.qOrvexSegmentationsEditorEffects
Effect = Effects.qOrvexSegmentEditorAbstractEffect
LabelEffect = Effects.qOrvexSegmentEditorAbstractLabelEffect

# View helpers.
assert Effect.renderWindow(red) is not None
assert LabelEffect.viewNode(red).GetClassName() == 'vtkKivoSliceNode'
ras = Effect.xyToRas(qt.QPoint(5, 7), red)
assert all(abs(a - b) < 1e-4 for a, b in zip((ras.x(), ras.y(), ras.z()), expectedRas)), ras
xy = Effect.rasToXy(ras, red)
assert (xy.x(), xy.y()) == (5, 7), xy

# A 10 x 5 pixel rectangle drawn in Red becomes a 43 x 38 mask.
points = vtkPoints()
for x, y in ((100, 200), (110, 200), (110, 205), (100, 205)):
    points.InsertNextPoint(x, y, 0)
polygon = vtkPolyData()
polygon.SetPoints(points)
mask = segmentationCore.vtkOrientedImageData()
LabelEffect.createMaskImageFromPolyData(polygon, mask, red)
assert mask.GetDimensions() == (43, 38, 1), mask.GetDimensions()

# Masks merge into labelmaps.
def labelmap(ones):
    image = segmentationCore.vtkOrientedImageData()
    image.SetDimensions(4, 3, 1)
    image.AllocateScalars(VTK_UNSIGNED_CHAR, 1)
    image.GetPointData().GetScalars().Fill(0)
    for i, j in ones:
        image.SetScalarComponentFromDouble(i, j, 0, 0, 1)
    return image
merged = labelmap([(0, 0)])
LabelEffect.appendImage(merged, labelmap([(2, 1)]))
assert [(i, j) for j in range(3) for i in range(4)
        if merged.GetScalarComponentAsDouble(i, j, 0, 0) == 1] == [(0, 0), (2, 1)]

# Image to world, with the segmentation's (absent) transform.
merged.SetSpacing(2, 2, 2)
matrix = vtkMatrix4x4()
LabelEffect.imageToWorldMatrix(merged, segmentations.vtkKivoSegmentationNode(), matrix)
assert matrix.GetElement(0, 0) == 2 and matrix.GetElement(2, 2) == 2
)"));
}

// Provides the QApplication for the views that the script works on.
QTEST_MAIN(qOrvexSegmentEditorAbstractLabelEffectPythonTest)
#include "qOrvexSegmentEditorAbstractLabelEffectPythonTest.moc"
