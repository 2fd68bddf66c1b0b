// A segmentation in the running program: a child Halvane loads a label map through the
// Segmentations logic, saves a bundle through the application, closes the scene and opens the
// bundle again, and finds the same segments and voxels.

#include "halvaneChildRun.h"

#include <itkNrrdImageIO.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class vtkOrvexSegmentationsModuleLogicApplicationTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void bundleKeepsTheLoadedSegments();
};

void vtkOrvexSegmentationsModuleLogicApplicationTest::bundleKeepsTheLoadedSegments()
{
  QTemporaryDir root;
  QDir folder(root.path());
  QVERIFY(folder.mkpath("data") && folder.mkpath("tmp"));

  // A 7 x 6 x 5 label map: 3 on x < 2, 4 on x = 4, 9 in the voxel (6, 5, 4).
  const unsigned int size[3] = { 7, 6, 5 };
  // Voxels are pushed with x running fastest, the order in which the image IO expects its buffer.
  std::vector<short> voxels;
  for (unsigned int k = 0; k < size[2]; ++k)
    for (unsigned int j = 0; j < size[1]; ++j)
      for (unsigned int i = 0; i < size[0]; ++i)
      {
        // The first condition that holds wins. This gives 2 * 6 * 5 = 60 voxels of 3, 30 of 4 and
        // a single 9 in the last corner, which would go missing if an extent were cut one short.
        voxels.push_back(i < 2 ? 3 : (i == 4 ? 4 : (i == 6 && j == 5 && k == 4 ? 9 : 0)));
      }
  itk::NrrdImageIO::Pointer io = itk::NrrdImageIO::New();
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, 1.5);
    // The origin is (0, 10, 20), different on each axis, with 1.5 mm spacing and an identity
    // direction.
    io->SetOrigin(axis, axis * 10.0);
    std::vector<double> direction(3, 0.0);
    direction[axis] = 1.0;
    io->SetDirection(axis, direction);
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
  }
  // Write takes an untyped pointer, so this type has to match the vector of short.
  io->SetComponentType(itk::IOComponentEnum::SHORT);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetNumberOfComponents(1);
  io->SetIORegion(region);
  const QString labels = folder.filePath("data/labels.nrrd");
  io->SetFileName(labels.toStdString());
  io->Write(voxels.data());

  const QString script = folder.filePath("segmentation.py");
  QFile file(script);
  // The script notes each segment's ID, name and set voxels, saves, clears the scene, loads the
  // bundle and compares. The two paths are filled in with a single arg call, so a percent sign in
  // the first is not taken for a placeholder.
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The test's own folders hold no quote or backslash.
  file.write(QString(R"(
import orvex
import qt
import halvane.vtkOrvexSegmentationsModuleLogic as segmentationsLogic
from halvane.vtkSegmentationCore import vtkOrientedImageData

def content(node):
    segmentation = node.GetSegmentation()
    result = {}
    for segmentId in segmentation.GetSegmentIDs():
        voxels = vtkOrientedImageData()
        assert node.GetBinaryLabelmapRepresentation(segmentId, voxels)
        e = voxels.GetExtent()
        inside = []
        for k in range(e[4], e[5] + 1):
            for j in range(e[2], e[3] + 1):
                for i in range(e[0], e[1] + 1):
                    if voxels.GetScalarComponentAsDouble(i, j, k, 0):
                        inside.append((i, j, k))
        result[segmentId] = (segmentation.GetSegment(segmentId).GetName(), inside)
    return result

scene = orvex.app.kivoScene()
logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic()
logic.SetKivoScene(scene)
node = logic.LoadSegmentationFromFile('%1')
assert node is not None
before = content(node)
assert sorted(before) == ['Label_3', 'Label_4', 'Label_9'], sorted(before)
assert len(before['Label_3'][1]) == 2 * 6 * 5 and before['Label_9'][1] == [(6, 5, 4)]

bundle = '%2'
assert orvex.app.coreIOManager().saveScene(bundle, qt.QImage())
scene.Clear(0)
assert scene.GetNumberOfNodesByClass('vtkKivoSegmentationNode') == 0
assert orvex.util.loadScene(bundle)
assert scene.GetNumberOfNodesByClass('vtkKivoSegmentationNode') == 1
after = content(scene.GetFirstNodeByClass('vtkKivoSegmentationNode'))
assert after == before, (after, before)
print('checked=bundle')
)")
               .arg(labels, folder.filePath("data/organs.kvb"))
               .toUtf8());
  // Closing writes out what is still buffered, so the child finds the whole script.
  file.close();
  const halvaneChildRun run =
    halvaneRunChild(halvaneProgramPath(), { "--testing", "--python-script", script }, root.path());
  // The marker is printed after the last assertion, so asking for it as well as exit code 0
  // catches a child that ended normally without running the script to its end. On failure the
  // child's output is shown.
  QVERIFY2(run.ExitCode == 0 && run.Out.contains("checked=bundle"), qPrintable(run.Out + run.Err));
}

QTEST_GUILESS_MAIN(vtkOrvexSegmentationsModuleLogicApplicationTest)
#include "vtkOrvexSegmentationsModuleLogicApplicationTest.moc"
