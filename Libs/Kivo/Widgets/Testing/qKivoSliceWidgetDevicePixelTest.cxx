// Run with QT_SCALE_FACTOR set (by ctest) to 2 or 1.5: the slice node is sized in device pixels.

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"

#include "halvaneVTKOutputCollector.h"
#include "vtkKivoSliceLogicTesting.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class qKivoSliceWidgetDevicePixelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void sliceNodeGetsDevicePixels();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoSliceWidgetDevicePixelTest::sliceNodeGetsDevicePixels()
{
  const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
  vtkKivoTestingSliceScene slice;
  QMainWindow window;
  qKivoSliceWidget* widget = new qKivoSliceWidget;
  window.setCentralWidget(widget);
  widget->setKivoSliceNode(slice.SliceNode);
  widget->setKivoScene(slice.Scene);
  window.resize(500, 400);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(widget->sliceView()->devicePixelRatioF(), ratio);

  // The view's size, as its resize reports it, scaled with rounding.
  const QSize viewSize = ratio == 2.0 ? QSize(300, 200) : QSize(301, 201);
  const QSize expected = ratio == 2.0 ? QSize(600, 400) : QSize(452, 302);
  emit widget->sliceView()->resized(viewSize);
  int* dimensions = slice.SliceNode->GetDimensions();
  QCOMPARE(QSize(dimensions[0], dimensions[1]), expected);

  // A move to another screen sends the view's current size again, scaled.
  emit window.windowHandle()->screenChanged(window.windowHandle()->screen());
  const QSize current = widget->sliceView()->size();
  dimensions = slice.SliceNode->GetDimensions();
  QCOMPARE(QSize(dimensions[0], dimensions[1]),
           QSize(qRound(current.width() * ratio), qRound(current.height() * ratio)));

  // So does the end of a batch.
  slice.SliceNode->SetDimensions(10, 10, 1);
  slice.Scene->StartState(vtkKivoScene::BatchProcessState);
  slice.Scene->EndState(vtkKivoScene::BatchProcessState);
  dimensions = slice.SliceNode->GetDimensions();
  QCOMPARE(QSize(dimensions[0], dimensions[1]),
           QSize(qRound(current.width() * ratio), qRound(current.height() * ratio)));
}

QTEST_MAIN(qKivoSliceWidgetDevicePixelTest)
#include "qKivoSliceWidgetDevicePixelTest.moc"
