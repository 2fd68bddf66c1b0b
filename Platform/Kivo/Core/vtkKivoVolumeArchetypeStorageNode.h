/**
 * @class vtkKivoVolumeArchetypeStorageNode
 * @brief Reads and writes volumes through ITK: NRRD (.nrrd, .nhdr), NIfTI (.nii, .nii.gz,
 * .hdr/.img), MetaImage (.mha, .mhd); for reading also DICOM files and series (GDCM), PNG,
 * TIFF, JPEG, BMP (RGB images as three components), MINC (.mnc), Bio-Rad (.pic) and MGH
 * (.mgh, .mgz, .mgh.gz; frames as components).
 *
 * Files carry LPS geometry; the node holds RAS: the first two rows of the directions and
 * origin change sign both ways. The image keeps the file's voxel type, except that a label
 * map read from a floating-point file gets integer voxels. Tensor images (symmetric
 * tensors) fill the nine-component point-data tensors of a diffusion tensor volume. A file
 * that cannot be read leaves the node untouched and reports the error.
 *
 * The voxels of raw and gzip-compressed NRRD (one data file) and NIfTI-1 files (.nii,
 * .nii.gz, .hdr/.img) are read by this library, gzip through libdeflate, after ITK has read
 * the header; other layouts are read by ITK. Gzip data that is damaged, cut short or holds
 * more than its header says fails the read.
 *
 * DICOM files are read with DCMTK first, and only files it reads completely, holding an
 * image whose description agrees with its pixel data, reach GDCM: a main file that fails
 * fails the read, other files that fail are skipped with a warning in the user messages.
 * Several file names (the main one and the additional ones) make a DICOM series; with
 * SingleFile off, a DICOM file alone brings in the files of its folder that carry its series
 * UID and images of its size and pixel format (the others of the series are skipped with a
 * warning). The slices are stacked along their normal. Slices of other sizes or orientations
 * fail the read; of slices at one position the first given is kept. Acquired slices are never
 * replaced by interpolated ones: missing slices (every gap a whole multiple of the smallest,
 * the volume at most 4 times as many slices) are filled by interpolation between the acquired
 * slices around them; other uneven gaps leave the acquired slices as they are, at the median
 * gap. Slices left out, filled slices, uneven spacing with the largest position error, a
 * gantry tilt (stacked along the normal, the in-plane shift left out) and slices without
 * position (stacked in instance number order) are each told in a warning. A main file of one
 * slice in another format than DICOM is stacked with
 * the additional files in their order (the main file first unless it is among them), or,
 * without additional files and with SingleFile off, with the other files of its numbered
 * series (orvex_itk::ArchetypeSeriesFileNames, first group, in the order of their numbers);
 * every file of such a series must hold one slice of the same size and voxel type, and the
 * volume takes the first file's geometry. A main file of several slices is read alone.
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

class vtkDataArray;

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

  /// The volume node class for what the main file holds, judged from its header alone:
  /// with labelMap "vtkKivoLabelMapVolumeNode" (a file of several components per voxel is
  /// refused); else "vtkKivoDiffusionTensorVolumeNode" for tensor voxels,
  /// "vtkKivoDiffusionWeightedVolumeNode" for a NRRD file with "DWMRI_gradient_" keys,
  /// "vtkKivoVectorVolumeNode" for 3 or 4 unsigned char components and
  /// "vtkKivoScalarVolumeNode" for anything else. Empty text, with the reason reported as an
  /// error naming the file, when the header cannot be read.
  std::string GetVolumeNodeClassNameFromHeader(bool labelMap = false);

  /// The number of slices the main file holds, judged from its header alone: its size along
  /// the third axis, 1 for a plane. 0, with the reason reported as an error naming the file,
  /// when the header cannot be read.
  int GetNumberOfSlicesFromHeader();

  /// The voxels of a label map made from other values, as a new array owned by the caller:
  /// integer values are copied as they are; floating-point values are rounded to the nearest
  /// integer (NaN and infinities become 0, the rest is clamped to the int range) into a short
  /// array when their range fits, else an int array. Null for a null array.
  VTK_NEWINSTANCE
  static vtkDataArray* NewLabelArray(vtkDataArray* values);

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
