/**
 * @class vtkKivoTransformStorageNode
 * @brief Reads and writes transform nodes as ITK transform files.
 *
 * Files hold the transform from parent in LPS coordinates, as ITK resampling expects; the
 * node holds RAS, so both sides are converted. Linear transforms are written as
 * "AffineTransform_double_3_3" and any linear ITK transform is read. B-spline transforms
 * ("BSplineTransform_double_3_3") and displacement fields ("DisplacementFieldTransform") are
 * read into vtkBSplineTransform and vtkGridTransform objects and written back from them when
 * the node stores them as the transform from parent and their grids are axis-aligned; a
 * composite ITK transform is read as the concatenation of its parts. Formats: ITK text
 * (.tfm, .txt) and HDF5 (.h5). No compression.
 */

#ifndef vtkKivoTransformStorageNode_h
#define vtkKivoTransformStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorageNode.h"

class KIVOCORE_EXPORT vtkKivoTransformStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoTransformStorageNode* New();
  vtkTypeMacro(vtkKivoTransformStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "TransformStorage"; }

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

protected:
  vtkKivoTransformStorageNode();
  ~vtkKivoTransformStorageNode() override;

  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;
  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;

private:
  vtkKivoTransformStorageNode(const vtkKivoTransformStorageNode&) = delete;
  void operator=(const vtkKivoTransformStorageNode&) = delete;
};

#endif
