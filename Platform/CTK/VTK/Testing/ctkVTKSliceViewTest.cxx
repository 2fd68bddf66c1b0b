/*
 * Drives a ctkVTKSliceView through its public interface and checks what it really draws. The pixel
 * tests build a small image of known values, connect it to the view, choose a light-box layout and
 * read the window back as a QImage. The others check signals, the renderers behind the panes and
 * the number of renders. Each test makes its own view; the shared message collector is emptied
 * before a test and examined after it.
 */
#include "ctkVTKSliceView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkLightBoxRendererManager.h"
#include "halvaneVTKOutputCollector.h"

#include <QSignalSpy>
#include <QSurfaceFormat>

#include <vtkCornerAnnotation.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkTrivialProducer.h>

namespace
{
// Its channels differ, so an empty pane cannot be mistaken for a grey slice, whose three channels
// are equal.
const QColor Background(0, 0, 90);

/// Counts the errors VTK reports while it is the output window.
class ErrorCounter : public vtkOutputWindow
{
public:
  static ErrorCounter* New();
  vtkTypeMacro(ErrorCounter, vtkOutputWindow);
  void DisplayErrorText(const char*) override { ++this->Errors; }
  int Errors = 0;
};
vtkStandardNewMacro(ErrorCounter);

/// A grey image of unsigned char whose z-slice k has the grey greys[k] everywhere.
vtkSmartPointer<vtkTrivialProducer> greySlices(int width, int height, const QList<int>& greys)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(width, height, greys.size());
  // Uneven spacing and a shifted origin make slice k lie at z = 11 + 2k, slice 2 at 15 for
  // example, so a view that took the slice index for a position would miss the image.
  image->SetSpacing(0.5, 0.5, 2.0);
  image->SetOrigin(-3.0, 7.0, 11.0);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  for (int k = 0; k < greys.size(); ++k)
  {
    // Slices follow one another in memory without gaps: in a 20 x 12 image slice 1 takes bytes 240
    // to 479. Width, height and scalar type must match the allocation above, or the fill runs past
    // the buffer.
    std::fill(pixels + k * width * height, pixels + (k + 1) * width * height,
              static_cast<unsigned char>(greys[k]));
  }
  auto producer = vtkSmartPointer<vtkTrivialProducer>::New();
  // The producer takes its own reference to the image, which therefore outlives the vtkNew above.
  // The caller has to hold the returned producer as long as its output port is used.
  producer->SetOutput(image);
  return producer;
}

/// An RGB image in which every pixel says where it is: red = i, green = j, blue = 40 x slice.
vtkSmartPointer<vtkTrivialProducer> addressedSlices(int width, int height, int slices)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(width, height, slices);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  for (int k = 0; k < slices; ++k)
  {
    for (int j = 0; j < height; ++j)
    {
      for (int i = 0; i < width; ++i)
      {
        auto* pixel = static_cast<unsigned char*>(image->GetScalarPointer(i, j, k));
        // Red and green wrap after 256 pixels, so column 300 has red 44. Blue does not wrap up to
        // slice 6 (240), which is enough for the six slices used here.
        pixel[0] = static_cast<unsigned char>(i % 256);
        pixel[1] = static_cast<unsigned char>(j % 256);
        pixel[2] = static_cast<unsigned char>(40 * k);
      }
    }
  }
  auto producer = vtkSmartPointer<vtkTrivialProducer>::New();
  producer->SetOutput(image);
  return producer;
}

/// Window pixel at the centre of pane (row, column), row 0 at the top.
QColor paneCentre(const QImage& image, int rows, int columns, int row, int column)
{
  // Doubling the index puts the point in the middle of the pane without fractions: column 1 of 3
  // in a 180 pixel wide image gives 3 * 180 / 6 = 90. Taking the size from the image itself keeps
  // this right at any device pixel ratio.
  const int x = (2 * column + 1) * image.width() / (2 * columns);
  const int y = (2 * row + 1) * image.height() / (2 * rows);
  return image.pixelColor(x, y);
}

QColor grey(int value)
{
  return QColor(value, value, value);
}
} // namespace

/// The slice view and its light-box renderer manager: panes, pixels, highlight, annotation.
class ctkVTKSliceViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls init and cleanup around each test function and each of its data rows, so a
  // message is charged to the row that caused it.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void paneShowsItsSlice_data();
  void paneShowsItsSlice();
  void panesOfAFilterRenderAgainWithoutErrors();
  void imagePixelsLandOnWindowPixels_data();
  void imagePixelsLandOnWindowPixels();
  void highlightedPaneHasABox();
  void cornerAnnotationIsDrawnOverAllPanes();
  void resizedCarriesTheRenderWidgetSize();
  void nullConnectionClearsThePanes();
  void layoutKeepsTheFirstPaneAndRefusesEmptyLayouts();
  void managerChangesAskForARender();
  void producerWithoutItsInputShowsNothing();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

void ctkVTKSliceViewTest::paneShowsItsSlice_data()
{
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<QList<int>>("greys");
  QTest::newRow("three slices in one row") << 1 << 3 << QList<int>{ 50, 150, 250 };
  QTest::newRow("three slices in one column") << 3 << 1 << QList<int>{ 50, 150, 250 };
  QTest::newRow("four slices in 2 x 3, two panes empty")
    << 2 << 3 << QList<int>{ 50, 100, 150, 200 };
  QTest::newRow("one pane shows the first slice") << 1 << 1 << QList<int>{ 70, 140 };
}

void ctkVTKSliceViewTest::paneShowsItsSlice()
{
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(QList<int>, greys);
  ctkVTKSliceView view;
  view.setBackgroundColor(Background);
  QVERIFY(ctkShowAndSettle(view, QSize(180, 120)));
  // The image's shape is not the panes': the camera fits it in.
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(20, 12, greys);
  view.setImageDataConnection(image->GetOutputPort());
  QCOMPARE(view.imageDataConnection(), image->GetOutputPort());
  // The layout changes while the view is already visible and connected, so the new panes have to
  // get their slices from the existing connection.
  view.lightBoxRendererManager()->SetRenderWindowLayout(rows, columns);
  QCOMPARE(view.lightBoxRendererManager()->GetRenderWindowRowCount(), rows);
  QCOMPARE(view.lightBoxRendererManager()->GetRenderWindowColumnCount(), columns);

  const QImage window = ctkReadBack(view);
  window.save(QString("panes-%1x%2.png").arg(rows).arg(columns));
  // Panes are numbered row by row from the top: in 2 x 3, id 4 is row 1, column 1.
  for (int id = 0; id < rows * columns; ++id)
  {
    const QColor expected = id < greys.size() ? grey(greys[id]) : Background;
    const QColor shown = paneCentre(window, rows, columns, id / columns, id % columns);
    QVERIFY2(
      ctkSameColor(shown, expected),
      qPrintable(QString("pane %1: %2 instead of %3").arg(id).arg(shown.name(), expected.name())));
  }
}

// A filter makes only the extent asked of it. Panes that each asked for their own slice found,
// from the second render on, only the last pane's slice in memory, and VTK reported the others.
void ctkVTKSliceViewTest::panesOfAFilterRenderAgainWithoutErrors()
{
  ctkVTKSliceView view;
  QVERIFY(ctkShowAndSettle(view, QSize(120, 120)));
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(10, 10, { 50, 100, 150, 200 });
  vtkNew<vtkImageReslice> filter;
  filter->SetInputConnection(image->GetOutputPort());
  view.setImageDataConnection(filter->GetOutputPort());
  view.lightBoxRendererManager()->SetRenderWindowLayout(2, 2);
  for (int render = 0; render < 3; ++render)
  {
    const QImage window = ctkReadBack(view);
    QCOMPARE(paneCentre(window, 2, 2, 0, 0), grey(50));
    QCOMPARE(paneCentre(window, 2, 2, 0, 1), grey(100));
    QCOMPARE(paneCentre(window, 2, 2, 1, 0), grey(150));
    QCOMPARE(paneCentre(window, 2, 2, 1, 1), grey(200));
  }
  QCOMPARE(this->VTKOutput.messages(), QStringList());
}

void ctkVTKSliceViewTest::imagePixelsLandOnWindowPixels_data()
{
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<QSize>("viewSize");
  QTest::newRow("one pane") << 1 << 1 << QSize(130, 90);
  QTest::newRow("light box of 2 x 3") << 2 << 3 << QSize(180, 120);
}

void ctkVTKSliceViewTest::imagePixelsLandOnWindowPixels()
{
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(QSize, viewSize);
  ctkVTKSliceView view;
  view.setBackgroundColor(Background);
  view.lightBoxRendererManager()->SetRenderWindowLayout(rows, columns);
  QVERIFY(ctkShowAndSettle(view, viewSize));
  // The image is made in device pixels, as the slice logic makes it for the view.
  const int* windowSize = view.renderWindow()->GetSize();
  QCOMPARE(windowSize[0], qRound(viewSize.width() * view.devicePixelRatioF()));
  QVERIFY(windowSize[0] % columns == 0 && windowSize[1] % rows == 0);
  const int paneWidth = windowSize[0] / columns;
  const int paneHeight = windowSize[1] / rows;
  // With a slice exactly as large as its pane, one image pixel has to cover one window pixel,
  // which the loop below checks without tolerance.
  vtkSmartPointer<vtkTrivialProducer> image =
    addressedSlices(paneWidth, paneHeight, rows * columns);
  view.setImageDataConnection(image->GetOutputPort());

  const QImage window = ctkReadBack(view);
  window.save(QString("pixels-%1x%2.png").arg(rows).arg(columns));
  QCOMPARE(window.width(), windowSize[0]);
  QCOMPARE(window.height(), windowSize[1]);
  int wrong = 0;
  QString firstWrong;
  for (int id = 0; id < rows * columns; ++id)
  {
    const int left = (id % columns) * paneWidth;
    // Pane rows count from the top but window pixels from the bottom, hence the reversal. With 60
    // pixel panes in 2 x 3, id 4 starts at left = 60, bottom = 0 and id 0 at bottom = 60.
    const int bottom = (rows - 1 - id / columns) * paneHeight;
    for (int j = 0; j < paneHeight; ++j)
    {
      for (int i = 0; i < paneWidth; ++i)
      {
        const QColor shown = ctkWindowPixel(window, left + i, bottom + j);
        const QColor expected(i % 256, j % 256, 40 * id);
        if (shown != expected && wrong++ == 0)
        {
          firstWrong =
            QString("slice %1 pixel (%2, %3) shows %4").arg(id).arg(i).arg(j).arg(shown.name());
        }
      }
    }
  }
  QVERIFY2(wrong == 0,
           qPrintable(QString("%1 wrong pixels, first: %2").arg(wrong).arg(firstWrong)));
}

void ctkVTKSliceViewTest::highlightedPaneHasABox()
{
  ctkVTKSliceView view;
  view.setHighlightedBoxColor(QColor(95, 95, 113));
  QCOMPARE(view.highlightedBoxColor(), QColor(95, 95, 113));
  vtkLightBoxRendererManager* manager = view.lightBoxRendererManager();
  manager->SetRenderWindowLayout(2, 2);
  // All slices have the same grey, so a pixel that differs from 50 inside a pane can only come
  // from the box.
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(10, 10, { 50, 50, 50, 50 });
  view.setImageDataConnection(image->GetOutputPort());
  QVERIFY(ctkShowAndSettle(view, QSize(160, 160)));
  manager->SetHighlighted(0, 0, true);
  QVERIFY(manager->GetHighlighted(0, 0));
  QVERIFY(!manager->GetHighlightedById(1));

  QImage window = ctkReadBack(view);
  window.save("highlight.png");
  const QColor box(95, 95, 113);
  // Pane (0, 0) is the top left quarter: its four edges carry the box.
  const int half = window.width() / 2;
  const int quarter = half / 2;
  // In a 160 pixel window half is 80 and quarter 40: the points lie at x = 0, 1 and 79 on the left
  // and right edges and at y = 0 and 79 on the top and bottom.
  for (const QPoint& edge : { QPoint(0, quarter), QPoint(1, quarter), QPoint(half - 1, quarter),
                              QPoint(quarter, 0), QPoint(quarter, half - 1) })
  {
    QVERIFY2(
      window.pixelColor(edge) == box,
      qPrintable(
        QString("%1 %2: %3").arg(edge.x()).arg(edge.y()).arg(window.pixelColor(edge).name())));
  }
  QCOMPARE(window.pixelColor(quarter, quarter), grey(50));
  // Other panes have none.
  QCOMPARE(window.pixelColor(half, quarter), grey(50));
  QCOMPARE(window.pixelColor(2 * half - 1, half + quarter), grey(50));

  manager->SetHighlighted(0, 0, false);
  window = ctkReadBack(view);
  QCOMPARE(window.pixelColor(0, quarter), grey(50));
}

void ctkVTKSliceViewTest::cornerAnnotationIsDrawnOverAllPanes()
{
  ctkVTKSliceView view;
  view.lightBoxRendererManager()->SetRenderWindowLayout(1, 2);
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(10, 10, { 50, 50 });
  view.setImageDataConnection(image->GetOutputPort());
  QVERIFY(ctkShowAndSettle(view, QSize(200, 100)));
  vtkCornerAnnotation* annotation = view.overlayCornerAnnotation();
  QVERIFY(annotation);
  annotation->GetTextProperty()->SetColor(1, 1, 0);
  annotation->SetText(vtkCornerAnnotation::LowerLeft, "LL");
  annotation->SetText(vtkCornerAnnotation::UpperRight, "UR");
  const QImage window = ctkReadBack(view);
  window.save("annotation.png");

  // The lower left text lies in the first pane, the upper right one in the second, both over
  // the image.
  // Areas in the view's units; the read-back image is in device pixels.
  const qreal ratio = window.width() / 200.0;
  // Yellow has high red and low blue, whereas the grey 50 of the slices fails on red. The loose
  // limits also accept the blended edges of letters.
  auto isText = [](const QColor& color) { return color.red() > 150 && color.blue() < 100; };
  auto textPixels = [&window, ratio, isText](const QRect& area)
  { return ctkCountPixels(window, QRect(area.topLeft() * ratio, area.size() * ratio), isText); };
  QVERIFY(textPixels(QRect(0, 60, 60, 40)) > 5);
  QVERIFY(textPixels(QRect(140, 0, 60, 40)) > 5);
  // This strip reaches past the first pane, which ends at x = 99. An annotation repeated in each
  // pane would put its upper right text near that edge and be caught here.
  QCOMPARE(textPixels(QRect(0, 0, 120, 30)), 0);
}

void ctkVTKSliceViewTest::resizedCarriesTheRenderWidgetSize()
{
  ctkVTKSliceView view;
  QSignalSpy resized(&view, &ctkVTKSliceView::resized);
  QVERIFY(ctkShowAndSettle(view, QSize(150, 100)));
  QVERIFY(!resized.isEmpty());
  QCOMPARE(resized.last().at(0).toSize(), view.VTKWidget()->size());
  resized.clear();
  view.resize(170, 90);
  QTRY_VERIFY(!resized.isEmpty());
  QCOMPARE(resized.last().at(0).toSize(), QSize(170, 90));
  QCOMPARE(view.VTKWidget()->size(), QSize(170, 90));
  const int* windowSize = view.renderWindow()->GetSize();
  QCOMPARE(windowSize[0], qRound(170 * view.devicePixelRatioF()));
}

void ctkVTKSliceViewTest::nullConnectionClearsThePanes()
{
  ctkVTKSliceView view;
  view.setBackgroundColor(Background);
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(10, 10, { 150 });
  view.setImageDataConnection(image->GetOutputPort());
  QVERIFY(ctkShowAndSettle(view, QSize(100, 100)));
  // Proves that the slice was visible first; without this, a view that never drew anything would
  // pass the last check.
  QCOMPARE(paneCentre(ctkReadBack(view), 1, 1, 0, 0), grey(150));
  view.setImageDataConnection(nullptr);
  QVERIFY(!view.imageDataConnection());
  QCOMPARE(paneCentre(ctkReadBack(view), 1, 1, 0, 0), Background);
}

void ctkVTKSliceViewTest::layoutKeepsTheFirstPaneAndRefusesEmptyLayouts()
{
  ctkVTKSliceView view;
  vtkLightBoxRendererManager* manager = view.lightBoxRendererManager();
  QVERIFY(manager->IsInitialized());
  QCOMPARE(manager->GetRenderWindow(), view.renderWindow());
  vtkRenderer* first = manager->GetRenderer(0);
  QVERIFY(first);
  manager->SetRenderWindowLayout(2, 3);
  QCOMPARE(manager->GetNumberOfRenderers(), 6);
  // Growing the layout must reuse the renderer of pane 0, not replace it, so that pointers to it
  // stay valid.
  QCOMPARE(manager->GetRenderer(0), first);
  QCOMPARE(manager->GetRenderer(1, 2), manager->GetRenderer(5));
  QVERIFY(!manager->GetRenderer(6));
  QVERIFY(!manager->GetRenderer(2, 0));
  QVERIFY(!manager->GetRenderer(-1));
  // Top row first: pane 0 is in the upper half, pane 3 in the lower.
  QCOMPARE(manager->GetRenderer(0)->GetViewport()[1], 0.5);
  QCOMPARE(manager->GetRenderer(3)->GetViewport()[1], 0.0);

  int errors = 0;
  vtkNew<vtkCallbackCommand> errorCallback;
  errorCallback->SetClientData(&errors);
  errorCallback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                             { ++*static_cast<int*>(clientData); });
  // VTK hands an error to an ErrorEvent observer instead of the output window, so the error
  // expected below is counted here and not printed.
  manager->AddObserver(vtkCommand::ErrorEvent, errorCallback);
  manager->SetRenderWindowLayout(0, 2);
  QCOMPARE(errors, 1);
  QCOMPARE(manager->GetNumberOfRenderers(), 6);

  manager->SetRenderWindowLayout(1, 1);
  QCOMPARE(manager->GetNumberOfRenderers(), 1);
  QCOMPARE(manager->GetRenderer(0), first);
  // The window holds one renderer more than the manager counts, so two here means that the five
  // dropped panes have left it.
  QCOMPARE(view.renderWindow()->GetRenderers()->GetNumberOfItems(), 2);
}

void ctkVTKSliceViewTest::managerChangesAskForARender()
{
  ctkVTKSliceView view;
  QVERIFY(ctkShowAndSettle(view, QSize(100, 100)));
  ctkRenderCounter renders(view.renderWindow());
  view.lightBoxRendererManager()->SetRenderWindowLayout(2, 2);
  // Two changes in a row, with no explicit render call, must be merged into a single render.
  view.lightBoxRendererManager()->SetHighlighted(1, 1, true);
  QVERIFY(ctkRendersSettleAt(renders, 1));
}

void ctkVTKSliceViewTest::producerWithoutItsInputShowsNothing()
{
  ctkVTKSliceView view;
  view.setBackgroundColor(Background);
  QVERIFY(ctkShowAndSettle(view, QSize(100, 100)));
  // Holds a reference, since SetInstance gives up its own on the window it replaces and that
  // window is needed again.
  vtkSmartPointer<vtkOutputWindow> previous = vtkOutputWindow::GetInstance();
  vtkNew<ErrorCounter> errors;
  vtkOutputWindow::SetInstance(errors);
  vtkNew<vtkImageReslice> reslice;
  view.setImageDataConnection(reslice->GetOutputPort());
  const QImage window = ctkReadBack(view);
  // Restored before the picture is checked, because a failing QCOMPARE returns from the function
  // and would leave the counter installed.
  vtkOutputWindow::SetInstance(previous);
  QCOMPARE(paneCentre(window, 1, 1, 0, 0), Background);
  QCOMPARE(errors->Errors, 0);

  // Once the filter has its input the panes show its output.
  vtkSmartPointer<vtkTrivialProducer> image = greySlices(10, 10, { 150 });
  // The view is not told of the new input; it has to notice the change through the pipeline at its
  // next render.
  reslice->SetInputConnection(image->GetOutputPort());
  QCOMPARE(paneCentre(ctkReadBack(view), 1, 1, 0, 0), grey(150));
}

int main(int argc, char* argv[])
{
  // The default surface format has to be in place before the application and its first OpenGL
  // context are created.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  ctkVTKSliceViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkVTKSliceViewTest.moc"
