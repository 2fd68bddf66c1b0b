/**
 * @class vtkKivoDiffusionTensorVolumeDisplayNode
 * @brief Display of a diffusion tensor volume: a scalar invariant computed from each tensor
 * is shown as a scalar image (window/level and threshold as for scalar volumes); the
 * orientation-colour invariants give an RGB image.
 *
 * Invariant codes: 1 trace, 2 determinant, 3 relative anisotropy, 4 fractional anisotropy,
 * 5/6/7 largest/middle/smallest eigenvalue, 8/9/11 linear/planar/spherical measure,
 * 10/24/25 orientation colour of the major/middle/minor eigenvector (weighted by fractional
 * anisotropy), 12 parallel and 13 perpendicular diffusivity. Default: fractional anisotropy.
 */

#ifndef vtkKivoDiffusionTensorVolumeDisplayNode_h
#define vtkKivoDiffusionTensorVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoScalarVolumeDisplayNode.h"

#include "vtkSmartPointer.h" // For the output image

#include <vector> // For std::vector

class vtkKivoGlyphableVolumeSliceDisplayNode;

class KIVOCORE_EXPORT vtkKivoDiffusionTensorVolumeDisplayNode
  : public vtkKivoScalarVolumeDisplayNode
{
public:
  static vtkKivoDiffusionTensorVolumeDisplayNode* New();
  vtkTypeMacro(vtkKivoDiffusionTensorVolumeDisplayNode, vtkKivoScalarVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionTensorVolumeDisplay"; }

  ///@{
  /// The invariant shown (a code of the list below).
  vtkGetMacro(ScalarInvariant, int);
  void SetScalarInvariant(int invariant);
  ///@}

  ///@{
  /// The invariant codes, in list order.
  static int GetNumberOfScalarInvariants();
  static int GetNthScalarInvariant(int i);
  ///@}

  /// The value of an invariant for one symmetric tensor (row-major, nine values); for the
  /// orientation colours the colour's largest component. Unknown code: 0.
  static double ComputeScalarInvariant(int invariant, const double tensor[9]);
  /// The orientation colour of a tensor (components 0..1): the absolute components of the
  /// major (10), middle (24) or minor (25) eigenvector weighted by fractional anisotropy.
  static void ComputeOrientationColor(int invariant, const double tensor[9], double color[3]);
  /// Whether the code is one of the three orientation-colour invariants.
  static bool IsColorOrientationInvariant(int invariant);

  ///@{
  /// The slice glyph display nodes of the volume, in the order Red, Yellow, Green (empty when
  /// they were not made yet); AddSliceGlyphDisplayNodes makes them when missing: one tensor
  /// slice display node per slice view, each with its own display properties node, added to
  /// the scene as display nodes of the volume.
  VTK_WRAPEXCLUDE std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> GetSliceGlyphDisplayNodes(
    vtkKivoVolumeNode* volumeNode);
  void AddSliceGlyphDisplayNodes(vtkKivoVolumeNode* volumeNode);
  ///@}

  /// The invariant image (float, or RGB unsigned char for orientation colours).
  vtkImageData* GetOutputImageData() override;
  /// Recomputes the invariant image, then window/level and threshold from it.
  void UpdateImageDataPipeline() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoDiffusionTensorVolumeDisplayNode();
  ~vtkKivoDiffusionTensorVolumeDisplayNode() override;

  int ScalarInvariant = 4;

private:
  vtkKivoDiffusionTensorVolumeDisplayNode(const vtkKivoDiffusionTensorVolumeDisplayNode&) = delete;
  void operator=(const vtkKivoDiffusionTensorVolumeDisplayNode&) = delete;

  vtkSmartPointer<vtkImageData> InvariantImage;
};

#endif
