// Conversion rules, paths and parameters, and the text form of image geometries.

#include "vtkSegmentationConverter.h"

#include "vtkBinaryLabelmapToClosedSurfaceConversionRule.h"
#include "vtkOrientedImageData.h"
#include "vtkPointCloudTestRule.h"
#include "vtkSegmentationConversionParameters.h"
#include "vtkSegmentationConversionPath.h"
#include "vtkSegmentationConversionPaths.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkStringArray.h>
#include <vtkTransform.h>

#include <QString>
#include <QStringList>
#include <QTest>

#include <locale>
#include <cmath>
#include <set>
#include <string>

using namespace vtkSegmentationCoreTesting;

namespace
{
/// The text of a grid turned about two axes with uneven spacing, and its matrix.
std::string RotatedGeometry(vtkMatrix4x4* matrix)
{
  // vtkTransform premultiplies by default, so the calls compose as T * Rz * Rx * S and the scale
  // acts on voxel indices first. The matrix columns are therefore the turned axes with lengths
  // 0.3, 1/3 and 2.5. Values such as 1/3 and 1e-7 are there because short decimal text would lose
  // digits or switch notation.
  vtkNew<vtkTransform> transform;
  transform->Translate(-12.345678901234567, 0.1, 1e-7);
  transform->RotateZ(30);
  transform->RotateX(45);
  transform->Scale(0.3, 1.0 / 3.0, 2.5);
  matrix->DeepCopy(transform->GetMatrix());
  // A negative start, an axis that begins at 0 and a single slice at 7 give 255 x 512 x 1 voxels,
  // so a mix-up of order, sign or start shows in the comparisons.
  int extent[6] = { -4, 250, 0, 511, 7, 7 };
  return vtkSegmentationConverter::SerializeImageGeometry(matrix, extent);
}

/// A second way to a point cloud, straight from the labelmap and dearer than through the surface.
class vtkDirectPointCloudTestRule : public vtkPointCloudTestRule
{
public:
  static vtkDirectPointCloudTestRule* New() { VTK_STANDARD_NEW_BODY(vtkDirectPointCloudTestRule); }
  vtkTypeMacro(vtkDirectPointCloudTestRule, vtkPointCloudTestRule);
  // Overridden so that an instance made from this rule is of this class too. With the inherited
  // version it would lose the source name and the cost set here.
  vtkSegmentationConverterRule* CreateRuleInstance() override
  {
    return vtkDirectPointCloudTestRule::New();
  }
  const char* GetName() override { return "Binary labelmap to point cloud"; }
  // Only the source differs from the base rule. The target name is inherited, so both rules end at
  // the same representation and give two competing paths.
  const char* GetSourceRepresentationName() override { return "Binary labelmap"; }
  unsigned int GetConversionCost(vtkDataObject* = nullptr, vtkDataObject* = nullptr) override
  {
    // Must stay above the cost of the route through the surface, which is 570, or the expected
    // order in possibleConversions_data is no longer right.
    return 900;
  }
};

/// A path as its representation names joined by " -> ", with its cost.
QString Describe(vtkSegmentationConversionPath* path)
{
  // The path needs at least one rule, since the first source name is read from rule 0. After that
  // only targets are added, because the target of one rule is the source of the next: two rules
  // give "A -> B -> C (cost)".
  QString text = path->GetRule(0)->GetSourceRepresentationName();
  for (int i = 0; i < path->GetNumberOfRules(); ++i)
  {
    text += QString(" -> ") + path->GetRule(i)->GetTargetRepresentationName();
  }
  return text + QString(" (%1)").arg(path->GetCost());
}

// Keeps the order of the list, so comparing the result also checks how the paths are sorted.
QStringList Describe(vtkSegmentationConversionPaths* paths)
{
  QStringList described;
  for (int i = 0; i < paths->GetNumberOfPaths(); ++i)
  {
    described << Describe(paths->GetPath(i));
  }
  return described;
}

/// The rotated geometry's text with field \a index (0-21) replaced by \a text.
QString WithField(int index, const QString& text)
{
  vtkNew<vtkMatrix4x4> matrix;
  // Every value is followed by a semicolon, so the split gives 23 pieces, the last one empty, and
  // the join restores the closing semicolon. Fields 0-15 are the matrix row by row and 16-21 the
  // extent. A replacement that itself contains a semicolon adds a field.
  QStringList fields = QString::fromStdString(RotatedGeometry(matrix)).split(';');
  fields[index] = text;
  return fields.join(';');
}
} // namespace

// Checks the converter's parameters, its choice of conversion paths and the text form of image
// geometries. Qt Test runs the private slots in order of declaration and calls a slot once for
// each row of the matching "_data" slot. The tests share the factory singleton: a converter takes
// its rules from there when it is made, so the extra rules must be registered before that and gone
// again before the next test. The failure macros return from the slot at once, so shared state has
// to be restored by a scope or before the first check.
class vtkSegmentationConverterTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void fixedNames();
  void parametersStartAtTheRulesDefaults_data();
  void parametersStartAtTheRulesDefaults();
  void parameters();
  void representationNamesComeFromTheRules();
  void possibleConversions_data();
  void possibleConversions();
  void parametersOfAPathShowTheCurrentValues();
  void geometryTextRoundTripsExactly();
  void geometryTextIgnoresTheLocale();
  void unusableGeometryTextIsRefused_data();
  void unusableGeometryTextIsRefused();
  void deserialisingIntoAnImage();
};

// The names serve as lookup keys, and the other tests spell them out as plain text. Changing one
// of them fails here first, with a clear cause.
void vtkSegmentationConverterTest::fixedNames()
{
  QCOMPARE(std::string(vtkSegmentationConverter::GetBinaryLabelmapRepresentationName()),
           std::string("Binary labelmap"));
  QCOMPARE(std::string(vtkSegmentationConverter::GetClosedSurfaceRepresentationName()),
           std::string("Closed surface"));
  QCOMPARE(std::string(vtkSegmentationConverter::GetReferenceImageGeometryParameterName()),
           std::string("Reference image geometry"));
}

// Values are compared as text, not as numbers, so the spelling counts: "0.0" for the decimation
// would not match "0".
void vtkSegmentationConverterTest::parametersStartAtTheRulesDefaults_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::newRow("no reference geometry") << "Reference image geometry"
                                         << "";
  QTest::newRow("no oversampling") << "Oversampling factor"
                                   << "1";
  QTest::newRow("no cropping") << "Crop to reference image geometry"
                               << "0";
  QTest::newRow("half smoothing") << "Smoothing factor"
                                  << "0.5";
  QTest::newRow("no decimation") << "Decimation factor"
                                 << "0.0";
  QTest::newRow("normals") << "Compute surface normals"
                           << "1";
  QTest::newRow("flying edges") << "Conversion method"
                                << "FlyingEdges";
  QTest::newRow("surface nets smoothing") << "SurfaceNets smoothing"
                                          << "1";
}

void vtkSegmentationConverterTest::parametersStartAtTheRulesDefaults()
{
  QFETCH(QString, name);
  QFETCH(QString, value);
  vtkNew<vtkSegmentationConverter> converter;
  QCOMPARE(QString::fromStdString(converter->GetConversionParameter(name.toStdString())), value);
  // An unknown parameter also reads as empty text, so for the reference geometry, whose default is
  // empty, the value check alone could not tell a registered parameter from a missing one.
  QVERIFY(!converter->GetConversionParameterDescription(name.toStdString()).empty());
  QCOMPARE(
    std::string(vtkBinaryLabelmapToClosedSurfaceConversionRule::CONVERSION_METHOD_SURFACE_NETS),
    std::string("SurfaceNets"));
}

void vtkSegmentationConverterTest::parameters()
{
  vtkNew<vtkSegmentationConverter> converter;
  QCOMPARE(converter->GetConversionParameter("No such parameter"), std::string());
  int modifications = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modifications);
  // SetCallback takes a plain function pointer, so the lambda may not capture anything and reaches
  // the count through the client data.
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  converter->AddObserver(vtkCommand::ModifiedEvent, counter);

  // The value already is the default 0.5, so it is the new description that counts as the first
  // modification. The change to 0.7 is the second and leaves the description alone, and repeating
  // 0.7 adds none, which gives the total of 2.
  converter->SetConversionParameter("Smoothing factor", "0.5", "How much to smooth");
  converter->SetConversionParameter("Smoothing factor", "0.7");
  QCOMPARE(converter->GetConversionParameter("Smoothing factor"), std::string("0.7"));
  QCOMPARE(converter->GetConversionParameterDescription("Smoothing factor"),
           std::string("How much to smooth"));
  converter->SetConversionParameter("Smoothing factor", "0.7"); // no change
  QCOMPARE(modifications, 2);

  vtkNew<vtkSegmentationConverter> copy;
  // Set before the copy to show that DeepCopy replaces the parameters and does not merge them:
  // this name has to be gone afterwards.
  copy->SetConversionParameter("Only in the copy", "x");
  copy->DeepCopy(converter);
  std::vector<std::string> names;
  copy->GetConversionParameterNames(names);
  std::vector<std::string> sourceNames;
  converter->GetConversionParameterNames(sourceNames);
  QCOMPARE(names, sourceNames);
  QVERIFY(std::is_sorted(names.begin(), names.end()));
  QCOMPARE(copy->GetConversionParameter("Only in the copy"), std::string());
  QCOMPARE(copy->GetConversionParameter("Smoothing factor"), std::string("0.7"));
  QCOMPARE(copy->GetConversionParameterDescription("Smoothing factor"),
           std::string("How much to smooth"));

  // Written back as a set, with one modification.
  vtkNew<vtkSegmentationConversionParameters> edited;
  // The set is filled from the converter but edited apart from it. Nothing reaches the converter
  // until SetConversionParameters.
  converter->GetConversionParameters(edited);
  QCOMPARE(edited->GetNumberOfParameters(), int(sourceNames.size()));
  edited->SetValue("Decimation factor", "0.25");
  edited->SetValue("Oversampling factor", "2");
  // Counting restarts here because the observer is still attached. Two values change below, yet
  // observers should be told once, not once per value.
  modifications = 0;
  converter->SetConversionParameters(edited);
  QCOMPARE(modifications, 1);
  QCOMPARE(converter->GetConversionParameter("Decimation factor"), std::string("0.25"));
  QCOMPARE(converter->GetConversionParameter("Oversampling factor"), std::string("2"));
}

void vtkSegmentationConverterTest::representationNamesComeFromTheRules()
{
  // The same set is passed to both converters. The second call has to empty it first, or "Point
  // cloud" would remain from the first.
  std::set<std::string> names;
  {
    // The extra rule is registered for the length of this block only, and the converter has to be
    // made after it to pick the rule up.
    PointCloudRuleRegistration registration;
    vtkNew<vtkSegmentationConverter> converter;
    converter->GetAvailableRepresentationNames(names);
    QCOMPARE(names, (std::set<std::string>{ "Binary labelmap", "Closed surface", "Point cloud" }));
    vtkNew<vtkStringArray> listed;
    converter->GetAvailableRepresentationNames(listed);
    QCOMPARE(listed->GetNumberOfValues(), vtkIdType(3));
    // The names are listed in sorted order, so "Point cloud" comes third.
    QCOMPARE(listed->GetValue(2), vtkStdString("Point cloud"));
    // The rule's own parameter joins the converter's.
    QCOMPARE(converter->GetConversionParameter("Point spacing"), std::string("2"));
  }
  // A converter made after the rule left knows only the library's own rules.
  vtkNew<vtkSegmentationConverter> converter;
  converter->GetAvailableRepresentationNames(names);
  QCOMPARE(names, (std::set<std::string>{ "Binary labelmap", "Closed surface" }));
}

void vtkSegmentationConverterTest::possibleConversions_data()
{
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QStringList>("paths");
  QTest::newRow("labelmap to surface")
    << "Binary labelmap"
    << "Closed surface" << QStringList{ "Binary labelmap -> Closed surface (500)" };
  QTest::newRow("surface to labelmap")
    << "Closed surface"
    << "Binary labelmap" << QStringList{ "Closed surface -> Binary labelmap (500)" };
  // The cost of a path is the sum of its rules: 500 to the surface plus 70 to the point cloud is
  // 570. That is below the 900 of the direct rule, so the path with more steps comes first.
  QTest::newRow("two ways to a point cloud, cheapest first")
    << "Binary labelmap"
    << "Point cloud"
    << QStringList{ "Binary labelmap -> Closed surface -> Point cloud (570)",
                    "Binary labelmap -> Point cloud (900)" };
  QTest::newRow("no rule leaves a point cloud") << "Point cloud"
                                                << "Binary labelmap" << QStringList{};
  QTest::newRow("a name no rule knows") << "Binary labelmap"
                                        << "Planar contour" << QStringList{};
  QTest::newRow("no conversion to itself") << "Binary labelmap"
                                           << "Binary labelmap" << QStringList{};
}

void vtkSegmentationConverterTest::possibleConversions()
{
  QFETCH(QString, source);
  QFETCH(QString, target);
  QFETCH(QStringList, paths);
  PointCloudRuleRegistration registration;
  vtkNew<vtkDirectPointCloudTestRule> direct;
  // The direct rule is registered just long enough for the converter to be made. Taking it out
  // before any check means that a failed comparison cannot leave it in the singleton for later
  // tests. The converter must still offer the 900 path, so it may not go back to the factory for
  // its rules.
  vtkSegmentationConverterFactory::GetInstance()->RegisterConverterRule(direct);
  vtkNew<vtkSegmentationConverter> converter;
  vtkSegmentationConverterFactory::GetInstance()->UnregisterConverterRule(direct);

  vtkNew<vtkSegmentationConversionPaths> found;
  found->AddPath(vtkNew<vtkSegmentationConversionPath>()); // replaced, not added to
  converter->GetPossibleConversions(source.toStdString(), target.toStdString(), found);
  QCOMPARE(Describe(found), paths);
}

void vtkSegmentationConverterTest::parametersOfAPathShowTheCurrentValues()
{
  PointCloudRuleRegistration registration;
  vtkNew<vtkSegmentationConverter> converter;
  converter->SetConversionParameter("Smoothing factor", "0.3");
  vtkNew<vtkSegmentationConversionPaths> paths;
  converter->GetPossibleConversions("Binary labelmap", "Point cloud", paths);
  // The direct rule is not registered in this test, so the only path is the one through the
  // surface, with two rules.
  QCOMPARE(paths->GetNumberOfPaths(), 1);

  vtkNew<vtkSegmentationConversionParameters> parameters;
  // Has to disappear, as the call below replaces the contents of the list.
  parameters->SetParameter("Left over", "1");
  converter->GetConversionParametersForPath(parameters, paths->GetPath(0));
  QStringList names;
  for (int i = 0; i < parameters->GetNumberOfParameters(); ++i)
  {
    names << QString::fromStdString(parameters->GetName(i));
  }
  // The first rule's parameters, then the second's.
  QCOMPARE(names, (QStringList{ "Compute surface normals", "Conversion method", "Decimation factor",
                                "Smoothing factor", "SurfaceNets smoothing", "Point spacing" }));
  QCOMPARE(parameters->GetValue("Smoothing factor"), std::string("0.3"));
  QCOMPARE(parameters->GetDescription("Smoothing factor"),
           converter->GetConversionParameterDescription("Smoothing factor"));
  // The converter does have this parameter, but no rule on this path uses it, so it is not listed
  // and the lookup gives -1.
  QCOMPARE(parameters->GetIndexFromName("Reference image geometry"), -1);

  // Edits of the listed values stay in the list until written back.
  parameters->SetValue(parameters->GetIndexFromName("Decimation factor"), "0.5");
  QCOMPARE(converter->GetConversionParameter("Decimation factor"), std::string("0.0"));
}

void vtkSegmentationConverterTest::geometryTextRoundTripsExactly()
{
  vtkNew<vtkMatrix4x4> matrix;
  const std::string text = RotatedGeometry(matrix);
  // Sixteen matrix values and six extent values, each closed by a semicolon, the last one
  // included.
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
  // With false no scalars are allocated, but the extent is still set, as the check at the end
  // shows.
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, image, false));
  vtkNew<vtkMatrix4x4> fromImage;
  image->GetImageToWorldMatrix(fromImage);
  for (int element = 0; element < 16; ++element)
  {
    // A tolerance is used here because an image keeps origin and spacing apart from the axis
    // directions. Spacing is the length of a matrix column, and splitting it off and multiplying
    // it back in may round the last digits.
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
    // The character with value 3 means groups of three digits, so 1234567 would be written as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale takes ownership of the facet and deletes it with the last locale that uses it, so
  // there is no delete here. A locale built from a custom facet has no name; what it is sure to
  // change is the default of C++ streams made from now on.
  const std::locale previous =
    std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  vtkNew<vtkMatrix4x4> matrix;
  const std::string text = RotatedGeometry(matrix);
  vtkNew<vtkMatrix4x4> read;
  int extent[6];
  const bool parsed = vtkSegmentationConverter::DeserializeImageGeometry(text, read, extent);
  // Restored before the first check, because a failing QVERIFY returns at once and would leave the
  // comma locale to the tests that follow.
  std::locale::global(previous);
  QVERIFY2(text.find(',') == std::string::npos, text.c_str());
  QVERIFY(parsed);
  // This element is about -12.35, so a reader that stopped at the decimal point would return -12
  // and fail here.
  QCOMPARE(read->GetElement(0, 3), matrix->GetElement(0, 3));
}

// The reason is a piece of the message to look for, and an empty one skips that check. Messages
// count from one within their group: field 5 is "matrix value 6", and field 17, the second after
// the sixteen matrix values, is "extent value 2".
void vtkSegmentationConverterTest::unusableGeometryTextIsRefused_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reason");
  QTest::newRow("empty text") << ""
                              << "";
  QTest::newRow("blank text") << "   "
                              << "fields";
  // Emptying field 21 leaves two semicolons at the end. Cutting one off leaves 21 closed fields.
  QTest::newRow("21 fields") << WithField(21, "").chopped(1) << "found 21";
  QTest::newRow("23 fields") << WithField(21, "7;3") << "found 23";
  QTest::newRow("a word for a number") << WithField(5, "one") << "matrix value 6";
  QTest::newRow("a number with trailing text") << WithField(2, "0.5mm") << "matrix value 3";
  QTest::newRow("an empty field") << WithField(9, "") << "matrix value 10";
  QTest::newRow("not a number") << WithField(0, "nan") << "not a finite number";
  QTest::newRow("infinity") << WithField(3, "inf") << "not a finite number";
  QTest::newRow("beyond double") << WithField(7, "1e999") << "matrix value 8";
  // Field 12 begins the last matrix row, which has to be 0, 0, 0, 1 for a grid.
  QTest::newRow("a projective last row") << WithField(12, "0.5") << "last matrix row";
  // The first column is all zero, so the first axis has length 0.
  QTest::newRow("zero spacing") << QString("0;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;0;9;0;9;0;9;")
                                << "zero spacing";
  // The first two columns are both (1, 0, 0). Each has length 1 and passes as spacing, but the
  // determinant is 0.
  QTest::newRow("axes in one plane")
    << QString("1;1;0;0;0;0;0;0;0;0;1;0;0;0;0;1;0;9;0;9;0;9;") << "span no volume";
  QTest::newRow("a fractional extent") << WithField(17, "250.5") << "extent value 2";
  // The smallest 32-bit int is -2147483648, so this whole number must be refused and not wrapped
  // or clamped.
  QTest::newRow("an extent beyond int") << WithField(16, "-3000000000") << "extent value 1";
  // Each bound fits an int by itself, but every axis then spans 2^32 voxels, and the product of
  // 2^96 exceeds a 64-bit count.
  QTest::newRow("an extent whose voxel count overflows")
    << QString("1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;"
               "-2147483648;2147483647;-2147483648;2147483647;-2147483648;2147483647;")
    << "more voxels than can be counted";
}

void vtkSegmentationConverterTest::unusableGeometryTextIsRefused()
{
  QFETCH(QString, text);
  QFETCH(QString, reason);
  // Has to exist before the calls below so that it receives their messages.
  OutputCapture output;

  vtkNew<vtkMatrix4x4> matrix;
  // Recognisable values, so that even a partial write shows. A refused text may not change either
  // output, although the fault may lie in the last field.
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
  // 255 columns (-4 to 250) by 512 rows (0 to 511) by one slice make 130560 voxels.
  QCOMPARE(image->GetPointData()->GetScalars()->GetNumberOfTuples(), vtkIdType(255 * 512));
  double range[2];
  image->GetPointData()->GetScalars()->GetRange(range);
  // The maximum is enough to show that all voxels are zero, as unsigned values cannot lie below
  // it.
  QCOMPARE(range[1], 0.0);

  // As the geometry widget asks: geometry only; scalars that no longer fit are dropped.
  vtkSmartPointer<vtkOrientedImageData> other =
    Image({ 0, 1, 0, 1, 0, 1 }, VTK_SHORT, [](int, int, int) { return 3; });
  // A type of 0 and -1 components are accepted because nothing is allocated. The same kind of
  // values are refused below, where allocation is asked for.
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(text, other, false, 0, -1));
  QCOMPARE(Extent(other), (std::vector<int>{ -4, 250, 0, 511, 7, 7 }));
  // The 2 x 2 x 2 image had 8 values, which cannot serve the 130560 voxels of the new extent. The
  // cast gives both sides of the comparison the same pointer type.
  QCOMPARE(other->GetPointData()->GetScalars(), static_cast<vtkDataArray*>(nullptr));
  QVERIFY(other->IsEmpty());

  OutputCapture output;
  // The text is valid in both calls; only the scalar type or the component count is not. The image
  // must keep the unsigned char scalars it got above.
  QVERIFY(!vtkSegmentationConverter::DeserializeImageGeometry(text, image, true, 12345, 1));
  QVERIFY(
    !vtkSegmentationConverter::DeserializeImageGeometry(text, image, true, VTK_UNSIGNED_CHAR, 0));
  QCOMPARE(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  // A null image gives empty text, which DeserializeImageGeometry in turn refuses.
  QCOMPARE(vtkSegmentationConverter::SerializeImageGeometry(nullptr), std::string());
}

// Runs the slots without a GUI application, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(vtkSegmentationConverterTest)
#include "vtkSegmentationConverterTest.moc"
