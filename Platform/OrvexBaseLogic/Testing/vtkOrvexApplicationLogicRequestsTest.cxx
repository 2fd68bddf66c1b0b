/*
 * Drives the application logic's request queues against real scenes and temporary files, and
 * checks what changes and what is reported. A Request method only queues work and returns a UID;
 * the work is done when a test calls ProcessReadData or ProcessWriteData, one request per call,
 * after which RequestProcessedEvent carries the UID, also for a request that failed. The
 * Application fixture joins a scene to the logic and records those UIDs, so tests compare them
 * with what the requests returned. Event counters on the logic tell errors from warnings, and they
 * have to be attached before the queue is served.
 */
#include "vtkOrvexApplicationLogic.h"

#include "ModuleDescription.h"
#include "halvaneVTKEventCounter.h"
#include "halvaneVTKOutputRecorder.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformStorageNode.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"
#include "vtkOrvexTask.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
/// The scene and application logic as the application sets them up, with the UIDs it was told
/// about through RequestProcessedEvent.
struct Application
{
  // The callback keeps a bare pointer to this object, so an Application must stay where it was
  // built for as long as its logic can send events.
  Application()
  {
    this->Logic->SetKivoScene(this->Scene);
    this->Processed->SetClientData(this);
    // The lambda captures nothing because VTK takes a plain function pointer here; its state comes
    // in through the client data.
    this->Processed->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<Application*>(clientData);
        // The call data points to the UID, which is copied out before anything else happens.
        const vtkTypeUInt64 uid = *static_cast<vtkTypeUInt64*>(callData);
        // Recorded before OnProcessed runs, so the list is already up to date when that handler
        // makes a new request.
        self->ProcessedUIDs.push_back(uid);
        if (self->OnProcessed)
        {
          self->OnProcessed(uid);
        }
      });
    this->Logic->AddObserver(vtkKivoApplicationLogic::RequestProcessedEvent, this->Processed);
  }

  // Members are destroyed in reverse order, so the logic is released before the scene it works on.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkOrvexApplicationLogic> Logic;
  vtkNew<vtkCallbackCommand> Processed;
  std::vector<vtkTypeUInt64> ProcessedUIDs;
  // Optional; left empty, the UIDs are only recorded.
  std::function<void(vtkTypeUInt64)> OnProcessed;
};

vtkKivoNode* AddNamedNode(vtkKivoScene* scene, const char* className, const char* name)
{
  vtkKivoNode* node = scene->AddNewNodeByClass(className, name);
  // Set once more after adding, so the node bears exactly this name; readScene gives the same name
  // to four nodes. The scene holds the node and callers keep only a bare pointer.
  node->SetName(name);
  return node;
}

/// Writes a 4 x 3 x 2 volume whose voxel (i, j, k) holds 100 k + 10 j + i (a label map holds 7).
bool WriteVolumeFile(const QString& fileName, bool labelMap)
{
  // A scene of its own, gone on return, so the nodes used for writing do not turn up in the node
  // counts of the scene under test.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 3, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int k = 0; k < 2; ++k)
  {
    for (int j = 0; j < 3; ++j)
    {
      for (int i = 0; i < 4; ++i)
      {
        // For example, voxel (3, 2, 1) holds 100 + 20 + 3 = 123, the value readFile looks for. The
        // distinct values would also betray swapped axes.
        image->SetScalarComponentFromDouble(i, j, k, 0, labelMap ? 7 : 100 * k + 10 * j + i);
      }
    }
  }
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetAndObserveImageData(image);
  scene->AddNode(volume);
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  scene->AddNode(storage);
  return storage->WriteData(volume) != 0;
}

/// A sphere model of the given resolution in the scene, written to the file (relative file
/// names are taken from the scene's root directory).
vtkKivoModelNode* AddSphereModel(vtkKivoScene* scene, const QString& fileName, int resolution)
{
  // With both resolutions equal to n the sphere has n * (n - 2) + 2 points, the two poles being
  // single points. Tests use different n to tell from the point count which file a model was
  // filled from.
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(resolution);
  sphere->SetPhiResolution(resolution);
  sphere->Update();
  vtkNew<vtkKivoModelNode> model;
  model->SetAndObservePolyData(sphere->GetOutput());
  scene->AddNode(model);
  vtkNew<vtkKivoModelStorageNode> storage;
  storage->SetFileName(fileName.toUtf8().constData());
  // The storage node goes into the scene before its ID is used, since the scene gives out the IDs.
  scene->AddNode(storage);
  model->SetAndObserveStorageNodeID(storage->GetID());
  storage->WriteData(model);
  // The bare pointer outlives the local vtkNew because the scene holds its own reference.
  return model;
}

vtkIdType NumberOfPoints(vtkKivoModelNode* model)
{
  // A model without a mesh counts as 0 points, so a read that did nothing fails a comparison and
  // does not crash.
  return model->GetPolyData() ? model->GetPolyData()->GetNumberOfPoints() : 0;
}

/// Issues requests from the processing thread.
class RequestingTask : public vtkObject
{
public:
  static RequestingTask* New() { VTK_STANDARD_NEW_BODY(RequestingTask); }
  vtkTypeMacro(RequestingTask, vtkObject);

  // Has the signature of a vtkOrvexTask function, so the logic can run it on its processing
  // thread; the client data is the logic itself.
  void Run(void* clientData)
  {
    auto* logic = static_cast<vtkOrvexApplicationLogic*>(clientData);
    for (const std::string& id : this->ReferencedIDs)
    {
      this->UIDs.push_back(logic->RequestAddNodeReference(this->ReferencingID, id, "order"));
    }
    // Set last: once the test has seen the future become ready, UIDs is complete and can be read
    // from the main thread without a lock. A promise can be set only once, so an object serves for
    // one run.
    this->Done.set_value();
  }

  // Both ID fields are filled before the task is scheduled and only read by the thread. They are
  // strings and not node pointers, so the thread does not touch the scene.
  std::string ReferencingID;
  std::vector<std::string> ReferencedIDs;
  std::vector<vtkTypeUInt64> UIDs;
  std::promise<void> Done;
};
} // namespace

/// The application logic's read and write requests.
class vtkOrvexApplicationLogicRequestsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void requestsFromTheProcessingThreadAreCarriedOutInOrder();
  void processedObserverMayRequestAgain();
  void readFile_data();
  void readFile();
  void readReturnParametersIntoCommandLineModuleNode();
  void readScene();
  void transformHierarchyAndReferenceRequests();
  void writeData();
  void readFileOfInMemoryReference_data();
  void readFileOfInMemoryReference();
};

// Five requests are made on the processing thread and carried out on this one. The test first
// shows that requesting changes nothing, then serves the queue step by step and compares the
// order.
void vtkOrvexApplicationLogicRequestsTest::requestsFromTheProcessingThreadAreCarriedOutInOrder()
{
  Application application;
  vtkKivoNode* referencing = AddNamedNode(application.Scene, "vtkKivoModelNode", "Output");
  vtkNew<RequestingTask> target;
  target->ReferencingID = referencing->GetID();
  for (const char* name : { "First", "Second", "Third", "Fourth", "Fifth" })
  {
    target->ReferencedIDs.push_back(
      AddNamedNode(application.Scene, "vtkKivoModelNode", name)->GetID());
  }
  // Observed before the thread starts, as the application does.
  std::atomic<int> readRequests{ 0 };
  // Atomic, because the observer below runs on the thread that makes the request.
  std::atomic<bool> onGuiThread{ false };
  // Bundles what the callback needs, as a single client data pointer is all it gets. The ID of the
  // main thread is taken here, while running on it.
  struct Seen
  {
    std::atomic<int>* Count;
    std::atomic<bool>* OnGuiThread;
    std::thread::id Gui;
  } seen = { &readRequests, &onGuiThread, std::this_thread::get_id() };
  vtkNew<vtkCallbackCommand> requested;
  requested->SetClientData(&seen);
  requested->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* self = static_cast<Seen*>(clientData);
      ++*self->Count;
      if (std::this_thread::get_id() == self->Gui)
      {
        *self->OnGuiThread = true;
      }
    });
  application.Logic->AddObserver(vtkKivoApplicationLogic::RequestReadDataEvent, requested);
  application.Logic->CreateProcessingThread();

  vtkNew<vtkOrvexTask> task;
  // The cast turns the member function of RequestingTask into the general pointer type that the
  // task stores; it is valid because target is a RequestingTask.
  task->SetTaskFunction(target,
                        static_cast<vtkOrvexTask::TaskFunctionPointer>(&RequestingTask::Run),
                        application.Logic.GetPointer());
  std::future<void> done = target->Done.get_future();
  QCOMPARE(application.Logic->ScheduleTask(task), 1);
  // The time limit turns a thread that never runs the task into a failed test, not an endless
  // wait.
  QCOMPARE(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // One event per request, sent from the requesting thread and not from this one. A handler that
  // touches the GUI therefore has to pass the work on to the main thread.
  QCOMPARE(readRequests.load(), 5);
  QVERIFY(!onGuiThread);
  QVERIFY(application.ProcessedUIDs.empty());
  // UIDs start at 1 in a new logic and go up by one per request.
  QCOMPARE(target->UIDs, (std::vector<vtkTypeUInt64>{ 1, 2, 3, 4, 5 }));

  std::vector<int> sizes;
  // Recording the size before each call shows that a call takes exactly one request off the queue.
  while (application.Logic->GetReadDataQueueSize() > 0)
  {
    sizes.push_back(application.Logic->GetReadDataQueueSize());
    application.Logic->ProcessReadData();
  }
  QCOMPARE(sizes, (std::vector<int>{ 5, 4, 3, 2, 1 }));
  QCOMPARE(application.ProcessedUIDs, (std::vector<vtkTypeUInt64>{ 1, 2, 3, 4, 5 }));
  QCOMPARE(referencing->GetNumberOfNodeReferences("order"), 5);
  for (int i = 0; i < 5; ++i)
  {
    // References with the same role keep the order in which they were added, so the index shows
    // the order of processing.
    QCOMPARE(std::string(referencing->GetNthNodeReferenceID("order", i)), target->ReferencedIDs[i]);
  }

  // A late delivery finds the queue empty: nothing happens.
  application.Logic->ProcessReadData();
  application.Logic->ProcessWriteData();
  QCOMPARE(application.ProcessedUIDs.size(), size_t(5));
  // Ends the thread while the logic, the task and its target still exist.
  application.Logic->TerminateProcessingThread();
}

// A handler of RequestProcessedEvent may itself make a request. The new one must enter the queue
// and wait for the next ProcessReadData call.
void vtkOrvexApplicationLogicRequestsTest::processedObserverMayRequestAgain()
{
  Application application;
  vtkKivoNode* first = AddNamedNode(application.Scene, "vtkKivoModelNode", "First");
  vtkKivoNode* second = AddNamedNode(application.Scene, "vtkKivoModelNode", "Second");
  const std::string firstID = first->GetID(), secondID = second->GetID();
  vtkTypeUInt64 followUp = 0;
  application.OnProcessed = [&](vtkTypeUInt64 uid)
  {
    // Answers the first request only; without this test the follow-up would queue a further
    // request when it is processed, and so on.
    if (uid == 1)
    {
      followUp = application.Logic->RequestAddNodeReference(secondID, firstID, "next");
    }
  };
  QCOMPARE(application.Logic->RequestAddNodeReference(firstID, secondID, "next"), vtkTypeUInt64(1));
  application.Logic->ProcessReadData();
  QCOMPARE(followUp, vtkTypeUInt64(2));
  // The follow-up is still queued after the first call, so it was not carried out inside the event
  // that caused it.
  QCOMPARE(application.Logic->GetReadDataQueueSize(), 1);
  application.Logic->ProcessReadData();
  QCOMPARE(application.ProcessedUIDs, (std::vector<vtkTypeUInt64>{ 1, 2 }));
  // The two requests point in opposite directions, which proves that both were carried out.
  QCOMPARE(std::string(first->GetNodeReferenceID("next")), secondID);
  QCOMPARE(std::string(second->GetNodeReferenceID("next")), firstID);
}

void vtkOrvexApplicationLogicRequestsTest::readFile_data()
{
  // "kind" chooses the node and file to build. "missing" and "removed" also build a scalar volume;
  // they differ in the ID requested and in whether the node is still there when the queue is
  // served.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("display");
  QTest::addColumn<bool>("deleteFile");
  QTest::addColumn<bool>("damaged");
  // Whether the read is expected to succeed.
  QTest::addColumn<bool>("read");

  QTest::newRow("volume") << "volume" << false << false << false << true;
  QTest::newRow("volume, shown") << "volume" << true << false << false << true;
  QTest::newRow("volume, file removed") << "volume" << false << true << false << true;
  QTest::newRow("label map, shown") << "label map" << true << false << false << true;
  QTest::newRow("model, shown") << "model" << true << true << false << true;
  // In this row and the two below, the file has to go although nothing could be read from it.
  QTest::newRow("damaged file, removed") << "volume" << true << true << true << false;
  QTest::newRow("no such node, file removed") << "missing" << false << true << false << false;
  QTest::newRow("node left the scene before processing")
    << "removed" << true << true << false << false;
}

// Each row builds a node with a storage node of its own, has another file read into it, and checks
// the data, the display, the error count and the fate of the file.
void vtkOrvexApplicationLogicRequestsTest::readFile()
{
  QFETCH(QString, kind);
  QFETCH(bool, display);
  QFETCH(bool, deleteFile);
  QFETCH(bool, damaged);
  QFETCH(bool, read);

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  Application application;
  // A slice view's composite node has to be in the scene beforehand, so that the layer a shown
  // volume lands in can be checked.
  vtkNew<vtkKivoSliceCompositeNode> composite;
  composite->SetLayoutName("Red");
  application.Scene->AddNode(composite);

  // The node, with a storage node and file name of its own that the read leaves alone.
  QString file = QDir(folder.path()).filePath(kind == "model" ? "result.vtk" : "result.nrrd");
  vtkKivoNode* node = nullptr;
  if (kind == "model")
  {
    // The model starts with 8 * 6 + 2 = 50 points and the file holds 16 * 14 + 2 = 226, so the
    // count tells whether the file was read. The second sphere is made in another scene to keep
    // its nodes out of this one.
    node = AddSphereModel(application.Scene, QDir(folder.path()).filePath("own.vtk"), 8);
    vtkNew<vtkKivoScene> other;
    AddSphereModel(other, file, 16);
    auto* model = vtkKivoModelNode::SafeDownCast(node);
    model->CreateDefaultDisplayNodes();
    // Hidden beforehand, so that visibility afterwards can only come from the request.
    model->GetDisplayNode()->SetVisibility(0);
  }
  else
  {
    vtkSmartPointer<vtkKivoVolumeNode> volume;
    if (kind == "label map")
    {
      volume = vtkSmartPointer<vtkKivoLabelMapVolumeNode>::New();
    }
    else
    {
      volume = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
    }
    node = application.Scene->AddNode(volume);
    vtkNew<vtkKivoVolumeArchetypeStorageNode> own;
    // Only a name to compare later. A read that went through this storage node would have to
    // replace it.
    own->SetFileName("/somewhere/original.nrrd");
    application.Scene->AddNode(own);
    volume->SetAndObserveStorageNodeID(own->GetID());
    if (damaged)
    {
      QFile garbage(file);
      QVERIFY(garbage.open(QIODevice::WriteOnly));
      // The first line is that of a real NRRD file and the rest is not, so the failure comes while
      // the header is parsed. The file is closed at the end of this block, before the read is
      // requested.
      garbage.write("NRRD0004\nthis is no header\n");
    }
    else
    {
      QVERIFY(WriteVolumeFile(file, kind == "label map"));
    }
  }
  // Held, so that the node that leaves the scene can still be looked at.
  vtkSmartPointer<vtkKivoNode> held = node;
  // Copied while the node is still in the scene. The number 99 belongs to no node here, so the
  // lookup has to fail.
  const std::string id =
    kind == "missing" ? std::string("vtkKivoScalarVolumeNode99") : node->GetID();
  auto* storable = vtkKivoStorableNode::SafeDownCast(node);
  const std::string ownStorageID =
    storable && storable->GetStorageNodeID() ? storable->GetStorageNodeID() : "";
  const std::string ownFileName =
    storable && storable->GetStorageNode() ? storable->GetStorageNode()->GetFileName() : "";
  // Counted before the request, to reveal a storage node left behind by the read.
  const int storageNodes = application.Scene->GetNumberOfNodesByClass("vtkKivoStorageNode");

  halvaneVTKEventCounter errors(application.Logic, vtkCommand::ErrorEvent);
  const vtkTypeUInt64 uid = application.Logic->RequestReadFile(
    id.c_str(), file.toUtf8().constData(), display ? 1 : 0, deleteFile ? 1 : 0);
  if (kind == "removed")
  {
    // Removed between request and processing: the request carries an ID, and the node has to be
    // looked up when the queue is served.
    application.Scene->RemoveNode(node);
  }
  application.Logic->ProcessReadData();

  // Success or not, the UID is reported once, so whoever waits for it is not left waiting.
  QCOMPARE(application.ProcessedUIDs, std::vector<vtkTypeUInt64>{ uid });
  QCOMPARE(errors.Count, read ? 0 : 1);
  // Removal depends on the flag alone and not on the result of the read.
  QCOMPARE(QFile::exists(file), !deleteFile);
  if (!read)
  {
    // The "volume" row that gets here is the damaged file, whose node does exist; the other two
    // must name the ID that was not found.
    if (kind != "volume")
    {
      QVERIFY(
        QString::fromStdString(errors.LastText).contains("no node " + QString::fromStdString(id)));
    }
    auto* volume = vtkKivoVolumeNode::SafeDownCast(node);
    // A failed read leaves the node without image data, and the selection must not point to it
    // although display was asked for.
    QVERIFY(!volume || !volume->GetImageData());
    QVERIFY(!application.Logic->GetSelectionNode()->GetActiveVolumeID());
    return;
  }

  // Read through a storage node of its own: the node's storage and file name are unchanged.
  QCOMPARE(std::string(storable->GetStorageNodeID()), ownStorageID);
  QCOMPARE(std::string(storable->GetStorageNode()->GetFileName()), ownFileName);
  QCOMPARE(application.Scene->GetNumberOfNodesByClass("vtkKivoStorageNode"), storageNodes);
  vtkKivoSelectionNode* selection = application.Logic->GetSelectionNode();
  if (kind == "model")
  {
    auto* model = vtkKivoModelNode::SafeDownCast(node);
    // 226 points, those of the file and not the 50 the model had.
    QCOMPARE(NumberOfPoints(model), vtkIdType(16 * 14 + 2));
    QCOMPARE(model->GetDisplayNode()->GetVisibility(), display ? 1 : 0);
    return;
  }
  auto* volume = vtkKivoVolumeNode::SafeDownCast(node);
  vtkImageData* image = volume->GetImageData();
  QVERIFY(image);
  QCOMPARE(image->GetDimensions()[0], 4);
  // The last voxel, 123 in a volume and 7 in a label map.
  QCOMPARE(image->GetScalarComponentAsDouble(3, 2, 1, 0), kind == "label map" ? 7.0 : 123.0);
  const bool labelMap = kind == "label map";
  // A label map is shown in the label layer and becomes the active label volume; a scalar volume
  // goes to the background layer and becomes the active volume.
  const char* active =
    labelMap ? selection->GetActiveLabelVolumeID() : selection->GetActiveVolumeID();
  const char* shown = labelMap ? composite->GetLabelVolumeID() : composite->GetBackgroundVolumeID();
  // QString made from a null pointer equals an empty QString, so an ID that was never set compares
  // equal when no display was asked for.
  QCOMPARE(QString(active), display ? QString::fromStdString(id) : QString());
  QCOMPARE(QString(shown), display ? QString::fromStdString(id) : QString());
  // The volumes start without a display node; one is made only when the volume is to be shown.
  QCOMPARE(volume->GetDisplayNode() != nullptr, display);
}

// For a command-line module node the file holds "name = value" lines and not image or mesh data.
// They go into the node's parameters as results of the run, without counting as an edit.
void vtkOrvexApplicationLogicRequestsTest::readReturnParametersIntoCommandLineModuleNode()
{
  ModuleParameterGroup group;
  for (const char* name : { "count", "mean" })
  {
    ModuleParameter output;
    output.SetName(name);
    output.SetTag(name == std::string("count") ? "integer" : "double");
    output.SetChannel("output");
    group.AddParameter(output);
  }
  ModuleParameter threshold;
  threshold.SetName("threshold");
  threshold.SetTag("double");
  // Differs from the 0.75 in the file, so that reading it is visible. This parameter is not in the
  // output channel, yet its value is expected to be taken over.
  threshold.SetDefault("0.5");
  group.AddParameter(threshold);
  ModuleDescription description;
  description.SetTitle("Measure");
  description.AddParameterGroup(group);

  QTemporaryDir folder;
  Application application;
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription(description);
  // Automatic running is switched on so that the zero count of AutoRunEvent below means something.
  node->SetAutoRun(true);
  node->SetAutoRunMode(0x71);
  application.Scene->AddNode(node);
  const QString file = QDir(folder.path()).filePath("returned.params");
  QFile parameters(file);
  QVERIFY(parameters.open(QIODevice::WriteOnly));
  // The last line names a parameter the description does not have; it must be passed over without
  // an error.
  parameters.write("count = 12\nmean = 0.25\nthreshold = 0.75\nunknown = 1\n");
  // Closing writes out the buffered text before the file is read.
  parameters.close();

  // The stamp and the counters are taken after the set-up, so they show only what the request
  // does.
  const vtkMTimeType stamp = node->GetParameterMTime();
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  halvaneVTKEventCounter errors(application.Logic, vtkCommand::ErrorEvent);
  const vtkTypeUInt64 uid =
    application.Logic->RequestReadFile(node->GetID(), file.toUtf8().constData(), 1, 1);
  QCOMPARE(modified.Count, 0); // carried out when the queue is served
  application.Logic->ProcessReadData();
  QCOMPARE(application.ProcessedUIDs, std::vector<vtkTypeUInt64>{ uid });
  QCOMPARE(errors.Count, 0);
  QCOMPARE(node->GetParameterAsString("count"), std::string("12"));
  QCOMPARE(node->GetParameterAsString("mean"), std::string("0.25"));
  QCOMPARE(node->GetParameterAsString("threshold"), std::string("0.75"));
  // Three values changed but one event, so observers do not see a half-updated set.
  QCOMPARE(modified.Count, 1);
  // The run's results are no edit of the user's: no stamp and no automatic run.
  QCOMPARE(node->GetParameterMTime(), stamp);
  QCOMPARE(autoRuns.Count, 0);
  QVERIFY(!QFile::exists(file));

  // A file the module never wrote: an error, and the request is still reported.
  const vtkTypeUInt64 missing =
    application.Logic->RequestReadFile(node->GetID(), file.toUtf8().constData(), 0, 1);
  // Catches the message from the node itself. The counter on the logic sees only the logic's own
  // error, so one failure is checked in both places.
  halvaneVTKOutputRecorder output;
  application.Logic->ProcessReadData();
  // The first request deleted the file, so the same path now leads nowhere.
  QCOMPARE(application.ProcessedUIDs, (std::vector<vtkTypeUInt64>{ uid, missing }));
  QCOMPARE(output.messages().size(), size_t(1)); // the node's reason
  QCOMPARE(errors.Count, 1);
  QVERIFY(QString::fromStdString(errors.LastText).contains("return parameters"));
  // A failed read leaves the earlier values in place.
  QCOMPARE(node->GetParameterAsString("count"), std::string("12"));
}

// Checks two things: which node is copied into which by the two parallel ID lists, and which data
// files are deleted along with the scene file.
void vtkOrvexApplicationLogicRequestsTest::readScene()
{
  // A mini-scene as a command-line module writes it: a transform and models whose data files
  // lie inside its folder, plus data files it names elsewhere (an absolute path, "..", a link
  // to another folder), which must outlive the scene file.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QDir root(folder.path());
  QVERIFY(root.mkpath("out") && root.mkpath("other"));
  // A path through out/link looks as if it were inside the folder but ends in other; only
  // resolving the link shows that.
  QVERIFY(QFile::link(root.filePath("other"), root.filePath("out/link")));
  const QString sceneFile = root.filePath("out/mini.kivo");
  // Entry i here belongs to entry i of targetIDs, so the two lists must grow in step.
  std::vector<std::string> sourceIDs;
  {
    vtkNew<vtkKivoScene> mini;
    // Set before the data files are written, because relative names are resolved against it:
    // "../other/up.vtk" ends up in other.
    mini->SetRootDirectory(root.filePath("out").toUtf8().constData());
    vtkNew<vtkKivoLinearTransformNode> transform;
    vtkNew<vtkMatrix4x4> matrix;
    // A shift of 5 along x and -7 along z, which the new target transform does not have until it
    // is read.
    matrix->SetElement(0, 3, 5.0);
    matrix->SetElement(2, 3, -7.0);
    transform->SetMatrixTransformToParent(matrix);
    mini->AddNode(transform);
    vtkNew<vtkKivoTransformStorageNode> transformStorage;
    transformStorage->SetFileName("transform.tfm");
    mini->AddNode(transformStorage);
    transform->SetAndObserveStorageNodeID(transformStorage->GetID());
    QVERIFY(transformStorage->WriteData(transform));
    sourceIDs.push_back(transform->GetID());
    for (const QString& name : { QString("inside.vtk"), root.filePath("other/absolute.vtk"),
                                 QString("../other/up.vtk"), QString("link/linked.vtk") })
    {
      sourceIDs.push_back(AddSphereModel(mini, name, 6)->GetID());
    }
    // The block ends here and takes the mini-scene with it, leaving only the files to read from.
    QVERIFY(mini->Commit(sceneFile.toUtf8().constData()));
  }
  const QStringList outside = { root.filePath("other/absolute.vtk"), root.filePath("other/up.vtk"),
                                root.filePath("other/linked.vtk") };
  // Checked first, since "removed" and "kept" say nothing about a file that was never written.
  for (const QString& file :
       outside + QStringList{ root.filePath("out/inside.vtk"), root.filePath("out/transform.tfm") })
  {
    QVERIFY2(QFile::exists(file), qPrintable(file));
  }

  Application application;
  std::vector<std::string> targetIDs;
  auto* target = vtkKivoLinearTransformNode::SafeDownCast(
    AddNamedNode(application.Scene, "vtkKivoLinearTransformNode", "Output transform"));
  targetIDs.push_back(target->GetID());
  std::vector<vtkKivoModelNode*> models;
  // One target for each of the four models written above.
  for (int i = 0; i < 4; ++i)
  {
    models.push_back(vtkKivoModelNode::SafeDownCast(
      AddNamedNode(application.Scene, "vtkKivoModelNode", "Output model")));
    targetIDs.push_back(models.back()->GetID());
  }
  // A source the mini-scene lacks and a target the scene lacks: warned about and skipped.
  sourceIDs.push_back("vtkKivoModelNode99");
  targetIDs.push_back(models[0]->GetID());
  // Entry 1 is the model of inside.vtk, which the second pair already reads into models[0]; here
  // it is paired with a target that does not exist.
  sourceIDs.push_back(sourceIDs[1]);
  targetIDs.push_back("vtkKivoModelNode99");

  halvaneVTKEventCounter warnings(application.Logic, vtkCommand::WarningEvent);
  halvaneVTKEventCounter errors(application.Logic, vtkCommand::ErrorEvent);
  const vtkTypeUInt64 uid =
    application.Logic->RequestReadScene(sceneFile.toStdString(), targetIDs, sourceIDs, 1, 1);
  application.Logic->ProcessReadData();
  QCOMPARE(application.ProcessedUIDs, std::vector<vtkTypeUInt64>{ uid });
  // Skipped pairs and kept files are only warned about; the request as a whole succeeded.
  QCOMPARE(errors.Count, 0);
  // Two skipped pairs, three files kept.
  QCOMPARE(warnings.Count, 5);

  vtkNew<vtkMatrix4x4> read;
  target->GetMatrixTransformToParent(read);
  QCOMPARE(read->GetElement(0, 3), 5.0);
  QCOMPARE(read->GetElement(2, 3), -7.0);
  for (vtkKivoModelNode* model : models)
  {
    // 26 points. For models[0] this also shows that the pair with the unknown source did not
    // overwrite it.
    QCOMPARE(NumberOfPoints(model), vtkIdType(6 * 4 + 2));
    QVERIFY(model->GetDisplayNode() && model->GetDisplayNode()->GetVisibility());
  }
  // The scene file and the data files that really lie in its folder are removed; those outside,
  // also the one reached through the link, are checked below.
  QVERIFY(!QFile::exists(sceneFile));
  QVERIFY(!QFile::exists(root.filePath("out/inside.vtk")));
  QVERIFY(!QFile::exists(root.filePath("out/transform.tfm")));
  for (const QString& file : outside)
  {
    QVERIFY2(QFile::exists(file), qPrintable(file));
  }

  // A scene file that cannot be read is an error, and is still removed when asked.
  QFile broken(sceneFile);
  // The path is free again because the first request removed the scene file.
  QVERIFY(broken.open(QIODevice::WriteOnly));
  broken.write("<not a scene");
  broken.close();
  application.Logic->RequestReadScene(sceneFile.toStdString(), targetIDs, sourceIDs, 0, 1);
  application.Logic->ProcessReadData();
  QCOMPARE(errors.Count, 1);
  // The failed request is reported as well.
  QCOMPARE(application.ProcessedUIDs.size(), size_t(2));
  QVERIFY(!QFile::exists(sceneFile));
}

// Three requests that must work are mixed with five that must be refused, so a refusal is also
// shown not to stop the ones queued after it.
void vtkOrvexApplicationLogicRequestsTest::transformHierarchyAndReferenceRequests()
{
  Application application;
  vtkKivoScene* scene = application.Scene;
  vtkKivoNode* model = AddNamedNode(scene, "vtkKivoModelNode", "Output");
  vtkKivoNode* input = AddNamedNode(scene, "vtkKivoModelNode", "Input");
  vtkKivoNode* transform = AddNamedNode(scene, "vtkKivoLinearTransformNode", "Transform");
  vtkKivoNode* selection = application.Logic->GetSelectionNode();
  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene);
  const vtkIdType study = hierarchy->CreateFolderItem(hierarchy->GetSceneItemID(), "Study");
  // The input lies in the study folder while the model starts directly under the scene, so a move
  // can be seen.
  const vtkIdType inputItem = hierarchy->CreateItem(study, input);
  const vtkIdType modelItem = hierarchy->CreateItem(hierarchy->GetSceneItemID(), model);
  QVERIFY(inputItem && modelItem);

  halvaneVTKEventCounter warnings(application.Logic, vtkCommand::WarningEvent);
  vtkOrvexApplicationLogic* logic = application.Logic;
  logic->RequestUpdateParentTransform(model->GetID(), transform->GetID());
  logic->RequestUpdateSubjectHierarchyLocation(model->GetID(), input->GetID());
  logic->RequestAddNodeReference(model->GetID(), input->GetID(), "source");
  // Each of these is warned about and changes nothing.
  logic->RequestUpdateParentTransform(input->GetID(), "vtkKivoLinearTransformNode99");
  // The selection node is not a kind of node that can have a parent transform.
  logic->RequestUpdateParentTransform(selection->GetID(), transform->GetID());
  // The transform was given no item in the hierarchy above.
  logic->RequestUpdateSubjectHierarchyLocation(transform->GetID(), input->GetID());
  logic->RequestAddNodeReference(model->GetID(), "vtkKivoModelNode99", "source");
  // Both nodes exist; the empty role is what makes this one invalid.
  logic->RequestAddNodeReference(model->GetID(), input->GetID(), "");
  while (logic->GetReadDataQueueSize() > 0)
  {
    logic->ProcessReadData();
  }
  // 3 + 5 requests: the refused ones are reported too.
  QCOMPARE(application.ProcessedUIDs.size(), size_t(8));
  QCOMPARE(warnings.Count, 5);

  QCOMPARE(QString(vtkKivoTransformableNode::SafeDownCast(model)->GetTransformNodeID()),
           QString(transform->GetID()));
  QVERIFY(!vtkKivoTransformableNode::SafeDownCast(input)->GetTransformNodeID());
  // The location asked for is that of the input, so the model becomes its sibling under the study
  // and not its child.
  QCOMPARE(hierarchy->GetItemParent(modelItem), study);
  // Of the three reference requests on the model only the first adds one.
  QCOMPARE(model->GetNumberOfNodeReferences("source"), 1);
  QCOMPARE(QString(model->GetNodeReferenceID("source")), QString(input->GetID()));
}

// Write requests have a queue and an event of their own. The file is written as a copy, while the
// model goes on belonging to the file it had.
void vtkOrvexApplicationLogicRequestsTest::writeData()
{
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  Application application;
  const QString own = QDir(folder.path()).filePath("own.vtk");
  vtkKivoModelNode* model = AddSphereModel(application.Scene, own, 10);
  const std::string storageID = model->GetStorageNodeID();
  halvaneVTKEventCounter writeRequests(application.Logic,
                                       vtkKivoApplicationLogic::RequestWriteDataEvent);
  halvaneVTKEventCounter errors(application.Logic, vtkCommand::ErrorEvent);

  // The folder "written" is not created by the test, so the write has to make it.
  const QString file = QDir(folder.path()).filePath("written/copy.vtk");
  const vtkTypeUInt64 uid =
    application.Logic->RequestWriteData(model->GetID(), file.toUtf8().constData());
  const vtkTypeUInt64 missing =
    application.Logic->RequestWriteData("vtkKivoModelNode99", file.toUtf8().constData());
  // Events are sent at the time of the request, also for the unknown node, whose absence comes out
  // only in processing.
  QCOMPARE(writeRequests.Count, 2);
  QCOMPARE(application.Logic->GetReadDataQueueSize(), 0);
  // Serving the read queue must leave the write requests where they are.
  application.Logic->ProcessReadData();
  QVERIFY(application.ProcessedUIDs.empty());
  // One call per request, as with the read queue.
  application.Logic->ProcessWriteData();
  application.Logic->ProcessWriteData();
  QCOMPARE(application.ProcessedUIDs, (std::vector<vtkTypeUInt64>{ uid, missing }));
  QCOMPARE(errors.Count, 1);

  // The copy reads back as the model; the model keeps its own storage node and file.
  QVERIFY(QFile::exists(file));
  // Read back in a separate scene, so that the check cannot change the model or its storage node.
  vtkNew<vtkKivoScene> check;
  vtkNew<vtkKivoModelNode> copy;
  check->AddNode(copy);
  vtkNew<vtkKivoModelStorageNode> reader;
  reader->SetFileName(file.toUtf8().constData());
  check->AddNode(reader);
  QVERIFY(reader->ReadData(copy));
  // Both have 10 * 8 + 2 = 82 points.
  QCOMPARE(NumberOfPoints(copy), NumberOfPoints(model));
  QCOMPARE(std::string(model->GetStorageNodeID()), storageID);
  QCOMPARE(QString(model->GetStorageNode()->GetFileName()), own);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicRequestsTest::readFileOfInMemoryReference_data()
{
  // What the reference given as file name points to: the requested node, another node of the
  // scene, or the same ID in another scene.
  QTest::addColumn<QString>("names");
  QTest::addColumn<bool>("display");
  QTest::addColumn<bool>("shown");

  QTest::newRow("shown, removal asked") << "the node" << true << true;
  QTest::newRow("not shown") << "the node" << false << false;
  QTest::newRow("reference to another node") << "another node" << true << false;
  QTest::newRow("reference into another scene") << "another scene" << true << false;
}

// A reference to a node in memory can stand in place of a file name. There is then nothing to read
// or delete; the node is only shown, provided the reference names that very node in this scene.
void vtkOrvexApplicationLogicRequestsTest::readFileOfInMemoryReference()
{
  QFETCH(QString, names);
  QFETCH(bool, display);
  QFETCH(bool, shown);

  Application application;
  vtkNew<vtkKivoSliceCompositeNode> composite;
  composite->SetLayoutName("Red");
  application.Scene->AddNode(composite);
  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 3, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetAndObserveImageData(image);
  application.Scene->AddNode(volume);
  vtkKivoNode* other = application.Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode");
  vtkNew<vtkKivoScene> otherScene;
  // The other-scene case uses the volume's own ID, so that only the scene part of the reference
  // differs.
  const std::string reference =
    names == "another scene"
      ? vtkKivoScene::FormatNodeReference(otherScene, volume->GetID())
      : vtkKivoScene::FormatNodeReference(
          application.Scene, names == "another node" ? other->GetID() : volume->GetID());
  // A file of that very name in the current folder stays: the reference names no file.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  // The current folder belongs to the whole process, so it is kept here to be restored.
  const QString current = QDir::currentPath();
  QVERIFY(QDir::setCurrent(folder.path()));
  QFile file(QString::fromStdString(reference));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();

  halvaneVTKEventCounter errors(application.Logic, vtkCommand::ErrorEvent);
  const vtkTypeUInt64 uid =
    application.Logic->RequestReadFile(volume->GetID(), reference.c_str(), display ? 1 : 0, 1);
  application.Logic->ProcessReadData();
  // Looked up while the current folder is still the temporary one, since the name is relative. The
  // folder is then restored before the next checks, because a failing check returns at once and
  // would leave later tests in the wrong folder.
  const bool kept = QFile::exists(QString::fromStdString(reference));
  QVERIFY(QDir::setCurrent(current));

  QVERIFY(kept);
  QCOMPARE(application.ProcessedUIDs, std::vector<vtkTypeUInt64>{ uid });
  // The very same image object, so the data was neither read again nor replaced.
  QCOMPARE(volume->GetImageData(), image.GetPointer());
  // An error comes only when display was asked for and the reference names something else: the
  // "not shown" row gives 0, the two rows with a foreign reference give 1.
  QCOMPARE(errors.Count, shown || !display ? 0 : 1);
  if (errors.Count)
  {
    QVERIFY2(QString::fromStdString(errors.LastText).contains("does not name node"),
             errors.LastText.c_str());
  }
  // Empty when not shown, which equals the null IDs of the selection and composite nodes.
  const QString expected = shown ? QString(volume->GetID()) : QString();
  QCOMPARE(QString(application.Logic->GetSelectionNode()->GetActiveVolumeID()), expected);
  QCOMPARE(QString(composite->GetBackgroundVolumeID()), expected);
  QCOMPARE(volume->GetDisplayNode() != nullptr, shown);
}

// Runs with a core application and no GUI. The tests call the Process methods themselves and do
// not wait for an event loop to do it.
QTEST_GUILESS_MAIN(vtkOrvexApplicationLogicRequestsTest)
#include "vtkOrvexApplicationLogicRequestsTest.moc"
