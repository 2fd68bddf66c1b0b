/*
 * Keeps one export proposal and prints it. Its texts are copies that the VTK string setters
 * allocate and free, so the constructor and destructor go through these setters. Tags live in a
 * sorted map, where reading a missing one also adds it.
 */
#include "vtkOrvexDICOMExportable.h"

#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkOrvexDICOMExportable);

//----------------------------------------------------------------------------
vtkOrvexDICOMExportable::vtkOrvexDICOMExportable()
  : SubjectHierarchyItemID(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
{
  // The setter makes a copy that it can later free. A literal assigned straight to the member
  // would be deleted by the next set call.
  this->SetName("Unknown exporter");
  this->SetTooltip("Creates a DICOM file from the selected data");
}

//----------------------------------------------------------------------------
vtkOrvexDICOMExportable::~vtkOrvexDICOMExportable()
{
  // Setting null frees the held copy; nothing else would release it.
  this->SetName(nullptr);
  this->SetTooltip(nullptr);
  this->SetPluginClass(nullptr);
  this->SetDirectory(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexDICOMExportable::SetTag(std::string tagName, std::string tagValue)
{
  this->Tags[tagName] = tagValue;
}

//----------------------------------------------------------------------------
const char* vtkOrvexDICOMExportable::GetTag(std::string tagName)
{
  // The pointer leads into the map's own string. Adding other tags does not move it, since map
  // entries stay where they are.
  return this->Tags[tagName].c_str();
}

//----------------------------------------------------------------------------
std::map<std::string, std::string> vtkOrvexDICOMExportable::GetTags()
{
  return this->Tags;
}

//----------------------------------------------------------------------------
void vtkOrvexDICOMExportable::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name:   " << (this->Name ? this->Name : "NULL") << "\n";
  os << indent << "Tooltip:   " << (this->Tooltip ? this->Tooltip : "NULL") << "\n";
  os << indent << "SubjectHierarchyItemID:   " << this->SubjectHierarchyItemID << "\n";
  os << indent << "PluginClass:   " << (this->PluginClass ? this->PluginClass : "NULL") << "\n";
  os << indent << "Directory:   " << (this->Directory ? this->Directory : "NULL") << "\n";
  os << indent << "Confidence:   " << this->Confidence << "\n";
  os << indent << "Tags:   \n";
  for (const auto& tag : this->Tags)
  {
    os << indent << "  " << tag.first << ", " << tag.second << "\n";
  }
}
