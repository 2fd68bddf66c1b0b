#include "vtkKivoThreeDReformatDisplayableManager.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoTestingViews.h"

#include <QSurfaceFormat>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkPlaneSource.h>

#include <array>
#include <cmath>

namespace
{
using Vector3 = std::array<double, 3>;

const QSize ViewSize(200, 200);
const QColor Background(0, 0, 128);

/// 40 x 40 x 40 voxels of 5 mm centred on the origin: a uniform block of 180 in the middle,
/// values rising along R elsewhere.
double VoxelValue(int i, int j, int k)
{
  const auto middle = [](int index) { return std::abs(2 * index - 39) < 12; };
  return middle(i) && middle(j) && middle(k) ? 180.0 : 60.0 + 3.0 * i;
}

Vector3 Column(vtkMatrix4x4* matrix, int column)
{
  return { { matrix->GetElement(0, column), matrix->GetElement(1, column),
             matrix->GetElement(2, column) } };
}

bool IsGrey(const QColor& color)
{
  return qAbs(color.red() - color.green()) <= 2 && qAbs(color.green() - color.blue()) <= 2;
}

/// The Red slice view's slice logic, registered with the application logic of a 3D view of the
/// same scene; Red shows the test volume at 2 mm per pixel over 100 x 100 pixels.
struct SlicesIn3D : vtkKivoTestingSliceScene
{
  SlicesIn3D()
    : View(this->Scene)
  {
    this->View.ViewNode->SetBoxVisible(0);
    this->View.ViewNode->SetAxisLabelsVisible(0);
    const double background[3] = { Background.redF(), Background.greenF(), Background.blueF() };
    this->View.ViewNode->SetBackgroundColor(background);
    this->View.ViewNode->SetBackgroundColor2(background);
    this->SliceLogics->AddItem(this->Logic);
    this->View.ApplicationLogic->SetSliceLogics(this->SliceLogics);

    vtkKivoScalarVolumeNode* volume =
      vtkKivoTestingAddVolume(this->Scene, { 40, 40, 40 }, { 5.0, 5.0, 5.0 }, VoxelValue);
    volume->SetOrigin(-97.5, -97.5, -97.5);
    this->ShowBackground(volume);
    this->SliceNode->SetDimensions(100, 100, 1);
    this->SliceNode->SetFieldOfView(200.0, 200.0, 1.0);
  }

  bool Show() { return this->View.Show(ViewSize); }

  /// The camera 500 mm from the origin, on the side of a direction.
  void LookFrom(const Vector3& direction, const Vector3& up)
  {
    vtkCamera* camera = this->View.CameraNode()->GetCamera();
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    camera->SetPosition(500.0 * direction[0], 500.0 * direction[1], 500.0 * direction[2]);
    camera->SetViewUp(up.data());
    camera->OrthogonalizeViewUp();
  }

  /// The window pixel showing a world point.
  QPoint PixelOf(const Vector3& point)
  {
    double display[3];
    vtkInteractorObserver::ComputeWorldToDisplay(this->View.Renderer(), point[0], point[1],
                                                 point[2], display);
    return QPoint(static_cast<int>(std::floor(display[0])),
                  static_cast<int>(std::floor(display[1])));
  }

  /// The world position of pixel (x, y) of Red's slice view.
  Vector3 RedXYToRAS(double x, double y)
  {
    const double xy[4] = { x, y, 0.0, 1.0 };
    double ras[4];
    this->SliceNode->GetXYToRAS()->MultiplyPoint(xy, ras);
    return { { ras[0], ras[1], ras[2] } };
  }

  /// The grey of a pixel of Red's picture.
  int RedGrey(int x, int y)
  {
    vtkAlgorithmOutput* output = this->Logic->GetImageDataConnection();
    vtkAlgorithm* producer = output->GetProducer();
    producer->Update();
    auto* image = vtkImageData::SafeDownCast(producer->GetOutputDataObject(output->GetIndex()));
    return static_cast<const unsigned char*>(image->GetScalarPointer(x, y, 0))[0];
  }

  QImage Grab(const QString& step = QString()) { return this->View.Grab(step); }

  vtkKivoTestingThreeDView View;
  vtkNew<vtkCollection> SliceLogics;
};

/// Whether the window shows Red's plane with its corners where Red's field of view puts them:
/// just inside each corner a grey of the picture, just outside the background.
QString CheckCorners(SlicesIn3D& slices, const QImage& window)
{
  const QPoint centre = slices.PixelOf(slices.RedXYToRAS(49.5, 49.5));
  for (const QPointF& xy :
       { QPointF(-0.5, -0.5), QPointF(99.5, -0.5), QPointF(99.5, 99.5), QPointF(-0.5, 99.5) })
  {
    const QPoint corner = slices.PixelOf(slices.RedXYToRAS(xy.x(), xy.y()));
    const QPoint towardCentre(corner.x() < centre.x() ? 1 : -1, corner.y() < centre.y() ? 1 : -1);
    const QPoint inside = corner + 3 * towardCentre, outside = corner - 3 * towardCentre;
    const QColor in = ctkWindowPixel(window, inside.x(), inside.y());
    const QColor out = ctkWindowPixel(window, outside.x(), outside.y());
    if (!IsGrey(in) || !ctkSameColor(out, Background, 2))
    {
      return QString("corner (%1, %2): inside %3, outside %4")
        .arg(corner.x())
        .arg(corner.y())
        .arg(in.name(), out.name());
    }
  }
  return QString();
}
} // namespace

/// Slice planes and reformat widgets in a 3D view, read back from its window and its slice
/// nodes.
class vtkKivoSlicePlanesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void planeShowsTheSlicePicture();
  void planeFollowsTheOffset();
  void planeFollowsItsFlagAndViewList();
  void planeIsDrawnOnce();
  void widgetDragMovesTheSlice();
  void widgetBallTurnsTheSlice();
  void lockedNormalFollowsTheCamera();
};

//----------------------------------------------------------------------------
void vtkKivoSlicePlanesTest::planeShowsTheSlicePicture()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  slices.LookFrom({ { 0, 0, 1 } }, { { 0, 1, 0 } });
  const QPoint centre = slices.PixelOf(slices.RedXYToRAS(49.5, 49.5));
  QVERIFY(
    ctkSameColor(ctkWindowPixel(slices.Grab("hidden"), centre.x(), centre.y()), Background, 2));

  slices.SliceNode->SetSliceVisible(1);
  const QImage window = slices.Grab("shown");
  const int grey = slices.RedGrey(50, 50);
  QCOMPARE(grey, 180);
  const QColor shown = ctkWindowPixel(window, centre.x(), centre.y());
  QVERIFY2(ctkSameColor(shown, QColor(grey, grey, grey), 2), qPrintable(shown.name()));
  const QString corners = CheckCorners(slices, window);
  QVERIFY2(corners.isEmpty(), qPrintable(corners));
  // Away from the block the picture's values rise towards R, as in Red.
  const QPoint right = slices.PixelOf(slices.RedXYToRAS(5, 49.5));
  const QPoint left = slices.PixelOf(slices.RedXYToRAS(94, 49.5));
  const int rightGrey = ctkWindowPixel(window, right.x(), right.y()).red();
  const int leftGrey = ctkWindowPixel(window, left.x(), left.y()).red();
  QVERIFY2(qAbs(rightGrey - slices.RedGrey(5, 50)) <= 2 &&
             qAbs(leftGrey - slices.RedGrey(94, 50)) <= 2,
           qPrintable(QString("%1 %2").arg(rightGrey).arg(leftGrey)));
  QVERIFY(rightGrey > leftGrey);
}

void vtkKivoSlicePlanesTest::planeFollowsTheOffset()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  slices.LookFrom({ { 0, 0, 1 } }, { { 0, 1, 0 } });
  slices.SliceNode->SetSliceVisible(1);
  const QPoint cornerBefore = slices.PixelOf(slices.RedXYToRAS(-0.5, -0.5));
  slices.Grab("at 0");

  // Closer to the camera, the plane looks larger.
  slices.Logic->SetSliceOffset(60.0);
  const QImage window = slices.Grab("at 60");
  const QPoint cornerAfter = slices.PixelOf(slices.RedXYToRAS(-0.5, -0.5));
  QVERIFY2((cornerAfter - cornerBefore).manhattanLength() > 10,
           qPrintable(QString("%1 %2").arg(cornerAfter.x()).arg(cornerBefore.x())));
  const QString corners = CheckCorners(slices, window);
  QVERIFY2(corners.isEmpty(), qPrintable(corners));
  const QPoint centre = slices.PixelOf(slices.RedXYToRAS(49.5, 49.5));
  const int grey = slices.RedGrey(50, 50);
  QVERIFY(
    ctkSameColor(ctkWindowPixel(window, centre.x(), centre.y()), QColor(grey, grey, grey), 2));
}

void vtkKivoSlicePlanesTest::planeFollowsItsFlagAndViewList()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  slices.LookFrom({ { 0, 0, 1 } }, { { 0, 1, 0 } });
  const QPoint centre = slices.PixelOf(slices.RedXYToRAS(49.5, 49.5));
  const auto shown = [&slices, &centre](const QString& step) {
    return !ctkSameColor(ctkWindowPixel(slices.Grab(step), centre.x(), centre.y()), Background, 2);
  };
  slices.SliceNode->SetSliceVisible(1);
  QVERIFY(shown("on"));
  slices.SliceNode->SetSliceVisible(0);
  QVERIFY(!shown("off"));
  // The widget needs its plane.
  slices.SliceNode->SetWidgetVisible(1);
  QVERIFY(shown("widget"));
  slices.SliceNode->SetWidgetVisible(0);
  slices.SliceNode->SetSliceVisible(1);

  vtkKivoSliceDisplayNode* display = slices.Logic->GetSliceDisplayNode();
  QVERIFY(display);
  display->AddViewNodeID("vtkKivoViewNode2");
  QVERIFY(!shown("other view"));
  display->AddViewNodeID(slices.View.ViewNode->GetID());
  QVERIFY(shown("this view too"));
}

void vtkKivoSlicePlanesTest::planeIsDrawnOnce()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  // A plane mesh in Red's slice model, where the plane lies.
  vtkNew<vtkPlaneSource> mesh;
  mesh->SetOrigin(slices.RedXYToRAS(-0.5, -0.5).data());
  mesh->SetPoint1(slices.RedXYToRAS(99.5, -0.5).data());
  mesh->SetPoint2(slices.RedXYToRAS(-0.5, 99.5).data());
  mesh->Update();
  slices.Logic->GetSliceModelNode()->SetAndObservePolyData(mesh->GetOutput());
  slices.SliceNode->SetSliceVisible(1);
  slices.Grab();

  double planeBounds[6];
  mesh->GetOutput()->GetBounds(planeBounds);
  int planes = 0;
  vtkActorCollection* actors = slices.View.Renderer()->GetActors();
  vtkCollectionSimpleIterator it;
  actors->InitTraversal(it);
  while (vtkActor* actor = actors->GetNextActor(it))
  {
    double* bounds = actor->GetVisibility() ? actor->GetBounds() : nullptr;
    bool same = bounds != nullptr;
    for (int i = 0; same && i < 6; ++i)
    {
      same = std::fabs(bounds[i] - planeBounds[i]) < 1e-6;
    }
    planes += same ? 1 : 0;
  }
  QCOMPARE(planes, 1);
}

//----------------------------------------------------------------------------
void vtkKivoSlicePlanesTest::widgetDragMovesTheSlice()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  // From behind and above, looking down at the axial plane.
  slices.LookFrom({ { 0, -M_SQRT1_2, M_SQRT1_2 } }, { { 0, 0, 1 } });
  slices.SliceNode->SetWidgetVisible(1);
  slices.Grab("before");
  vtkCamera* camera = slices.View.Renderer()->GetActiveCamera();
  const Vector3 position = { { camera->GetPosition()[0], camera->GetPosition()[1],
                               camera->GetPosition()[2] } };

  const QPoint start = slices.PixelOf({ { 60.0, 60.0, 0.0 } });
  slices.View.User.Drag(Qt::LeftButton, start.x(), start.y(), start.x(), start.y() + 30);
  slices.Grab("after");
  vtkMatrix4x4* sliceToRAS = slices.SliceNode->GetSliceToRAS();
  // Up the screen is towards S: the slice moved along its normal only.
  QVERIFY2(sliceToRAS->GetElement(2, 3) > 10.0,
           qPrintable(QString::number(sliceToRAS->GetElement(2, 3))));
  QCOMPARE(sliceToRAS->GetElement(0, 3), 0.0);
  QCOMPARE(sliceToRAS->GetElement(1, 3), 0.0);
  const Vector3 normal = Column(sliceToRAS, 2);
  QVERIFY(std::fabs(normal[2] - 1.0) < 1e-9);
  QVERIFY(std::fabs(slices.Logic->GetSliceOffset() - sliceToRAS->GetElement(2, 3)) < 1e-9);
  // The camera stayed where it was.
  QCOMPARE(camera->GetPosition()[2], position[2]);
}

void vtkKivoSlicePlanesTest::widgetBallTurnsTheSlice()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  slices.LookFrom({ { 0, -M_SQRT1_2, M_SQRT1_2 } }, { { 0, 0, 1 } });
  slices.SliceNode->SetWidgetVisible(1);
  slices.Grab("before");

  // The ball sits on the normal, a quarter of the field of view from the centre.
  const QPoint ball = slices.PixelOf({ { 0.0, 0.0, 50.0 } });
  slices.View.User.Drag(Qt::LeftButton, ball.x(), ball.y(), ball.x() + 40, ball.y());
  slices.Grab("after");
  vtkMatrix4x4* sliceToRAS = slices.SliceNode->GetSliceToRAS();
  const Vector3 x = Column(sliceToRAS, 0), y = Column(sliceToRAS, 1), n = Column(sliceToRAS, 2);
  // To the right of the screen is R.
  QVERIFY2(n[0] > 0.3, qPrintable(QString("%1 %2 %3").arg(n[0]).arg(n[1]).arg(n[2])));
  for (const Vector3& axis : { x, y, n })
  {
    QVERIFY(std::fabs(vtkMath::Norm(axis.data()) - 1.0) < 1e-9);
  }
  QVERIFY(std::fabs(vtkMath::Dot(x.data(), y.data())) < 1e-9);
  QVERIFY(std::fabs(vtkMath::Dot(x.data(), n.data())) < 1e-9);
  // Turned about its centre.
  for (int row = 0; row < 3; ++row)
  {
    QCOMPARE(sliceToRAS->GetElement(row, 3), 0.0);
  }
}

void vtkKivoSlicePlanesTest::lockedNormalFollowsTheCamera()
{
  SlicesIn3D slices;
  QVERIFY(slices.Show());
  slices.SliceNode->SetWidgetNormalLockedToCamera(1);
  slices.LookFrom({ { 0.6, -0.8, 0.0 } }, { { 0, 0, 1 } });
  // Locked, but the widget is not shown: the slice keeps its orientation.
  QVERIFY(std::fabs(Column(slices.SliceNode->GetSliceToRAS(), 2)[2] - 1.0) < 1e-9);

  slices.SliceNode->SetWidgetVisible(1);
  for (const Vector3& direction : { Vector3{ { 0.6, -0.8, 0.0 } }, Vector3{ { 0.0, 0.6, 0.8 } } })
  {
    slices.LookFrom(direction, { { 0, 0, 1 } });
    vtkMatrix4x4* sliceToRAS = slices.SliceNode->GetSliceToRAS();
    const Vector3 x = Column(sliceToRAS, 0), y = Column(sliceToRAS, 1), n = Column(sliceToRAS, 2);
    QVERIFY2(std::fabs(std::fabs(vtkMath::Dot(n.data(), direction.data())) - 1.0) < 1e-9,
             qPrintable(QString("%1 %2 %3").arg(n[0]).arg(n[1]).arg(n[2])));
    // The camera sees the slice as Red shows it: x to the right, y up.
    Vector3 xCrossY;
    vtkMath::Cross(x.data(), y.data(), xCrossY.data());
    QVERIFY(vtkMath::Dot(xCrossY.data(), direction.data()) > 1.0 - 1e-9);
    vtkCamera* camera = slices.View.Renderer()->GetActiveCamera();
    QVERIFY(vtkMath::Dot(y.data(), camera->GetViewUp()) > 1.0 - 1e-9);
  }
  slices.Grab();
}

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoSlicePlanesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoSlicePlanesTest.moc"
