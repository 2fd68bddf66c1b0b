// A conversion rule of the tests' own, from "Closed surface" to a third representation, "Point
// cloud" (the surface's points as vertices). It refuses segments tagged "Unconvertible", so that
// a conversion can fail after other segments were converted.

#ifndef vtkPointCloudTestRule_h
#define vtkPointCloudTestRule_h

#include "vtkSegment.h"
#include "vtkSegmentationConverterFactory.h"
#include "vtkSegmentationConverterRule.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>

class vtkPointCloudTestRule : public vtkSegmentationConverterRule
{
public:
  static vtkPointCloudTestRule* New() { VTK_STANDARD_NEW_BODY(vtkPointCloudTestRule); }
  vtkTypeMacro(vtkPointCloudTestRule, vtkSegmentationConverterRule);

  vtkSegmentationConverterRule* CreateRuleInstance() override
  {
    return vtkPointCloudTestRule::New();
  }
  const char* GetName() override { return "Closed surface to point cloud"; }
  const char* GetSourceRepresentationName() override { return "Closed surface"; }
  const char* GetTargetRepresentationName() override { return "Point cloud"; }
  unsigned int GetConversionCost(vtkDataObject* = nullptr, vtkDataObject* = nullptr) override
  {
    return 70;
  }

  bool Convert(vtkSegment* segment) override
  {
    auto* surface = vtkPolyData::SafeDownCast(segment->GetRepresentation("Closed surface"));
    if (!surface || segment->HasTag("Unconvertible"))
    {
      return false;
    }
    vtkNew<vtkPolyData> cloud;
    cloud->SetPoints(surface->GetPoints());
    vtkNew<vtkCellArray> vertices;
    for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
    {
      vertices->InsertNextCell(1, &i);
    }
    cloud->SetVerts(vertices);
    segment->AddRepresentation("Point cloud", cloud);
    return true;
  }

protected:
  vtkPointCloudTestRule()
  {
    this->AddDefaultParameter("Point spacing", "2", "Distance between points.");
  }
};

/// Registers the rule for its lifetime: converters made meanwhile know it.
class PointCloudRuleRegistration
{
public:
  PointCloudRuleRegistration()
  {
    vtkSegmentationConverterFactory::GetInstance()->RegisterConverterRule(this->Rule);
  }
  ~PointCloudRuleRegistration()
  {
    vtkSegmentationConverterFactory::GetInstance()->UnregisterConverterRule(this->Rule);
  }
  PointCloudRuleRegistration(const PointCloudRuleRegistration&) = delete;
  PointCloudRuleRegistration& operator=(const PointCloudRuleRegistration&) = delete;

private:
  vtkNew<vtkPointCloudTestRule> Rule;
};

#endif
