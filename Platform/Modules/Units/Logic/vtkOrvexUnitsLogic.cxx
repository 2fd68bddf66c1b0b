#include "vtkOrvexUnitsLogic.h"

#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoUnitNode.h"

#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <string>
#include <vector>

vtkStandardNewMacro(vtkOrvexUnitsLogic);

namespace
{
const char SelectionNodeID[] = "vtkKivoSelectionNodeSingleton";
const char QuantityAttribute[] = "Quantity";

struct UnitValues
{
  const char* Name;
  const char* Suffix;
  double Coefficient;
};

struct DefaultUnit
{
  const char* Quantity;
  UnitValues Unit;
};

// The unit of each default quantity in a new scene, in this order.
const DefaultUnit DefaultUnits[] = {
  { "length", { "Millimeter", "mm", 1. } },
  { "time", { "Second", "s", 1. } },
  { "frequency", { "Hertz", "Hz", 1. } },
  { "velocity", { "Meter per second", "m/s", 1. } },
  { "intensity", { "Watt per square meter", "W/m^2", 1. } },
};

struct Preset
{
  const char* Quantity;
  UnitValues Unit;
};

// The coefficients turn the stored unit of the quantity (mm, s, Hz, m/s, W/m^2) into the preset's.
const Preset Presets[] = {
  { "length", { "Meter", "m", 0.001 } },
  { "length", { "Centimeter", "cm", 0.1 } },
  { "length", { "Millimeter", "mm", 1. } },
  { "length", { "Micrometer", "um", 1000. } },
  { "length", { "Nanometer", "nm", 1e6 } },
  { "time", { "Hour", "h", 1. / 3600. } },
  { "time", { "Minute", "min", 1. / 60. } },
  { "time", { "Second", "s", 1. } },
  { "time", { "Millisecond", "ms", 1000. } },
  { "time", { "Microsecond", "us", 1e6 } },
  { "frequency", { "Hertz", "Hz", 1. } },
  { "frequency", { "Kilohertz", "kHz", 0.001 } },
  { "frequency", { "Megahertz", "MHz", 1e-6 } },
  { "velocity", { "Meter per second", "m/s", 1. } },
  { "velocity", { "Kilometer per hour", "km/h", 3.6 } },
  { "intensity", { "Watt per square meter", "W/m^2", 1. } },
};

std::string SingletonTag(const char* quantity)
{
  return std::string("Unit_") + quantity;
}

/// A unit node with the given values, not yet in any scene.
vtkSmartPointer<vtkKivoUnitNode> NewUnitNode(const char* name, const char* quantity,
                                             const char* prefix, const char* suffix, int precision,
                                             double min, double max, double displayCoefficient,
                                             double displayOffset)
{
  vtkNew<vtkKivoUnitNode> node;
  node->SetName(name);
  node->SetQuantity(quantity);
  node->SetAttribute(QuantityAttribute, quantity);
  node->SetPrefix(prefix ? prefix : "");
  node->SetSuffix(suffix ? suffix : "");
  node->SetPrecision(precision);
  node->SetMinimumValue(min);
  node->SetMaximumValue(max);
  node->SetDisplayCoefficient(displayCoefficient);
  node->SetDisplayOffset(displayOffset);
  return vtkSmartPointer<vtkKivoUnitNode>(node.GetPointer());
}

vtkKivoSelectionNode* SelectionNodeOf(vtkKivoScene* scene)
{
  return scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)) : nullptr;
}
} // namespace

class vtkOrvexUnitsLogic::vtkInternals
{
public:
  vtkNew<vtkKivoScene> UnitsScene;

  /// What the selection node named when a close started: a copy of each unit node and its ID.
  struct KeptUnit
  {
    std::string Quantity;
    std::string ID;
    vtkSmartPointer<vtkKivoUnitNode> Values;
  };
  std::vector<KeptUnit> KeptUnits;
};

//----------------------------------------------------------------------------
vtkOrvexUnitsLogic::vtkOrvexUnitsLogic()
  : Internals(new vtkInternals)
{
  for (const Preset& preset : Presets)
  {
    this->AddUnitNodeToUnitsScene(preset.Unit.Name, preset.Quantity, "", preset.Unit.Suffix, 3,
                                  -10000., 10000., preset.Unit.Coefficient, 0.);
  }
}

//----------------------------------------------------------------------------
vtkOrvexUnitsLogic::~vtkOrvexUnitsLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Presets: " << this->Internals->UnitsScene->GetNumberOfNodes() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoScene* vtkOrvexUnitsLogic::GetUnitsScene()
{
  return this->Internals->UnitsScene;
}

//----------------------------------------------------------------------------
vtkKivoUnitNode* vtkOrvexUnitsLogic::AddUnitNode(const char* name, const char* quantity,
                                                 const char* prefix, const char* suffix,
                                                 int precision, double min, double max,
                                                 double displayCoefficient, double displayOffset)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene || !quantity || !*quantity)
  {
    return nullptr;
  }
  vtkSmartPointer<vtkKivoUnitNode> node = NewUnitNode(name, quantity, prefix, suffix, precision,
                                                      min, max, displayCoefficient, displayOffset);
  return vtkKivoUnitNode::SafeDownCast(scene->AddNode(node));
}

//----------------------------------------------------------------------------
vtkKivoUnitNode* vtkOrvexUnitsLogic::AddUnitNodeToUnitsScene(const char* name, const char* quantity,
                                                             const char* prefix, const char* suffix,
                                                             int precision, double min, double max,
                                                             double displayCoefficient,
                                                             double displayOffset)
{
  if (!quantity || !*quantity)
  {
    return nullptr;
  }
  vtkSmartPointer<vtkKivoUnitNode> node = NewUnitNode(name, quantity, prefix, suffix, precision,
                                                      min, max, displayCoefficient, displayOffset);
  node->SetHideFromEditors(1);
  node->SetSaveWithScene(0);
  return vtkKivoUnitNode::SafeDownCast(this->Internals->UnitsScene->AddNode(node));
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::SetDefaultUnit(const char* quantity, const char* unitNodeID)
{
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(this->GetKivoScene());
  if (selectionNode && quantity && *quantity)
  {
    selectionNode->SetUnitNodeID(quantity, unitNodeID);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  this->Internals->KeptUnits.clear();
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::StartCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  events->InsertNextValue(vtkKivoScene::EndRestoreEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  this->AddDefaultUnits();
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  vtkKivoScene* scene = this->GetKivoScene();
  // A scene file's selection node is taken care of once the whole file is read.
  if (vtkKivoSelectionNode::SafeDownCast(node) && scene &&
      !(scene->IsImporting() || scene->IsClosing() || scene->IsRestoring()))
  {
    this->AddDefaultUnits();
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneStartClose()
{
  this->Internals->KeptUnits.clear();
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(this->GetKivoScene());
  if (!selectionNode)
  {
    return;
  }
  for (const std::string& quantity : selectionNode->GetUnitNodeQuantities())
  {
    vtkKivoUnitNode* unitNode = selectionNode->GetUnitNode(quantity.c_str());
    if (!unitNode || !unitNode->GetID())
    {
      continue;
    }
    vtkSmartPointer<vtkKivoUnitNode> values = vtkSmartPointer<vtkKivoUnitNode>::New();
    values->Copy(unitNode);
    this->Internals->KeptUnits.push_back({ quantity, unitNode->GetID(), values });
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneEndClose()
{
  vtkKivoScene* scene = this->GetKivoScene();
  std::vector<vtkInternals::KeptUnit> keptUnits;
  keptUnits.swap(this->Internals->KeptUnits);
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(scene);
  if (scene && selectionNode)
  {
    for (const vtkInternals::KeptUnit& kept : keptUnits)
    {
      // A unit node kept as a singleton was reset by the close; one that was removed comes back
      // as a copy under a new ID.
      vtkKivoUnitNode* unitNode = vtkKivoUnitNode::SafeDownCast(scene->GetNodeByID(kept.ID));
      if (unitNode)
      {
        unitNode->Copy(kept.Values);
      }
      else
      {
        unitNode = vtkKivoUnitNode::SafeDownCast(scene->AddNode(kept.Values));
      }
      if (unitNode)
      {
        selectionNode->SetUnitNodeID(kept.Quantity.c_str(), unitNode->GetID());
      }
    }
  }
  this->AddDefaultUnits();
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneEndImport()
{
  this->AddDefaultUnits();
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneEndRestore()
{
  this->AddDefaultUnits();
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::AddDefaultUnits()
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(scene);
  if (!selectionNode)
  {
    return;
  }
  for (const DefaultUnit& unit : DefaultUnits)
  {
    if (selectionNode->GetUnitNode(unit.Quantity))
    {
      continue;
    }
    const std::string tag = SingletonTag(unit.Quantity);
    // The default unit node may still be in the scene (a selection node read from a file that
    // names no units): it is named again with the values it has.
    auto* unitNode =
      vtkKivoUnitNode::SafeDownCast(scene->GetSingletonNode(tag.c_str(), "vtkKivoUnitNode"));
    if (!unitNode)
    {
      vtkSmartPointer<vtkKivoUnitNode> node =
        NewUnitNode(unit.Unit.Name, unit.Quantity, "", unit.Unit.Suffix, 3, -10000., 10000.,
                    unit.Unit.Coefficient, 0.);
      node->SetSingletonTag(tag.c_str());
      unitNode = vtkKivoUnitNode::SafeDownCast(scene->AddNode(node));
    }
    if (unitNode)
    {
      selectionNode->SetUnitNodeID(unit.Quantity, unitNode->GetID());
    }
  }
}
