/*
 * Keeps one screenshot and its capture values as scene data, and splits their saving in two:
 * description, type and scale factor go through WriteXML and ReadXMLAttributes, while the image is
 * left to the storage node. SetScreenShot and CopyContent both pass their image to
 * StoreScreenShot, which either copies or shares it and marks the node as changed. Whether an
 * image is present also decides if GetDefaultStorageNodeClassName names a storage class.
 */
#include "vtkKivoAnnotationSnapshotNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkImageData.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoAnnotationSnapshotNode);

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationSnapshotNode::CreateNodeInstance()
{
  return vtkKivoAnnotationSnapshotNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationSnapshotNode::vtkKivoAnnotationSnapshotNode() = default;

//----------------------------------------------------------------------------
vtkKivoAnnotationSnapshotNode::~vtkKivoAnnotationSnapshotNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SnapshotDescription: " << this->SnapshotDescription << "\n";
  os << indent << "ScreenShotType: " << this->ScreenShotType << "\n";
  os << indent << "ScaleFactor: " << this->ScaleFactor << "\n";
  os << indent << "ScreenShot: " << this->ScreenShot.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoAnnotationSnapshotNode::GetSnapshotDescription()
{
  return this->SnapshotDescription.c_str();
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::SetSnapshotDescription(const char* description)
{
  // Null becomes an empty string before the comparison, so null on an already empty description
  // returns early without calling Modified.
  std::string value = description ? description : "";
  if (value == this->SnapshotDescription)
  {
    return;
  }
  this->SnapshotDescription = value;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkImageData* vtkKivoAnnotationSnapshotNode::GetScreenShot()
{
  return this->ScreenShot;
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::SetScreenShot(vtkImageData* image)
{
  this->StoreScreenShot(image, true);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::StoreScreenShot(vtkImageData* image, bool deepCopy)
{
  // Null on a node without an image changes nothing, so neither modification call runs. Null on a
  // node with an image goes on to the else branch, which clears the pointer.
  if (!image && !this->ScreenShot)
  {
    return;
  }
  if (image && deepCopy)
  {
    // A fresh image object takes the copy. The current one may be shared with another node after a
    // shallow CopyContent, and copying into it would change that node's screenshot too.
    this->ScreenShot = vtkSmartPointer<vtkImageData>::New();
    this->ScreenShot->DeepCopy(image);
  }
  else
  {
    this->ScreenShot = image;
  }
  // The image is what the storage node writes to a file, so its change is also reported with
  // StorableModified; the description setter calls just Modified.
  this->StorableModified();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::CreateDefaultDisplayNodes() {}

//----------------------------------------------------------------------------
std::string vtkKivoAnnotationSnapshotNode::GetDefaultStorageNodeClassName(const char*)
{
  return this->ScreenShot ? "vtkKivoAnnotationSnapshotStorageNode" : "";
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoAnnotationSnapshotNode::SafeDownCast(anode);
  if (source && source != this)
  {
    this->SetSnapshotDescription(source->GetSnapshotDescription());
    this->SetScreenShotType(source->ScreenShotType);
    this->SetScaleFactor(source->ScaleFactor);
    // Equal pointers mean that both nodes share one image or hold none, so repeating a shallow
    // copy does not mark the image as changed.
    if (source->ScreenShot != this->ScreenShot)
    {
      this->StoreScreenShot(source->ScreenShot, deepCopy);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("snapshotDescription", this->SnapshotDescription);
  xml.Write("screenShotType", this->ScreenShotType);
  xml.Write("scaleFactor", this->ScaleFactor);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.ReadString("snapshotDescription",
                 [this](const char* description) { this->SetSnapshotDescription(description); });
  // Starts from the current value and calls the setter only when Read succeeds, so a failed read
  // leaves the type as it is. The scale factor below follows the same pattern.
  int type = this->ScreenShotType;
  if (xml.Read("screenShotType", type))
  {
    this->SetScreenShotType(type);
  }
  double scale = this->ScaleFactor;
  if (xml.Read("scaleFactor", scale))
  {
    this->SetScaleFactor(scale);
  }
  this->EndModify(wasModifying);
}
