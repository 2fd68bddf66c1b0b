/**
 * @class vtkKivoAnnotationSnapshotNode
 * @brief A screenshot kept in the scene, with the description, capture type and scale factor
 * it was taken with.
 *
 * Capture types: 0 3D view, 1 red, 2 yellow, 3 green slice view, 4 full layout (default 0);
 * scale factor default 1. The node holds its own copy of the image; the image is written to a
 * PNG file by vtkKivoAnnotationSnapshotStorageNode, the other values with the scene. A
 * snapshot is not drawn in views: it has no display node.
 */

#ifndef vtkKivoAnnotationSnapshotNode_h
#define vtkKivoAnnotationSnapshotNode_h

#include "vtkKivoAnnotationNode.h"
#include "vtkOrvexAnnotationsModuleKivoModule.h" // For export macro

#include "vtkSmartPointer.h" // For the image
#include <string>            // For std::string

class vtkImageData;

class VTKORVEXANNOTATIONSMODULEKIVO_EXPORT vtkKivoAnnotationSnapshotNode
  : public vtkKivoAnnotationNode
{
public:
  static vtkKivoAnnotationSnapshotNode* New();
  vtkTypeMacro(vtkKivoAnnotationSnapshotNode, vtkKivoAnnotationNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "AnnotationSnapshot"; }

  ///@{
  /// Description of the screenshot (UTF-8; empty by default, null sets it empty).
  const char* GetSnapshotDescription();
  void SetSnapshotDescription(const char* description);
  ///@}

  ///@{
  vtkGetMacro(ScreenShotType, int);
  vtkSetMacro(ScreenShotType, int);
  vtkGetMacro(ScaleFactor, double);
  vtkSetMacro(ScaleFactor, double);
  ///@}

  ///@{
  /// The screenshot. The setter stores a copy of the image (null removes it), so later changes
  /// of the caller's image do not reach the node.
  vtkImageData* GetScreenShot();
  void SetScreenShot(vtkImageData* image);
  ///@}

  /// Nothing: snapshots are not drawn.
  void CreateDefaultDisplayNodes() override;
  /// The PNG storage class while the node holds an image, else none.
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoAnnotationSnapshotNode();
  ~vtkKivoAnnotationSnapshotNode() override;

  int ScreenShotType = 0;
  double ScaleFactor = 1.0;

private:
  vtkKivoAnnotationSnapshotNode(const vtkKivoAnnotationSnapshotNode&) = delete;
  void operator=(const vtkKivoAnnotationSnapshotNode&) = delete;

  void StoreScreenShot(vtkImageData* image, bool deepCopy);

  std::string SnapshotDescription;
  vtkSmartPointer<vtkImageData> ScreenShot;
};

#endif
