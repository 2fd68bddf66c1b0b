/**
 * @class vtkKivoColorTableStorageNode
 * @brief Reads and writes colour table nodes as colour table text files (.txt, .ctbl).
 *
 * One entry per line, "index name r g b a" with components 0..255 (a may be left out: opaque);
 * "#" starts a comment line. The name is the text between the index and the components, so it
 * may hold spaces. Entries missing from a file are transparent black and unnamed. Written files
 * start with a "# Color table file" comment and, when the table range is not [0, n-1], carry
 * it in a "# Range: min max" comment. Reading switches the node to the File type (a user table
 * restored from a scene file stays a user table). No compression.
 */

#ifndef vtkKivoColorTableStorageNode_h
#define vtkKivoColorTableStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorageNode.h"

class KIVOCORE_EXPORT vtkKivoColorTableStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoColorTableStorageNode* New();
  vtkTypeMacro(vtkKivoColorTableStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ColorTableStorage"; }

  /// Colour table nodes (not procedural colour nodes).
  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

  /// The largest number of entries a file may define.
  static int GetMaximumNumberOfColors() { return 10000000; }

protected:
  vtkKivoColorTableStorageNode();
  ~vtkKivoColorTableStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

private:
  vtkKivoColorTableStorageNode(const vtkKivoColorTableStorageNode&) = delete;
  void operator=(const vtkKivoColorTableStorageNode&) = delete;
};

#endif
