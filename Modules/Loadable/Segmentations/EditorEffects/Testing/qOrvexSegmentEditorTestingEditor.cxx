/*
 * Serves segment editor effects without the widget around them. Effects come in through
 * setUpEffect and call back through three slots: one switches the active effect by name, one
 * recomputes an image, one counts undo requests. The five images are created with the editor and
 * shared with the effects by pointer, so an update writes into the existing object and the pointer
 * itself says which image is wanted. The modifier, mask, selected segment and aligned source
 * volume all lie on the reference grid, so their updates rebuild that grid first. Updates read the
 * parameter set node afresh and report failure when it or its segmentation is missing.
 */
#include "qOrvexSegmentEditorTestingEditor.h"

#include "qOrvexSegmentEditorAbstractEffect.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>

#include <QDebug>

//-----------------------------------------------------------------------------
qOrvexSegmentEditorTestingEditor::qOrvexSegmentEditorTestingEditor(QObject* parent)
  : QObject(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorTestingEditor::~qOrvexSegmentEditorTestingEditor() = default;

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorTestingEditor::setParameterSetNode(vtkKivoSegmentEditorNode* node)
{
  this->ParameterSetNode = node;
  // The list holds QPointers, so an effect its owner has already deleted reads as null here and is
  // skipped.
  for (qOrvexSegmentEditorAbstractEffect* effect : this->Effects)
  {
    if (effect && node)
    {
      effect->setParameterSetNode(node);
      effect->setKivoDefaults();
    }
  }
}

//-----------------------------------------------------------------------------
vtkKivoSegmentEditorNode* qOrvexSegmentEditorTestingEditor::parameterSetNode() const
{
  return this->ParameterSetNode;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorTestingEditor::setUpEffect(qOrvexSegmentEditorAbstractEffect* effect)
{
  // SLOT turns each signature into text that Qt looks up at run time, so these must match the
  // slots declared in the header, void* and bool& included; a mismatch would still compile.
  effect->setCallbackSlots(this, SLOT(setActiveEffectByName(QString)),
                           SLOT(updateVolume(void*, bool&)), SLOT(saveStateForUndo()));
  // With no node yet, this step is left to setParameterSetNode, which does the same for the
  // effects listed by then.
  if (this->ParameterSetNode)
  {
    effect->setParameterSetNode(this->ParameterSetNode);
    effect->setKivoDefaults();
  }
  // The images may still be empty here. They are never replaced during the editor's life, so these
  // pointers stay valid while later updates fill them.
  effect->setVolumes(this->SourceVolume, this->Modifier, this->Mask, this->SelectedSegment,
                     this->ReferenceGeometry);
  effect->setupOptionsFrame();
  this->Effects << effect;
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffect* qOrvexSegmentEditorTestingEditor::activeEffect() const
{
  return this->ActiveEffect;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorTestingEditor::setActiveEffectByName(QString effectName)
{
  // Recorded before any matching, so unknown, empty and repeated names are kept too.
  this->RequestedEffectNames << effectName;
  qOrvexSegmentEditorAbstractEffect* newEffect = nullptr;
  for (qOrvexSegmentEditorAbstractEffect* effect : this->Effects)
  {
    // An empty name matches nothing, even an effect whose own name is empty, and so asks for no
    // active effect. The loop runs to the end: of two effects with the same name, the one set up
    // last wins.
    if (effect && !effectName.isEmpty() && effect->name() == effectName)
    {
      newEffect = effect;
    }
  }
  // With "Paint" active, asking for "Paint" again stops here without a deactivate and activate
  // pair, while an unmatched name goes on to deactivate it and leave none active.
  if (newEffect == this->ActiveEffect)
  {
    return;
  }
  // The old effect is deactivated while activeEffect() still returns it, and the new one is
  // activated once activeEffect() returns that one.
  if (this->ActiveEffect)
  {
    this->ActiveEffect->deactivate();
  }
  this->ActiveEffect = newEffect;
  if (newEffect)
  {
    newEffect->activate();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorTestingEditor::updateVolume(void* volumeToUpdate, bool& success)
{
  // The pointer is only compared, not dereferenced. The members are never null, so a null request
  // ends in the error branch like any foreign pointer.
  if (volumeToUpdate == this->SourceVolume.GetPointer())
  {
    success = this->updateSourceVolume();
  }
  else if (volumeToUpdate == this->Modifier.GetPointer())
  {
    success = this->updateModifier();
  }
  else if (volumeToUpdate == this->Mask.GetPointer())
  {
    success = this->updateMask();
  }
  else if (volumeToUpdate == this->SelectedSegment.GetPointer())
  {
    success = this->updateSelectedSegment();
  }
  else if (volumeToUpdate == this->ReferenceGeometry.GetPointer())
  {
    success = this->updateReferenceGeometry();
  }
  else
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to update volume";
    success = false;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorTestingEditor::saveStateForUndo()
{
  ++this->SavedStates;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorTestingEditor::updateReferenceGeometry()
{
  vtkKivoSegmentationNode* segmentationNode =
    this->ParameterSetNode ? this->ParameterSetNode->GetSegmentationNode() : nullptr;
  // The other updates rely on this check: once this method has returned true, they use the
  // parameter set node and its segmentation node without testing them again.
  if (!segmentationNode || !segmentationNode->GetSegmentation())
  {
    return false;
  }
  const std::string geometry = segmentationNode->GetSegmentation()->GetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName());
  // The grid only: effects read its geometry, and voxels would cost a volume's memory each time.
  return vtkSegmentationConverter::DeserializeImageGeometry(geometry, this->ReferenceGeometry,
                                                            false);
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorTestingEditor::updateSourceVolume()
{
  vtkKivoScalarVolumeNode* sourceVolumeNode =
    this->ParameterSetNode ? this->ParameterSetNode->GetSourceVolumeNode() : nullptr;
  // The volume node is tested first, so without one the reference geometry image is left as it
  // was.
  if (!sourceVolumeNode || !this->updateReferenceGeometry())
  {
    return false;
  }
  vtkKivoSegmentationNode* segmentationNode = this->ParameterSetNode->GetSegmentationNode();
  // A temporary holds the volume on its own grid, so a failed conversion leaves the shared source
  // image untouched.
  vtkNew<vtkOrientedImageData> volume;
  if (!vtkOrvexSegmentationsModuleLogic::CreateOrientedImageDataFromVolumeNode(
        sourceVolumeNode, volume, segmentationNode->GetParentTransformNode()))
  {
    return false;
  }
  return vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    volume, this->ReferenceGeometry, this->SourceVolume);
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorTestingEditor::updateModifier()
{
  if (!this->updateReferenceGeometry())
  {
    return false;
  }
  // The grid with unsigned char voxels, every one 0. The voxels of the last reset are reused
  // when they fit: fresh memory for a large grid at every stroke costs far more than clearing.
  const std::string geometry =
    vtkSegmentationConverter::SerializeImageGeometry(this->ReferenceGeometry);
  vtkDataArray* voxels = this->Modifier->GetPointData()->GetScalars();
  // Reuse needs the type, the component count and the grid to match. A modifier that an effect has
  // turned into short voxels, or one without voxels yet, is allocated anew below.
  if (voxels && this->Modifier->GetScalarType() == VTK_UNSIGNED_CHAR &&
      voxels->GetNumberOfComponents() == 1 &&
      vtkSegmentationConverter::SerializeImageGeometry(this->Modifier) == geometry)
  {
    // One fill of the whole buffer: clearing voxel by voxel is many times slower.
    voxels->Fill(0);
    // Both are marked modified so that anything comparing modification times notices the cleared
    // voxels.
    voxels->Modified();
    this->Modifier->Modified();
    return true;
  }
  // Allocation fills with 0.
  return vtkSegmentationConverter::DeserializeImageGeometry(geometry, this->Modifier, true,
                                                            VTK_UNSIGNED_CHAR, 1);
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorTestingEditor::updateMask()
{
  if (!this->updateReferenceGeometry())
  {
    return false;
  }
  vtkKivoSegmentEditorNode* node = this->ParameterSetNode;
  vtkKivoSegmentationNode* segmentationNode = node->GetSegmentationNode();
  vtkOrientedImageData* sourceVolume = nullptr;
  // Image and range both stay null unless intensity masking is on.
  double* intensityRange = nullptr;
  if (node->GetSourceVolumeIntensityMask())
  {
    // This also refreshes the shared source image. If it fails, no mask is made at all, rather
    // than one that ignores the intensity range.
    if (!this->updateSourceVolume())
    {
      return false;
    }
    sourceVolume = this->SourceVolume;
    intensityRange = node->GetSourceVolumeIntensityMaskRange();
  }
  const char* selected = node->GetSelectedSegmentID();
  const char* maskSegment = node->GetMaskSegmentID();
  return segmentationNode->GenerateEditMask(
    this->Mask, node->GetMaskMode(), this->ReferenceGeometry, selected ? selected : "",
    maskSegment ? maskSegment : "", sourceVolume, intensityRange,
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode()));
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorTestingEditor::updateSelectedSegment()
{
  if (!this->updateReferenceGeometry())
  {
    return false;
  }
  const char* selected = this->ParameterSetNode->GetSelectedSegmentID();
  vtkNew<vtkOrientedImageData> segmentLabelmap;
  // The ID is tested before it is used for the lookup; on either failure the selected segment
  // image keeps its earlier content.
  if (!selected || !this->ParameterSetNode->GetSegmentationNode()->GetBinaryLabelmapRepresentation(
                     selected, segmentLabelmap))
  {
    return false;
  }
  // Resampling brings the segment from its own grid to the reference grid, so a voxel index means
  // the same place here as in the modifier.
  return vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    segmentLabelmap, this->ReferenceGeometry, this->SelectedSegment);
}
