/**
 * @class vtkKivoSubjectHierarchyNode
 * @brief The patient / study / folder / data tree of a scene.
 *
 * One node per scene holds a tree of items with 64-bit IDs. Every item descends from the scene
 * item, which is made with the node. An item has a parent, ordered children, a name, a level
 * ("Patient", "Study", "Folder", "VirtualBranch"; empty for plain data items; "Scene" for the
 * scene item), an optional data node, an owner plug-in name, string attributes (kept in
 * insertion order), UIDs and an expanded flag (default true). IDs increase from 1 and are never
 * re-used within one node; INVALID_ITEM_ID (0) means "no item".
 *
 * The name of an item with a data node is the data node's name: reading and writing it go to
 * the node. Item changes are announced by the item events below, whose call data points to the
 * item ID; the node never fires ModifiedEvent for them. Writes that do not change a value fire
 * nothing.
 *
 * The tree follows the scene: a data node that the scene is about to remove loses its item
 * (children take its place), a data node's ModifiedEvent fires SubjectHierarchyItemModifiedEvent,
 * its display-modified event SubjectHierarchyItemDisplayModifiedEvent (display properties change
 * many times during an interaction, so views may fold these), its transform-modified event
 * SubjectHierarchyItemTransformModifiedEvent, and ID changes are followed. Data node IDs read
 * from a scene file are resolved once the import has ended, so remapped IDs are honoured.
 *
 * Operations on an unknown item log an error and return the neutral value.
 */

#ifndef vtkKivoSubjectHierarchyNode_h
#define vtkKivoSubjectHierarchyNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkCollection;
class vtkIdList;
class vtkKivoAbstractViewNode;
class vtkKivoDisplayNode;
class vtkKivoScene;
class vtkKivoTransformNode;

class KIVOCORE_EXPORT vtkKivoSubjectHierarchyNode : public vtkKivoNode
{
public:
  static vtkKivoSubjectHierarchyNode* New();
  vtkTypeMacro(vtkKivoSubjectHierarchyNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  VTK_NEWINSTANCE
  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SubjectHierarchy"; }

  static const vtkIdType INVALID_ITEM_ID = 0;

  /// Item events; the call data points to the item ID (vtkIdType), except for
  /// SubjectHierarchyItemsShowInViewRequestedEvent (a std::pair<vtkIdList*,
  /// vtkKivoAbstractViewNode*>).
  enum
  {
    SubjectHierarchyItemAddedEvent = 62000,
    SubjectHierarchyItemAboutToBeRemovedEvent = 62001,
    SubjectHierarchyItemRemovedEvent = 62002,
    SubjectHierarchyItemModifiedEvent = 62003,
    SubjectHierarchyItemReparentedEvent = 62004,
    SubjectHierarchyItemTransformModifiedEvent = 62005,
    SubjectHierarchyItemReorderedEvent = 62006,
    SubjectHierarchyItemUIDAddedEvent = 62007,
    SubjectHierarchyItemOwnerPluginSearchRequested = 62008,
    SubjectHierarchyItemDisplayModifiedEvent = 62009,
    SubjectHierarchyItemsShowInViewRequestedEvent = 62011
  };

  ///@{
  /// The scene's subject hierarchy node (the first in scene order). A scene that has none gets
  /// one through ResolveSubjectHierarchy, unless it is closing or importing (then null).
  static vtkKivoSubjectHierarchyNode* GetSubjectHierarchyNode(vtkKivoScene* scene);
  /// Makes sure the scene has exactly one subject hierarchy node and returns it: creates one
  /// when there is none; with several, merges the others into the first and removes them
  /// (deferred while the scene is importing, so that imported data node IDs are remapped
  /// first). Null (error) for a null scene or when adding fails.
  static vtkKivoSubjectHierarchyNode* ResolveSubjectHierarchy(vtkKivoScene* scene);
  ///@}

  ///@{
  /// Tree queries. Recursive child lists are in depth-first pre-order: every parent before its
  /// children, the children of one parent in their order. The lists are cleared first.
  vtkIdType GetSceneItemID();
  vtkIdType GetItemParent(vtkIdType itemID);
  VTK_WRAPEXCLUDE void GetItemChildren(vtkIdType itemID, std::vector<vtkIdType>& childIDs,
                                       bool recursive = false);
  void GetItemChildren(vtkIdType itemID, vtkIdList* childIDs, bool recursive = false);
  int GetNumberOfItemChildren(vtkIdType itemID, bool recursive = false);
  /// Index among the parent's children; -1 for the scene item and unknown items.
  int GetItemPositionUnderParent(vtkIdType itemID);
  /// 0 when the position is out of range.
  vtkIdType GetItemByPositionUnderParent(vtkIdType parentItemID, int position);
  /// The first direct (or, recursively, any) child with exactly this name; 0 when none.
  vtkIdType GetItemChildWithName(vtkIdType parentItemID, std::string name, bool recursive = false);
  /// The nearest ancestor (not the item itself) of that level; 0 when none.
  vtkIdType GetItemAncestorAtLevel(vtkIdType itemID, std::string level);
  ///@}

  ///@{
  /// Data nodes. GetItemByDataNode is 0 for a null node or a node without item.
  vtkIdType GetItemByDataNode(vtkKivoNode* dataNode);
  vtkKivoNode* GetItemDataNode(vtkIdType itemID);
  /// Attaches (null: detaches) a data node; refuses a node that has another item or is not in
  /// this node's scene. Then requests an owner plug-in search.
  void SetItemDataNode(vtkIdType itemID, vtkKivoNode* dataNode);
  /// Empties the collection, then adds the data nodes of the item and its descendants
  /// (pre-order) that are of the class (any class when null).
  void GetDataNodesInBranch(vtkIdType itemID, vtkCollection* dataNodes,
                            const char* childClass = nullptr);
  ///@}

  ///@{
  /// Display. GetItemDisplayVisibility: 0 hidden, 1 visible, 2 partly visible; an item whose
  /// data node is displayable reports that node's display visibility, any other item combines
  /// the children that report one (0 when nothing in its branch is displayable).
  /// SetItemDisplayVisibility sets it on the item's data node and on every displayable data
  /// node of the branch; those items and their ancestors are reported modified.
  int GetItemDisplayVisibility(vtkIdType itemID);
  void SetItemDisplayVisibility(vtkIdType itemID, int visible);
  /// The data node when it is a display node (a folder's), else the data node's display node
  /// when it is displayable, else null.
  vtkKivoDisplayNode* GetDisplayNodeForItem(vtkIdType itemID);
  /// Whether a transformable data node of the branch (the item's own only with
  /// includeParentItem) has a parent transform other than exceptionNode.
  bool IsAnyNodeInBranchTransformed(vtkIdType itemID, bool includeParentItem = true,
                                    vtkKivoTransformNode* exceptionNode = nullptr);
  ///@}

  ///@{
  /// Item data. Names of items with a data node are the data node's names.
  std::string GetItemName(vtkIdType itemID);
  void SetItemName(vtkIdType itemID, std::string name);
  std::string GetItemLevel(vtkIdType itemID);
  void SetItemLevel(vtkIdType itemID, std::string level);
  bool IsItemLevel(vtkIdType itemID, std::string level);
  /// Empty: no owner.
  std::string GetItemOwnerPluginName(vtkIdType itemID);
  void SetItemOwnerPluginName(vtkIdType itemID, std::string ownerPluginName);
  /// Stored only; fires nothing.
  bool GetItemExpanded(vtkIdType itemID);
  void SetItemExpanded(vtkIdType itemID, bool expanded);
  ///@}

  ///@{
  /// Item attributes, kept in insertion order. GetItemAttribute is empty when absent.
  void SetItemAttribute(vtkIdType itemID, std::string attributeName, std::string attributeValue);
  bool RemoveItemAttribute(vtkIdType itemID, std::string attributeName);
  std::string GetItemAttribute(vtkIdType itemID, std::string attributeName);
  bool HasItemAttribute(vtkIdType itemID, std::string attributeName);
  std::vector<std::string> GetItemAttributeNames(vtkIdType itemID);
  /// The item has the "VirtualBranch" attribute: its children exist only for its data.
  bool IsItemVirtualBranchParent(vtkIdType itemID);
  ///@}

  ///@{
  /// Item UIDs (name -> value). SetItemUID fires SubjectHierarchyItemUIDAddedEvent on change.
  void SetItemUID(vtkIdType itemID, std::string uidName, std::string uid);
  std::string GetItemUID(vtkIdType itemID, std::string uidName);
  /// The item (lowest ID when several) whose UID of that name has that value; 0 when none.
  vtkIdType GetItemByUID(const char* uidName, const char* uid);
  ///@}

  ///@{
  /// DICOM references: items whose "DICOMInstanceUIDs" UID shares an instance UID with the
  /// item's "DICOM.ReferencedInstanceUIDs" attribute (UIDs separated by blanks), and the
  /// reverse. Item-ID order, each once, the item itself excluded.
  std::vector<vtkIdType> GetItemsReferencedFromItemByDICOM(vtkIdType itemID);
  std::vector<vtkIdType> GetItemsReferencingItemByDICOM(vtkIdType itemID);
  ///@}

  ///@{
  /// Creating items. Each creation fires SubjectHierarchyItemAddedEvent once the item is
  /// complete. CreateItem returns 0 (error) for a null node, a node not in this node's scene or
  /// an invalid parent; a node that already has an item keeps it: it is moved under the parent
  /// and its owner name updated. CreateHierarchyItem inserts at the position (-1 or past the
  /// end: appended).
  vtkIdType CreateItem(vtkIdType parentItemID, vtkKivoNode* dataNode,
                       const char* ownerPluginName = nullptr);
  vtkIdType CreateHierarchyItem(vtkIdType parentItemID, std::string name, std::string level,
                                int position = -1);
  vtkIdType CreateFolderItem(vtkIdType parentItemID, std::string name);
  vtkIdType CreateSubjectItem(vtkIdType parentItemID, std::string name);
  vtkIdType CreateStudyItem(vtkIdType parentItemID, std::string name);
  /// The name when no item has it, else "<name>_<n>" with the smallest free n >= 1.
  std::string GenerateUniqueItemName(std::string name);
  ///@}

  ///@{
  /// Moving items. SetItemParent appends the item (with its subtree) to the parent's children
  /// and fires SubjectHierarchyItemReparentedEvent, then SubjectHierarchyItemModifiedEvent; it
  /// refuses the scene item and a parent inside the item's own branch (that would cut the
  /// branch off the tree, so it is refused whatever the flag). MoveItem puts the item just
  /// before a sibling (0: at the end) and fires SubjectHierarchyItemReorderedEvent; false when
  /// an item is unknown or they have different parents.
  void SetItemParent(vtkIdType itemID, vtkIdType parentItemID, bool enableCircularCheck = true);
  bool MoveItem(vtkIdType itemID, vtkIdType beforeItemID);
  ///@}

  /// Removes the item: SubjectHierarchyItemAboutToBeRemovedEvent, the item goes,
  /// SubjectHierarchyItemRemovedEvent, then (removeDataNode) its data node leaves the scene.
  /// Recursively, every descendant goes first, deepest first. Otherwise the children take the
  /// item's place under its parent between the two events, except the children of a virtual
  /// branch parent, which go with it. The scene item is never removed itself; recursively its
  /// children are. True when removed.
  bool RemoveItem(vtkIdType itemID, bool removeDataNode = true, bool recursive = true);

  ///@{
  /// Requests: SubjectHierarchyItemModifiedEvent for views to refresh an item;
  /// SubjectHierarchyItemOwnerPluginSearchRequested for the owner election;
  /// SubjectHierarchyItemsShowInViewRequestedEvent with the items and the view (null: all
  /// views). The node itself changes nothing.
  void ItemModified(vtkIdType itemID);
  void RequestOwnerPluginSearch(vtkIdType itemID);
  void RequestOwnerPluginSearch(vtkKivoNode* dataNode);
  void ShowItemsInView(vtkIdList* itemIDs, vtkKivoAbstractViewNode* viewNode);
  ///@}

  ///@{
  /// Node interface: the tree is copied with data nodes by ID (silently, then ModifiedEvent),
  /// so Reset keeps only a scene item; scene files hold the whole tree as nested elements.
  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;
  void SetScene(vtkKivoScene* scene) override;
  ///@}

protected:
  vtkKivoSubjectHierarchyNode();
  ~vtkKivoSubjectHierarchyNode() override;

private:
  vtkKivoSubjectHierarchyNode(const vtkKivoSubjectHierarchyNode&) = delete;
  void operator=(const vtkKivoSubjectHierarchyNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
