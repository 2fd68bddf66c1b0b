/*
 * Holds the state of one 3D view and carries it through printing, copying and scene XML. The
 * constructor fills both background colours from shared default arrays, while the other fields get
 * their start values in the class. CopyContent goes through the setters, whereas ReadXMLAttributes
 * writes into the fields and marks the node modified at the end. A new field has to be added to
 * the print, copy, write and read methods together, or it is lost on one of these paths.
 */
#include "vtkKivoViewNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoViewNode);

//----------------------------------------------------------------------------
double* vtkKivoViewNode::defaultBackgroundColor()
{
  // The array lives as long as the program and is handed out by a non-const pointer: the caller
  // must not free it, and writing through it would change the default of views made later.
  static double color[3] = { 0.757, 0.765, 0.910 };
  return color;
}

double* vtkKivoViewNode::defaultBackgroundColor2()
{
  static double color[3] = { 0.455, 0.455, 0.616 };
  return color;
}

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoViewNode::CreateNodeInstance()
{
  // The new node comes with one reference, which belongs to the caller.
  return vtkKivoViewNode::New();
}

vtkKivoViewNode::vtkKivoViewNode()
{
  // The two colour arrays have no initialiser in the class, so without this loop a new view would
  // start with undefined colours.
  for (int i = 0; i < 3; ++i)
  {
    this->BackgroundColor[i] = defaultBackgroundColor()[i];
    this->BackgroundColor2[i] = defaultBackgroundColor2()[i];
  }
}

vtkKivoViewNode::~vtkKivoViewNode() = default;

//----------------------------------------------------------------------------
void vtkKivoViewNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "BackgroundColor: " << this->BackgroundColor[0] << " " << this->BackgroundColor[1]
     << " " << this->BackgroundColor[2] << "\n";
  os << indent << "BackgroundColor2: " << this->BackgroundColor2[0] << " "
     << this->BackgroundColor2[1] << " " << this->BackgroundColor2[2] << "\n";
  os << indent << "BoxVisible: " << this->BoxVisible << "\n";
  os << indent << "BoxColor: " << this->BoxColor[0] << " " << this->BoxColor[1] << " "
     << this->BoxColor[2] << "\n";
  os << indent << "AxisLabelsVisible: " << this->AxisLabelsVisible << "\n";
  os << indent << "RenderMode: " << this->RenderMode << "\n";
  os << indent << "AnimationMode: " << this->AnimationMode << "\n";
  os << indent << "AnimationMs: " << this->AnimationMs << "\n";
  os << indent << "PitchRollYawIncrement: " << this->PitchRollYawIncrement << "\n";
  os << indent << "SpinDegrees: " << this->SpinDegrees << "\n";
  os << indent << "RockIncrement: " << this->RockIncrement << "\n";
  os << indent << "RockLength: " << this->RockLength << "\n";
  os << indent << "UseDepthPeeling: " << this->UseDepthPeeling << "\n";
  os << indent << "FPSVisible: " << this->FPSVisible << "\n";
  os << indent << "StereoType: " << this->StereoType << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoViewNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // The cast gives null for a node of another class, and then only the superclass part is copied.
  if (auto* source = vtkKivoViewNode::SafeDownCast(anode))
  {
    // The setters compare before they store, so values that are already equal do not mark this
    // node as modified.
    this->SetBackgroundColor(source->BackgroundColor);
    this->SetBackgroundColor2(source->BackgroundColor2);
    this->SetBoxVisible(source->BoxVisible);
    this->SetBoxColor(source->BoxColor);
    this->SetAxisLabelsVisible(source->AxisLabelsVisible);
    this->SetRenderMode(source->RenderMode);
    this->SetAnimationMode(source->AnimationMode);
    this->SetAnimationMs(source->AnimationMs);
    this->SetPitchRollYawIncrement(source->PitchRollYawIncrement);
    this->SetSpinDegrees(source->SpinDegrees);
    this->SetRockIncrement(source->RockIncrement);
    this->SetRockLength(source->RockLength);
    this->SetUseDepthPeeling(source->UseDepthPeeling);
    this->SetFPSVisible(source->FPSVisible);
    this->SetStereoType(source->StereoType);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoViewNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The array is passed as a pointer without a length, so the 3 has to match the field, here and
  // when reading.
  xml.Write("backgroundColor", this->BackgroundColor, 3);
  xml.Write("backgroundColor2", this->BackgroundColor2, 3);
  xml.Write("boxVisible", this->BoxVisible);
  xml.Write("boxColor", this->BoxColor, 3);
  xml.Write("axisLabelsVisible", this->AxisLabelsVisible);
  // The modes are saved as their enum numbers, so renumbering the enumerators would change the
  // meaning of saved scenes.
  xml.Write("renderMode", this->RenderMode);
  xml.Write("animationMode", this->AnimationMode);
  xml.Write("animationMs", this->AnimationMs);
  xml.Write("pitchRollYawIncrement", this->PitchRollYawIncrement);
  xml.Write("spinDegrees", this->SpinDegrees);
  xml.Write("rockIncrement", this->RockIncrement);
  xml.Write("rockLength", this->RockLength);
  xml.Write("useDepthPeeling", this->UseDepthPeeling);
  xml.Write("fpsVisible", this->FPSVisible);
  xml.Write("stereoType", this->StereoType);
}

//----------------------------------------------------------------------------
void vtkKivoViewNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("backgroundColor", this->BackgroundColor, 3);
  xml.Read("backgroundColor2", this->BackgroundColor2, 3);
  xml.Read("boxVisible", this->BoxVisible);
  xml.Read("boxColor", this->BoxColor, 3);
  xml.Read("axisLabelsVisible", this->AxisLabelsVisible);
  xml.Read("renderMode", this->RenderMode);
  xml.Read("animationMode", this->AnimationMode);
  xml.Read("animationMs", this->AnimationMs);
  xml.Read("pitchRollYawIncrement", this->PitchRollYawIncrement);
  xml.Read("spinDegrees", this->SpinDegrees);
  xml.Read("rockIncrement", this->RockIncrement);
  xml.Read("rockLength", this->RockLength);
  xml.Read("useDepthPeeling", this->UseDepthPeeling);
  xml.Read("fpsVisible", this->FPSVisible);
  xml.Read("stereoType", this->StereoType);
  // Read fills the fields directly and bypasses the setters, so nothing has marked these changes
  // yet.
  this->Modified();
  this->EndModify(wasModifying);
}
