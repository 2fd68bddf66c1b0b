/**
 * @class vtkKivoScene
 * @brief Holds the typed nodes of the data model, their IDs and the registry of node classes.
 *
 * The scene owns one reference to each node. IDs are "<class><singleton tag>" for nodes with
 * a singleton tag, else "<class><n>" with the smallest n >= 1 not used before in this scene;
 * IDs are never re-used within one scene's life. Every node class of this library is
 * registered by the constructor.
 *
 * Events (call data in brackets): NodeAboutToBeAddedEvent, NodeAddedEvent,
 * NodeAboutToBeRemovedEvent, NodeRemovedEvent [node]; NodeClassRegisteredEvent [prototype];
 * start and end events of the states; NewSceneEvent after Clear. States nest: starting sets
 * the bits first and then fires; ending clears the bits first and then fires.
 *
 * Lookups by ID, name, class, singleton tag and referenced ID go through tables the scene
 * keeps in step with its nodes (nodes report name, singleton tag and reference changes), so
 * adding, removing and finding nodes do not walk the whole scene. The node list, the ID map
 * and these tables are guarded by a mutex (never held while events fire), so node lookups may
 * run on another thread.
 */

#ifndef vtkKivoScene_h
#define vtkKivoScene_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"
#include "vtkSmartPointer.h" // For GetLiveScene

#include <cstdint> // For std::uintptr_t
#include <memory>  // For std::unique_ptr
#include <string>  // For std::string
#include <vector>  // For std::vector

class vtkCacheManager;
class vtkCollection;
class vtkDataIOManager;
class vtkImageData;
class vtkKivoMessageCollection;
class vtkKivoNode;
class vtkKivoSubjectHierarchyNode;
class vtkXMLDataElement;

class KIVOCORE_EXPORT vtkKivoScene : public vtkObject
{
public:
  static vtkKivoScene* New();
  vtkTypeMacro(vtkKivoScene, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    NodeAboutToBeAddedEvent = 0x2000,
    NodeAddedEvent = 0x2001,
    NodeAboutToBeRemovedEvent = 0x2002,
    NodeRemovedEvent = 0x2003,
    NodeClassRegisteredEvent = 0x2004,
    StartBatchProcessEvent = 0x2101,
    StartCloseEvent = 0x2103,
    StartImportEvent = 0x2105,
    StartSaveEvent = 0x2107,
    StartRestoreEvent = 0x2109,
    EndBatchProcessEvent = 0x2201,
    EndCloseEvent = 0x2203,
    EndImportEvent = 0x2205,
    EndSaveEvent = 0x2207,
    EndRestoreEvent = 0x2209,
    NewSceneEvent = 0x101EE,
    MetadataAddedEvent = 0x101F0,
    ImportProgressFeedbackEvent = 0x101F1,
    SaveProgressFeedbackEvent = 0x101F2
  };

  /// State words for StartState/EndState; each includes the batch bit.
  enum StateType
  {
    BatchProcessState = 0x0001,
    CloseState = 0x0003,
    ImportState = 0x0005,
    RestoreState = 0x0009,
    SaveState = 0x0011
  };

  ///@{
  /// Registry of node classes. Registering a class again replaces its prototype in place.
  /// A null tag means the prototype's own tag.
  void RegisterNodeClass(vtkKivoNode* prototype, const char* tagName = nullptr);
  int GetNumberOfRegisteredNodeClasses();
  vtkKivoNode* GetNthRegisteredNodeClass(int n);
  bool IsNodeClassRegistered(const std::string& className);
  const char* GetTagByClassName(const char* className);
  const char* GetClassNameByTag(const char* tagName);
  std::string GetTypeDisplayNameByClassName(const std::string& className);
  ///@}

  /// A new node of a registered class (initialised from the class's default node, if any),
  /// in no scene; the caller owns the reference. Null, without message, for unknown classes.
  VTK_NEWINSTANCE
  vtkKivoNode* CreateNodeByClass(const char* className);

  ///@{
  /// Default nodes: one per class; new nodes of that class start as a copy of it.
  void AddDefaultNode(vtkKivoNode* node);
  vtkKivoNode* GetDefaultNodeByClass(const char* className);
  void RemoveAllDefaultNodes();
  ///@}

  ///@{
  /// Set up another scene like this one: same default nodes, same registered classes (in
  /// order, same tags), copies of this scene's singleton nodes.
  void CopyDefaultNodesToScene(vtkKivoScene* target);
  void CopyRegisteredNodesToScene(vtkKivoScene* target);
  void CopySingletonNodesToScene(vtkKivoScene* target);
  ///@}

  /// Adds the node and returns the node to use from then on: the node itself, the existing
  /// singleton it was merged into, or null (null node, or a node of another scene).
  vtkKivoNode* AddNode(vtkKivoNode* node);
  /// Creates, names (unique, from the base name or the tag) and adds a node.
  vtkKivoNode* AddNewNodeByClass(std::string className, std::string nodeBaseName = "");
  /// Adds a new node holding a copy of the given node, with an ID of this scene.
  vtkKivoNode* CopyNode(vtkKivoNode* node);
  /// Removes the node, then the display and storage nodes that only it referenced.
  void RemoveNode(vtkKivoNode* node);
  /// 0 when absent, else the node's position + 1.
  int IsNodePresent(vtkKivoNode* node);

  ///@{
  vtkKivoNode* GetNodeByID(const char* id);
  vtkKivoNode* GetNodeByID(const std::string& id);
  ///@}

  /// The scene's own collection, in order of addition. Do not modify.
  vtkCollection* GetNodes();
  int GetNumberOfNodes();
  vtkKivoNode* GetNthNode(int n);

  ///@{
  /// Class tests use IsA, so base-class names match subclasses. Scene order.
  int GetNumberOfNodesByClass(const char* className);
  vtkKivoNode* GetNthNodeByClass(int n, const char* className);
  VTK_NEWINSTANCE
  vtkCollection* GetNodesByClass(const char* className);
  int GetNodesByClass(const char* className, std::vector<vtkKivoNode*>& nodes);
  VTK_NEWINSTANCE
  vtkCollection* GetNodesByName(const char* name);
  VTK_NEWINSTANCE
  vtkCollection* GetNodesByClassByName(const char* className, const char* name);
  vtkKivoNode* GetFirstNodeByName(const char* name);
  vtkKivoNode* GetFirstNodeByClass(const char* className);
  vtkKivoNode* GetFirstNode(const char* byName = nullptr, const char* byClass = nullptr,
                            const int* byHideFromEditors = nullptr, bool exactNameMatch = true);
  vtkKivoNode* GetSingletonNode(const char* singletonTag, const char* className);
  ///@}

  /// The base name when no node has it, else "<base>_<n>" with the smallest free n >= 1.
  std::string GetUniqueNameByString(const char* baseName);

  /// The node, then the nodes it references (all roles), recursively when asked, each once,
  /// breadth first. New collection owned by the caller.
  VTK_NEWINSTANCE
  vtkCollection* GetReferencedNodes(vtkKivoNode* node, bool recursive = true);
  /// Nodes referencing the node under any role, scene order.
  void GetReferencingNodes(vtkKivoNode* node, std::vector<vtkKivoNode*>& referencingNodes);

  /// The scene's subject hierarchy node; see vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode.
  vtkKivoSubjectHierarchyNode* GetSubjectHierarchyNode();

  ///@{
  /// Scene states (see StateType). GetStates returns the bits of every state in progress.
  int GetStates();
  void StartState(unsigned long state, int anticipatedMaxProgress = 0);
  void EndState(unsigned long state);
  bool IsBatchProcessing();
  bool IsClosing();
  bool IsImporting();
  bool IsRestoring();
  ///@}

  /// Removes every node in reverse order inside the close state. Unless removeSingletons is
  /// set, nodes with a singleton tag stay and are reset to their defaults. Fires NewSceneEvent.
  void Clear(int removeSingletons);

  ///@{
  /// The scene file; the base folder for relative data file names ("." by default). Before the
  /// root directory changes, the relative file names of the scene's storage nodes are made
  /// absolute, so that they go on naming the same files.
  vtkSetStringMacro(URL);
  vtkGetStringMacro(URL);
  void SetRootDirectory(const char* rootDirectory);
  vtkGetStringMacro(RootDirectory);
  ///@}

  /// True for a non-empty path that is not absolute.
  bool IsFilePathRelative(const char* path);

  /// Writes the scene file (to url, else to the URL) with every node saved with the scene,
  /// inside the save state. Data files are not written. 1 on success, 0 with an error.
  int Commit(const char* url = nullptr, vtkKivoMessageCollection* userMessages = nullptr);

  /// Adds the nodes of the scene file at the URL inside the import state: clashing IDs are
  /// replaced (and every reference to them remapped), singletons merge into the existing ones,
  /// and storable nodes read their data (relative file names resolve against the root
  /// directory). Failures go to the messages and the other nodes still load. 1 when the file
  /// was read, 0 when it could not be parsed.
  int Import(vtkKivoMessageCollection* userMessages = nullptr);

  /// Clear(0), then Import; a file that cannot be read is reported before anything is cleared.
  int Connect(vtkKivoMessageCollection* userMessages = nullptr);

  /// Reads a scene bundle: unpacks it safely into a temporary folder (refusing a bundle that
  /// declares more than the folder's free space), imports (or, with clear, connects) its scene
  /// file and deletes the folder. Afterwards the URL is "" and the root directory is the
  /// bundle's folder; the data read reports modified-since-read and its storage nodes have no
  /// file name (the unpacked files are gone). A failed read leaves URL and root directory as
  /// they were.
  bool ReadFromKVB(const char* fullName, bool clear = false,
                   vtkKivoMessageCollection* userMessages = nullptr);

  /// Writes a scene bundle: every storable node's data (default storage nodes are added as
  /// needed) and the scene file, with relative file names, and "Thumbnail.png" when given.
  /// The nodes keep their own file names, and those whose data was modified since it was read
  /// or written stay modified (their own files were not written).
  bool WriteToKVB(const char* fullName, vtkImageData* thumbnail = nullptr,
                  vtkKivoMessageCollection* userMessages = nullptr);

  ///@{
  /// The scene-file form of the nodes: one child element per node saved with the scene, named
  /// by its class tag. Used for scene files and by scene views.
  VTK_WRAPEXCLUDE void WriteNodesXML(vtkXMLDataElement* parent);
  VTK_WRAPEXCLUDE int ImportNodesXML(vtkXMLDataElement* parent,
                                     vtkKivoMessageCollection* userMessages, bool readData);
  ///@}

  ///@{
  /// Undo: SaveStateForUndo pushes a snapshot (shallow copies of the nodes saved with the
  /// scene, scene views excepted; at most 10 levels) and clears the redo stack. Undo and Redo
  /// swap the content of the snapshot's nodes still present with the snapshot, in one batch.
  void SaveStateForUndo();
  void Undo();
  void Redo();
  int GetNumberOfUndoLevels();
  int GetNumberOfRedoLevels();
  void ClearUndoStack();
  void ClearRedoStack();
  ///@}

  ///@{
  /// Whether the content of a node saved with the scene (its name, its transform: see
  /// vtkKivoNode::GetModifiedSinceRead) changed since the last read or commit, or since the
  /// node was added; whether a storable node saved with the scene has data that changed since
  /// it was read or written. Adding and removing nodes, and changes of views, cameras and
  /// displays, do not count.
  bool GetModifiedSinceRead();
  bool GetStorableNodesModifiedSinceRead();
  ///@}

  ///@{
  /// The IO services of the scene (references kept; null until set).
  vtkCacheManager* GetCacheManager();
  void SetCacheManager(vtkCacheManager* cacheManager);
  vtkDataIOManager* GetDataIOManager();
  void SetDataIOManager(vtkDataIOManager* dataIOManager);
  ///@}

  ///@{
  /// In-memory references to nodes, "orvex:<scene address>#<node ID>", which in-process
  /// command-line modules receive instead of file names. The address is written as "%p" writes
  /// it ("0x" and hexadecimal digits, "(nil)" for null). Parsing reads the text and nothing
  /// else: it accepts exactly that form with a non-empty ID; whether a scene lives at the
  /// address is for GetLiveScene to say.
  static std::string FormatNodeReference(vtkKivoScene* scene, const std::string& nodeID);
  VTK_WRAPEXCLUDE static bool ParseNodeReference(const std::string& reference,
                                                 std::uintptr_t& sceneAddress, std::string& nodeID);
  ///@}

  /// The scene of this process at the address, held for the caller, or null when none lives
  /// there. Scenes join a process-wide list when made and leave it when their last reference
  /// goes; the address is only compared with the list, never followed.
  VTK_WRAPEXCLUDE static vtkSmartPointer<vtkKivoScene> GetLiveScene(std::uintptr_t address);

protected:
  vtkKivoScene();
  ~vtkKivoScene() override;

  /// Takes the scene off the list of live scenes as its last reference goes, so that
  /// GetLiveScene never hands out a scene being destroyed.
  void UnRegisterInternal(vtkObjectBase* o, vtkTypeBool check) override;

private:
  vtkKivoScene(const vtkKivoScene&) = delete;
  void operator=(const vtkKivoScene&) = delete;

  friend class vtkKivoNode;
  /// The nodes whose scene this is (in the scene or not), so that they forget it when it goes.
  /// A weak pointer per node would make each link cost as much as all the others.
  void LinkNode(vtkKivoNode* node);
  void UnlinkNode(vtkKivoNode* node);
  /// Keeps the ID map in step when a node of this scene changes its ID.
  bool ChangeNodeID(vtkKivoNode* node, const char* newID);
  /// Keep the scene's lookup tables in step when a node of this scene changes its name or
  /// singleton tag, or one of its references (null: no old or no new ID).
  void NodeNameOrTagChanged(vtkKivoNode* node);
  void NodeReferenceIDChanged(vtkKivoNode* node, const char* oldID, const char* newID);
  std::string GenerateUniqueID(vtkKivoNode* node);
  /// The node with the singleton tag whose class is exactly the class (not a subclass).
  vtkKivoNode* GetSingletonNodeOfClass(const char* singletonTag, const char* className);
  /// The IDs count as used: nodes added later get others.
  void ReserveNodeIDs(const std::vector<std::string>& ids);
  void ResetStoredTime();
  void ReportError(vtkKivoMessageCollection* userMessages, const std::string& message);
  /// The root element of the scene file at the URL, with a reference for the caller; null,
  /// reported, when the file cannot be read or is not a scene file.
  vtkXMLDataElement* ReadSceneFile(vtkKivoMessageCollection* userMessages);
  /// Adds the nodes of a scene file's root element, inside the import state.
  int ImportSceneFile(vtkXMLDataElement* root, vtkKivoMessageCollection* userMessages);
  /// Reads the data of the storable nodes among the nodes, reporting failures.
  void ReadNodeData(const std::vector<vtkKivoNode*>& nodes, vtkKivoMessageCollection* userMessages);
  /// Undo and Redo: apply the top snapshot of one stack, pushing the current state on the other.
  void SwapSnapshot(bool undo);

  char* URL = nullptr;
  char* RootDirectory = nullptr;
  vtkCacheManager* CacheManager = nullptr;
  vtkDataIOManager* DataIOManager = nullptr;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
