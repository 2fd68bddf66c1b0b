/**
 * @class vtkKivoNode
 * @brief Abstract root of every node of a scene.
 *
 * A node has an ID (given by the scene), a name, a description (null allowed), flags,
 * attributes (name -> text; an empty text differs from an absent attribute) and node
 * references (role -> ordered IDs, resolved through the scene on demand; optionally observed,
 * in which case the referenced node's events reach ProcessKivoEvents).
 *
 * Setters fire ModifiedEvent only when the value changes. Between StartModify and the
 * outermost EndModify a node fires at most one ModifiedEvent and one of each custom event
 * requested through InvokeCustomModifiedEvent.
 *
 * Subclasses implement CreateNodeInstance and GetNodeTagName, and extend CopyContent,
 * WriteXML and ReadXMLAttributes with their own properties (see vtkKivoXMLAttributes).
 * Defaults: hidden from editors 0, selectable 1, selected 0, saved with the scene 1.
 */

#ifndef vtkKivoNode_h
#define vtkKivoNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkIntArray;
class vtkKivoScene;
class vtkXMLDataElement;

class KIVOCORE_EXPORT vtkKivoNode : public vtkObject
{
public:
  vtkTypeMacro(vtkKivoNode, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    HierarchyModifiedEvent = 16000,
    IDChangedEvent = 16001,
    ReferenceAddedEvent = 16002,
    ReferenceModifiedEvent = 16003,
    ReferenceRemovedEvent = 16004
  };

  /// A new node of the same class, with default content.
  VTK_NEWINSTANCE
  virtual vtkKivoNode* CreateNodeInstance() = 0;

  /// Class tag: base name of new nodes and element name in scene files.
  virtual const char* GetNodeTagName() = 0;

  /// Translated human-readable type name; the tag by default.
  virtual std::string GetTypeDisplayName();

  ///@{
  /// Unique ID within the scene; null until the node is in a scene or given one.
  /// A change fires IDChangedEvent with the old ID as call data. A node in a scene refuses an
  /// ID that another node of the scene holds.
  vtkGetStringMacro(ID);
  void SetID(const char* id);
  ///@}

  ///@{
  vtkGetStringMacro(Name);
  virtual void SetName(const char* name);
  ///@}

  ///@{
  /// Null means "no description" and is kept as such.
  vtkGetStringMacro(Description);
  vtkSetStringMacro(Description);
  ///@}

  ///@{
  vtkGetMacro(HideFromEditors, int);
  vtkSetMacro(HideFromEditors, int);
  vtkBooleanMacro(HideFromEditors, int);
  vtkGetMacro(Selectable, int);
  vtkSetMacro(Selectable, int);
  vtkBooleanMacro(Selectable, int);
  vtkGetMacro(Selected, int);
  vtkSetMacro(Selected, int);
  vtkBooleanMacro(Selected, int);
  vtkGetMacro(SaveWithScene, int);
  vtkSetMacro(SaveWithScene, int);
  vtkBooleanMacro(SaveWithScene, int);
  ///@}

  ///@{
  /// A node with a singleton tag is unique per (class, tag) in a scene. Set before adding.
  vtkGetStringMacro(SingletonTag);
  virtual void SetSingletonTag(const char* singletonTag);
  ///@}

  ///@{
  /// The scene that holds the node (weak). Set by the scene when it adds or removes the node;
  /// callers may also give a node a scene without adding it, so that its references and
  /// relative file names resolve there.
  vtkKivoScene* GetScene();
  virtual void SetScene(vtkKivoScene* scene);
  ///@}

  ///@{
  /// Attributes. A null value removes the attribute; a null or empty name is refused.
  void SetAttribute(const char* name, const char* value);
  const char* GetAttribute(const char* name);
  void RemoveAttribute(const char* name);
  /// Sorted by name.
  std::vector<std::string> GetAttributeNames();
  ///@}

  ///@{
  /// Modify batching: StartModify returns the previous state for EndModify. At the outermost
  /// EndModify a pending ModifiedEvent fires once, then each pending custom event once, in
  /// the order first requested.
  int StartModify();
  int EndModify(int previousDisableModifiedEventState);
  vtkGetMacro(DisableModifiedEvent, int);
  /// Switches ModifiedEvent off or on without firing what is pending.
  void SetDisableModifiedEvent(int disable);
  void Modified() override;
  void InvokePendingModifiedEvent();
  /// Fires eventId now, or once at the outermost EndModify while modified events are off.
  void InvokeCustomModifiedEvent(int eventId, void* callData = nullptr);
  ///@}

  /// Receives the events of observed referenced nodes.
  virtual void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData);

  ///@{
  /// Copying. Copy takes name, description, flags, attributes, references and content (deep),
  /// never the ID; the singleton tag only when this node has none. CopyWithContent does the
  /// same with a deep or shallow content copy. CopyContent copies only class properties and
  /// data: shallow shares data objects, deep duplicates them.
  virtual void Copy(vtkKivoNode* source);
  void CopyWithContent(vtkKivoNode* source, bool deepCopy);
  virtual void CopyContent(vtkKivoNode* source, bool deepCopy = true);
  ///@}

  /// Back to the class defaults (or to the given default node), keeping ID, singleton tag and
  /// name.
  virtual void Reset(vtkKivoNode* defaultNode);

  /// Rewrites every reference to oldID (and IDs the node keeps in its own data) to newID.
  virtual void UpdateReferenceID(const char* oldID, const char* newID);

  ///@{
  /// Node references by role. Roles registered with AddNodeReferenceRole are observed with
  /// the events given there; SetAndObserveNodeReferenceID observes with the given events
  /// (default: the role's, else ModifiedEvent). Changes fire ReferenceAddedEvent,
  /// ReferenceModifiedEvent or ReferenceRemovedEvent (call data: the referenced node or null),
  /// then ModifiedEvent.
  void SetNodeReferenceID(const char* role, const char* id);
  void AddNodeReferenceID(const char* role, const char* id);
  void SetNthNodeReferenceID(const char* role, int n, const char* id);
  vtkKivoNode* SetAndObserveNodeReferenceID(const char* role, const char* id,
                                            vtkIntArray* events = nullptr);
  vtkKivoNode* AddAndObserveNodeReferenceID(const char* role, const char* id,
                                            vtkIntArray* events = nullptr);
  /// Removes the nth reference of the role (nothing when there is none).
  void RemoveNthNodeReferenceID(const char* role, int n);
  /// Null role removes all roles.
  void RemoveNodeReferenceIDs(const char* role);
  const char* GetNodeReferenceID(const char* role);
  vtkKivoNode* GetNodeReference(const char* role);
  int GetNumberOfNodeReferences(const char* role);
  const char* GetNthNodeReferenceID(const char* role, int n);
  vtkKivoNode* GetNthNodeReference(const char* role, int n);
  bool HasNodeReferenceID(const char* role, const char* id);
  void GetNodeReferenceRoles(std::vector<std::string>& roles);
  /// Whether any role references the ID.
  bool HasNodeReferenceToID(const char* id);
  ///@}

  /// True when the node's content changed after it was last read or committed, or after it
  /// entered its scene. Content is what the user would lose by not saving: the name, and what
  /// subclasses mark with ContentModified (a transform, data). Changes of views, cameras,
  /// displays and of references the application keeps up do not count.
  virtual bool GetModifiedSinceRead();
  /// Records that the node's current state has been read or written.
  void StoredTimeModified();
  /// Records a change of the node's content (see GetModifiedSinceRead).
  void ContentModified();

  ///@{
  /// Scene file serialisation: every class writes and reads all its own properties.
  virtual void WriteXML(vtkXMLDataElement* element);
  virtual void ReadXMLAttributes(vtkXMLDataElement* element);
  ///@}

  /// Re-attaches the observers of observed references to the nodes their IDs resolve to now.
  /// The scene calls it when nodes arrive or leave.
  void UpdateNodeReferenceObservations();

protected:
  vtkKivoNode();
  ~vtkKivoNode() override;

  /// Registers a reference role whose references are observed with the given events.
  void AddNodeReferenceRole(const char* role, const std::vector<unsigned long>& events);

  /// Called after a reference of the role changed (added, replaced, removed or resolved).
  virtual void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode);

  char* ID = nullptr;
  char* Name = nullptr;
  char* Description = nullptr;
  char* SingletonTag = nullptr;
  int HideFromEditors = 0;
  int Selectable = 1;
  int Selected = 0;
  int SaveWithScene = 1;
  int DisableModifiedEvent = 0;

private:
  vtkKivoNode(const vtkKivoNode&) = delete;
  void operator=(const vtkKivoNode&) = delete;

  void CopyBase(vtkKivoNode* source);
  void ReplaceNodeReferences(vtkKivoNode* source);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
