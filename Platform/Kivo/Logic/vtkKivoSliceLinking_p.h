// Not part of the library's interface: the linked slice views of the slice logic.

#ifndef vtkKivoSliceLinking_p_h
#define vtkKivoSliceLinking_p_h

#include <vector>

class vtkKivoScene;
class vtkKivoSliceCompositeNode;
class vtkKivoSliceNode;

/// Unit normals closer to parallel than this (1 - |cos|, about 0.08 degrees) count as parallel.
constexpr double vtkKivoParallelTolerance = 1e-6;

/// A slice view that follows the edits of another: its slice node and composite node.
struct vtkKivoLinkedSliceView
{
  vtkKivoSliceNode* SliceNode;
  vtkKivoSliceCompositeNode* CompositeNode;
};

/// The other slice views of the scene in the view group of sliceNode whose composite node has
/// linked control on, in scene order. Empty unless compositeNode (the edited view's own) has
/// linked control on.
std::vector<vtkKivoLinkedSliceView> vtkKivoLinkedSliceViews(
  vtkKivoScene* scene, vtkKivoSliceNode* sliceNode, vtkKivoSliceCompositeNode* compositeNode);

/// Copies the properties that slice-node interaction flags name (the actions 8, 512 and 1024
/// excepted) from one slice node to another, in one modification of the target; nothing
/// changes a property that already has the value. The offset (flag 1) reaches only a node whose
/// normal is parallel to the source's: its plane is moved along its normal to contain the
/// source plane's centre.
void vtkKivoCopyLinkedSliceProperties(vtkKivoSliceNode* from, vtkKivoSliceNode* to,
                                      unsigned int flags);

/// Copies the properties that composite-node interaction flags name, in one modification.
void vtkKivoCopyLinkedCompositeProperties(vtkKivoSliceCompositeNode* from,
                                          vtkKivoSliceCompositeNode* to, unsigned int flags);

#endif
