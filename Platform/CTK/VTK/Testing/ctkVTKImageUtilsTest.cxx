/*
 * Checks the conversion between QImage and vtkImageData in both directions, and the colour strips
 * drawn from a VTK lookup table. QTest runs the private slots one after the other, and each builds
 * its own images or tables, so no state passes between them. The conversions are checked by
 * component count, by single pixels at known places and by a full round trip; refused input is
 * expected to give a null QImage or false.
 */
#include "ctkVTKImageUtils.h"

#include <QTest>

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>

namespace
{
/// 3 x 2 pixels, each a different colour, the top-left one half transparent.
QImage sampleImage()
{
  QImage image(3, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
  {
    for (int x = 0; x < 3; ++x)
    {
      // Red tells the column and green the row: pixel (2, 1) becomes (80, 100, 7), so a flipped or
      // shifted copy shows up in the comparisons.
      image.setPixel(x, y, qRgba(40 * x, 100 * y, 7, 255));
    }
  }
  image.setPixel(0, 0, qRgba(10, 20, 30, 128));
  return image;
}
} // namespace

class ctkVTKImageUtilsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void roundTripKeepsPixels();
  void alphaIsOptional();
  void otherScalarTypesAreScaled();
  void refusesNullInput();
  void colourStripFollowsTheMap();
  void indexedLookupShowsTheTable();
  void colourStripRefusals();
};

void ctkVTKImageUtilsTest::roundTripKeepsPixels()
{
  const QImage image = sampleImage();
  vtkNew<vtkImageData> imageData;
  QVERIFY(ctk::qImageToVTKImageData(image, imageData));
  int dimensions[3];
  imageData->GetDimensions(dimensions);
  QCOMPARE(QVector<int>({ dimensions[0], dimensions[1], dimensions[2] }),
           QVector<int>({ 3, 2, 1 }));
  QCOMPARE(imageData->GetNumberOfScalarComponents(), 4);
  // VTK's row 0 is the image's bottom row.
  auto* bottomLeft = static_cast<unsigned char*>(imageData->GetScalarPointer(0, 0, 0));
  // Component 1 is green. The bottom row is y = 1 in the QImage, hence 100 * 1; a copy without the
  // vertical flip would give 20 here, from the top-left pixel.
  QCOMPARE(int(bottomLeft[1]), 100);
  auto* topLeft = static_cast<unsigned char*>(imageData->GetScalarPointer(0, 1, 0));
  QCOMPARE(int(topLeft[3]), 128);

  const QImage back = ctk::vtkImageDataToQImage(imageData);
  QCOMPARE(back.format(), QImage::Format_ARGB32);
  QCOMPARE(back, image);
}

void ctkVTKImageUtilsTest::alphaIsOptional()
{
  QImage opaque(2, 2, QImage::Format_RGB32);
  opaque.fill(QColor(1, 2, 3));
  vtkNew<vtkImageData> imageData;
  QVERIFY(ctk::qImageToVTKImageData(opaque, imageData, false));
  QCOMPARE(imageData->GetNumberOfScalarComponents(), 3);
  const QImage back = ctk::vtkImageDataToQImage(imageData);
  QCOMPARE(back.format(), QImage::Format_RGB32);
  QCOMPARE(back.pixel(1, 1), qRgb(1, 2, 3));
  // The same vtkImageData is filled again and goes from three components to four: alpha is
  // included by default, even for an opaque image.
  QVERIFY(ctk::qImageToVTKImageData(opaque, imageData));
  QCOMPARE(imageData->GetNumberOfScalarComponents(), 4);
}

void ctkVTKImageUtilsTest::otherScalarTypesAreScaled()
{
  vtkNew<vtkImageData> imageData;
  imageData->SetDimensions(3, 1, 2);
  imageData->AllocateScalars(VTK_SHORT, 1);
  auto* values = static_cast<short*>(imageData->GetScalarPointer());
  // The range is -100 to 900, and 900 occurs in the second slice alone. Scaling by the first
  // slice's own range would turn its last pixel, 100, into 255 instead of 51.
  const short samples[6] = { -100, 0, 100, 900, 900, 900 }; // second slice not shown
  std::copy(samples, samples + 6, values);
  const QImage image = ctk::vtkImageDataToQImage(imageData);
  QCOMPARE(image.size(), QSize(3, 1));
  QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
  QCOMPARE(qRed(image.pixel(1, 0)), 26); // (0 + 100) / 1000 * 255
  QCOMPARE(qGray(image.pixel(2, 0)), 51);
}

void ctkVTKImageUtilsTest::refusesNullInput()
{
  QVERIFY(ctk::vtkImageDataToQImage(nullptr).isNull());
  vtkNew<vtkImageData> empty;
  QVERIFY(ctk::vtkImageDataToQImage(empty).isNull());
  QVERIFY(!ctk::qImageToVTKImageData(QImage(), empty));
  QVERIFY(!ctk::qImageToVTKImageData(sampleImage(), nullptr));
}

void ctkVTKImageUtilsTest::colourStripFollowsTheMap()
{
  vtkNew<vtkLookupTable> table;
  table->SetRange(-5.0, 5.0);
  table->SetHueRange(0.0, 0.6667); // red to blue
  table->SetAlphaRange(1.0, 0.5);
  table->Build();
  const QImage image = ctk::scalarsToColorsImage(table);
  QCOMPARE(image.size(), QSize(100, 20));
  QCOMPARE(image.pixelColor(0, 10), QColor(255, 0, 0));
  QCOMPARE(image.pixelColor(99, 19).blue(), 255);
  QCOMPARE(image.pixelColor(99, 0).red(), 0);
  // The table ends at alpha 0.5, which is 127.5 of 255, so rounding either way must pass.
  QVERIFY(qAbs(image.pixelColor(99, 0).alpha() - 128) <= 1);
  QCOMPARE(ctk::scalarsToColorsImage(table, QSize(50, 31)).size(), QSize(50, 31));
}

void ctkVTKImageUtilsTest::indexedLookupShowsTheTable()
{
  vtkNew<vtkLookupTable> table;
  table->SetNumberOfTableValues(2);
  table->SetTableValue(0, 0.0, 1.0, 0.0, 1.0);
  table->SetTableValue(1, 1.0, 1.0, 0.0, 1.0);
  table->IndexedLookupOn();
  // Ten columns for two entries give five each: 0 to 4 are green and 5 to 9 yellow, so columns 4
  // and 5 lie on either side of the border.
  const QImage image = ctk::scalarsToColorsImage(table, QSize(10, 2));
  QCOMPARE(image.pixelColor(4, 0), QColor(0, 255, 0));
  QCOMPARE(image.pixelColor(5, 1), QColor(255, 255, 0));
}

void ctkVTKImageUtilsTest::colourStripRefusals()
{
  vtkNew<vtkLookupTable> table;
  table->Build();
  QVERIFY(ctk::scalarsToColorsImage(nullptr).isNull());
  QVERIFY(ctk::scalarsToColorsImage(table, QSize(0, 10)).isNull());
  QVERIFY(ctk::scalarsToColorsImage(table, QSize(10, 0)).isNull());
}

QTEST_GUILESS_MAIN(ctkVTKImageUtilsTest)
#include "ctkVTKImageUtilsTest.moc"
