/**
 * @class vtkKivoDiffusionTensorVolumeSliceDisplayNode
 * @brief Tensor glyphs of a diffusion tensor volume on one slice view.
 *
 * The glyph settings come from the referenced display properties node (role
 * "diffusionTensorDisplayProperties", observed: its changes fire this node's ModifiedEvent).
 * The output holds one glyph for every voxel within half a voxel of the slice plane (of the
 * slice node named first in the view list; the middle of the volume without one), thinned to
 * one voxel in LineGlyphResolution along each in-plane axis, placed in world coordinates and
 * coloured by the properties node's colouring invariant (RGB for orientation colours).
 */

#ifndef vtkKivoDiffusionTensorVolumeSliceDisplayNode_h
#define vtkKivoDiffusionTensorVolumeSliceDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoGlyphableVolumeSliceDisplayNode.h"

#include "vtkSmartPointer.h" // For the output

class vtkKivoDiffusionTensorDisplayPropertiesNode;

class KIVOCORE_EXPORT vtkKivoDiffusionTensorVolumeSliceDisplayNode
  : public vtkKivoGlyphableVolumeSliceDisplayNode
{
public:
  static vtkKivoDiffusionTensorVolumeSliceDisplayNode* New();
  vtkTypeMacro(vtkKivoDiffusionTensorVolumeSliceDisplayNode,
               vtkKivoGlyphableVolumeSliceDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DiffusionTensorVolumeSliceDisplay"; }

  /// Reference role of the display properties node.
  static const char* GetDiffusionTensorDisplayPropertiesNodeReferenceRole()
  {
    return "diffusionTensorDisplayProperties";
  }

  ///@{
  vtkKivoDiffusionTensorDisplayPropertiesNode* GetDiffusionTensorDisplayPropertiesNode();
  const char* GetDiffusionTensorDisplayPropertiesNodeID();
  void SetAndObserveDiffusionTensorDisplayPropertiesNodeID(const char* id);
  ///@}

  /// The glyphs of the current volume, slice and settings (recomputed when any changed).
  vtkPolyData* GetOutputPolyData() override;

  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoDiffusionTensorVolumeSliceDisplayNode();
  ~vtkKivoDiffusionTensorVolumeSliceDisplayNode() override;

private:
  vtkKivoDiffusionTensorVolumeSliceDisplayNode(
    const vtkKivoDiffusionTensorVolumeSliceDisplayNode&) = delete;
  void operator=(const vtkKivoDiffusionTensorVolumeSliceDisplayNode&) = delete;

  vtkSmartPointer<vtkPolyData> Output;
};

#endif
