/*
 * Finds and creates the colour legends of displayable nodes. A legend is itself one of the node's
 * display nodes, so no separate list is kept: the lookups walk the display nodes anew at each call
 * and compare primary display nodes. The two AddDefaultColorLegendDisplayNode overloads first ask
 * the matching lookup and build a legend only when it finds none. Apart from printing and the
 * scene hook, the public methods are static and share no state.
 */
#include "vtkOrvexColorLogic.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <vector>

vtkStandardNewMacro(vtkOrvexColorLogic);

namespace
{
// A null node fails the loop condition at once and gives an empty list, so the callers need no
// check of their own.
std::vector<vtkKivoColorLegendDisplayNode*> LegendsOf(vtkKivoDisplayableNode* displayableNode)
{
  std::vector<vtkKivoColorLegendDisplayNode*> legends;
  for (int i = 0; displayableNode && i < displayableNode->GetNumberOfDisplayNodes(); ++i)
  {
    if (auto* legend =
          vtkKivoColorLegendDisplayNode::SafeDownCast(displayableNode->GetNthDisplayNode(i)))
    {
      legends.push_back(legend);
    }
  }
  return legends;
}

// A colour table whose entries have names (the tables of label maps).
bool HasNamedEntries(vtkKivoColorNode* colorNode)
{
  // The cast also gives null for a null colour node or another kind of colour node, and the answer
  // is then false.
  auto* table = vtkKivoColorTableNode::SafeDownCast(colorNode);
  if (!table || !table->GetNamesInitialised())
  {
    return false;
  }
  // One name is enough: a table of three colours where only the last has a name counts as named.
  for (int i = 0; i < table->GetNumberOfColors(); ++i)
  {
    if (table->GetColorName(i))
    {
      return true;
    }
  }
  return false;
}

vtkKivoColorLegendDisplayNode* AddLegend(vtkKivoDisplayableNode* displayableNode,
                                         vtkKivoDisplayNode* primary)
{
  vtkKivoScene* scene = displayableNode ? displayableNode->GetScene() : nullptr;
  if (!scene || !primary || !primary->GetID())
  {
    return nullptr;
  }
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  legend->SetAndObservePrimaryDisplayNode(primary);
  legend->SetTitleText(displayableNode->GetName() ? displayableNode->GetName() : "");
  legend->SetUseColorNamesForLabels(HasNamedEntries(primary->GetColorNode()));
  legend->SetVisibility(1);
  legend->SetShowMode(0);
  // The legend has to enter the scene before it is attached, because the displayable node refers
  // to it by the ID read below.
  if (!scene->AddNode(legend))
  {
    return nullptr;
  }
  displayableNode->AddAndObserveDisplayNodeID(legend->GetID());
  return legend;
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexColorLogic::vtkOrvexColorLogic() = default;

vtkOrvexColorLogic::~vtkOrvexColorLogic() = default;

void vtkOrvexColorLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

void vtkOrvexColorLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  // Registered before the superclass takes the scene over, so the legend class is already known to
  // the scene during that step.
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
  this->Superclass::SetKivoSceneInternal(scene);
}

//----------------------------------------------------------------------------
vtkKivoColorLegendDisplayNode* vtkOrvexColorLogic::GetColorLegendDisplayNode(
  vtkKivoDisplayableNode* displayableNode)
{
  vtkKivoDisplayNode* first = displayableNode ? displayableNode->GetDisplayNode() : nullptr;
  vtkKivoColorLegendDisplayNode* withoutPrimary = nullptr;
  for (vtkKivoColorLegendDisplayNode* legend : LegendsOf(displayableNode))
  {
    vtkKivoDisplayNode* primary = legend->GetPrimaryDisplayNode();
    if (first && primary == first)
    {
      return legend;
    }
    // Only a fallback, so the search goes on: with a legend without primary first and a matching
    // one second, the second is returned.
    if (!primary && !withoutPrimary)
    {
      withoutPrimary = legend;
    }
  }
  return withoutPrimary;
}

// Unlike the overload for displayable nodes, this one never falls back to a legend without primary
// display node. For a node holding just such a legend, AddDefaultColorLegendDisplayNode with the
// display node therefore adds a second legend, while the overload with the displayable node
// returns the existing one.
vtkKivoColorLegendDisplayNode* vtkOrvexColorLogic::GetColorLegendDisplayNode(
  vtkKivoDisplayNode* displayNode)
{
  if (!displayNode)
  {
    return nullptr;
  }
  for (vtkKivoColorLegendDisplayNode* legend : LegendsOf(displayNode->GetDisplayableNode()))
  {
    if (legend->GetPrimaryDisplayNode() == displayNode)
    {
      return legend;
    }
  }
  return nullptr;
}

vtkKivoColorLegendDisplayNode* vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(
  vtkKivoDisplayableNode* displayableNode)
{
  if (vtkKivoColorLegendDisplayNode* legend = GetColorLegendDisplayNode(displayableNode))
  {
    return legend;
  }
  return AddLegend(displayableNode, displayableNode ? displayableNode->GetDisplayNode() : nullptr);
}

vtkKivoColorLegendDisplayNode* vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(
  vtkKivoDisplayNode* displayNode)
{
  if (vtkKivoColorLegendDisplayNode* legend = GetColorLegendDisplayNode(displayNode))
  {
    return legend;
  }
  return AddLegend(displayNode ? displayNode->GetDisplayableNode() : nullptr, displayNode);
}

//----------------------------------------------------------------------------
int vtkOrvexColorLogic::GetNumberOfColorLegendDisplayNodes(vtkKivoDisplayableNode* displayableNode)
{
  return static_cast<int>(LegendsOf(displayableNode).size());
}

vtkKivoColorLegendDisplayNode* vtkOrvexColorLogic::GetNthColorLegendDisplayNode(
  vtkKivoDisplayableNode* displayableNode, int n)
{
  std::vector<vtkKivoColorLegendDisplayNode*> legends = LegendsOf(displayableNode);
  // With two legends, n = 0 and n = 1 are valid, and n = -1 or n = 2 gives null.
  return n >= 0 && n < static_cast<int>(legends.size()) ? legends[n] : nullptr;
}
