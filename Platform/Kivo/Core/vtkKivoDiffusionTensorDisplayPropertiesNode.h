/**
 * @class vtkKivoDiffusionTensorDisplayPropertiesNode
 * @brief How tensors are drawn as glyphs: glyph geometry, size, spacing, eigenvector and the
 * scalar invariant that colours them; as a colour table it also offers a blue-to-red ramp of
 * 256 entries for that colouring.
 *
 * The glyph source (a unit line or tube along the chosen eigenvector's axis, or a sphere for
 * ellipsoids) is rebuilt by UpdateGlyphSource; the glyph filter scales and turns it by each
 * tensor. Scalar invariant codes are those of vtkKivoDiffusionTensorVolumeDisplayNode.
 * Defaults: colour by fractional anisotropy, lines, scale factor 50, spacing 10, major
 * eigenvector. The settings travel in the scene file; the node has no data file.
 */

#ifndef vtkKivoDiffusionTensorDisplayPropertiesNode_h
#define vtkKivoDiffusionTensorDisplayPropertiesNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoColorTableNode.h"

#include "vtkSmartPointer.h" // For the glyph source

class vtkPolyData;

class KIVOCORE_EXPORT vtkKivoDiffusionTensorDisplayPropertiesNode : public vtkKivoColorTableNode
{
public:
  static vtkKivoDiffusionTensorDisplayPropertiesNode* New();
  vtkTypeMacro(vtkKivoDiffusionTensorDisplayPropertiesNode, vtkKivoColorTableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionTensorDisplayProperties"; }

  enum GlyphGeometryType
  {
    Lines = 0,
    Tubes = 1,
    Ellipsoids = 2
  };

  enum GlyphEigenvectorType
  {
    Major = 0,
    Middle = 1,
    Minor = 2
  };

  ///@{
  /// The invariant that colours the glyphs and the invariant shown as scalars.
  vtkGetMacro(ColorGlyphBy, int);
  vtkSetMacro(ColorGlyphBy, int);
  vtkGetMacro(ScalarInvariant, int);
  vtkSetMacro(ScalarInvariant, int);
  ///@}

  ///@{
  vtkGetMacro(GlyphGeometry, int);
  vtkSetClampMacro(GlyphGeometry, int, Lines, Ellipsoids);
  vtkGetMacro(GlyphScaleFactor, double);
  vtkSetMacro(GlyphScaleFactor, double);
  /// One glyph every this many voxels along each in-plane axis.
  vtkGetMacro(LineGlyphResolution, int);
  vtkSetClampMacro(LineGlyphResolution, int, 1, VTK_INT_MAX);
  vtkGetMacro(GlyphEigenvector, int);
  vtkSetClampMacro(GlyphEigenvector, int, Major, Minor);
  ///@}

  /// Rebuilds the glyph source from the geometry and eigenvector, then fires ModifiedEvent.
  void UpdateGlyphSource();
  /// The glyph source (built on first use).
  vtkPolyData* GetGlyphSource();

  ///@{
  /// Names and known ranges of the scalar invariant codes ("FractionalAnisotropy", ...;
  /// null for an unknown code). Anisotropy and shape measures lie in [0, 1].
  static const char* GetScalarEnumAsString(int code);
  static bool ScalarInvariantHasKnownScalarRange(int code);
  static bool ScalarInvariantKnownScalarRange(int code, double range[2]);
  ///@}

  /// No data file: the settings are part of the scene file.
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoDiffusionTensorDisplayPropertiesNode();
  ~vtkKivoDiffusionTensorDisplayPropertiesNode() override;

  int ColorGlyphBy = 4;
  int ScalarInvariant = 4;
  int GlyphGeometry = Lines;
  double GlyphScaleFactor = 50.0;
  int LineGlyphResolution = 10;
  int GlyphEigenvector = Major;

private:
  vtkKivoDiffusionTensorDisplayPropertiesNode(const vtkKivoDiffusionTensorDisplayPropertiesNode&) =
    delete;
  void operator=(const vtkKivoDiffusionTensorDisplayPropertiesNode&) = delete;

  vtkSmartPointer<vtkPolyData> GlyphSource;
};

#endif
