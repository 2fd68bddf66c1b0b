/**
 * @class vtkKivoVolumeArchetypeStorageNode
 * @brief Reads and writes volumes through ITK: NRRD (.nrrd, .nhdr), NIfTI (.nii, .nii.gz,
 * .hdr/.img), MetaImage (.mha, .mhd) and, for reading, DICOM files and series (GDCM).
 *
 * Files carry LPS geometry; the node holds RAS: the first two rows of the directions and
 * origin change sign both ways. The image keeps the file's voxel type, except that a label
 * map read from a floating-point file gets integer voxels. Tensor images (symmetric
 * tensors) fill the nine-component point-data tensors of a diffusion tensor volume. A file
 * that cannot be read leaves the node untouched and reports the error.
 *
 * Several file names (the main one and the additional ones) make a DICOM series, stacked
 * along the slice normal; with SingleFile off, a DICOM file alone brings in the other files
 * of its series from its folder.
 *
 * Options (defaults): CenterImage 0 (1: the image centre is put at the origin),
 * SingleFile 0, UseOrientationFromFile 1 (0: the axes are taken as LPS, the file's
 * directions are ignored). Compression on, with the presets "gzip_fast", "gzip_normal"
 * (default) and "gzip_small".
 */

#ifndef vtkKivoVolumeArchetypeStorageNode_h
#define vtkKivoVolumeArchetypeStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorageNode.h"

class KIVOCORE_EXPORT vtkKivoVolumeArchetypeStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoVolumeArchetypeStorageNode* New();
  vtkTypeMacro(vtkKivoVolumeArchetypeStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VolumeArchetypeStorage"; }

  ///@{
  vtkGetMacro(CenterImage, int);
  vtkSetMacro(CenterImage, int);
  vtkBooleanMacro(CenterImage, int);
  vtkGetMacro(SingleFile, int);
  vtkSetMacro(SingleFile, int);
  vtkBooleanMacro(SingleFile, int);
  vtkGetMacro(UseOrientationFromFile, int);
  vtkSetMacro(UseOrientationFromFile, int);
  vtkBooleanMacro(UseOrientationFromFile, int);
  ///@}

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

  /// No compression, orientation from the file.
  void ConfigureForDataExchange() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoVolumeArchetypeStorageNode();
  ~vtkKivoVolumeArchetypeStorageNode() override;

  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;
  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;

  int CenterImage = 0;
  int SingleFile = 0;
  int UseOrientationFromFile = 1;

private:
  vtkKivoVolumeArchetypeStorageNode(const vtkKivoVolumeArchetypeStorageNode&) = delete;
  void operator=(const vtkKivoVolumeArchetypeStorageNode&) = delete;
};

#endif
