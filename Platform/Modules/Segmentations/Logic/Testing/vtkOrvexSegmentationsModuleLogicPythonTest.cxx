// The Segmentations logic and the segment editor node as scripts see them: through the Python
// wrappers, in the embedded interpreter.

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QTemporaryDir>
#include <QTest>

// Runs one script in the embedded interpreter that drives the segmentations logic, the segment
// editor node, the storage node and the geometry logic through their Python wrappers. Qt Test
// calls initTestCase() first, which starts the interpreter held in Manager; the script test then
// hands its text to run(). An assert that fails in the script raises a Python exception, which
// run() turns into false and QVERIFY into a failed C++ test.
class vtkOrvexSegmentationsModuleLogicPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void scriptsEditSaveAndLoadSegments();

private:
  bool run(const QString& code);
  ctkAbstractPythonManager Manager;
};

// executeString() gives no result here, so success is read from the manager's error flag straight
// after the call; no other script may run in between.
bool vtkOrvexSegmentationsModuleLogicPythonTest::run(const QString& code)
{
  this->Manager.executeString(code);
  return !this->Manager.pythonErrorOccured();
}

void vtkOrvexSegmentationsModuleLogicPythonTest::initTestCase()
{
  // Set before initialize(), which starts the interpreter with these flags. If initialize() fails,
  // Qt Test skips the script test.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
}

void vtkOrvexSegmentationsModuleLogicPythonTest::scriptsEditSaveAndLoadSegments()
{
  // Holds the files the script writes and deletes them when the test function ends.
  QTemporaryDir folder;
  // Every %1 in the script becomes the folder path in single quotes, a Python string literal. The
  // numbers follow from one 4 x 4 x 4 label map filled with 1: its voxel centres run from 0 to 3,
  // so the segment's centre is 1.5 on each axis, and an oversampling factor of 2 turns 4 voxels
  // per axis into 8.
  QVERIFY(this->run(QString(R"(
import os
import halvane.KivoCore as core
import halvane.vtkSegmentationCore as segmentationCore
import halvane.vtkOrvexSegmentationsModuleKivo as segmentations
import halvane.vtkOrvexSegmentationsModuleLogic as segmentationsLogic
from vtkmodules.vtkCommonCore import VTK_UNSIGNED_CHAR

scene = core.vtkKivoScene()
logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic()
logic.SetKivoScene(scene)
node = scene.AddNewNodeByClass('vtkKivoSegmentationNode', 'Organs')
segmentId = node.GetSegmentation().AddEmptySegment('Liver')

labelmap = segmentationCore.vtkOrientedImageData()
labelmap.SetExtent(0, 3, 0, 3, 0, 3)
labelmap.AllocateScalars(VTK_UNSIGNED_CHAR, 1)
labelmap.GetPointData().GetScalars().Fill(1)
Logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic
assert Logic.SetBinaryLabelmapToSegment(labelmap, node, segmentId, Logic.MODE_MERGE_MASK)
Logic.SetSegmentStatus(node.GetSegmentation().GetSegment(segmentId), Logic.InProgress)

editor = scene.AddNewNodeByClass('vtkKivoSegmentEditorNode')
editor.SetAndObserveSegmentationNode(node)
editor.SetMaskMode(segmentations.vtkKivoSegmentEditorNode.ConvertMaskModeFromString('EditAllowedInsideAllSegments'))
assert editor.GetSegmentationNode() is node

fileName = os.path.join(%1, 'organs.seg.nrrd')
storage = segmentations.vtkKivoSegmentationStorageNode()
storage.SetFileName(fileName)
assert storage.WriteData(node)
loaded = logic.LoadSegmentationFromFile(fileName)
assert loaded.GetName() == 'organs_1' or loaded.GetName() == 'organs', loaded.GetName()
segment = loaded.GetSegmentation().GetSegment(segmentId)
assert Logic.GetSegmentStatus(segment) == 1
assert Logic.GetSegmentStatusAsHumanReadableString(1) == 'In progress'
assert [round(v, 6) for v in loaded.GetSegmentCenterRAS(segmentId)] == [1.5, 1.5, 1.5]

# Export to a label map and to files, import back; a grid from the label map.
from vtkmodules.vtkCommonCore import vtkStringArray
labels = scene.AddNewNodeByClass('vtkKivoLabelMapVolumeNode', 'Labels')
ids = vtkStringArray()
ids.InsertNextValue(segmentId)
assert Logic.ExportSegmentsToLabelmapNode(node, ids, labels)
assert labels.GetImageData().GetDimensions() == (4, 4, 4)
assert Logic.ExportSegmentsBinaryLabelmapRepresentationToFiles(%1, node, ids, 'NRRD')
assert os.path.exists(os.path.join(%1, 'Organs.nrrd'))
imported = scene.AddNewNodeByClass('vtkKivoSegmentationNode', 'Imported')
assert Logic.ImportLabelmapToSegmentationNode(labels, imported)
assert imported.GetSegmentation().GetNthSegment(0).GetName() == 'Liver'
geometry = segmentationsLogic.vtkOrvexSegmentationGeometryLogic()
geometry.SetInputSegmentationNode(imported)
geometry.SetSourceGeometryNode(labels)
geometry.SetOversamplingFactor(2)
assert geometry.CalculateOutputGeometry() == ''
assert geometry.GetOutputGeometryImageData().GetDimensions() == (8, 8, 8)
assert geometry.ResampleLabelmapsInSegmentationNode()
)")
                      .arg("'" + folder.path() + "'")));
}

QTEST_GUILESS_MAIN(vtkOrvexSegmentationsModuleLogicPythonTest)
#include "vtkOrvexSegmentationsModuleLogicPythonTest.moc"
