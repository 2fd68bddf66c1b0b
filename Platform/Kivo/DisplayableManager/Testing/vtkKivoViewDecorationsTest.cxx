/*
 * Checks the decorations of slice and 3D views by reading the drawn windows back as pixels. Most
 * tests follow one path: a small view struct builds a scene with a plain grey or black backdrop,
 * the test sets properties on the view node or moves the camera, grabs the window as an image, and
 * helpers count or bound the pixels that pass a colour test. The plain backdrop carries the
 * method, since a pixel that differs from it must belong to something drawn on top. Each test
 * builds its own view, so the tests share no state and do not depend on their order.
 */
#include "vtkKivoOrientationMarkerDisplayableManager.h"
#include "vtkKivoRulerDisplayableManager.h"
#include "vtkKivoViewDisplayableManager.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoTestingViews.h"

#include <QSurfaceFormat>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkInteractorObserver.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRendererCollection.h>
#include <vtkTextActor.h>

#include <array>
#include <functional>
#include <string>

namespace
{
// The pixel positions and lengths expected below are worked out for this size, so changing it
// means recomputing them.
const QSize ViewSize(200, 200);
// White, black and yellow all differ from this grey by more than the tolerances used with Near(),
// so one backdrop serves each ruler colour.
const QColor Grey(128, 128, 128);

/// The pixels of a colour class.
using PixelTest = std::function<bool(const QColor&)>;

// True when the channel leads both others by at least 40, which accepts shaded faces but no greys:
// for channel 0, (200, 160, 0) passes and (200, 161, 0) fails.
bool Dominant(const QColor& color, int channel)
{
  const int values[3] = { color.red(), color.green(), color.blue() };
  for (int other = 0; other < 3; ++other)
  {
    if (other != channel && values[channel] < values[other] + 40)
    {
      return false;
    }
  }
  return true;
}

/// The smallest rectangle, in window pixels counted from the bottom left, holding the pixels
/// of an area (also in window pixels) that pass a test; null when none does.
QRect WindowArea(const QImage& image, const QRect& area, const PixelTest& test)
{
  // A default QRect is null, and uniting a null rectangle with a pixel gives just that pixel, so
  // the first hit needs no special case.
  QRect found;
  // QRect names its edges for rows counted downwards, but rows here count upwards: top() is the
  // lowest row on screen and bottom() the highest. Callers that read bottom() of the result get
  // the upper edge of what was found.
  for (int y = area.top(); y <= area.bottom(); ++y)
  {
    for (int x = area.left(); x <= area.right(); ++x)
    {
      if (test(ctkWindowPixel(image, x, y)))
      {
        found |= QRect(x, y, 1, 1);
      }
    }
  }
  return found;
}

// Both edges of the area are included, so QRect(100, 0, 100, 100) covers columns 100 to 199 and at
// most 10000 pixels. The loops do not clip the area to the image.
int CountWindowPixels(const QImage& image, const QRect& area, const PixelTest& test)
{
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
  {
    for (int x = area.left(); x <= area.right(); ++x)
    {
      count += test(ctkWindowPixel(image, x, y)) ? 1 : 0;
    }
  }
  return count;
}

/// The lower right quarter of a 200 x 200 view, where the marker stands.
const QRect MarkerCorner(100, 0, 100, 100);

/// A slice view of 200 x 200 pixels showing a uniform grey volume (a 500 mm cube centred on the
/// origin) at a scale.
struct GreySliceView : vtkKivoTestingSliceView
{
  explicit GreySliceView(const char* layoutName = "Red")
    : vtkKivoTestingSliceView(layoutName)
  {
    vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
      this->Scene, { 100, 100, 100 }, { 5.0, 5.0, 5.0 }, [](int, int, int) { return Grey.red(); });
    // The origin is the centre of the first voxel. With 100 voxels of 5 mm the centres run from
    // -247.5 to 247.5 and the outer faces lie at -250 and 250, so even the 400 mm shown at 2 mm
    // per pixel stay inside the grey.
    volume->SetOrigin(-247.5, -247.5, -247.5);
    this->ShowBackground(volume);
  }

  // The view is shown first and the field of view set afterwards, from the same 200 pixels, so 0.5
  // mm per pixel gives a field of 100 mm. Returns false when the slice node's width in pixels is
  // not that of the view, because the scale would then be wrong.
  bool ShowAtScale(double millimetresPerPixel = 1.0)
  {
    if (!this->Show(ViewSize))
    {
      return false;
    }
    this->SliceNode->SetFieldOfView(ViewSize.width() * millimetresPerPixel,
                                    ViewSize.height() * millimetresPerPixel, 1.0);
    return this->SliceNode->GetDimensions()[0] == ViewSize.width();
  }
};

/// A 3D view without box and axis labels over a black background.
struct BlackThreeDView : vtkKivoTestingThreeDView
{
  BlackThreeDView()
  {
    this->ViewNode->SetBackgroundColor(0.0, 0.0, 0.0);
    this->ViewNode->SetBackgroundColor2(0.0, 0.0, 0.0);
    // Box and labels start hidden, so a test that needs one switches it on itself and can compare
    // the view with and without it.
    this->ViewNode->SetBoxVisible(0);
    this->ViewNode->SetAxisLabelsVisible(0);
  }

  /// The camera at a distance of 500 mm from the origin, on the side of a direction.
  void LookFrom(const std::array<double, 3>& direction, const std::array<double, 3>& up)
  {
    // Only the camera object is changed here, not the view node. The direction must have unit
    // length for the distance to be 500 mm, and must not be parallel to the up vector.
    vtkCamera* camera = this->CameraNode()->GetCamera();
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    camera->SetPosition(500.0 * direction[0], 500.0 * direction[1], 500.0 * direction[2]);
    camera->SetViewUp(up.data());
  }
};

/// The visible text actors drawn over a view (its overlay renderers).
QStringList OverlayTexts(ctkVTKAbstractView& view)
{
  QStringList texts;
  vtkRendererCollection* renderers = view.renderWindow()->GetRenderers();
  vtkCollectionSimpleIterator it;
  renderers->InitTraversal(it);
  // Each loop keeps its position in its own iterator instead of in the collection, so walking the
  // lists here does not disturb another traversal of them.
  while (vtkRenderer* renderer = renderers->GetNextRenderer(it))
  {
    vtkPropCollection* props = renderer->GetViewProps();
    vtkCollectionSimpleIterator propIt;
    props->InitTraversal(propIt);
    while (vtkProp* prop = props->GetNextProp(propIt))
    {
      auto* text = vtkTextActor::SafeDownCast(prop);
      // Hidden actors are skipped, so a ruler that keeps its text actor but hides it counts as
      // having no label. The last condition keeps a null string out of fromUtf8().
      if (text && text->GetVisibility() && text->GetInput())
      {
        texts << QString::fromUtf8(text->GetInput());
      }
    }
  }
  return texts;
}

/// Where the ruler's bar lies: the longest run of ruler-coloured pixels in the rows near the
/// bottom, as (first x, length); length 0 without one.
QPair<int, int> RulerBar(const QImage& image, const PixelTest& rulerColored)
{
  QPair<int, int> longest(0, 0);
  for (int y = 0; y < 20; ++y)
  {
    int first = -1;
    // x runs one step past the last column, where colored is forced to false, so a run touching
    // the right edge is closed too: in a 200 pixel row, a run over 150 to 199 ends at x = 200 with
    // length 50.
    for (int x = 0; x <= image.width(); ++x)
    {
      const bool colored = x < image.width() && rulerColored(ctkWindowPixel(image, x, y));
      if (colored && first < 0)
      {
        first = x;
      }
      else if (!colored && first >= 0)
      {
        // The strict comparison keeps the first of equally long runs, so a bar several rows thick
        // is reported from its lowest row.
        if (x - first > longest.second)
        {
          longest = qMakePair(first, x - first);
        }
        first = -1;
      }
    }
  }
  return longest;
}

// The colour and tolerance are captured by value, because the returned test outlives the arguments
// of this call.
PixelTest Near(const QColor& color, int tolerance = 10)
{
  return [color, tolerance](const QColor& pixel) { return ctkSameColor(pixel, color, tolerance); };
}

/// Records the warnings an object raises.
struct Warnings
{
  // The observer holds a plain pointer to this struct and the struct a plain pointer to the
  // object. The object must therefore outlive the struct, and the struct must stay where it was
  // built.
  explicit Warnings(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData) {
        // For a WarningEvent the call data is the message as a C string; it is copied into a
        // QString because it is not ours to keep.
        static_cast<Warnings*>(clientData)->Texts << QString(static_cast<const char*>(callData));
      });
    this->Tag = object->AddObserver(vtkCommand::WarningEvent, this->Command);
  }
  // Without this, a later warning would call back into a destroyed struct.
  ~Warnings() { this->Object->RemoveObserver(this->Tag); }
  vtkObject* Object;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
  QStringList Texts;
};
} // namespace

/// The orientation marker, the ruler, the 3D box and axis labels and stereo, read back from
/// the views' windows.
class vtkKivoViewDecorationsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs each slot once for each row that the slot of the same name ending in _data adds;
  // a slot without such a partner runs once.
  void markerTypesInASliceView_data();
  void markerTypesInASliceView();
  void markerSizesGrow();
  void markerTurnsWithTheSliceOrientation_data();
  void markerTurnsWithTheSliceOrientation();
  void markerTurnsWithTheCamera_data();
  void markerTurnsWithTheCamera();
  void rulerLengthIsARoundValue_data();
  void rulerLengthIsARoundValue();
  void rulerInASliceView_data();
  void rulerInASliceView();
  void rulerInA3DViewNeedsOrthographicProjection();
  void boxFollowsItsFlagAndColour();
  void axisLabelsComeFromTheViewNode();
  void stereoTypesReachTheWindow_data();
  void stereoTypesReachTheWindow();
  void quadBufferOnAMonoWindowStaysMono();
};

//----------------------------------------------------------------------------
void vtkKivoViewDecorationsTest::markerTypesInASliceView_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("drawn");
  QTest::newRow("none: the corner shows the view") << 0 << false;
  QTest::newRow("cube") << 1 << true;
  QTest::newRow("human") << 2 << true;
  QTest::newRow("axes") << 3 << true;
  QTest::newRow("unknown type") << 7 << false;
}

// Counts the pixels of the corner that are no longer grey. More than 100 of its 10000 pixels must
// change for a marker to count as drawn, so a few stray pixels do not pass for one.
void vtkKivoViewDecorationsTest::markerTypesInASliceView()
{
  QFETCH(int, type);
  QFETCH(bool, drawn);
  GreySliceView slice;
  QVERIFY(slice.ShowAtScale());
  slice.SliceNode->SetOrientationMarkerType(type);
  const QImage window = slice.Grab();
  const int marked = CountWindowPixels(
    window, MarkerCorner, [](const QColor& pixel) { return !ctkSameColor(pixel, Grey, 2); });
  QCOMPARE(marked > 100, drawn);
  // Away from the corner the slice is untouched.
  QVERIFY(ctkSameColor(ctkWindowPixel(window, 40, 160), Grey, 2));
}

void vtkKivoViewDecorationsTest::markerSizesGrow()
{
  GreySliceView slice;
  QVERIFY(slice.ShowAtScale());
  slice.SliceNode->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeCube);
  // Starting from 0 lets the first size go through the same comparison as the later ones.
  int previousWidth = 0;
  for (int size = 0; size <= 2; ++size)
  {
    // Sizes 0, 1 and 2 give squares of 40, 60 and 80 pixels, so the marker must start at column
    // 160, 140 or 120 at the earliest and end below row 40, 60 or 80.
    slice.SliceNode->SetOrientationMarkerSize(size);
    const QRect marker =
      WindowArea(slice.Grab(QString("size %1").arg(size)), QRect(0, 0, 200, 200),
                 [](const QColor& pixel) { return !ctkSameColor(pixel, Grey, 2); });
    QVERIFY(!marker.isNull());
    // The corner square is 20, 30 or 40 % of the view.
    const int side = (size + 2) * 20;
    QVERIFY2(
      marker.left() >= 200 - side && marker.bottom() < side,
      qPrintable(QString("size %1: %2 %3").arg(size).arg(marker.left()).arg(marker.bottom())));
    QVERIFY2(marker.width() > previousWidth,
             qPrintable(QString("size %1: width %2").arg(size).arg(marker.width())));
    previousWidth = marker.width();
  }
}

void vtkKivoViewDecorationsTest::markerTurnsWithTheSliceOrientation_data()
{
  // cubeFace is the colour channel that must dominate on the visible face: 0 red, 1 green, 2 blue.
  QTest::addColumn<QString>("orientation");
  QTest::addColumn<int>("cubeFace");
  QTest::addColumn<bool>("humanStands");
  // Axial is seen from the feet, sagittal from the left, coronal from the front.
  QTest::newRow("axial: I face, figure from below") << "Axial" << 2 << false;
  QTest::newRow("sagittal: L face, figure standing") << "Sagittal" << 0 << true;
  QTest::newRow("coronal: A face, figure standing") << "Coronal" << 1 << true;
}

void vtkKivoViewDecorationsTest::markerTurnsWithTheSliceOrientation()
{
  QFETCH(QString, orientation);
  QFETCH(int, cubeFace);
  QFETCH(bool, humanStands);
  GreySliceView slice;
  QVERIFY(slice.ShowAtScale());
  QVERIFY(slice.SliceNode->SetOrientation(orientation.toUtf8().constData()));
  slice.SliceNode->SetOrientationMarkerSize(vtkKivoAbstractViewNode::OrientationMarkerSizeLarge);

  // The cube's face towards the viewer, beside its letter; the large square is 80 pixels wide.
  slice.SliceNode->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeCube);
  QImage window = slice.Grab("cube");
  // The large square covers columns 120 to 199 and rows 0 to 79, so its centre is (160, 40). The
  // sample at (178, 58) is 18 pixels off the centre both ways, on the face but clear of the letter
  // in the middle.
  const QColor face = ctkWindowPixel(window, 160 + 18, 40 + 18);
  QVERIFY2(Dominant(face, cubeFace), qPrintable(face.name()));

  slice.SliceNode->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeHuman);
  window = slice.Grab("human");
  const QRect figure = WindowArea(
    window, MarkerCorner, [](const QColor& pixel) { return !ctkSameColor(pixel, Grey, 2); });
  QVERIFY(!figure.isNull());
  // The two comparisons together leave no room for a figure that is neither tall nor wide: one of
  // 40 x 40 pixels fails the first when it should stand and the second when it should not.
  QCOMPARE(figure.height() > 1.5 * figure.width(), humanStands);
  QCOMPARE(figure.width() > 1.5 * figure.height(), !humanStands);

  // The R arrow points to the screen's left in axial and coronal views (the patient's right
  // is on the left), the S arrow up in sagittal and coronal views.
  slice.SliceNode->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeAxes);
  window = slice.Grab("axes");
  const auto isRed = [](const QColor& pixel) { return Dominant(pixel, 0); };
  const auto isBlue = [](const QColor& pixel) { return Dominant(pixel, 2); };
  // The left and right areas leave out columns 155 to 164 around the centre, where the arrows
  // meet, so what they count belongs to one side. The upper area starts at row 45, just above the
  // centre.
  const QRect left(120, 0, 35, 80), right(165, 0, 35, 80), above(120, 45, 80, 35);
  // In a sagittal view the R axis runs along the line of sight and points to neither side.
  if (orientation != "Sagittal")
  {
    QVERIFY(CountWindowPixels(window, left, isRed) > 20);
    QVERIFY(CountWindowPixels(window, right, isRed) == 0);
  }
  // In an axial view the S axis runs along the line of sight, so there is no arrow pointing up to
  // look for.
  if (orientation != "Axial")
  {
    QVERIFY(CountWindowPixels(window, above, isBlue) > 20);
  }
}

void vtkKivoViewDecorationsTest::markerTurnsWithTheCamera_data()
{
  // Directions are in right, anterior, superior order, so (0, 1, 0) puts the camera in front of
  // the patient. Each up vector is perpendicular to its direction, as the camera needs.
  QTest::addColumn<QVector<double>>("direction");
  QTest::addColumn<QVector<double>>("up");
  QTest::addColumn<int>("cubeFace");
  QTest::newRow("from the front: A face")
    << QVector<double>{ 0, 1, 0 } << QVector<double>{ 0, 0, 1 } << 1;
  QTest::newRow("from the right: R face")
    << QVector<double>{ 1, 0, 0 } << QVector<double>{ 0, 0, 1 } << 0;
  QTest::newRow("from above: S face")
    << QVector<double>{ 0, 0, 1 } << QVector<double>{ 0, 1, 0 } << 2;
}

void vtkKivoViewDecorationsTest::markerTurnsWithTheCamera()
{
  QFETCH(QVector<double>, direction);
  QFETCH(QVector<double>, up);
  QFETCH(int, cubeFace);
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  view.ViewNode->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeCube);
  view.ViewNode->SetOrientationMarkerSize(vtkKivoAbstractViewNode::OrientationMarkerSizeLarge);
  // The camera turns without any event of the view node.
  view.LookFrom({ { direction[0], direction[1], direction[2] } }, { { up[0], up[1], up[2] } });
  // Nothing has told the view node about the turn, so the marker can only be right if it takes the
  // camera's orientation when the view is drawn.
  const QImage window = view.Grab();
  const QColor face = ctkWindowPixel(window, 160 + 18, 40 + 18);
  QVERIFY2(Dominant(face, cubeFace), qPrintable(face.name()));
}

//----------------------------------------------------------------------------
void vtkKivoViewDecorationsTest::rulerLengthIsARoundValue_data()
{
  // The room is three tenths of the width in millimetres, and the length is the largest 1, 2 or 5
  // times a power of ten that fits: 200 x 0.625 x 0.3 = 37.5, where 50 is too long and 20 fits.
  QTest::addColumn<double>("width");
  QTest::addColumn<double>("millimetresPerPixel");
  QTest::addColumn<double>("length");
  QTest::newRow("60 mm of room: 50 mm") << 200.0 << 1.0 << 50.0;
  QTest::newRow("37.5 mm of room: 20 mm") << 200.0 << 0.625 << 20.0;
  QTest::newRow("15 mm of room: 10 mm") << 100.0 << 0.5 << 10.0;
  // One sixth has no exact binary value, so the computed room may fall a hair below 5; the result
  // must still be 5 and not drop to 2.
  QTest::newRow("exactly 5 mm of room: 5 mm") << 100.0 << 1.0 / 6.0 << 5.0;
  QTest::newRow("0.03 mm of room: 0.02 mm") << 10.0 << 0.01 << 0.02;
  QTest::newRow("300 mm of room: 200 mm") << 1000.0 << 1.0 << 200.0;
  QTest::newRow("no width: none") << 0.0 << 1.0 << 0.0;
  QTest::newRow("no scale: none") << 200.0 << 0.0 << 0.0;
}

// QCOMPARE compares doubles with a small relative tolerance, so 0.02 need not match to the last
// bit, while an expected 0 leaves no such margin.
void vtkKivoViewDecorationsTest::rulerLengthIsARoundValue()
{
  QFETCH(double, width);
  QFETCH(double, millimetresPerPixel);
  QFETCH(double, length);
  QCOMPARE(vtkKivoRulerDisplayableManager::GetRulerLength(width, millimetresPerPixel), length);
}

void vtkKivoViewDecorationsTest::rulerInASliceView_data()
{
  // The labels follow from three tenths of the 200 pixels: at 1.25 mm per pixel there are 75 mm of
  // room, which gives 50 mm, drawn 40 pixels long.
  QTest::addColumn<double>("millimetresPerPixel");
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("color");
  QTest::addColumn<QColor>("shown");
  QTest::addColumn<QString>("label");
  QTest::newRow("thin white, 1 mm per pixel") << 1.0 << 1 << 0 << QColor(Qt::white) << "50 mm";
  QTest::newRow("thick white, 0.5 mm per pixel") << 0.5 << 2 << 0 << QColor(Qt::white) << "20 mm";
  QTest::newRow("thin black, 2 mm per pixel") << 2.0 << 1 << 1 << QColor(Qt::black) << "100 mm";
  QTest::newRow("thick yellow, 1.25 mm per pixel")
    << 1.25 << 2 << 2 << QColor(Qt::yellow) << "50 mm";
  QTest::newRow("thin yellow, 0.1 mm per pixel") << 0.1 << 1 << 2 << QColor(Qt::yellow) << "5 mm";
}

// Compares the view before, with and after the ruler, so that the bar and label are known to come
// from the ruler type. The label is searched from row 20 up, above the rows RulerBar() scans, with
// a wider tolerance that also takes in blended pixels at the edges of letters.
void vtkKivoViewDecorationsTest::rulerInASliceView()
{
  QFETCH(double, millimetresPerPixel);
  QFETCH(int, type);
  QFETCH(int, color);
  QFETCH(QColor, shown);
  QFETCH(QString, label);
  GreySliceView slice;
  QVERIFY(slice.ShowAtScale(millimetresPerPixel));
  // Makes sure the view has no pixels of the ruler's colour near the bottom beforehand, or the
  // later measurement would prove nothing.
  QVERIFY(RulerBar(slice.Grab("none"), Near(shown)).second == 0);
  slice.SliceNode->SetRulerType(type);
  slice.SliceNode->SetRulerColor(color);
  const QImage window = slice.Grab();
  const QPair<int, int> bar = RulerBar(window, Near(shown));
  // The expected length comes from the label itself, which ties the drawn bar to the text: "20 mm"
  // at 0.5 mm per pixel must be 40 pixels, give or take one.
  const double expected = label.section(' ', 0, 0).toDouble() / millimetresPerPixel;
  QVERIFY2(qAbs(bar.second - expected) <= 1.0,
           qPrintable(QString("%1 pixels for %2").arg(bar.second).arg(expected)));
  // Centred, near the bottom.
  QVERIFY(qAbs(bar.first + bar.second / 2 - 100) <= 1);
  // Comparing the whole list also rules out a second visible text in the window.
  QCOMPARE(OverlayTexts(slice.View), QStringList{ label });
  // Some of the label's pixels above the bar.
  QVERIFY(CountWindowPixels(window, QRect(60, 20, 80, 25), Near(shown, 40)) > 10);

  slice.SliceNode->SetRulerType(vtkKivoAbstractViewNode::RulerTypeNone);
  QVERIFY(RulerBar(slice.Grab("removed"), Near(shown)).second == 0);
  QVERIFY(OverlayTexts(slice.View).isEmpty());
}

void vtkKivoViewDecorationsTest::rulerInA3DViewNeedsOrthographicProjection()
{
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  view.ViewNode->SetRulerType(vtkKivoAbstractViewNode::RulerTypeThick);
  const PixelTest white = Near(Qt::white);
  // In perspective the millimetres per pixel change with depth, so no single bar length would be
  // true and none may be drawn.
  QCOMPARE(RulerBar(view.Grab("perspective"), white).second, 0);
  QVERIFY(OverlayTexts(view.View).isEmpty());

  view.ViewNode->SetRenderMode(vtkKivoViewNode::Orthographic);
  // 200 mm shown over 200 pixels.
  view.CameraNode()->GetCamera()->SetParallelScale(100.0);
  QImage window = view.Grab("orthographic");
  // The parallel scale is half the height shown, so 100 means 1 mm per pixel. The room is 60 mm,
  // and the bar is 50 mm or 50 pixels long.
  QVERIFY2(qAbs(RulerBar(window, white).second - 50) <= 1,
           qPrintable(QString::number(RulerBar(window, white).second)));
  QCOMPARE(OverlayTexts(view.View), QStringList{ "50 mm" });

  // Zooming changes the ruler with no event of the view node.
  view.CameraNode()->GetCamera()->SetParallelScale(25.0);
  // Now 50 mm fill 200 pixels, 0.25 mm each. The room is 15 mm, so the bar stands for 10 mm and is
  // 40 pixels long.
  window = view.Grab("zoomed");
  QVERIFY2(qAbs(RulerBar(window, white).second - 40) <= 1,
           qPrintable(QString::number(RulerBar(window, white).second)));
  QCOMPARE(OverlayTexts(view.View), QStringList{ "10 mm" });

  view.ViewNode->SetRenderMode(vtkKivoViewNode::Perspective);
  QCOMPARE(RulerBar(view.Grab("perspective again"), white).second, 0);
}

//----------------------------------------------------------------------------
void vtkKivoViewDecorationsTest::boxFollowsItsFlagAndColour()
{
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  view.ViewNode->SetBoxColor(1.0, 0.0, 1.0);
  view.ViewNode->SetBoxVisible(1);
  // Draws the box once before the projection below, so that the edge is computed with the camera
  // as it was used for a finished frame.
  view.Grab("box");
  // The box's front right edge, half way up.
  const double h = vtkKivoViewDisplayableManager::GetBoxHalfSide();
  double display[3];
  vtkInteractorObserver::ComputeWorldToDisplay(view.Renderer(), h, h, 0.0, display);
  // A square of 5 x 5 pixels around the projected point leaves room for rounding to whole pixels
  // and for the thickness of the line.
  const QRect around(static_cast<int>(display[0]) - 2, static_cast<int>(display[1]) - 2, 5, 5);
  QVERIFY(CountWindowPixels(view.Grab("box"), around, Near(Qt::magenta, 2)) > 0);

  view.ViewNode->SetBoxColor(0.0, 1.0, 0.0);
  // The old colour must be gone as well as the new one present, so a box drawn a second time over
  // the first would not pass.
  QCOMPARE(CountWindowPixels(view.Grab("green box"), around, Near(Qt::magenta, 2)), 0);
  QVERIFY(CountWindowPixels(view.Grab("green box"), around, Near(Qt::green, 2)) > 0);

  view.ViewNode->SetBoxVisible(0);
  // All 25 pixels must be background again, so a remnant of the box in any colour fails.
  QCOMPARE(CountWindowPixels(view.Grab("hidden"), around, Near(Qt::black, 2)), 25);
}

void vtkKivoViewDecorationsTest::axisLabelsComeFromTheViewNode()
{
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  // With the box itself hidden, its colour matters here only for the labels; yellow is high in
  // both channels that the count below looks at.
  view.ViewNode->SetBoxColor(1.0, 1.0, 0.0);
  view.Grab();
  // Where the +S label stands, above the box.
  double display[3];
  vtkInteractorObserver::ComputeWorldToDisplay(
    view.Renderer(), 0.0, 0.0, vtkKivoViewDisplayableManager::GetBoxHalfSide() + 20.0, display);
  // 60 x 20 pixels centred on the label's projected position, wide enough for a longer text to add
  // pixels on both sides.
  const QRect around(static_cast<int>(display[0]) - 30, static_cast<int>(display[1]) - 10, 60, 20);
  // Grabs a new image at each call, so the count shows the view node's properties as they stand at
  // that moment.
  const auto labelled = [&view, &around](const QString& step)
  {
    return CountWindowPixels(view.Grab(step), around,
                             [](const QColor& pixel)
                             { return pixel.red() > 100 && pixel.green() > 100; });
  };
  QCOMPARE(labelled("hidden"), 0);

  view.ViewNode->SetAxisLabelsVisible(1);
  const int one = labelled("S");
  QVERIFY(one > 5);
  view.ViewNode->SetAxisLabel(5, "SSSS");
  // Label 5 is the one at the S end. Four letters instead of one must more than double the count,
  // which shows that the node's text is drawn and not a fixed letter.
  QVERIFY(labelled("SSSS") > 2 * one);
  view.ViewNode->SetAxisLabel(5, "");
  QCOMPARE(labelled("empty"), 0);
  view.ViewNode->SetAxisLabel(5, "S");
  // An exact match is expected, because the same text at the same place with an unmoved camera
  // draws the same pixels.
  QCOMPARE(labelled("S again"), one);
  view.ViewNode->SetAxisLabelsVisible(0);
  QCOMPARE(labelled("hidden again"), 0);
}

//----------------------------------------------------------------------------
void vtkKivoViewDecorationsTest::stereoTypesReachTheWindow_data()
{
  // The view node numbers its stereo types differently from VTK, so each row pairs the node's
  // number with the VTK constant the window must receive.
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("windowType");
  QTest::newRow("red and blue") << 1 << VTK_STEREO_RED_BLUE;
  QTest::newRow("anaglyph") << 2 << VTK_STEREO_ANAGLYPH;
  QTest::newRow("interlaced") << 4 << VTK_STEREO_INTERLACED;
}

void vtkKivoViewDecorationsTest::stereoTypesReachTheWindow()
{
  QFETCH(int, type);
  QFETCH(int, windowType);
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  view.AddSphere(Qt::white);
  vtkRenderWindow* window = view.View.renderWindow();
  // The window must start in mono, or finding stereo on later would prove nothing.
  QVERIFY(!window->GetStereoRender());

  view.ViewNode->SetStereoType(type);
  // No image has been grabbed since the change, so the window must have switched by the time the
  // setter returned.
  QVERIFY(window->GetStereoRender());
  QCOMPARE(window->GetStereoType(), windowType);
  const QColor centre = ctkWindowPixel(view.Grab("stereo"), 100, 100);
  QVERIFY2(!ctkSameColor(centre, Qt::black, 10), qPrintable(centre.name()));
  // The white sphere covers the centre for both eyes, so both the red and the blue image are
  // bright there and a missing eye would show as a single colour.
  if (windowType == VTK_STEREO_RED_BLUE)
  {
    // One eye in red, the other in blue, nothing in green.
    QVERIFY2(centre.red() > 150 && centre.blue() > 150 && centre.green() < 30,
             qPrintable(centre.name()));
  }

  // Leaving stereo must bring back the plain white of the sphere, with no tint left over from the
  // last stereo image.
  view.ViewNode->SetStereoType(vtkKivoViewNode::NoStereo);
  QVERIFY(!window->GetStereoRender());
  QVERIFY(ctkSameColor(ctkWindowPixel(view.Grab("mono"), 100, 100), Qt::white, 3));
}

// Asks for a stereo type the window cannot show, and expects one warning, an unchanged mono
// picture and a view that still accepts other types.
void vtkKivoViewDecorationsTest::quadBufferOnAMonoWindowStaysMono()
{
  BlackThreeDView view;
  QVERIFY(view.Show(ViewSize));
  view.AddSphere(Qt::white);
  vtkRenderWindow* window = view.View.renderWindow();
  // The case only exists on a window without quad buffers, so this is checked before anything
  // else.
  QVERIFY(!window->GetStereoCapableWindow());
  // Must exist before the type is set, since the warning is raised during that call. Being
  // declared after the view, it is destroyed first and can still remove its observer from the
  // living manager.
  Warnings warnings(view.Manager("vtkKivoViewDisplayableManager"));

  view.ViewNode->SetStereoType(vtkKivoViewNode::QuadBuffer);
  QCOMPARE(warnings.Texts.size(), 1);
  QVERIFY2(warnings.Texts[0].contains("quad buffer stereo needs a stereo-capable window"),
           qPrintable(warnings.Texts[0]));
  QVERIFY(!window->GetStereoRender());
  QVERIFY(ctkSameColor(ctkWindowPixel(view.Grab(), 100, 100), Qt::white, 3));
  // Other edits of the view node do not repeat the warning.
  view.ViewNode->SetBoxVisible(1);
  // Still the same single warning: the refused type remains on the node, and another property
  // change must not raise it again.
  QCOMPARE(warnings.Texts.size(), 1);

  // A stereo type the window can show still works afterwards.
  view.ViewNode->SetStereoType(vtkKivoViewNode::RedBlue);
  QVERIFY(window->GetStereoRender());
}

int main(int argc, char* argv[])
{
  // The default format has to be set before the application object exists, so that contexts
  // created from then on, shared ones included, use it.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication app(argc, argv);
  vtkKivoViewDecorationsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoViewDecorationsTest.moc"
