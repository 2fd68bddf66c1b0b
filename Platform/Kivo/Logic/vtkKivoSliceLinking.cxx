/*
 * Finds the slice views that follow an edited one and copies onto them the properties the edit
 * touched. The slice logic asks for the linked views first, then calls the copy functions for each
 * of them with the flags of the interaction. No state is kept here: it lives in the nodes of the
 * scene, and the flags are those of vtkKivoSliceLogic. Each flag-driven copy wraps its setters in
 * StartModify and EndModify, and matrices are edited in place with UpdateMatrices called
 * afterwards.
 */
#include "vtkKivoSliceLinking_p.h"

#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"

#include "vtkMath.h"
#include "vtkMatrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// The normal is the third column of SliceToRAS, made unit length so that dot products with it are
// distances; the centre is the fourth column.
void SliceNormalAndCenter(vtkKivoSliceNode* node, double normal[3], double center[3])
{
  vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
  for (int row = 0; row < 3; ++row)
  {
    normal[row] = sliceToRAS->GetElement(row, 2);
    center[row] = sliceToRAS->GetElement(row, 3);
  }
  vtkMath::Normalize(normal);
}

// Only the 3 x 3 part is copied; the target keeps its own centre in the fourth column.
void CopyOrientation(vtkKivoSliceNode* from, vtkKivoSliceNode* to)
{
  vtkMatrix4x4* source = from->GetSliceToRAS();
  vtkMatrix4x4* target = to->GetSliceToRAS();
  bool changed = false;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // Compared before the element is overwritten. An orientation that already matches leaves
      // UpdateMatrices uncalled.
      changed = changed || target->GetElement(row, column) != source->GetElement(row, column);
      target->SetElement(row, column, source->GetElement(row, column));
    }
  }
  if (changed)
  {
    to->UpdateMatrices();
  }
}

void CopyOffset(vtkKivoSliceNode* from, vtkKivoSliceNode* to)
{
  double fromNormal[3], fromCenter[3], toNormal[3], toCenter[3];
  SliceNormalAndCenter(from, fromNormal, fromCenter);
  SliceNormalAndCenter(to, toNormal, toCenter);
  // The absolute value lets opposite normals count as parallel, since they describe the same
  // planes.
  if (std::fabs(vtkMath::Dot(fromNormal, toNormal)) < 1.0 - vtkKivoParallelTolerance)
  {
    return;
  }
  // Both centres are measured along the target's normal, so the sign is right for opposite normals
  // too. With centres at 30 and 10 along it the step is 20; the position within the plane does not
  // change.
  const double step = vtkMath::Dot(fromCenter, toNormal) - vtkMath::Dot(toCenter, toNormal);
  if (std::fabs(step) < 1e-9)
  {
    return;
  }
  vtkMatrix4x4* sliceToRAS = to->GetSliceToRAS();
  for (int row = 0; row < 3; ++row)
  {
    sliceToRAS->SetElement(row, 3, toCenter[row] + step * toNormal[row]);
  }
  to->UpdateMatrices();
}

/// The same size of pixels in millimetres, over the target's own number of pixels.
void CopyFieldOfView(vtkKivoSliceNode* from, vtkKivoSliceNode* to)
{
  const double* fov = from->GetFieldOfView();
  const int* fromDimensions = from->GetDimensions();
  const int* toDimensions = to->GetDimensions();
  double x = fov[0], y = fov[1];
  if (fromDimensions[0] > 0 && fromDimensions[1] > 0 && toDimensions[0] > 0 && toDimensions[1] > 0)
  {
    // A source of 200 mm over 400 pixels has 0.5 mm pixels, so a target 600 pixels wide gets 300
    // mm. When a dimension is zero, the field of view is copied as it is.
    x = fov[0] / fromDimensions[0] * toDimensions[0];
    y = fov[1] / fromDimensions[1] * toDimensions[1];
  }
  to->SetFieldOfView(x, y, to->GetFieldOfView()[2]);
}

/// The grid changes the number of panes, not the spacing between them.
void CopyLightBox(vtkKivoSliceNode* from, vtkKivoSliceNode* to)
{
  // Read before SetLayoutGrid, which may change the dimensions. A single pane 2 mm deep that
  // becomes six panes gets a depth of 12 mm.
  const int panes = std::max(to->GetDimensions()[2], 1);
  const double spacing = to->GetFieldOfView()[2] / panes;
  to->SetLayoutGrid(from->GetLayoutGridRows(), from->GetLayoutGridColumns());
  const int newPanes = std::max(to->GetDimensions()[2], 1);
  if (newPanes != panes)
  {
    const double* fov = to->GetFieldOfView();
    to->SetFieldOfView(fov[0], fov[1], spacing * newPanes);
  }
}
} // namespace

//----------------------------------------------------------------------------
std::vector<vtkKivoLinkedSliceView> vtkKivoLinkedSliceViews(
  vtkKivoScene* scene, vtkKivoSliceNode* sliceNode, vtkKivoSliceCompositeNode* compositeNode)
{
  std::vector<vtkKivoLinkedSliceView> views;
  if (!scene || !sliceNode || !compositeNode || !compositeNode->GetLinkedControl())
  {
    return views;
  }
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoSliceNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* other = vtkKivoSliceNode::SafeDownCast(node);
    // A slice node without a layout name is skipped, as there is no key to find its composite node
    // by.
    if (!other || other == sliceNode || !other->GetLayoutName() ||
        other->GetViewGroup() != sliceNode->GetViewGroup())
    {
      continue;
    }
    auto* composite = vtkKivoSliceCompositeNode::SafeDownCast(
      scene->GetSingletonNode(other->GetLayoutName(), "vtkKivoSliceCompositeNode"));
    // The comparison with compositeNode leaves out a slice node that shares the edited view's own
    // composite node.
    if (composite && composite != compositeNode && composite->GetLinkedControl())
    {
      views.push_back({ other, composite });
    }
  }
  return views;
}

//----------------------------------------------------------------------------
void vtkKivoCopyLinkedSliceProperties(vtkKivoSliceNode* from, vtkKivoSliceNode* to,
                                      unsigned int flags)
{
  if (!from || !to || from == to)
  {
    return;
  }
  const int wasModifying = to->StartModify();
  // Orientation first: the offset is carried along the normal the target ends up with.
  if (flags & vtkKivoSliceLogic::OrientationFlag)
  {
    CopyOrientation(from, to);
  }
  if (flags & vtkKivoSliceLogic::SliceToRASFlag)
  {
    CopyOffset(from, to);
  }
  if (flags & vtkKivoSliceLogic::FieldOfViewFlag)
  {
    CopyFieldOfView(from, to);
  }
  if (flags & vtkKivoSliceLogic::LightBoxFlag)
  {
    CopyLightBox(from, to);
  }
  if (flags & vtkKivoSliceLogic::LabelOutlineFlag)
  {
    to->SetUseLabelOutline(from->GetUseLabelOutline());
  }
  if (flags & vtkKivoSliceLogic::SliceVisibleFlag)
  {
    to->SetSliceVisible(from->GetSliceVisible());
  }
  if (flags & vtkKivoSliceLogic::SliceSpacingFlag)
  {
    to->SetSliceSpacingMode(from->GetSliceSpacingMode());
    to->SetPrescribedSliceSpacing(from->GetPrescribedSliceSpacing());
  }
  if (flags & vtkKivoSliceLogic::SlabReconstructionThicknessFlag)
  {
    to->SetSlabReconstructionThickness(from->GetSlabReconstructionThickness());
  }
  if (flags & vtkKivoSliceLogic::SlabReconstructionFlag)
  {
    to->SetSlabReconstructionEnabled(from->GetSlabReconstructionEnabled());
    to->SetSlabReconstructionType(from->GetSlabReconstructionType());
  }
  to->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCopyLinkedCompositeProperties(vtkKivoSliceCompositeNode* from,
                                          vtkKivoSliceCompositeNode* to, unsigned int flags)
{
  if (!from || !to || from == to)
  {
    return;
  }
  const int wasModifying = to->StartModify();
  if (flags & vtkKivoSliceLogic::ForegroundVolumeFlag)
  {
    to->SetForegroundVolumeID(from->GetForegroundVolumeID());
  }
  if (flags & vtkKivoSliceLogic::BackgroundVolumeFlag)
  {
    to->SetBackgroundVolumeID(from->GetBackgroundVolumeID());
  }
  if (flags & vtkKivoSliceLogic::LabelVolumeFlag)
  {
    to->SetLabelVolumeID(from->GetLabelVolumeID());
  }
  if (flags & vtkKivoSliceLogic::LabelOpacityFlag)
  {
    to->SetLabelOpacity(from->GetLabelOpacity());
  }
  if (flags & vtkKivoSliceLogic::ForegroundOpacityFlag)
  {
    to->SetForegroundOpacity(from->GetForegroundOpacity());
  }
  to->EndModify(wasModifying);
}
