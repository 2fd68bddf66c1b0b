// The Volumes logic as scripts see it: through its Python wrappers, in the embedded interpreter.

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QTest>

// One script run covers loading, conversion and presets; the C++ side just starts the interpreter
// and turns a Python exception into a failed check. initTestCase runs once before the tests, and
// the names it imports stay for the later script.
class vtkOrvexVolumesLogicPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void scriptsLoadConvertAndApplyPresets();

private:
  // True when the code ran without a Python exception. A failed assert in a script raises one, so
  // each assert there counts as a check of the test.
  bool run(const char* code);
  ctkAbstractPythonManager Manager;
};

bool vtkOrvexVolumesLogicPythonTest::run(const char* code)
{
  this->Manager.executeString(QString::fromUtf8(code));
  return !this->Manager.pythonErrorOccured();
}

void vtkOrvexVolumesLogicPythonTest::initTestCase()
{
  // The flags have to be set before initialize, which starts the interpreter with them.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
  // The script below uses these names, such as os and core, without importing them again.
  QVERIFY(this->run("import os, shutil, tempfile\n"
                    "from vtkmodules.vtkCommonDataModel import vtkImageData\n"
                    "from vtkmodules.vtkCommonCore import VTK_FLOAT\n"
                    "import halvane.KivoCore as core\n"
                    "import halvane.vtkOrvexVolumesModuleLogic as volumes\n"));
}

void vtkOrvexVolumesLogicPythonTest::scriptsLoadConvertAndApplyPresets()
{
  // The image holds 4 x 3 x 2 = 24 values, i + 0.6. Voxel 0 is 0.6 and its label is expected to be
  // 1.0: rounding gives 1, truncation would give 0. The preset turns automatic window/level off,
  // hence the last 0 in (100, 50, 0).
  QVERIFY(this->run(R"(
folder = tempfile.mkdtemp()
scene = core.vtkKivoScene()
logic = volumes.vtkOrvexVolumesLogic()
logic.SetKivoScene(scene)

# A float volume written by the storage node, then loaded through the logic.
image = vtkImageData()
image.SetDimensions(4, 3, 2)
image.AllocateScalars(VTK_FLOAT, 1)
for i in range(24):
    image.GetPointData().GetScalars().SetValue(i, i + 0.6)
written = core.vtkKivoScalarVolumeNode()
scene.AddNode(written)
written.SetAndObserveImageData(image)
written.AddDefaultStorageNode(os.path.join(folder, 'ct.nrrd'))
assert written.GetStorageNode().WriteData(written) == 1

volume = logic.AddArchetypeVolume(os.path.join(folder, 'ct.nrrd'), '', logic.CenterImage)
assert type(volume).__name__ == 'vtkKivoScalarVolumeNode', type(volume)
assert volume.GetName() == 'ct'
assert volume.IsCentered()
assert logic.AddArchetypeVolume(os.path.join(folder, 'missing.nrrd'), '') is None

labels = core.vtkKivoLabelMapVolumeNode()
scene.AddNode(labels)
assert logic.CreateLabelVolumeFromVolume(scene, labels, volume) is labels
assert labels.GetImageData().GetScalarComponentAsDouble(0, 0, 0, 0) == 1.0
assert type(labels.GetDisplayNode()).__name__ == 'vtkKivoLabelMapVolumeDisplayNode'

ids = logic.GetVolumeDisplayPresetIDs()
assert ids == ('CT_ABDOMEN', 'CT_BONE', 'CT_BRAIN', 'CT_LUNG', 'CT_AIR'), ids
assert logic.GetVolumeDisplayPresetName('CT_AIR') == 'CT-air'
assert logic.GetVolumeDisplayPresetDescription('CT_AIR')
assert logic.GetVolumeDisplayPresetIcon('CT_AIR') == ':/Icons/VolumeDisplayPresets/CT_AIR.png'
display = volume.GetDisplayNode()
logic.ApplyVolumeDisplayPreset(display, 'CT_BRAIN')
assert (display.GetWindow(), display.GetLevel(), display.GetAutoWindowLevel()) == (100, 50, 0)
assert logic.GetAppliedVolumeDisplayPresetId(display) == 'CT_BRAIN'
shutil.rmtree(folder)
)"));
}

QTEST_GUILESS_MAIN(vtkOrvexVolumesLogicPythonTest)
#include "vtkOrvexVolumesLogicPythonTest.moc"
