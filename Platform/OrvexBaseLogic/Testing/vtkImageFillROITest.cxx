// The polygon fill filter checked pixel by pixel against drawn pictures: which pixel centres
// lie inside by the even-odd rule, with centres on edges, for several scalar types and slices.

#include "vtkImageFillROI.h"

#include "halvaneVTKOutputRecorder.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <QPointF>
#include <QVector>
#include <QStringList>
#include <QTest>

#include <string>

namespace
{
using Polygon = QVector<QPointF>;

// The pictures written out in the tests are Height rows of Width characters, so changing either
// size means redrawing them.
const int Width = 8;
const int Height = 6;
// Exactly representable in the three scalar types used here, and different from the stored fill
// values (1, -3, 255 and 2.5), so comparing voxels with == is exact and '#' cannot be mistaken for
// '.'.
const double Background = 5.0;

/// A Width x Height x slices image of the scalar type, every voxel Background.
vtkSmartPointer<vtkImageData> BlankImage(int scalarType, int slices)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(Width, Height, slices);
  // AllocateScalars leaves the memory uninitialised, hence the loop that writes the background
  // voxel by voxel.
  image->AllocateScalars(scalarType, 1);
  for (int k = 0; k < slices; ++k)
    for (int j = 0; j < Height; ++j)
      for (int i = 0; i < Width; ++i)
        image->SetScalarComponentFromDouble(i, j, k, 0, Background);
  return image;
}

vtkSmartPointer<vtkPoints> Points(const Polygon& polygon)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (const QPointF& point : polygon)
  {
    // The points lie at z = 0 whatever the number of slices, so a fill of the second slice cannot
    // come from the z of the polygon.
    points->InsertNextPoint(point.x(), point.y(), 0.0);
  }
  return points;
}

/// The slice as a picture, row j = 0 first: '#' for the fill value, '.' for the background,
/// '?' for anything else.
QStringList Picture(vtkImageData* image, int k, double value)
{
  QStringList rows;
  for (int j = 0; j < Height; ++j)
  {
    QString row;
    for (int i = 0; i < Width; ++i)
    {
      const double voxel = image->GetScalarComponentAsDouble(i, j, k, 0);
      // A third sign for unexpected values makes a wrong conversion visible: a voxel that was
      // filled, but with another number than the one looked for, becomes '?' and not '.'.
      row += voxel == value ? '#' : (voxel == Background ? '.' : '?');
    }
    rows << row;
  }
  return rows;
}
} // namespace

class vtkImageFillROITest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test pairs a test slot with the slot of the same name plus "_data" and runs the test once
  // per row, so the two names must be changed together.
  void fillsPixelCentresInside_data();
  void fillsPixelCentresInside();
  void fewerThanThreePointsFillNothing();
  void otherShapesAreRefused();
};

//----------------------------------------------------------------------------
void vtkImageFillROITest::fillsPixelCentresInside_data()
{
  QTest::addColumn<Polygon>("polygon");
  QTest::addColumn<int>("scalarType");
  // The number handed to the filter; "stored" is what the voxels must hold after conversion to the
  // scalar type.
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("stored");
  QTest::addColumn<int>("slices");
  QTest::addColumn<QStringList>("picture");

  // Pixel centres have whole-number coordinates. Along x the square runs from 1 to 4: centre 1 is
  // on the left edge and counts, 4 is on the right edge and does not, which leaves 1, 2 and 3. The
  // same holds along y, where "bottom" is the edge at the lower j, the upper one in the picture.
  const Polygon onCentres({ { 1, 1 }, { 4, 1 }, { 4, 4 }, { 1, 4 } });
  const QStringList onCentresPicture = { "........", ".###....", ".###....",
                                         ".###....", "........", "........" };
  QTest::newRow("square on pixel centres keeps its left and bottom edges only")
    << onCentres << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 1 << onCentresPicture;
  QTest::newRow("square between pixel centres")
    << Polygon({ { 0.5, 0.5 }, { 3.5, 0.5 }, { 3.5, 2.5 }, { 0.5, 2.5 } }) << VTK_UNSIGNED_CHAR
    << 1.0 << 1.0 << 1
    << QStringList{ "........", ".###....", ".###....", "........", "........", "........" };
  // Row j meets the slanted edge at x = 6 - j. In row 2 that is x = 4, so centres 0 to 3 are
  // filled and 4 is left out.
  QTest::newRow("triangle leaves the centres on its slanted right edge out")
    << Polygon({ { 0, 0 }, { 6, 0 }, { 0, 6 } }) << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 1
    << QStringList{ "######..", "#####...", "####....", "###.....", "##......", "#......." };
  // Row 1 is crossed at x = 2 and x = 4, which fills 2 and 3. Row 0 only touches the tip at x = 3,
  // a span of no width, and stays empty.
  QTest::newRow("diamond takes the centres on its left edges, not on its right ones")
    << Polygon({ { 3, 0 }, { 6, 3 }, { 3, 6 }, { 0, 3 } }) << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 1
    << QStringList{ "........", "..##....", ".####...", "######..", ".####...", "..##...." };
  // The notch spans x from 2.5 to 4.5 above y = 2.5, so columns 3 and 4 are empty in rows 3 to 5.
  QTest::newRow("concave polygon leaves its notch empty")
    << Polygon({ { 0.5, 0.5 },
                 { 6.5, 0.5 },
                 { 6.5, 5.5 },
                 { 4.5, 5.5 },
                 { 4.5, 2.5 },
                 { 2.5, 2.5 },
                 { 2.5, 5.5 },
                 { 0.5, 5.5 } })
    << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 1
    << QStringList{ "........", ".######.", ".######.", ".##..##.", ".##..##.", ".##..##." };
  // Two overlapping rectangles drawn as one path, joined by a bridge walked both ways.
  QTest::newRow("self-intersecting polygon leaves what it covers twice empty")
    << Polygon({ { 0.5, 0.5 },
                 { 4.5, 0.5 },
                 { 4.5, 3.5 },
                 { 0.5, 3.5 },
                 { 0.5, 0.5 },
                 { 2.5, 1.5 },
                 { 6.5, 1.5 },
                 { 6.5, 5.5 },
                 { 2.5, 5.5 },
                 { 2.5, 1.5 } })
    << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 1
    << QStringList{ "........", ".####...", ".##..##.", ".##..##.", "...####.", "...####." };
  // Corners with negative coordinates must not write outside the image: of x from -3.5 to 2.5 only
  // columns 0 to 2 remain, and of y up to 1.5 only rows 0 and 1.
  QTest::newRow("polygon reaching beyond the image is cut at its border")
    << Polygon({ { -3.5, -2.5 }, { 2.5, -2.5 }, { 2.5, 1.5 }, { -3.5, 1.5 } }) << VTK_UNSIGNED_CHAR
    << 1.0 << 1.0 << 1
    << QStringList{ "###.....", "###.....", "........", "........", "........", "........" };
  // The cast drops the fraction towards zero, giving -3; rounding would give -4.
  QTest::newRow("short image takes the value cast to short")
    << onCentres << VTK_SHORT << -3.7 << -3.0 << 1 << onCentresPicture;
  // Without the clamp, 300 would wrap round to 44 in an unsigned char.
  QTest::newRow("unsigned char clamps a value above its range")
    << onCentres << VTK_UNSIGNED_CHAR << 300.0 << 255.0 << 1 << onCentresPicture;
  QTest::newRow("float image keeps the fraction")
    << onCentres << VTK_FLOAT << 2.5 << 2.5 << 1 << onCentresPicture;
  QTest::newRow("every z slice is filled")
    << onCentres << VTK_UNSIGNED_CHAR << 1.0 << 1.0 << 2 << onCentresPicture;
}

//----------------------------------------------------------------------------
void vtkImageFillROITest::fillsPixelCentresInside()
{
  QFETCH(Polygon, polygon);
  QFETCH(int, scalarType);
  QFETCH(double, value);
  QFETCH(double, stored);
  QFETCH(int, slices);
  QFETCH(QStringList, picture);

  vtkSmartPointer<vtkImageData> input = BlankImage(scalarType, slices);
  vtkNew<vtkImageFillROI> fill;
  fill->SetInputData(input);
  fill->SetValue(value);
  fill->SetPoints(Points(polygon));
  fill->Update();

  vtkImageData* output = fill->GetOutput();
  // The filter must keep the scalar type of its input; otherwise the stored values below would not
  // test the conversion.
  QCOMPARE(output->GetScalarType(), scalarType);
  int dimensions[3];
  output->GetDimensions(dimensions);
  QCOMPARE(dimensions[2], slices);
  for (int k = 0; k < slices; ++k)
  {
    QCOMPARE(Picture(output, k, stored), picture);
  }
  // The input itself is left as it was.
  QCOMPARE(Picture(input, 0, stored).join(QString()), QString(Width * Height, '.'));
}

//----------------------------------------------------------------------------
void vtkImageFillROITest::fewerThanThreePointsFillNothing()
{
  vtkSmartPointer<vtkImageData> input = BlankImage(VTK_UNSIGNED_CHAR, 1);
  vtkNew<vtkImageFillROI> fill;
  fill->SetInputData(input);
  // The first run has no points object at all, the second has two points. No fill value is set,
  // but a changed voxel would show as '#' or '?' and break the row of dots.
  fill->Update();
  QCOMPARE(Picture(fill->GetOutput(), 0, 1).join(QString()), QString(Width * Height, '.'));
  fill->SetPoints(Points(Polygon({ { 0, 0 }, { 7, 5 } })));
  fill->Update();
  QCOMPARE(Picture(fill->GetOutput(), 0, 1).join(QString()), QString(Width * Height, '.'));
}

//----------------------------------------------------------------------------
void vtkImageFillROITest::otherShapesAreRefused()
{
  // Created before the filter runs, so that the message of the refusal is caught.
  halvaneVTKOutputRecorder output;
  vtkSmartPointer<vtkImageData> input = BlankImage(VTK_UNSIGNED_CHAR, 1);
  vtkNew<vtkImageFillROI> fill;
  fill->SetInputData(input);
  // The same square that fills nine pixels in the first test, so an unchanged picture shows that
  // the shape setting stopped the fill and not the points.
  fill->SetPoints(Points(Polygon({ { 1, 1 }, { 4, 1 }, { 4, 4 }, { 1, 4 } })));
  fill->SetShape(vtkImageFillROI::SHAPE_LINES);
  fill->SetRadius(1);
  fill->Update();
  QCOMPARE(Picture(fill->GetOutput(), 0, 1).join(QString()), QString(Width * Height, '.'));
  // One message for the one Update; its text gives the shape by number.
  QCOMPARE(output.messages().size(), size_t(1));
  QVERIFY(output.messages()[0].find("shape 1 is not supported") != std::string::npos);
}

// Runs the slots without an application object, as no event loop is needed. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(vtkImageFillROITest)
#include "vtkImageFillROITest.moc"
