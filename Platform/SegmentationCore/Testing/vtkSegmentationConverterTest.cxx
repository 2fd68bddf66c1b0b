// Conversion parameters and the text form of image geometries.

#include "vtkSegmentationConverter.h"

#include "vtkOrientedImageData.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <QString>
#include <QStringList>
#include <QTest>

#include <locale>
#include <cmath>
#include <string>

using namespace vtkSegmentationCoreTesting;

namespace
{
/// The text of a grid turned about two axes with uneven spacing, and its matrix.
std::string RotatedGeometry(vtkMatrix4x4* matrix)
{
  vtkNew<vtkTransform> transform;
  transform->Translate(-12.345678901234567, 0.1, 1e-7);
  transform->RotateZ(30);
  transform->RotateX(45);
  transform->Scale(0.3, 1.0 / 3.0, 2.5);
  matrix->DeepCopy(transform->GetMatrix());
  int extent[6] = { -4, 250, 0, 511, 7, 7 };
  return vtkSegmentationConverter::SerializeImageGeometry(matrix, extent);
}

/// The rotated geometry's text with field \a index (0-21) replaced by \a text.
QString WithField(int index, const QString& text)
{
  vtkNew<vtkMatrix4x4> matrix;
  QStringList fields = QString::fromStdString(RotatedGeometry(matrix)).split(';');
  fields[index] = text;
  return fields.join(';');
}
} // namespace

class vtkSegmentationConverterTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void fixedNames();
  void parameters();
  void geometryTextRoundTripsExactly();
  void geometryTextIgnoresTheLocale();
  void unusableGeometryTextIsRefused_data();
  void unusableGeometryTextIsRefused();
  void deserialisingIntoAnImage();
};

void vtkSegmentationConverterTest::fixedNames()
{
  QCOMPARE(std::string(vtkSegmentationConverter::GetBinaryLabelmapRepresentationName()),
           std::string("Binary labelmap"));
  QCOMPARE(std::string(vtkSegmentationConverter::GetClosedSurfaceRepresentationName()),
           std::string("Closed surface"));
  QCOMPARE(std::string(vtkSegmentationConverter::GetReferenceImageGeometryParameterName()),
           std::string("Reference image geometry"));
}

void vtkSegmentationConverterTest::parameters()
{
  vtkNew<vtkSegmentationConverter> converter;
  QCOMPARE(converter->GetConversionParameter("Smoothing factor"), std::string());
  int modifications = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modifications);
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  converter->AddObserver(vtkCommand::ModifiedEvent, counter);

  converter->SetConversionParameter("Smoothing factor", "0.5", "How much to smooth");
  converter->SetConversionParameter("Smoothing factor", "0.7");
  QCOMPARE(converter->GetConversionParameter("Smoothing factor"), std::string("0.7"));
  QCOMPARE(converter->GetConversionParameterDescription("Smoothing factor"),
           std::string("How much to smooth"));
  converter->SetConversionParameter("Smoothing factor", "0.7"); // no change
  QCOMPARE(modifications, 2);

  vtkNew<vtkSegmentationConverter> copy;
  copy->SetConversionParameter("Only in the copy", "x");
  copy->DeepCopy(converter);
  std::vector<std::string> names;
  copy->GetConversionParameterNames(names);
  QCOMPARE(names, std::vector<std::string>{ "Smoothing factor" });
  QCOMPARE(copy->GetConversionParameterDescription("Smoothing factor"),
           std::string("How much to smooth"));
}

void vtkSegmentationConverterTest::geometryTextRoundTripsExactly()
{
  vtkNew<vtkMatrix4x4> matrix;
  const std::string text = RotatedGeometry(matrix);
  QCOMPARE(QString::fromStdString(text).count(';'), 22);
  QVERIFY(text.back() == ';');

  vtkNew<vtkMatrix4x4> read;
  int extent[6] = { 0, 0, 0, 0, 0, 0 };
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, read, extent));
  for (int element = 0; element < 16; ++element)
  {
    QCOMPARE(read->GetData()[element], matrix->GetData()[element]); // bit for bit
  }
  QCOMPARE(std::vector<int>(extent, extent + 6), (std::vector<int>{ -4, 250, 0, 511, 7, 7 }));

  // Through an image and back gives the same numbers again.
  vtkNew<vtkOrientedImageData> image;
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, image, false));
  vtkNew<vtkMatrix4x4> fromImage;
  image->GetImageToWorldMatrix(fromImage);
  for (int element = 0; element < 16; ++element)
  {
    QVERIFY(std::fabs(fromImage->GetData()[element] - matrix->GetData()[element]) < 1e-12);
  }
  QCOMPARE(vtkSegmentationConverter::DeserializeImageGeometry(
             vtkSegmentationConverter::SerializeImageGeometry(image), read, extent),
           true);
  QCOMPARE(Extent(image), (std::vector<int>{ -4, 250, 0, 511, 7, 7 }));
}

void vtkSegmentationConverterTest::geometryTextIgnoresTheLocale()
{
  // Under a global locale that writes decimal commas and groups thousands the text still
  // uses plain points, and reads back.
  struct CommaNumbers : std::numpunct<char>
  {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale previous =
    std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  vtkNew<vtkMatrix4x4> matrix;
  const std::string text = RotatedGeometry(matrix);
  vtkNew<vtkMatrix4x4> read;
  int extent[6];
  const bool parsed = vtkSegmentationConverter::DeserializeImageGeometry(text, read, extent);
  std::locale::global(previous);
  QVERIFY2(text.find(',') == std::string::npos, text.c_str());
  QVERIFY(parsed);
  QCOMPARE(read->GetElement(0, 3), matrix->GetElement(0, 3));
}

void vtkSegmentationConverterTest::unusableGeometryTextIsRefused_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reason");
  QTest::newRow("empty text") << ""
                              << "";
  QTest::newRow("blank text") << "   "
                              << "fields";
  QTest::newRow("21 fields") << WithField(21, "").chopped(1) << "found 21";
  QTest::newRow("23 fields") << WithField(21, "7;3") << "found 23";
  QTest::newRow("a word for a number") << WithField(5, "one") << "matrix value 6";
  QTest::newRow("a number with trailing text") << WithField(2, "0.5mm") << "matrix value 3";
  QTest::newRow("an empty field") << WithField(9, "") << "matrix value 10";
  QTest::newRow("not a number") << WithField(0, "nan") << "not a finite number";
  QTest::newRow("infinity") << WithField(3, "inf") << "not a finite number";
  QTest::newRow("beyond double") << WithField(7, "1e999") << "matrix value 8";
  QTest::newRow("a projective last row") << WithField(12, "0.5") << "last matrix row";
  QTest::newRow("zero spacing") << QString("0;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;0;9;0;9;0;9;")
                                << "zero spacing";
  QTest::newRow("axes in one plane")
    << QString("1;1;0;0;0;0;0;0;0;0;1;0;0;0;0;1;0;9;0;9;0;9;") << "span no volume";
  QTest::newRow("a fractional extent") << WithField(17, "250.5") << "extent value 2";
  QTest::newRow("an extent beyond int") << WithField(16, "-3000000000") << "extent value 1";
  QTest::newRow("an extent whose voxel count overflows")
    << QString("1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;"
               "-2147483648;2147483647;-2147483648;2147483647;-2147483648;2147483647;")
    << "more voxels than can be counted";
}

void vtkSegmentationConverterTest::unusableGeometryTextIsRefused()
{
  QFETCH(QString, text);
  QFETCH(QString, reason);
  OutputCapture output;

  vtkNew<vtkMatrix4x4> matrix;
  matrix->SetElement(0, 3, 42);
  int extent[6] = { 1, 2, 3, 4, 5, 6 };
  QVERIFY(!vtkSegmentationConverter::DeserializeImageGeometry(text.toStdString(), matrix, extent));
  QCOMPARE(matrix->GetElement(0, 3), 42.0);
  QCOMPARE(matrix->GetElement(1, 1), 1.0);
  QCOMPARE(std::vector<int>(extent, extent + 6), (std::vector<int>{ 1, 2, 3, 4, 5, 6 }));

  // Into an image: geometry, extent and scalars untouched, nothing allocated.
  vtkSmartPointer<vtkOrientedImageData> image = Image(
    { 0, 1, 0, 1, 0, 1 }, VTK_SHORT, [](int i, int, int) { return i; }, Grid(5, 6, 7));
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  const vtkMTimeType time = image->GetMTime();
  QVERIFY(!vtkSegmentationConverter::DeserializeImageGeometry(text.toStdString(), image, true,
                                                              VTK_UNSIGNED_CHAR, 1));
  QCOMPARE(image->GetMTime(), time);
  QCOMPARE(image->GetPointData()->GetScalars(), scalars);
  QCOMPARE(image->GetOrigin()[0], 5.0);
  QCOMPARE(Extent(image), (std::vector<int>{ 0, 1, 0, 1, 0, 1 }));
  if (!reason.isEmpty())
  {
    QVERIFY2(output->Contains(reason.toStdString()),
             output->Texts.empty() ? "nothing said" : output->Texts.back().c_str());
  }
}

void vtkSegmentationConverterTest::deserialisingIntoAnImage()
{
  vtkNew<vtkMatrix4x4> matrix;
  const std::string text = RotatedGeometry(matrix);

  // As the segment editor asks: unsigned char, one component, all zero.
  vtkNew<vtkOrientedImageData> image;
  QVERIFY(
    vtkSegmentationConverter::DeserializeImageGeometry(text, image, true, VTK_UNSIGNED_CHAR, 1));
  QCOMPARE(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(image->GetPointData()->GetScalars()->GetNumberOfTuples(), vtkIdType(255 * 512));
  double range[2];
  image->GetPointData()->GetScalars()->GetRange(range);
  QCOMPARE(range[1], 0.0);

  // As the geometry widget asks: geometry only; scalars that no longer fit are dropped.
  vtkSmartPointer<vtkOrientedImageData> other =
    Image({ 0, 1, 0, 1, 0, 1 }, VTK_SHORT, [](int, int, int) { return 3; });
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, other, false, 0, -1));
  QCOMPARE(Extent(other), (std::vector<int>{ -4, 250, 0, 511, 7, 7 }));
  QCOMPARE(other->GetPointData()->GetScalars(), static_cast<vtkDataArray*>(nullptr));
  QVERIFY(other->IsEmpty());

  OutputCapture output;
  QVERIFY(!vtkSegmentationConverter::DeserializeImageGeometry(text, image, true, 12345, 1));
  QVERIFY(
    !vtkSegmentationConverter::DeserializeImageGeometry(text, image, true, VTK_UNSIGNED_CHAR, 0));
  QCOMPARE(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(vtkSegmentationConverter::SerializeImageGeometry(nullptr), std::string());
}

QTEST_GUILESS_MAIN(vtkSegmentationConverterTest)
#include "vtkSegmentationConverterTest.moc"
