/*
 * Carries the 3D view node's settings over to the renderer and its window: gradient background,
 * box outline, axis labels and stereo mode. The constructor builds the box and label props hidden,
 * Create() puts them in the renderer, and UpdateFromViewNode() then brings everything in line
 * whenever the scene is updated or the view node changes. Background, box and labels compare VTK
 * modification times around the setters, and stereo compares with the last type and window, so
 * that renders are requested for changes only.
 */
#include "vtkKivoViewDisplayableManager.h"

#include "vtkKivoViewNode.h"

#include "vtkActor.h"
#include "vtkBillboardTextActor3D.h"
#include "vtkObjectFactory.h"
#include "vtkOutlineSource.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkTextProperty.h"
#include "vtkWeakPointer.h"

#include <array>
#include <cstring>

vtkStandardNewMacro(vtkKivoViewDisplayableManager);

namespace
{
const double BoxHalfSide = 100.0;
/// How far beyond the box's faces the axis labels stand, in millimetres.
const double LabelDistance = 20.0;
const int LabelFontSize = 18;

/// The render window's stereo type for each stereo type of the view node (0: mono).
const int WindowStereoTypes[] = { 0,
                                  VTK_STEREO_RED_BLUE,
                                  VTK_STEREO_ANAGLYPH,
                                  VTK_STEREO_CRYSTAL_EYES,
                                  VTK_STEREO_INTERLACED,
                                  VTK_STEREO_SPLITVIEWPORT_HORIZONTAL,
                                  VTK_STEREO_CHECKERBOARD,
                                  VTK_STEREO_DRESDEN };
} // namespace

//----------------------------------------------------------------------------
class vtkKivoViewDisplayableManager::vtkInternals
{
public:
  vtkNew<vtkOutlineSource> Box;
  vtkNew<vtkActor> BoxActor;
  std::array<vtkSmartPointer<vtkBillboardTextActor3D>, vtkKivoAbstractViewNode::AxisLabelsCount>
    Labels;
  /// The window whose stereo was set last, and the view node's stereo type it was set from (-1:
  /// none yet), so that a refused type is told about once.
  vtkWeakPointer<vtkRenderWindow> StereoWindow;
  int StereoType = -1;
};

//----------------------------------------------------------------------------
vtkKivoViewDisplayableManager::vtkKivoViewDisplayableManager()
  : Internals(new vtkInternals)
{
  vtkInternals& internals = *this->Internals;
  const double h = BoxHalfSide;
  internals.Box->SetBounds(-h, h, -h, h, -h, h);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(internals.Box->GetOutputPort());
  internals.BoxActor->SetMapper(mapper);
  // Unlit, the outline shows the plain box colour whatever the lights and the view direction.
  internals.BoxActor->GetProperty()->LightingOff();
  internals.BoxActor->PickableOff();
  internals.BoxActor->SetVisibility(false);
  for (int i = 0; i < vtkKivoAbstractViewNode::AxisLabelsCount; ++i)
  {
    auto label = vtkSmartPointer<vtkBillboardTextActor3D>::New();
    // Label i names direction -R, +R, -A, +A, -S, +S.
    double position[3] = { 0.0, 0.0, 0.0 };
    // i / 2 picks the axis and an odd i the positive side: label 0 stands at x = -120, label 3 at
    // y = +120, label 5 at z = +120. The order has to match the indices of the view node's
    // GetAxisLabel().
    position[i / 2] = (i % 2 ? 1.0 : -1.0) * (h + LabelDistance);
    label->SetPosition(position);
    vtkTextProperty* text = label->GetTextProperty();
    text->SetJustificationToCentered();
    text->SetVerticalJustificationToCentered();
    text->SetFontSize(LabelFontSize);
    text->BoldOn();
    label->PickableOff();
    label->SetVisibility(false);
    internals.Labels[i] = label;
  }
}

vtkKivoViewDisplayableManager::~vtkKivoViewDisplayableManager()
{
  // The renderer holds references to its props, so without their removal the box and labels would
  // stay in the view after the manager is gone.
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    renderer->RemoveViewProp(this->Internals->BoxActor);
    for (const auto& label : this->Internals->Labels)
    {
      renderer->RemoveViewProp(label);
    }
  }
}

void vtkKivoViewDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const vtkInternals& internals = *this->Internals;
  os << indent << "BoxShown: " << internals.BoxActor->GetVisibility() << "\n";
  os << indent << "StereoType: " << internals.StereoType << "\n";
}

double vtkKivoViewDisplayableManager::GetBoxHalfSide()
{
  return BoxHalfSide;
}

//----------------------------------------------------------------------------
void vtkKivoViewDisplayableManager::Create()
{
  vtkRenderer* renderer = this->GetRenderer();
  // The props go in still hidden; UpdateBoxAndLabels() turns them on once the view node asks for
  // them.
  renderer->AddViewProp(this->Internals->BoxActor);
  for (const auto& label : this->Internals->Labels)
  {
    renderer->AddViewProp(label);
  }
}

void vtkKivoViewDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateFromViewNode();
}

void vtkKivoViewDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->UpdateFromViewNode();
}

void vtkKivoViewDisplayableManager::UpdateFromViewNode()
{
  this->UpdateBackground();
  this->UpdateBoxAndLabels();
  this->UpdateStereo();
}

//----------------------------------------------------------------------------
void vtkKivoViewDisplayableManager::UpdateBackground()
{
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  vtkRenderer* renderer = this->GetRenderer();
  if (!viewNode || !renderer)
  {
    return;
  }
  // These setters raise the modification time only when a value differs, so an equal time
  // afterwards means there is nothing to redraw.
  const vtkMTimeType before = renderer->GetMTime();
  renderer->SetBackground(viewNode->GetBackgroundColor());
  renderer->SetBackground2(viewNode->GetBackgroundColor2());
  // Without the gradient the renderer would ignore the second colour.
  renderer->GradientBackgroundOn();
  if (renderer->GetMTime() != before)
  {
    this->RequestRender();
  }
}

void vtkKivoViewDisplayableManager::UpdateBoxAndLabels()
{
  vtkInternals& internals = *this->Internals;
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  // Without a view node the box and the labels are hidden, and white stands in for the missing
  // colour.
  const bool boxVisible = viewNode && viewNode->GetBoxVisible();
  const bool labelsVisible = viewNode && viewNode->GetAxisLabelsVisible();
  const double white[3] = { 1.0, 1.0, 1.0 };
  const double* color = viewNode ? viewNode->GetBoxColor() : white;

  vtkMTimeType before = internals.BoxActor->GetMTime();
  internals.BoxActor->SetVisibility(boxVisible);
  internals.BoxActor->GetProperty()->SetColor(const_cast<double*>(color));
  // VTK's modification times grow across all objects, so a property time later than the one noted
  // before the setters means that the colour changed in between.
  bool changed = internals.BoxActor->GetMTime() != before ||
                 internals.BoxActor->GetProperty()->GetMTime() > before;
  for (int i = 0; i < vtkKivoAbstractViewNode::AxisLabelsCount; ++i)
  {
    vtkBillboardTextActor3D* label = internals.Labels[i];
    const char* text = viewNode ? viewNode->GetAxisLabel(i) : nullptr;
    // A label whose text is null or empty stays hidden even when labels are on; it keeps its
    // earlier input.
    const bool shown = labelsVisible && text && *text;
    before = label->GetMTime();
    label->SetVisibility(shown);
    // The null check comes first because strcmp() cannot take a null string.
    if (shown && (!label->GetInput() || std::strcmp(label->GetInput(), text) != 0))
    {
      label->SetInput(text);
    }
    label->GetTextProperty()->SetColor(const_cast<double*>(color));
    changed =
      changed || label->GetMTime() != before || label->GetTextProperty()->GetMTime() > before;
  }
  // One request covers the box and all labels, however many of them changed.
  if (changed)
  {
    this->RequestRender();
  }
}

void vtkKivoViewDisplayableManager::UpdateStereo()
{
  vtkInternals& internals = *this->Internals;
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  vtkRenderer* renderer = this->GetRenderer();
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  if (!viewNode || !window)
  {
    return;
  }
  int type = viewNode->GetStereoType();
  // The window is compared as well, since a new one has to be given the stereo mode even if the
  // type is the same. The weak pointer turns null when its window is deleted, so a later window at
  // the same address is not mistaken for it.
  if (type == internals.StereoType && window == internals.StereoWindow.GetPointer())
  {
    return;
  }
  // Remembers the type asked for, before any fallback to mono. Storing the fallback instead would
  // make the next update see a difference and repeat the warning.
  internals.StereoType = type;
  internals.StereoWindow = window;
  // Guards the table lookup below: the table has eight entries, so 7 is the last valid type and 8
  // falls back to mono.
  if (type < 0 || type >= static_cast<int>(sizeof(WindowStereoTypes) / sizeof(int)))
  {
    vtkWarningMacro("UpdateStereo: unknown stereo type " << type << "; the view renders mono");
    type = vtkKivoViewNode::NoStereo;
  }
  if (type == vtkKivoViewNode::QuadBuffer && !window->GetStereoCapableWindow())
  {
    vtkWarningMacro("UpdateStereo: quad buffer stereo needs a stereo-capable window, which this "
                    "view does not have; the view renders mono");
    type = vtkKivoViewNode::NoStereo;
  }
  const bool stereo = type != vtkKivoViewNode::NoStereo;
  if (stereo)
  {
    // Set before stereo is switched on, so the window starts in the right mode. For mono the
    // window's old type is left in place, without effect while stereo rendering is off.
    window->SetStereoType(WindowStereoTypes[type]);
  }
  window->SetStereoRender(stereo);
  this->RequestRender();
}
