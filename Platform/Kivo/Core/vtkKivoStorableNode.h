/**
 * @class vtkKivoStorableNode
 * @brief A node whose data is read from and written to files by storage nodes.
 *
 * Storage nodes are referenced under the role "storage". A storable node reports
 * GetModifiedSinceRead() true when its data changed (StorableModified) after a storage node last
 * read or wrote it; a node never read or written reports true, unless its class keeps no data
 * in files.
 */

#ifndef vtkKivoStorableNode_h
#define vtkKivoStorableNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class vtkKivoStorageNode;

class KIVOCORE_EXPORT vtkKivoStorableNode : public vtkKivoNode
{
public:
  vtkTypeMacro(vtkKivoStorableNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Reference role of the storage nodes.
  static const char* GetStorageNodeReferenceRole() { return "storage"; }

  ///@{
  vtkKivoStorageNode* GetStorageNode();
  const char* GetStorageNodeID();
  void SetAndObserveStorageNodeID(const char* id);
  void AddAndObserveStorageNodeID(const char* id);
  int GetNumberOfStorageNodes();
  vtkKivoStorageNode* GetNthStorageNode(int n);
  ///@}

  /// The storage node class for this node (it may depend on the file name's extension);
  /// empty for classes without data files.
  virtual std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr);

  /// A new storage node of the default class, in no scene, owned by the caller.
  VTK_NEWINSTANCE
  virtual vtkKivoStorageNode* CreateDefaultStorageNode();

  /// Gives the node its default storage node (added to the scene) unless it has one. True when
  /// the node has a storage node afterwards, or when its class has no data files.
  virtual bool AddDefaultStorageNode(const char* fileName = nullptr);

  /// For a class whose data cannot be written yet: what a scene save leaves unwritten, told
  /// to the user. Scene saves add it to their messages as a warning. Empty (the default) when
  /// nothing is lost.
  virtual std::string GetUnwrittenDataWarning();

  bool GetModifiedSinceRead() override;

  /// Marks the data as changed since it was last read or written.
  void StorableModified();
  /// Records that a storage node has just read or written the data (called by storage nodes).
  void DataStoredTimeModified();

protected:
  vtkKivoStorableNode();
  ~vtkKivoStorableNode() override;

private:
  vtkKivoStorableNode(const vtkKivoStorableNode&) = delete;
  void operator=(const vtkKivoStorableNode&) = delete;

  vtkTimeStamp StorableModifiedTime;
  vtkTimeStamp DataStoredTime;
};

#endif
