// In-memory scene references in the running core application: resolved by ITK from start-up,
// and written from a worker thread while a slice view shows the node.

#include "qOrvexCoreApplication.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"

#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoSliceLogicTesting.h"

#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"

#include <vtkCallbackCommand.h>

#include "itkImage.h"
#include "itkImageFileReader.h"
#include "itkImageFileWriter.h"
#include "itkImageIOFactory.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <string>
#include <thread>

namespace
{
using ShortImage = itk::Image<short, 3>;

/// Voxels of the volume the view shows: 24 voxels of 1 mm along each axis, at the RAS origin.
const int VolumeSize = 24;

/// A uniform image of the volume's size and geometry, ITK's LPS for the node's RAS.
ShortImage::Pointer UniformImage(short value)
{
  auto image = ShortImage::New();
  ShortImage::SizeType size;
  size.Fill(VolumeSize);
  image->SetRegions(size);
  image->Allocate();
  image->FillBuffer(value);
  ShortImage::DirectionType direction;
  direction.SetIdentity();
  direction[0][0] = -1.0;
  direction[1][1] = -1.0;
  image->SetDirection(direction);
  return image;
}

/// Writes a uniform image of the value through the reference.
void WriteValue(const std::string& reference, short value)
{
  auto writer = itk::ImageFileWriter<ShortImage>::New();
  writer->SetFileName(reference);
  writer->SetInput(UniformImage(value));
  writer->Update();
}

/// Grey level of the view's centre (the window of 256 at level 128 shows values as they are).
int CentreGrey(qKivoSliceWidget* widget)
{
  const QImage image = ctkReadBack(*widget->sliceView());
  return qGray(image.pixel(image.width() / 2, image.height() / 2));
}
} // namespace

class qOrvexCoreApplicationSceneReferenceTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void itkResolvesReferencesFromStartUp();
  void workerWritesWhileSliceViewRenders();
};

//----------------------------------------------------------------------------
void qOrvexCoreApplicationSceneReferenceTest::itkResolvesReferencesFromStartUp()
{
  vtkKivoScene* scene = qOrvexCoreApplication::application()->kivoScene();
  QVERIFY(scene);
  vtkKivoVolumeNode* volume =
    vtkKivoTestingAddVolume(scene, { 4, 3, 2 }, { 1.0, 1.0, 1.0 },
                            [](int i, int j, int k) { return vtkKivoTestingIndexValue(i, j, k); });
  const std::string reference = vtkKivoScene::FormatNodeReference(scene, volume->GetID());
  QVERIFY(itk::ImageIOFactory::CreateImageIO(reference.c_str(),
                                             itk::ImageIOFactory::IOFileModeEnum::ReadMode));

  auto reader = itk::ImageFileReader<ShortImage>::New();
  reader->SetFileName(reference);
  reader->Update();
  ShortImage::IndexType index = { { 3, 2, 1 } };
  QCOMPARE(reader->GetOutput()->GetPixel(index), short(123));
  scene->RemoveNode(volume);
}

//----------------------------------------------------------------------------
void qOrvexCoreApplicationSceneReferenceTest::workerWritesWhileSliceViewRenders()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorLogic> colors;
  colors->SetKivoScene(scene);
  vtkNew<vtkKivoSliceNode> sliceNode;
  sliceNode->SetLayoutName("Red");
  sliceNode->SetOrientationToDefault();
  scene->AddNode(sliceNode);
  vtkKivoVolumeNode* volume =
    vtkKivoTestingAddVolume(scene, { VolumeSize, VolumeSize, VolumeSize }, { 1.0, 1.0, 1.0 },
                            [](int, int, int) { return 40; });
  const std::string reference = vtkKivoScene::FormatNodeReference(scene, volume->GetID());

  // Every event of the node must reach its observers on this thread.
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<int> eventsOffTheGuiThread{ 0 };
  struct Seen
  {
    std::thread::id Gui;
    std::atomic<int>* OffGui;
  } seen = { gui, &eventsOffTheGuiThread };
  vtkNew<vtkCallbackCommand> watch;
  watch->SetClientData(&seen);
  watch->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* self = static_cast<Seen*>(clientData);
      if (std::this_thread::get_id() != self->Gui)
      {
        ++*self->OffGui;
      }
    });
  volume->AddObserver(vtkCommand::AnyEvent, watch);
  volume->GetDisplayNode()->AddObserver(vtkCommand::AnyEvent, watch);

  QMainWindow window;
  auto* widget = new qKivoSliceWidget;
  window.setCentralWidget(widget);
  widget->setKivoSliceNode(sliceNode);
  widget->setKivoScene(scene);
  QVERIFY(ctkShowAndSettle(window, QSize(400, 400)));
  widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
  widget->fitSliceToBackground();
  QTRY_VERIFY(qAbs(CentreGrey(widget) - 40) <= 2);

  // The worker writes forty images, each once this thread has rendered the view again, while
  // this thread goes on rendering and takes the node's modified requests as they come.
  const int writes = 40;
  std::atomic<int> renders{ 0 };
  std::atomic<bool> written{ false };
  std::thread worker(
    [&]
    {
      for (int i = 0; i < writes; ++i)
      {
        while (renders <= i)
        {
          std::this_thread::yield();
        }
        WriteValue(reference, static_cast<short>(60 + 3 * i));
      }
      written = true;
    });
  while (!written)
  {
    CentreGrey(widget);
    QCoreApplication::processEvents();
    ++renders;
  }
  worker.join();
  const short last = 60 + 3 * (writes - 1);
  QTRY_VERIFY(qAbs(CentreGrey(widget) - last) <= 2);

  // Once more while this thread waits: the node holds the new voxels at once, and the view
  // keeps showing the image it had until the node's Modified arrives here.
  std::thread once([&] { WriteValue(reference, 230); });
  once.join();
  QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(5, 5, 5, 0), 230.0);
  QVERIFY(qAbs(CentreGrey(widget) - last) <= 2);
  QTRY_VERIFY(qAbs(CentreGrey(widget) - 230) <= 2);
  ctkReadBack(*widget->sliceView()).save("qOrvexCoreApplicationSceneReferenceTest-Red.png");
  QCOMPARE(eventsOffTheGuiThread.load(), 0);
}

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication app(argc, argv);
  qOrvexCoreApplicationSceneReferenceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCoreApplicationSceneReferenceTest.moc"
