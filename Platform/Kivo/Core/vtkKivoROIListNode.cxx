/*
 * Holds an ordered list of box regions and converts it to and from one flat list of numbers for
 * the scene file. A region is addressed by its position in a private vector, which AddROI extends
 * and which copying and reading replace as a whole. The coordinate getters hand out pointers
 * straight into that vector, so their lifetime depends on these changes. Writing and reading must
 * agree on the order of the seven numbers per region.
 */
#include "vtkKivoROIListNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

#include <sstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoROIListNode);

vtkKivoNode* vtkKivoROIListNode::CreateNodeInstance()
{
  return vtkKivoROIListNode::New();
}

// The header only declares this class, which keeps the vector and the region layout out of the
// public interface.
class vtkKivoROIListNode::vtkInternals
{
public:
  struct Region
  {
    double XYZ[3];
    double Radius[3];
    int Selected;
    // Compares exactly, without a tolerance. CopyContent relies on it, through the vector
    // comparison, to detect a real change.
    bool operator==(const Region& other) const
    {
      for (int i = 0; i < 3; ++i)
      {
        if (this->XYZ[i] != other.XYZ[i] || this->Radius[i] != other.Radius[i])
        {
          return false;
        }
      }
      return this->Selected == other.Selected;
    }
  };
  std::vector<Region> Regions;
};

vtkKivoROIListNode::vtkKivoROIListNode()
  : Internals(new vtkInternals)
{
}

// Defaulted here and not in the header, because unique_ptr needs the complete vtkInternals type to
// delete it.
vtkKivoROIListNode::~vtkKivoROIListNode() = default;

void vtkKivoROIListNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfROIs: " << this->GetNumberOfROIs() << "\n";
  for (const auto& region : this->Internals->Regions)
  {
    os << indent.GetNextIndent() << "XYZ: " << region.XYZ[0] << " " << region.XYZ[1] << " "
       << region.XYZ[2] << " Radius: " << region.Radius[0] << " " << region.Radius[1] << " "
       << region.Radius[2] << " Selected: " << region.Selected << "\n";
  }
}

//----------------------------------------------------------------------------
int vtkKivoROIListNode::GetNumberOfROIs()
{
  return static_cast<int>(this->Internals->Regions.size());
}

int vtkKivoROIListNode::GetNthROISelected(int n)
{
  if (n < 0 || n >= this->GetNumberOfROIs())
  {
    vtkErrorMacro("GetNthROISelected: no region " << n);
    return 0;
  }
  return this->Internals->Regions[static_cast<size_t>(n)].Selected;
}

// The result points at the stored numbers, so writing through it alters the region without a call
// to Modified. A copy or read that replaces the list can also invalidate the pointer.
double* vtkKivoROIListNode::GetNthROIXYZ(int n)
{
  if (n < 0 || n >= this->GetNumberOfROIs())
  {
    vtkErrorMacro("GetNthROIXYZ: no region " << n);
    return nullptr;
  }
  return this->Internals->Regions[static_cast<size_t>(n)].XYZ;
}

double* vtkKivoROIListNode::GetNthROIRadiusXYZ(int n)
{
  if (n < 0 || n >= this->GetNumberOfROIs())
  {
    vtkErrorMacro("GetNthROIRadiusXYZ: no region " << n);
    return nullptr;
  }
  return this->Internals->Regions[static_cast<size_t>(n)].Radius;
}

int vtkKivoROIListNode::AddROI(const double xyz[3], const double radius[3], int selected)
{
  vtkInternals::Region region;
  for (int i = 0; i < 3; ++i)
  {
    region.XYZ[i] = xyz[i];
    region.Radius[i] = radius[i];
  }
  region.Selected = selected;
  this->Internals->Regions.push_back(region);
  this->Modified();
  // The new region is last, so its index is the count minus one: the third region added gets 2.
  return this->GetNumberOfROIs() - 1;
}

//----------------------------------------------------------------------------
void vtkKivoROIListNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoROIListNode::SafeDownCast(anode);
  // Regions are plain values, so the list is duplicated whatever deepCopy says. An equal list is
  // skipped to avoid a needless Modified.
  if (source && !(source->Internals->Regions == this->Internals->Regions))
  {
    this->Internals->Regions = source->Internals->Regions;
    this->Modified();
  }
  this->EndModify(wasModifying);
}

void vtkKivoROIListNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Seven numbers per region: centre, radius, selected.
  std::vector<double> values;
  for (const auto& region : this->Internals->Regions)
  {
    // A selected region with centre (1, 2, 3) and radius (4, 5, 6) becomes 1, 2, 3, 4, 5, 6, 1.
    values.insert(values.end(), region.XYZ, region.XYZ + 3);
    values.insert(values.end(), region.Radius, region.Radius + 3);
    values.push_back(region.Selected);
  }
  xml.Write("rois", values.data(), static_cast<int>(values.size()));
}

void vtkKivoROIListNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The number of regions follows from the values, so a damaged file cannot ask for more.
  std::string text;
  if (xml.Read("rois", text))
  {
    std::vector<double> values;
    std::istringstream stream(text);
    double value;
    while (stream >> value)
    {
      values.push_back(value);
    }
    // Nothing has been changed yet, so a rejected list keeps the present regions. Fourteen values
    // give two regions, fifteen are rejected.
    if (!stream.eof() || values.size() % 7 != 0)
    {
      vtkWarningMacro("ReadXMLAttributes: the regions of " << (this->ID ? this->ID : "")
                                                           << " cannot be read");
    }
    else
    {
      this->Internals->Regions.clear();
      for (size_t i = 0; i < values.size(); i += 7)
      {
        vtkInternals::Region region;
        for (int c = 0; c < 3; ++c)
        {
          // For the second region i is 7: the centre comes from values 7 to 9, the radius from 10
          // to 12 and the flag from 13.
          region.XYZ[c] = values[i + c];
          region.Radius[c] = values[i + 3 + c];
        }
        region.Selected = static_cast<int>(values[i + 6]);
        this->Internals->Regions.push_back(region);
      }
      // Raised once for the whole list; calling AddROI in the loop would raise it for each region.
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}
