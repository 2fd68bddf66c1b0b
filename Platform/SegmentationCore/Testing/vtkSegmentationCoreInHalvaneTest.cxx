// The segmentation core classes from the running program's own Python: build/bin/Halvane, started
// as a user starts it with a home of its own, runs scripts that build a layer of two segments
// from numpy arrays and read it back voxel for voxel, and that convert a sphere to voxels and
// back and undo an edit.

#include "halvaneChildRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Two masks on a turned grid written into the one layer that two new segments share, under
/// their label values; read back, each segment's voxels are its mask. A copy of one segment into
/// another segmentation carries only its own voxels. Prints "key=value" lines on the way.
const char Script[] = R"(
import numpy
from vtkmodules.util import numpy_support
from vtkmodules.vtkCommonMath import vtkMatrix4x4
from vtkmodules.vtkCommonTransforms import vtkTransform
import halvane.vtkSegmentationCore as core

# Voxel arrays in numpy's (k, j, i) order on a grid of 6 x 5 x 4 voxels.
shape = (4, 5, 6)
liverMask = numpy.zeros(shape, numpy.uint8)
liverMask[1:3, 1:4, 0:2] = 1
kidneyMask = numpy.zeros(shape, numpy.uint8)
kidneyMask[0:2, 2:5, 3:6] = 1
kidneyMask[3, 4, 5] = 1

turn = vtkTransform()
turn.Translate(10, -5, 2)
turn.RotateZ(30)
turn.RotateX(45)
turn.Scale(0.5, 0.75, 2.0)
grid = vtkMatrix4x4()
grid.DeepCopy(turn.GetMatrix())
extent = [0, 5, 0, 4, 0, 3]

def maskImage(mask):
    image = core.vtkOrientedImageData()
    image.SetImageToWorldMatrix(grid)
    image.SetExtent(extent)
    image.GetPointData().SetScalars(numpy_support.numpy_to_vtk(mask.ravel(), deep=True))
    return image

def voxels(image):
    scalars = numpy_support.vtk_to_numpy(image.GetPointData().GetScalars())
    return scalars.reshape(shape)

segmentation = core.vtkSegmentation()
geometry = core.vtkSegmentationConverter.SerializeImageGeometry(grid, extent)
segmentation.SetConversionParameter('Reference image geometry', geometry)
liver = segmentation.AddEmptySegment('Liver')
kidney = segmentation.AddEmptySegment('Kidney')
layer = segmentation.GetSegment(liver).GetRepresentation('Binary labelmap')
assert layer is segmentation.GetSegment(kidney).GetRepresentation('Binary labelmap')
print('layers=%d' % segmentation.GetNumberOfLayers())
print('labels=%d %d' % (segmentation.GetSegment(liver).GetLabelValue(),
                        segmentation.GetSegment(kidney).GetLabelValue()))

# The layer takes the reference grid's extent, then each mask under its segment's label value.
assert core.vtkSegmentationConverter.DeserializeImageGeometry(geometry, layer, True, 3, 1)
for segmentId, mask in ((liver, liverMask), (kidney, kidneyMask)):
    label = segmentation.GetSegment(segmentId).GetLabelValue()
    assert core.vtkOrientedImageDataResample.ModifyImage(
        layer, maskImage(mask), core.vtkOrientedImageDataResample.OPERATION_MASKING,
        None, 0, label)

read = voxels(layer)
print('liver=%s' % numpy.array_equal(read == 1, liverMask.astype(bool)))
print('kidney=%s' % numpy.array_equal(read == 2, kidneyMask.astype(bool)))
print('others=%d' % numpy.count_nonzero(read > 2))

# The effective extent of both segments on the reference grid, as i, j and k ranges.
found = vtkMatrix4x4()
commonExtent = [0] * 6
assert core.vtkSegmentationConverter.DeserializeImageGeometry(
    segmentation.DetermineCommonLabelmapGeometry(
        core.vtkSegmentation.EXTENT_UNION_OF_EFFECTIVE_SEGMENTS), found, commonExtent)
print('common=%s' % ' '.join(str(value) for value in commonExtent))

copy = core.vtkSegmentation()
assert copy.CopySegmentFromSegmentation(segmentation, kidney)
copied = copy.GetSegment(kidney).GetRepresentation('Binary labelmap')
print('copied=%s' % numpy.array_equal(voxels(copied), kidneyMask * 2))
)";

/// A sphere of radius 20 as a closed surface filled on a 1 mm grid, then its voxels made a
/// surface again; an edit that empties the voxels and renames the segment is undone.
const char ConversionScript[] = R"(
import math
import numpy
from vtkmodules.util import numpy_support
from vtkmodules.vtkCommonMath import vtkMatrix4x4
from vtkmodules.vtkFiltersCore import vtkFeatureEdges, vtkMassProperties
from vtkmodules.vtkFiltersSources import vtkSphereSource
import halvane.vtkSegmentationCore as core

sphere = vtkSphereSource()
sphere.SetRadius(20)
sphere.SetThetaResolution(64)
sphere.SetPhiResolution(64)
sphere.Update()
expected = 4.0 / 3.0 * math.pi * 20 ** 3

segmentation = core.vtkSegmentation()
segmentation.SetSourceRepresentationName('Closed surface')
segmentation.SetConversionParameter(
    'Reference image geometry',
    core.vtkSegmentationConverter.SerializeImageGeometry(vtkMatrix4x4(), [-30, 30] * 3))
segment = core.vtkSegment()
segment.SetName('sphere')
segment.AddRepresentation('Closed surface', sphere.GetOutput())
assert segmentation.AddSegment(segment, 'sphere')

def voxelCount():
    labelmap = segment.GetRepresentation('Binary labelmap')
    scalars = numpy_support.vtk_to_numpy(labelmap.GetPointData().GetScalars())
    return int(numpy.count_nonzero(scalars == segment.GetLabelValue()))

print('labelmap=%s' % segmentation.CreateRepresentation('Binary labelmap'))
voxels = voxelCount()
print('voxelsWithin3Percent=%s' % (abs(voxels - expected) < 0.03 * expected))

segmentation.SetSourceRepresentationName('Binary labelmap')
print('surface=%s' % segmentation.CreateRepresentation('Closed surface'))
surface = segment.GetRepresentation('Closed surface')
mass = vtkMassProperties()
mass.SetInputData(surface)
mass.Update()
print('volumeWithin5Percent=%s' % (abs(mass.GetVolume() - expected) < 0.05 * expected))
edges = vtkFeatureEdges()
edges.SetInputData(surface)
edges.BoundaryEdgesOn()
edges.FeatureEdgesOff()
edges.NonManifoldEdgesOff()
edges.ManifoldEdgesOff()
edges.Update()
print('boundaryEdges=%d' % edges.GetOutput().GetNumberOfCells())

history = core.vtkSegmentationHistory()
history.SetSegmentation(segmentation)
assert history.SaveState()
labelmap = segment.GetRepresentation('Binary labelmap')
numpy_support.vtk_to_numpy(labelmap.GetPointData().GetScalars())[:] = 0
labelmap.Modified()
segment.SetName('emptied')
print('emptied=%d' % voxelCount())
print('undo=%s' % history.RestorePreviousState())
print('restored=%s' % (voxelCount() == voxels))
print('name=%s' % segment.GetName())
print('surfaceKept=%s' % segmentation.ContainsRepresentation('Closed surface'))
print('redoAvailable=%s' % history.IsRestoreNextStateAvailable())
)";
} // namespace

// Both tests work alike: a temporary home is made, the program runs one Python script in a child
// process, and the "key=value" lines the script printed are compared as text. Python does the
// numeric work, so this side handles only strings such as "True" or "1 2". The exit code is
// checked before any value, and the keys here must match the script's print calls letter for
// letter.
class vtkSegmentationCoreInHalvaneTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void layerBuiltFromNumpyReadsBack();
  void sphereRoundTripAndUndo();
};

void vtkSegmentationCoreInHalvaneTest::layerBuiltFromNumpyReadsBack()
{
  // The directory and all in it are deleted when the method returns, so it has to outlive the
  // child run below. A new one for each test keeps files left by one run from reaching the next.
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  // The whole script travels as a single argument, line breaks included, since Python needs its
  // indentation intact.
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-code", Script }, root.path());
  // This comes first because a script that broke off leaves values unprinted. The child's output
  // and errors become the failure message, which is where a Python traceback would show.
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("layers"), QString("1"));
  // The order is liver, then kidney. The script relies on these numbers later, when it looks for 1
  // and 2 in the layer and expects the copied voxels to be the kidney mask times 2.
  QCOMPARE(run.value("labels"), QString("1 2"));
  // The comparison works both ways: label 1 must be at every voxel of the mask and at no voxel
  // outside it.
  QCOMPARE(run.value("liver"), QString("True"));
  QCOMPARE(run.value("kidney"), QString("True"));
  // With the two comparisons above, this leaves 0, 1 and 2 as the layer's only values, as the
  // array is unsigned.
  QCOMPARE(run.value("others"), QString("0"));
  // Liver i 0..1, j 1..3, k 1..2; kidney i 3..5, j 2..4, k 0..1 and (5, 4, 3).
  QCOMPARE(run.value("common"), QString("0 5 1 4 0 3"));
  // The copy keeps label value 2 and holds 0 where the liver was. The script reshapes it to the
  // full 4 x 5 x 6 grid, so the copied image must still have all 120 voxels.
  QCOMPARE(run.value("copied"), QString("True"));
}

// The voxels are 1 mm cubes, so their count can be held against the volume directly: 4/3 * pi *
// 20^3 is about 33510. The grid runs from -30 to 30 on each axis, which leaves 10 mm around the
// sphere, so nothing is cut off at the border.
void vtkSegmentationCoreInHalvaneTest::sphereRoundTripAndUndo()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  const halvaneChildRun run =
    halvaneRunChild(halvaneProgramPath(),
                    { "--exit-after-startup", "--python-code", ConversionScript }, root.path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("labelmap"), QString("True"));
  // Three percent of 33510 is about 1005, so a count from about 32505 to 34515 passes.
  QCOMPARE(run.value("voxelsWithin3Percent"), QString("True"));
  QCOMPARE(run.value("surface"), QString("True"));
  // The surface is made from the voxels here, not from the original sphere, so the errors of both
  // conversions add up; hence the wider limit, about 1675 either way.
  QCOMPARE(run.value("volumeWithin5Percent"), QString("True"));
  // A boundary edge belongs to just one polygon. The other edge kinds are switched off in the
  // filter, so zero output cells means that the surface has no hole.
  QCOMPARE(run.value("boundaryEdges"), QString("0"));
  // Zero proves that the edit took effect; otherwise the checks after the undo would pass without
  // an undo. The script writes through a numpy view onto the labelmap's own memory, so a saved
  // state that shared this memory would be emptied too.
  QCOMPARE(run.value("emptied"), QString("0"));
  QCOMPARE(run.value("undo"), QString("True"));
  // The script counts and reads the name through the segment object it has held since the start,
  // so the undo has to reach that very object.
  QCOMPARE(run.value("restored"), QString("True"));
  QCOMPARE(run.value("name"), QString("sphere"));
  QCOMPARE(run.value("surfaceKept"), QString("True"));
  // The state was saved only once, before the edit. A redo can be on offer only if the undo itself
  // kept the edited state.
  QCOMPARE(run.value("redoAvailable"), QString("True"));
}

// The test process itself needs no window system, as it only starts the child and compares text.
// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(vtkSegmentationCoreInHalvaneTest)
#include "vtkSegmentationCoreInHalvaneTest.moc"
