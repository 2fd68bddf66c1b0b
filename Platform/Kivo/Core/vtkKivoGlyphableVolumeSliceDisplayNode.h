/**
 * @class vtkKivoGlyphableVolumeSliceDisplayNode
 * @brief Display of a volume's voxels as glyphs on one slice view (the first view of its view
 * list). Hidden by default.
 *
 * ColorMode: 0 colours the glyphs by scalars through the colour node, 1 with the solid colour.
 */

#ifndef vtkKivoGlyphableVolumeSliceDisplayNode_h
#define vtkKivoGlyphableVolumeSliceDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayNode.h"

class vtkPolyData;

class KIVOCORE_EXPORT vtkKivoGlyphableVolumeSliceDisplayNode : public vtkKivoDisplayNode
{
public:
  vtkTypeMacro(vtkKivoGlyphableVolumeSliceDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum ColorModeType
  {
    ColorModeScalar = 0,
    ColorModeSolid = 1
  };

  ///@{
  vtkGetMacro(ColorMode, int);
  vtkSetClampMacro(ColorMode, int, ColorModeScalar, ColorModeSolid);
  ///@}

  /// The glyphs on the slice, with their colouring scalars (base: none).
  virtual vtkPolyData* GetOutputPolyData();

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoGlyphableVolumeSliceDisplayNode();
  ~vtkKivoGlyphableVolumeSliceDisplayNode() override;

  int ColorMode = ColorModeScalar;

private:
  vtkKivoGlyphableVolumeSliceDisplayNode(const vtkKivoGlyphableVolumeSliceDisplayNode&) = delete;
  void operator=(const vtkKivoGlyphableVolumeSliceDisplayNode&) = delete;
};

#endif
