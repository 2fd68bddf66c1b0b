/**
 * @class vtkKivoSegmentationStorageNode
 * @brief Reads and writes segmentation files.
 *
 * Segmentation files: NRRD (.seg.nrrd, .seg.nhdr, .nrrd, .nhdr) holding the binary labelmap
 * layers as the components of each voxel, with the segments' metadata as "Segment<i>_<key>"
 * header fields and the segmentation's as "Segmentation_<key>" fields; VTK multi-block files
 * (.seg.vtm, .vtm) holding one closed surface per segment. A NRRD file without segment fields,
 * and NIfTI/Analyze files (.nii.gz, .nii, .hdr), are plain label maps: one segment per distinct
 * non-zero value, named "Label_<value>". Files are LPS, the scene RAS.
 *
 * Everything read from a header is checked before voxels are allocated; a damaged file is
 * refused with a message naming the file and the field, and the node keeps its segmentation.
 * A successful read gives the node a new segmentation (SegmentationChangedEvent).
 *
 * CropToMinimumExtent (default off): a written labelmap file holds only the union of the
 * segments' voxels' extents.
 */

#ifndef vtkKivoSegmentationStorageNode_h
#define vtkKivoSegmentationStorageNode_h

#include "vtkKivoStorageNode.h"
#include "vtkOrvexSegmentationsModuleKivoModule.h" // For export macro

class vtkKivoSegmentationNode;

class VTKORVEXSEGMENTATIONSMODULEKIVO_EXPORT vtkKivoSegmentationStorageNode
  : public vtkKivoStorageNode
{
public:
  static vtkKivoSegmentationStorageNode* New();
  vtkTypeMacro(vtkKivoSegmentationStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SegmentationStorage"; }

  ///@{
  vtkGetMacro(CropToMinimumExtent, bool);
  vtkSetMacro(CropToMinimumExtent, bool);
  vtkBooleanMacro(CropToMinimumExtent, bool);
  ///@}

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSegmentationStorageNode();
  ~vtkKivoSegmentationStorageNode() override;

  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;
  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;

  bool CropToMinimumExtent = false;

private:
  vtkKivoSegmentationStorageNode(const vtkKivoSegmentationStorageNode&) = delete;
  void operator=(const vtkKivoSegmentationStorageNode&) = delete;

  /// The segmentation node whose storage node this is, when it is in a scene.
  vtkKivoSegmentationNode* GetStoredNode();

  class vtkInternals;
};

#endif
