/*
 * Sees to it that the scene's selection node names a unit node for each default quantity, and
 * offers a separate scene of preset units to choose from. Setting a scene, adding a selection node
 * and ending a close, import or restore all lead to AddDefaultUnits, which fills gaps and leaves
 * named units alone. A close takes two steps: its start saves unit values and the named IDs, and
 * its end puts them back before the gaps are filled. Default units carry a singleton tag made from
 * their quantity, which is how they are found again instead of being added twice.
 */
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
// NewUnitNode writes the quantity under this attribute as well as in the node's own field, so code
// that filters nodes by attribute can find units too.
const char QuantityAttribute[] = "Quantity";

// Holds what differs between the units in the tables below. Precision, range and offset are the
// same for all of them and are given where the nodes are made. The pointers refer to string
// literals and are never freed.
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

// The order of the entries is the order in which the constructor adds the nodes, and so the order
// in which presets are listed for a quantity.
struct Preset
{
  const char* Quantity;
  // For example, 25 mm times 0.1 gives 2.5 cm, 7200 s times 1/3600 gives 2 h, and 10 m/s times 3.6
  // gives 36 km/h.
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

// "length" gives "Unit_length". One tag per quantity means at most one default unit node for each,
// and a changed prefix would no longer match the tags in saved scenes.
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
  // Null prefixes and suffixes become empty strings, so the node gets a real string in both cases.
  node->SetPrefix(prefix ? prefix : "");
  node->SetSuffix(suffix ? suffix : "");
  node->SetPrecision(precision);
  node->SetMinimumValue(min);
  node->SetMaximumValue(max);
  node->SetDisplayCoefficient(displayCoefficient);
  node->SetDisplayOffset(displayOffset);
  // The smart pointer takes its own reference before the local vtkNew gives up its one, so the
  // node survives the return.
  return vtkSmartPointer<vtkKivoUnitNode>(node.GetPointer());
}

vtkKivoSelectionNode* SelectionNodeOf(vtkKivoScene* scene)
{
  // Gives null both for a null scene and for a scene without selection node, so callers need a
  // single test.
  return scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)) : nullptr;
}
} // namespace

class vtkOrvexUnitsLogic::vtkInternals
{
public:
  vtkNew<vtkKivoScene> UnitsScene;

  /// When a close started: the values of each singleton unit node, by ID...
  struct KeptUnit
  {
    std::string ID;
    // A copy outside any scene, which the close therefore cannot reset.
    vtkSmartPointer<vtkKivoUnitNode> Values;
  };
  std::vector<KeptUnit> KeptUnits;
  /// ...and the unit node ID the selection node named for each quantity.
  struct NamedUnit
  {
    std::string Quantity;
    std::string ID;
  };
  std::vector<NamedUnit> NamedUnits;
};

//----------------------------------------------------------------------------
vtkOrvexUnitsLogic::vtkOrvexUnitsLogic()
  : Internals(new vtkInternals)
{
  // The presets are made once per logic and need no application scene. All get precision 3, a
  // range from -10000 to 10000 and no offset.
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
  // The logic keeps ownership, and the scene lives as long as the logic does.
  return this->Internals->UnitsScene;
}

//----------------------------------------------------------------------------
vtkKivoUnitNode* vtkOrvexUnitsLogic::AddUnitNode(const char* name, const char* quantity,
                                                 const char* prefix, const char* suffix,
                                                 int precision, double min, double max,
                                                 double displayCoefficient, double displayOffset)
{
  vtkKivoScene* scene = this->GetKivoScene();
  // A unit without quantity could not be named by the selection node, so null and empty are
  // refused before a node is made.
  if (!scene || !quantity || !*quantity)
  {
    return nullptr;
  }
  vtkSmartPointer<vtkKivoUnitNode> node = NewUnitNode(name, quantity, prefix, suffix, precision,
                                                      min, max, displayCoefficient, displayOffset);
  // Returns what AddNode gives back. The new unit is not yet in force: that takes a call to
  // SetDefaultUnit with its ID.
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
  // Both flags are set before the node is added, so it is already hidden and left out of saving
  // when the units scene announces it.
  node->SetHideFromEditors(1);
  node->SetSaveWithScene(0);
  return vtkKivoUnitNode::SafeDownCast(this->Internals->UnitsScene->AddNode(node));
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::SetDefaultUnit(const char* quantity, const char* unitNodeID)
{
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(this->GetKivoScene());
  // Without scene, selection node or quantity the call does nothing. The ID is passed on
  // unchecked, so the caller answers for it naming a unit node.
  if (selectionNode && quantity && *quantity)
  {
    selectionNode->SetUnitNodeID(quantity, unitNodeID);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  // Saved IDs and values belong to the scene being left and must not be applied to the next one.
  this->Internals->KeptUnits.clear();
  this->Internals->NamedUnits.clear();
  vtkNew<vtkIntArray> events;
  // Only events listed here reach the handlers below, so a new handler needs its event added.
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::StartCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  events->InsertNextValue(vtkKivoScene::EndRestoreEvent);
  // Comes before AddDefaultUnits, which asks for the current scene and would otherwise work on the
  // former one.
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  // Covers a scene that already has its selection node, for which no node-added event will come.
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
    // Serves a selection node added after the scene was set. The unit nodes this adds raise the
    // same event, but fail the cast above, so there is no recursion.
    this->AddDefaultUnits();
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneStartClose()
{
  // Drops what an earlier close may have left, so that only the state of this one is put back.
  this->Internals->KeptUnits.clear();
  this->Internals->NamedUnits.clear();
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return;
  }
  // The close keeps the singleton unit nodes but resets them: their values are taken aside.
  std::vector<vtkKivoNode*> unitNodes;
  scene->GetNodesByClass("vtkKivoUnitNode", unitNodes);
  for (vtkKivoNode* unitNode : unitNodes)
  {
    // Nodes without a singleton tag are removed by the close, so there would be nothing to restore
    // their values to.
    if (unitNode->GetSingletonTag() && unitNode->GetID())
    {
      vtkSmartPointer<vtkKivoUnitNode> values = vtkSmartPointer<vtkKivoUnitNode>::New();
      values->Copy(unitNode);
      // The ID is stored as a string of its own, since it has to be readable after the close.
      this->Internals->KeptUnits.push_back({ unitNode->GetID(), values });
    }
  }
  if (vtkKivoSelectionNode* selectionNode = SelectionNodeOf(scene))
  {
    for (const std::string& quantity : selectionNode->GetUnitNodeQuantities())
    {
      const char* id = selectionNode->GetUnitNodeID(quantity.c_str());
      // Quantities without a named unit are left out; AddDefaultUnits deals with them afterwards.
      if (id && *id)
      {
        this->Internals->NamedUnits.push_back({ quantity, id });
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneEndClose()
{
  vtkKivoScene* scene = this->GetKivoScene();
  std::vector<vtkInternals::KeptUnit> keptUnits;
  // Swapping leaves the members empty, so the saved state is used once and does not linger until
  // the next close.
  keptUnits.swap(this->Internals->KeptUnits);
  std::vector<vtkInternals::NamedUnit> namedUnits;
  namedUnits.swap(this->Internals->NamedUnits);
  if (scene)
  {
    for (const vtkInternals::KeptUnit& kept : keptUnits)
    {
      // The saved ID may no longer lead to a unit node; such an entry is skipped.
      if (vtkKivoUnitNode* unitNode = vtkKivoUnitNode::SafeDownCast(scene->GetNodeByID(kept.ID)))
      {
        // Values go back before the units are named below, so whoever reacts to the selection
        // node's change finds the restored values and not the reset ones.
        unitNode->Copy(kept.Values);
      }
    }
  }
  // A unit node removed with the scene's data is not brought back (a copy would double the unit
  // when the same scene is loaded again): its quantity falls back to its default unit below.
  vtkKivoSelectionNode* selectionNode = SelectionNodeOf(scene);
  for (const vtkInternals::NamedUnit& named : namedUnits)
  {
    // The scene needs no test of its own: a selection node was found, so there is one. If inch was
    // named for length and has been removed, the lookup gives null and length stays open.
    if (selectionNode && vtkKivoUnitNode::SafeDownCast(scene->GetNodeByID(named.ID)))
    {
      selectionNode->SetUnitNodeID(named.Quantity.c_str(), named.ID.c_str());
    }
  }
  // Runs last, so quantities named again above are skipped and only the open ones get their
  // default, such as millimeter for length.
  this->AddDefaultUnits();
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogic::OnKivoSceneEndImport()
{
  // Node-added events are ignored during an import, so the gaps a file leaves are filled here,
  // once its own units are in place.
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
  // Nothing is added before a selection node exists; its arrival calls this method again.
  if (!selectionNode)
  {
    return;
  }
  for (const DefaultUnit& unit : DefaultUnits)
  {
    // The test is for a node, not just an ID, so an ID that leads to no unit node counts as a gap.
    // A named unit is kept whatever its values, which makes repeated calls harmless.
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
      // The tag is set before the node enters the scene, because the close handling and the lookup
      // above both depend on it.
      node->SetSingletonTag(tag.c_str());
      unitNode = vtkKivoUnitNode::SafeDownCast(scene->AddNode(node));
    }
    // Adding may have failed or given another kind of node; the quantity then stays without a unit
    // until the next call.
    if (unitNode)
    {
      selectionNode->SetUnitNodeID(unit.Quantity, unitNode->GetID());
    }
  }
}
