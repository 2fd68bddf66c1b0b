/**
 * @class vtkOrvexApplicationLogic
 * @brief The application logic the application creates: tasks on the processing thread, the
 * queues of read and write requests, and the rules that tell where a module file comes from.
 *
 * Requests may be made from any thread (typically a task on the processing thread that wants
 * its results in the scene). Each queues a record (copies of its arguments), gets the next UID
 * of this logic (1, 2, ...; read and write requests share the count) and fires
 * RequestReadDataEvent (1003) or RequestWriteDataEvent (1004). The application answers by
 * calling ProcessReadData or ProcessWriteData on its GUI thread; each call carries out the
 * oldest request of its queue, then fires RequestProcessedEvent (1005) with a vtkTypeUInt64*
 * pointing at the request's UID. Every request is reported this way, also one that failed or
 * whose node left the scene in the meantime, so that nobody waits for it in vain. The queue
 * lock is not held while a request is carried out or reported: a 1005 observer may make new
 * requests.
 *
 * Paths given to the static origin tests are UTF-8 and compared after cleaning (separators
 * unified to "/", "." and ".." resolved lexically, relative paths taken from the current
 * folder; symbolic links are not resolved).
 */

#ifndef vtkOrvexApplicationLogic_h
#define vtkOrvexApplicationLogic_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkKivoApplicationLogic.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoNode;
class vtkOrvexTask;

class ORVEXBASELOGIC_EXPORT vtkOrvexApplicationLogic : public vtkKivoApplicationLogic
{
public:
  static vtkOrvexApplicationLogic* New();
  vtkTypeMacro(vtkOrvexApplicationLogic, vtkKivoApplicationLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Queues the task for the processing thread, which calls its Execute once and then lets
  /// it go. 0 when the task is null or the thread does not run, else 1. Tasks still queued
  /// when the thread is terminated never run. Any thread.
  int ScheduleTask(vtkOrvexTask* task);

  /// Reads the file into the node with that ID through a new storage node of the node's
  /// default class, which is not added to the scene: the node keeps its own storage node and
  /// file name. With displayData, a volume read becomes the active volume (label maps the
  /// active label volume) shown in the slice views, another displayable node gets its display
  /// nodes and is shown. A command-line module node reads the file as its return parameters
  /// (ReadParameterFile). With deleteFile the file is removed afterwards, whether it was read or
  /// not. A missing node, or one that cannot be read from a file, is reported as an error.
  /// An in-memory reference to the node (vtkKivoScene::FormatNodeReference) in place of the
  /// file name means the node was filled in memory: nothing is read or removed, and with
  /// displayData the node is shown as after a read.
  vtkTypeUInt64 RequestReadFile(const char* nodeID, const char* fileName, int displayData,
                                int deleteFile);

#ifndef __VTK_WRAP__
  /// Reads the scene file into a scene of its own, then copies the content and data of each
  /// source node of it into the target node of the same position in the application's scene;
  /// a missing source or target, or one of another kind, is warned about and skipped.
  /// displayData as for RequestReadFile, for each target. With deleteFile the scene file is
  /// removed, and with it the data files it names inside its own folder; a data file it names
  /// elsewhere is never removed.
  vtkTypeUInt64 RequestReadScene(const std::string& sceneFileName,
                                 std::vector<std::string>& targetIDs,
                                 std::vector<std::string>& sourceIDs, int displayData,
                                 int deleteFile);
#endif

  /// Puts the node under the transform node; missing nodes, or a node that cannot be
  /// transformed, are warned about.
  vtkTypeUInt64 RequestUpdateParentTransform(const std::string& nodeID,
                                             const std::string& transformNodeID);

  /// Moves the node's subject-hierarchy item under the parent of the sibling node's item;
  /// missing nodes or items are warned about.
  vtkTypeUInt64 RequestUpdateSubjectHierarchyLocation(const std::string& nodeID,
                                                      const std::string& siblingNodeID);

  /// Adds a reference of that role from one node to the other; missing nodes or an empty role
  /// are warned about.
  vtkTypeUInt64 RequestAddNodeReference(const std::string& referencingNodeID,
                                        const std::string& referencedNodeID,
                                        const std::string& role);

  /// Writes the node to the file through a new storage node of its default class (not added
  /// to the scene). A write request: fires RequestWriteDataEvent.
  vtkTypeUInt64 RequestWriteData(const char* nodeID, const char* fileName);

  /// Number of read requests not carried out yet. Any thread.
  int GetReadDataQueueSize();

  ///@{
  /// GUI thread: carry out the oldest read (write) request, then fire RequestProcessedEvent
  /// with its UID. Nothing when the queue is empty (deliveries of 1003 may arrive after a
  /// caller has already emptied it).
  void ProcessReadData() override;
  void ProcessWriteData() override;
  ///@}

  /// True when applicationHomeDir is an installed tree (no "CMakeCache.txt" directly in it)
  /// and the file lies inside it.
  static bool IsPluginInstalled(const std::string& filePath, const std::string& applicationHomeDir);

  /// True when the file lies inside applicationHomeDir and no folder of its path is named
  /// "Extensions-" followed by the revision.
  static bool IsPluginBuiltIn(const std::string& filePath, const std::string& applicationHomeDir,
                              const std::string& applicationRevision);

  /// Whether a module file belongs to the application itself: the answer of IsPluginBuiltIn.
  static bool IsEmbeddedModule(const std::string& filePath, const std::string& applicationHomeDir,
                               const std::string& applicationRevision);

  /// For a module file in "<root>/lib/<application-version>/<kind>/", the module's share
  /// folder "<root>/share/<application-version>/qt-loadable-modules/<moduleName>" (which
  /// need not exist); otherwise empty text.
  static std::string GetModuleShareDirectory(const std::string& moduleName,
                                             const std::string& filePath);

protected:
  vtkOrvexApplicationLogic();
  ~vtkOrvexApplicationLogic() override;

private:
  vtkOrvexApplicationLogic(const vtkOrvexApplicationLogic&) = delete;
  void operator=(const vtkOrvexApplicationLogic&) = delete;

  struct Request;
  vtkTypeUInt64 QueueRequest(Request request, bool write);
  void ProcessQueue(bool write);
  void ReadFile(const Request& request);
  void ShowReferencedNode(const Request& request);
  void ReadScene(const Request& request);
  void UpdateParentTransform(const Request& request);
  void UpdateSubjectHierarchyLocation(const Request& request);
  void AddNodeReference(const Request& request);
  void WriteData(const Request& request);
  /// Creates the display nodes of newly read data and shows it.
  void ShowReadData(vtkKivoNode* node);

  class vtkQueues;
  std::unique_ptr<vtkQueues> Queues;
};

#endif
