/**
 * @class vtkOrvexCLIModuleLogic
 * @brief Logic of one command-line module: creates its nodes and runs them, as a child process
 * (executable modules) or by calling the module's entry point in process (shared-object
 * modules), on the application logic's processing thread or on the caller's thread.
 *
 * A run writes its input nodes into a folder of its own under the application logic's
 * temporary path (mode 0700, unpredictable name), builds the module's argument vector (never
 * a shell command line), runs the module and asks the application logic to read the results
 * back on the GUI thread. The node's status goes 1 (scheduled, Apply only), 2 (running), then
 * 8 (cancelled), 96 (completed with errors) or 16 (completing) and finally 32 (completed) once
 * the last read request of the run is reported processed. The run's folder is removed then, or
 * at once when nothing is to be read; it is kept whole when DeleteTemporaryFiles is off.
 *
 * Defaults: DeleteTemporaryFiles 1, AllowInMemoryTransfer 1, RedirectModuleStreams 1.
 */

#ifndef vtkOrvexCLIModuleLogic_h
#define vtkOrvexCLIModuleLogic_h

#include "qOrvexBaseQTCLIModule.h" // For export macro
#include "vtkOrvexModuleLogic.h"

#include <map>    // For std::map
#include <memory> // For std::unique_ptr
#include <set>    // For std::set
#include <string> // For std::string
#include <vector> // For std::vector

class ModuleDescription;
class ModuleParameter;
class vtkKivoCommandLineModuleNode;
class vtkKivoModelHierarchyNode;
class vtkKivoScene;

class QORVEXBASEQTCLI_EXPORT vtkOrvexCLIModuleLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexCLIModuleLogic* New();
  vtkTypeMacro(vtkOrvexCLIModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// How a module runs: its executable as a child process, or its entry point in process.
  enum CommandLineModuleType
  {
    CommandLineModule = 0,
    SharedObjectModule = 1
  };

#ifndef __VTK_WRAP__
  ///@{
  /// The module's description, copied into every node the logic creates.
  void SetDefaultModuleDescription(const ModuleDescription& description);
  const ModuleDescription& GetDefaultModuleDescription() const;
  ///@}
#endif

  ///@{
  /// A parameter value of the default description (empty text for an unknown parameter).
  void SetDefaultParameterValue(const std::string& name, const std::string& value);
  std::string GetDefaultParameterValue(const std::string& name) const;
  ///@}

  /// A new node of the module, not in the scene, named after the module's title uniquely in
  /// the scene and holding a copy of the default description; the caller owns the reference.
  /// Null without a scene.
  vtkKivoCommandLineModuleNode* CreateNode();
  /// CreateNode, added to the scene; the scene holds the node. Null without a scene.
  vtkKivoCommandLineModuleNode* CreateNodeInScene();

  ///@{
  /// Whether a run removes its temporary files and folder (the read requests remove the
  /// result files they read). A change fires ModifiedEvent.
  virtual void SetDeleteTemporaryFiles(int value);
  int GetDeleteTemporaryFiles();
  virtual void DeleteTemporaryFilesOn();
  virtual void DeleteTemporaryFilesOff();
  ///@}

  ///@{
  /// Whether an in-process module's standard output and error are captured into the node's
  /// output and error texts. A change fires ModifiedEvent.
  virtual void SetRedirectModuleStreams(int value);
  int GetRedirectModuleStreams();
  virtual void RedirectModuleStreamsOn();
  virtual void RedirectModuleStreamsOff();
  ///@}

  ///@{
  /// Whether an in-process module gets volumes as in-memory references instead of files. No
  /// event.
  void SetAllowInMemoryTransfer(int value);
  int GetAllowInMemoryTransfer();
  ///@}

  /// Queues a run of the node on the processing thread and returns; the node's texts are
  /// cleared and its status becomes 1. Without display update the results are loaded
  /// without being shown.
  void Apply(vtkKivoCommandLineModuleNode* node, bool updateDisplay = true);
  /// Runs the node on the calling thread, then serves the application logic's read queue
  /// until it is empty, so the results are in the scene on return.
  void ApplyAndWait(vtkKivoCommandLineModuleNode* node, bool updateDisplay = true);

  /// Kills every child process of this logic's runs; never blocks on a run.
  void KillProcesses();

  /// False only when the node's attribute "UpdateDisplay" is exactly "false".
  bool IsCommandLineModuleNodeUpdatingDisplay(vtkKivoCommandLineModuleNode* node) const;

  /// Asks for an automatic run of the node after its auto-run delay (see the class notes of
  /// the implementation for the rules).
  void AutoRun(vtkKivoCommandLineModuleNode* node);

  /// The body of a run; clientData is the node, whose reference the run takes over.
  void ApplyTask(void* clientData);

  /// Removes the progress elements the modules print (filter-progress, filter-name, ...) and
  /// the white space after each.
  static void RemoveProgressInfoFromProcessOutput(std::string& text);

  /// Installed as the process-information callback of a run: clientData is the run's
  /// {logic, node} pair; the node's ModifiedEvent is delivered on the GUI thread.
  static void ProgressCallback(void* clientData);

  void SetKivoApplicationLogic(vtkKivoApplicationLogic* logic) override;
  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void ProcessKivoLogicsEvents(vtkObject* caller, unsigned long event, void* callData) override;

#ifndef __VTK_WRAP__
  /// The name of a node's temporary file in the folder, or its in-memory reference.
  std::string ConstructTemporaryFileName(const std::string& directory, const std::string& tag,
                                         const std::string& type, const std::string& name,
                                         const std::vector<std::string>& extensions,
                                         CommandLineModuleType commandType);
  /// The name of a run's mini-scene file in the folder.
  static std::string ConstructTemporarySceneFileName(const std::string& directory,
                                                     vtkKivoScene* scene);
  /// The node ID a hidden parameter stands for ("None" when it stands for none).
  std::string FindHiddenNodeID(const ModuleDescription& description,
                               const ModuleParameter& parameter);
#endif

  /// 0 for "ras", 1 (LPS) for null, empty or "lps"; other texts give 1 and an error.
  int GetCoordinateSystemFromString(const char* coordinateSystemString) const;

protected:
  vtkOrvexCLIModuleLogic();
  ~vtkOrvexCLIModuleLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;

#ifndef __VTK_WRAP__
  /// Copies the hierarchy, its children, their display nodes and models into the mini-scene;
  /// the models' files are named in the run's folder.
  void AddCompleteModelHierarchyToMiniScene(const std::string& directory, vtkKivoScene* miniScene,
                                            vtkKivoModelHierarchyNode* hierarchy,
                                            std::map<std::string, std::string>* sceneToMiniSceneMap,
                                            std::set<std::string>& filesToDelete);
#endif

private:
  vtkOrvexCLIModuleLogic(const vtkOrvexCLIModuleLogic&) = delete;
  void operator=(const vtkOrvexCLIModuleLogic&) = delete;

  class vtkInternal;
  std::unique_ptr<vtkInternal> Internal;
  friend class vtkOrvexCLIRescheduleCallback;
  friend class vtkOrvexCLIRun;
};

#endif
