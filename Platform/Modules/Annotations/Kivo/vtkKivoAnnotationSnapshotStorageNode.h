/**
 * @class vtkKivoAnnotationSnapshotStorageNode
 * @brief Reads and writes the screenshot of a snapshot node as a PNG file.
 *
 * Writes 2D images of unsigned 8- or 16-bit values with 1 to 4 components, which is what
 * screen captures are; other images are refused with a message. No compression setting.
 */

#ifndef vtkKivoAnnotationSnapshotStorageNode_h
#define vtkKivoAnnotationSnapshotStorageNode_h

#include "vtkKivoStorageNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationSnapshotStorageNode
  : public vtkKivoStorageNode
{
public:
  static vtkKivoAnnotationSnapshotStorageNode* New();
  vtkTypeMacro(vtkKivoAnnotationSnapshotStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "AnnotationSnapshotStorage"; }

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

protected:
  vtkKivoAnnotationSnapshotStorageNode();
  ~vtkKivoAnnotationSnapshotStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

private:
  vtkKivoAnnotationSnapshotStorageNode(const vtkKivoAnnotationSnapshotStorageNode&) = delete;
  void operator=(const vtkKivoAnnotationSnapshotStorageNode&) = delete;
};

#endif
