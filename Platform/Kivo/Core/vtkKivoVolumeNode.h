/**
 * @class vtkKivoVolumeNode
 * @brief Abstract base of the image volumes: an image and its placement in RAS space.
 *
 * The image (vtkImageData) holds the voxels in IJK coordinates (its own origin (0,0,0) and
 * spacing 1); the node holds the geometry: spacing, origin and the IJK-to-RAS direction
 * matrix (columns: the directions of the I, J and K axes). Defaults: spacing 1, origin 0,
 * identity directions, no image.
 *
 * SetAndObserveImageData fires ImageDataModifiedEvent and ModifiedEvent; a later modification
 * of the image fires ImageDataModifiedEvent and makes the volume display nodes recompute what
 * they derive from the image (automatic window/level, thresholds). Geometry changes fire
 * ModifiedEvent. Default storage node vtkKivoVolumeArchetypeStorageNode.
 */

#ifndef vtkKivoVolumeNode_h
#define vtkKivoVolumeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayableNode.h"

#include "vtkSmartPointer.h" // For the image

class vtkImageData;
class vtkKivoVolumeDisplayNode;
class vtkMatrix4x4;

class KIVOCORE_EXPORT vtkKivoVolumeNode : public vtkKivoDisplayableNode
{
public:
  vtkTypeMacro(vtkKivoVolumeNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    ImageDataModifiedEvent = 18001
  };

  ///@{
  /// The voxels (null when the volume has none).
  vtkImageData* GetImageData();
  virtual void SetAndObserveImageData(vtkImageData* imageData);
  ///@}

  ///@{
  /// Distance between voxel centres along I, J and K (mm).
  double* GetSpacing() VTK_SIZEHINT(3) { return this->Spacing; }
  void SetSpacing(double i, double j, double k);
  void SetSpacing(const double spacing[3]);
  ///@}

  ///@{
  /// RAS position of the centre of voxel (0, 0, 0).
  double* GetOrigin() VTK_SIZEHINT(3) { return this->Origin; }
  void SetOrigin(double r, double a, double s);
  void SetOrigin(const double origin[3]);
  ///@}

  ///@{
  /// Direction matrix: column j is the RAS direction of IJK axis j.
  void GetIJKToRASDirections(double directions[3][3]);
  void SetIJKToRASDirections(double directions[3][3]);
  void GetIJKToRASDirectionMatrix(vtkMatrix4x4* matrix);
  void SetIJKToRASDirectionMatrix(vtkMatrix4x4* matrix);
  ///@}

  ///@{
  /// The full voxel-to-RAS matrix (directions x spacing, origin); setting it decomposes it
  /// into directions, spacing and origin.
  void GetIJKToRASMatrix(vtkMatrix4x4* matrix);
  void SetIJKToRASMatrix(vtkMatrix4x4* matrix);
  void GetRASToIJKMatrix(vtkMatrix4x4* matrix);
  void SetRASToIJKMatrix(vtkMatrix4x4* matrix);
  ///@}

  /// RAS bounds of the voxel centres, parent transform not applied; false without an image.
  bool GetRASBounds(double bounds[6]);

  /// Whether the image centre, placed in world by the parent transform, lies at the origin
  /// (within a thousandth of the smallest spacing).
  bool IsCentered();
  /// Puts the volume under a new linear transform node ("<volume name> centering transform")
  /// that moves the image centre to the origin of its parent; false without a scene or image.
  bool AddCenteringTransform();

  ///@{
  /// Scan order code of the K axis: "LR", "RL", "PA", "AP", "IS" or "SI" ("" for a null
  /// matrix). The reverse builds the matrix for a code (false for an unknown code or null
  /// argument, matrix untouched); with centerImage the image centre is at the origin.
  static const char* ComputeScanOrderFromIJKToRAS(vtkMatrix4x4* ijkToRAS);
  static bool ComputeIJKToRASFromScanOrder(const char* order, const double* spacing,
                                           const int* dims, bool centerImage,
                                           vtkMatrix4x4* ijkToRAS);
  ///@}

  vtkKivoVolumeDisplayNode* GetVolumeDisplayNode();

  /// The value most of the eight corner voxels hold in that component (ties: the smallest);
  /// 0 without an image.
  double GetImageBackgroundScalarComponentAsDouble(int component);

  ///@{
  /// A linear transform is folded into the geometry; a non-linear one resamples the image in
  /// its own geometry (linear interpolation, nearest neighbour for label maps).
  void ApplyTransformMatrix(vtkMatrix4x4* transformMatrix) override;
  void ApplyTransform(vtkAbstractTransform* transform) override;
  bool CanApplyNonLinearTransforms() const override;
  ///@}

  void CreateDefaultDisplayNodes() override;
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoVolumeNode();
  ~vtkKivoVolumeNode() override;

  /// Class of the display node CreateDefaultDisplayNodes adds.
  virtual const char* GetDefaultDisplayNodeClassName() = 0;
  /// Whether resampling uses nearest-neighbour interpolation (label maps).
  virtual bool IsLabelVolume() { return false; }

  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;
  /// Lets every volume display node recompute what it derives from the image.
  void UpdateDisplayNodesFromImage();

  double Spacing[3] = { 1.0, 1.0, 1.0 };
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double IJKToRASDirections[3][3] = { { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 0.0, 0.0, 1.0 } };

private:
  vtkKivoVolumeNode(const vtkKivoVolumeNode&) = delete;
  void operator=(const vtkKivoVolumeNode&) = delete;

  static void OnImageModified(vtkObject*, unsigned long, void* clientData, void*);

  vtkSmartPointer<vtkImageData> ImageData;
  unsigned long ImageObserverTag = 0;
};

#endif
