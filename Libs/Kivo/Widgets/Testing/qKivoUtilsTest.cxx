/*
 * Exercises the static helpers of qKivoUtils, which convert matrices, colours, images and dragged
 * URLs between Qt and VTK types, read node transforms, count 3D views and draw colour swatches.
 * Each test builds its own small input and shares no state with the others. Outputs are usually
 * filled with recognizable values first, so that the checks can tell replaced, emptied and
 * untouched results apart. Several tests also pass null and expect either no effect or an empty
 * result.
 */
#include "qKivoUtils.h"

#include <QApplication>
#include <QMimeData>
#include <QProxyStyle>
#include <QTest>
#include <QUrl>

#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkKivoBSplineTransformNode.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoLinearTransformNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoViewNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

Q_DECLARE_METATYPE(QList<QUrl>)

/// A style whose small icons are 16 pixels.
class qKivoTestingStyle : public QProxyStyle
{
public:
  // Fixes the one metric that the swatch test depends on, so the expected pixmap size does not
  // vary with the platform style. Other metrics go to the base style.
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override
  {
    return metric == PM_SmallIconSize ? 16 : QProxyStyle::pixelMetric(metric, option, widget);
  }
};

class qKivoUtilsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void matrixToVectorReplacesTheContent();
  void transformInCoordinateSystem();
  void transformOfNoLinearTransformIsTheIdentity();
  void countVisibleViewNodeCountsShownViews();
  void colorPixmapIsASwatchWithAnOutline();
  void colorsConvertBothWays();
  void imagesConvertBothWays();
  void mimeDataToSubjectHierarchyItemIDs_data();
  void mimeDataToSubjectHierarchyItemIDs();
};

//----------------------------------------------------------------------------
void qKivoUtilsTest::matrixToVectorReplacesTheContent()
{
  vtkNew<vtkMatrix4x4> matrix;
  for (int i = 0; i < 16; ++i)
  {
    // Element [r][c] becomes 4r + c + 1, so all values differ and a transposed copy would show:
    // [0][1] is 2 while [1][0] is 5.
    matrix->SetElement(i / 4, i % 4, i + 1);
  }
  QVector<double> vector{ 7, 8, 9 };
  qKivoUtils::vtkMatrixToQVector(nullptr, vector);
  QCOMPARE(vector, QVector<double>({ 7, 8, 9 }));

  qKivoUtils::vtkMatrixToQVector(matrix, vector);
  // The three old values are gone; appending would have given 19.
  QCOMPARE(vector.count(), 16);
  QCOMPARE(vector[1], 2.0); // row by row: [0][1]
  QCOMPARE(vector[4], 5.0); // [1][0]
  QCOMPARE(vector[15], 16.0);
}

//----------------------------------------------------------------------------
namespace
{
/// Where the transform takes the origin once a translation by 10 along x is
/// concatenated: in pre-multiply mode the translation applies before the
/// transform's matrix, in post-multiply mode after it.
double xOfOriginAfterTranslation(vtkTransform* transform)
{
  // This changes the caller's transform: the translation stays in it after the call.
  transform->Translate(10, 0, 0);
  double point[3] = { 0, 0, 0 };
  transform->TransformPoint(point, point);
  return point[0];
}
} // namespace

void qKivoUtilsTest::transformInCoordinateSystem()
{
  vtkNew<vtkKivoLinearTransformNode> node;
  vtkNew<vtkMatrix4x4> scale;
  // A scale by 2 makes the order visible. Translating first gives (0 + 10) * 2 = 20, translating
  // after the scale gives 0 * 2 + 10 = 10.
  scale->SetElement(0, 0, 2);
  scale->SetElement(1, 1, 2);
  scale->SetElement(2, 2, 2);
  node->SetMatrixTransformToParent(scale);

  vtkNew<vtkTransform> transform;
  // Starts in the opposite mode and with a rotation, so the call has to replace both the mode and
  // the matrix.
  transform->PostMultiply();
  transform->RotateZ(30);
  qKivoUtils::getTransformInCoordinateSystem(node.GetPointer(), false, transform);
  for (int i = 0; i < 16; ++i)
  {
    QCOMPARE(transform->GetMatrix()->GetElement(i / 4, i % 4), scale->GetElement(i / 4, i % 4));
  }
  QCOMPARE(xOfOriginAfterTranslation(transform), 20.0); // now pre-multiply

  qKivoUtils::getTransformInCoordinateSystem(static_cast<vtkKivoNode*>(node.GetPointer()), true,
                                             transform);
  // The translation added by the previous check is gone as well; had it stayed, the origin would
  // end at 20 + 10 = 30.
  QCOMPARE(xOfOriginAfterTranslation(transform), 10.0);                         // post-multiply
  qKivoUtils::getTransformInCoordinateSystem(node.GetPointer(), true, nullptr); // ignored
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::transformOfNoLinearTransformIsTheIdentity()
{
  vtkNew<vtkKivoBSplineTransformNode> warp;
  vtkNew<vtkKivoCameraNode> camera;
  vtkNew<vtkTransform> transform;
  transform->PostMultiply();
  // Three inputs without a linear matrix: a transform that is not linear, a node that is no
  // transform, and no node at all.
  for (vtkKivoNode* node :
       { static_cast<vtkKivoNode*>(warp.GetPointer()),
         static_cast<vtkKivoNode*>(camera.GetPointer()), static_cast<vtkKivoNode*>(nullptr) })
  {
    // Makes the matrix differ from the identity, so the call must actively reset it to pass.
    transform->RotateZ(30);
    qKivoUtils::getTransformInCoordinateSystem(node, false, transform);
    QVERIFY(transform->GetMatrix()->IsIdentity());
    // The mode is left as it was (post-multiply).
    QCOMPARE(xOfOriginAfterTranslation(transform), 10.0);
    // Removes the translation that the helper left behind, so each pass starts from the same
    // state.
    transform->Identity();
  }
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::countVisibleViewNodeCountsShownViews()
{
  vtkNew<vtkKivoScene> scene;
  for (const char* name : { "1", "2", "3" })
  {
    vtkNew<vtkKivoViewNode> view;
    view->SetLayoutName(name);
    scene->AddNode(view);
  }
  // The index counts from 0, so this hides the second of the three views, which leaves two.
  vtkKivoViewNode::SafeDownCast(scene->GetNthNodeByClass(1, "vtkKivoViewNode"))->SetVisibility(0);
  vtkNew<vtkKivoSliceNode> slice; // a view, but not a 3D view
  slice->SetLayoutName("Red");
  scene->AddNode(slice);

  QCOMPARE(qKivoUtils::countVisibleViewNode(scene), 2);
  // Without a scene the count is 0, so callers need no null check of their own.
  QCOMPARE(qKivoUtils::countVisibleViewNode(nullptr), 0);
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::colorPixmapIsASwatchWithAnOutline()
{
  qKivoTestingStyle style;
  const QPixmap pixmap = qKivoUtils::createColorPixmap(&style, Qt::green);
  // A small icon size of 16 gives a swatch of 12 by 12 pixels.
  QCOMPARE(pixmap.size(), QSize(12, 12));
  const QImage image = pixmap.toImage();
  // The outline runs from (0, 0) to (10, 10).
  QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
  QCOMPARE(image.pixelColor(10, 5), QColor(Qt::black));
  QCOMPARE(image.pixelColor(5, 10), QColor(Qt::black));
  QCOMPARE(image.pixelColor(5, 5), QColor(Qt::green));
  // The outline ends at 10 while the pixmap goes on to 11, so the last row and column keep the
  // fill colour.
  QCOMPARE(image.pixelColor(11, 11), QColor(Qt::green));

  // The size comes from the style, so without one the result is a null pixmap.
  QVERIFY(qKivoUtils::createColorPixmap(nullptr, Qt::green).isNull());
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::colorsConvertBothWays()
{
  const double orange[3] = { 1.0, 0.5, 0.0 };
  QColor color(Qt::blue);
  qKivoUtils::colorToQColor(nullptr, color);
  QCOMPARE(color, QColor(Qt::blue));
  qKivoUtils::colorToQColor(orange, color);
  QCOMPARE(color.redF(), 1.0);
  // QColor stores channels as 16-bit integers, so 0.5 comes back as 32768 / 65535, slightly above
  // 0.5. The end values 0 and 1 are exact and can be compared directly.
  QVERIFY(qAbs(color.greenF() - 0.5) < 1e-3);
  QCOMPARE(color.blueF(), 0.0);
  QCOMPARE(color.alphaF(), 1.0);

  // -1 is outside the 0 to 1 range of a channel, so a component that was not written fails the
  // check.
  double back[3] = { -1, -1, -1 };
  qKivoUtils::qColorToColor(QColor::fromRgbF(0.25, 0.5, 1.0), back);
  QVERIFY(qAbs(back[0] - 0.25) < 1e-3 && qAbs(back[1] - 0.5) < 1e-3 && back[2] == 1.0);
  qKivoUtils::qColorToColor(Qt::red, nullptr); // ignored
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::imagesConvertBothWays()
{
  // Width and height differ, so swapping them would show in the size. The single red corner shows
  // whether the rows or columns come back flipped.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  image.setPixelColor(0, 0, Qt::red);
  vtkNew<vtkImageData> vtkImage;
  QVERIFY(qKivoUtils::qImageToVtkImageData(image, vtkImage));
  QCOMPARE(vtkImage->GetNumberOfScalarComponents(), 4); // alpha forced

  QImage back;
  QVERIFY(qKivoUtils::vtkImageDataToQImage(vtkImage, back));
  QCOMPARE(back.size(), QSize(4, 3));
  // rgb() leaves transparency out of the comparison; only the colours have to survive the round
  // trip.
  QCOMPARE(back.pixelColor(0, 0).rgb(), QColor(Qt::red).rgb());
  QCOMPARE(back.pixelColor(3, 2).rgb(), QColor(Qt::yellow).rgb());

  QVERIFY(!qKivoUtils::vtkImageDataToQImage(nullptr, back));
  // A failed conversion also clears the output, so the picture from the earlier call cannot be
  // mistaken for a new result.
  QVERIFY(back.isNull());
  QVERIFY(!qKivoUtils::qImageToVtkImageData(QImage(), vtkImage));
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::mimeDataToSubjectHierarchyItemIDs_data()
{
  QTest::addColumn<bool>("hasUrls");
  QTest::addColumn<QList<QUrl>>("urls");
  QTest::addColumn<QList<vtkIdType>>("expected");

  const QUrl item12("kivo://scene/subjecthierarchy/item?id=12");
  const QUrl item7("kivo://scene/subjecthierarchy/item?id=7");
  // The local file is dropped without leaving a gap, and the IDs keep the order of the URLs: 12,
  // then 7.
  QTest::newRow("scene-item URLs in order, other URLs skipped")
    << true << QList<QUrl>{ item12, QUrl::fromLocalFile("/tmp/a.nrrd"), item7 }
    << QList<vtkIdType>{ 12, 7 };
  QTest::newRow("duplicates stay")
    << true << QList<QUrl>{ item7, item7 } << QList<vtkIdType>{ 7, 7 };
  QTest::newRow("an ID that is not a number reads as 0")
    << true << QList<QUrl>{ QUrl("kivo://scene/subjecthierarchy/item?id=abc") }
    << QList<vtkIdType>{ 0 };
  // Each URL misses in one part only: the scheme, the letter case of the path, then the host. All
  // three parts have to match exactly.
  QTest::newRow("no matching URL empties the list")
    << true
    << QList<QUrl>{ QUrl("file://scene/subjecthierarchy/item?id=3"),
                    QUrl("kivo://scene/subjecthierarchy/Item?id=4"),
                    QUrl("kivo://view/subjecthierarchy/item?id=5") }
    << QList<vtkIdType>{};
  QTest::newRow("data without URLs leaves the list as it was")
    << false << QList<QUrl>{} << QList<vtkIdType>{ 99 };
}

//----------------------------------------------------------------------------
void qKivoUtilsTest::mimeDataToSubjectHierarchyItemIDs()
{
  QFETCH(bool, hasUrls);
  QFETCH(QList<QUrl>, urls);
  QFETCH(QList<vtkIdType>, expected);

  QMimeData mimeData;
  if (hasUrls)
  {
    mimeData.setUrls(urls);
  }
  else
  {
    // The text would match if it were read as a URL and would give ID 1. Since only real URL data
    // counts, the list must keep its 99.
    mimeData.setText("kivo://scene/subjecthierarchy/item?id=1");
  }
  vtkNew<vtkIdList> ids;
  // The 99 is there to tell the cases apart: it must vanish whenever the data has URLs, even if
  // none matches, and stay when there are none.
  ids->InsertNextId(99);
  qKivoUtils::mimeDataToSubjectHierarchyItemIDs(&mimeData, ids);
  QList<vtkIdType> actual;
  for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
  {
    actual << ids->GetId(i);
  }
  QCOMPARE(actual, expected);

  qKivoUtils::mimeDataToSubjectHierarchyItemIDs(&mimeData, nullptr); // ignored
}

// The generated main() creates the application object that QPixmap needs in the swatch test.
QTEST_MAIN(qKivoUtilsTest)
#include "qKivoUtilsTest.moc"
