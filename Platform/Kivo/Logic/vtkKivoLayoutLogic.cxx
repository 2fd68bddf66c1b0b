#include "vtkKivoLayoutLogic.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoColors.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoLogicErrorCollector_p.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkObserverManager.h"

#include "vtkCollection.h"
#include "vtkFloatArray.h"
#include "vtkIntArray.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"
#include "vtkXMLDataElement.h"
#include "vtkXMLDataParser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <utility>

vtkStandardNewMacro(vtkKivoLayoutLogic);

namespace
{
const char SliceClass[] = "vtkKivoSliceNode";
const char ThreeDClass[] = "vtkKivoViewNode";
const char PlotClass[] = "vtkKivoPlotViewNode";
const char TableClass[] = "vtkKivoTableViewNode";
const char LayoutNodeSingletonTag[] = "Singleton";
/// A light box shows rows x columns slices, each an image of its own: descriptions (which may
/// come from scene files) ask for at most this many per side.
const int MaximumLightBoxSize = 16;

/// What a view of a given layout name looks like before the user changes it.
struct ViewDefaults
{
  std::string Name;
  std::string Label;
  std::string Orientation; // slices only
  bool HasColor = false;
  double Color[3] = { 0.5, 0.5, 0.5 };
  int ViewGroup = 0;
};

bool StartsWith(const std::string& text, const char* prefix, std::string& rest)
{
  const std::string start(prefix);
  if (text.size() <= start.size() || text.compare(0, start.size(), start) != 0)
  {
    return false;
  }
  rest = text.substr(start.size());
  return true;
}

void SetColor(ViewDefaults& defaults, const vtkColor3d& color)
{
  defaults.HasColor = true;
  for (int i = 0; i < 3; ++i)
  {
    defaults.Color[i] = color[i] / 255.0;
  }
}

/// Defaults by layout name; isSlice and isThreeD say what kind of view carries the name.
ViewDefaults DefaultsOf(bool isSlice, bool isThreeD, const std::string& tag)
{
  ViewDefaults defaults;
  defaults.Name = tag;
  defaults.Label = tag;
  std::string rest;
  if (isSlice)
  {
    defaults.Orientation = "Axial";
    SetColor(defaults, vtkKivoColors::sliceGray());
    if (tag == "Red")
    {
      defaults.Label = "R";
      SetColor(defaults, vtkKivoColors::sliceRed());
    }
    else if (tag == "Yellow")
    {
      defaults.Label = "Y";
      defaults.Orientation = "Sagittal";
      SetColor(defaults, vtkKivoColors::sliceYellow());
    }
    else if (tag == "Green")
    {
      defaults.Label = "G";
      defaults.Orientation = "Coronal";
      SetColor(defaults, vtkKivoColors::sliceGreen());
    }
    else if (StartsWith(tag, "Slice", rest))
    {
      defaults.Label = rest;
    }
    else if (StartsWith(tag, "Compare", rest))
    {
      defaults.Label = "C" + rest;
      defaults.ViewGroup = 1;
    }
  }
  else if (isThreeD)
  {
    defaults.Name = "View" + tag;
    SetColor(defaults, vtkKivoColors::threeDViewBlue());
  }
  else if (StartsWith(tag, "PlotView", rest))
  {
    defaults.Label = "P" + rest;
  }
  else if (StartsWith(tag, "TableView", rest))
  {
    defaults.Label = "T" + rest;
  }
  return defaults;
}

ViewDefaults DefaultsOf(vtkKivoAbstractViewNode* view, const std::string& tag)
{
  return DefaultsOf(view->IsA(SliceClass) != 0, view->IsA(ThreeDClass) != 0, tag);
}

ViewDefaults DefaultsOf(const char* className, const std::string& tag)
{
  return DefaultsOf(std::string(className) == SliceClass, std::string(className) == ThreeDClass,
                    tag);
}

std::string ColorText(const double color[3])
{
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X",
                static_cast<int>(std::min(255.0, std::max(0.0, color[0] * 255.0)) + 0.5),
                static_cast<int>(std::min(255.0, std::max(0.0, color[1] * 255.0)) + 0.5),
                static_cast<int>(std::min(255.0, std::max(0.0, color[2] * 255.0)) + 0.5));
  return text;
}

bool ParseColor(const std::string& text, double color[3])
{
  if (text.size() != 7 || text[0] != '#')
  {
    return false;
  }
  if (!std::all_of(text.begin() + 1, text.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    color[i] = std::strtol(text.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0;
  }
  return true;
}

bool ParseInt(const std::string& text, int minimum, int maximum, int& value)
{
  if (text.empty())
  {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno || !end || *end || parsed < minimum || parsed > maximum)
  {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

std::string Escape(const std::string& text)
{
  std::string escaped;
  for (char c : text)
  {
    switch (c)
    {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Trimmed(const char* text)
{
  std::string value = text ? text : "";
  const char* blanks = " \t\r\n";
  const size_t first = value.find_first_not_of(blanks);
  if (first == std::string::npos)
  {
    return std::string();
  }
  return value.substr(first, value.find_last_not_of(blanks) - first + 1);
}

/// Writes an element back as XML text (attributes, trimmed text, nested elements).
void WriteElement(vtkXMLDataElement* element, std::ostream& os)
{
  os << "<" << element->GetName();
  for (int i = 0; i < element->GetNumberOfAttributes(); ++i)
  {
    os << " " << element->GetAttributeName(i) << "=\""
       << Escape(element->GetAttributeValue(i) ? element->GetAttributeValue(i) : "") << "\"";
  }
  os << ">" << Escape(Trimmed(element->GetCharacterData()));
  for (int i = 0; i < element->GetNumberOfNestedElements(); ++i)
  {
    WriteElement(element->GetNestedElement(i), os);
  }
  os << "</" << element->GetName() << ">";
}

//----------------------------------------------------------------------------
// Building the descriptions.

std::string Property(const char* name, const std::string& value)
{
  return std::string("<property name=\"") + name + "\" action=\"default\">" + Escape(value) +
         "</property>";
}

std::string View(const char* className, const std::string& tag)
{
  const ViewDefaults defaults = DefaultsOf(className, tag);
  std::string view =
    std::string("<view class=\"") + className + "\" singletontag=\"" + Escape(tag) + "\">";
  if (!defaults.Orientation.empty())
  {
    view += Property("orientation", defaults.Orientation);
  }
  view += Property("viewlabel", defaults.Label);
  if (defaults.HasColor)
  {
    view += Property("viewcolor", ColorText(defaults.Color));
  }
  view += Property("viewgroup", std::to_string(defaults.ViewGroup));
  return view + "</view>";
}

std::string Slice(const std::string& tag)
{
  return View(SliceClass, tag);
}

std::string ThreeD(const std::string& tag)
{
  return View(ThreeDClass, tag);
}

std::string Plot(int n)
{
  return View(PlotClass, "PlotView" + std::to_string(n));
}

std::string Table(int n)
{
  return View(TableClass, "TableView" + std::to_string(n));
}

using Contents = std::vector<std::string>;

std::string Box(const char* type, const Contents& contents)
{
  std::string layout = std::string("<layout type=\"") + type + "\" split=\"true\">";
  for (const std::string& content : contents)
  {
    layout += "<item>" + content + "</item>";
  }
  return layout + "</layout>";
}

std::string Horizontal(const Contents& contents)
{
  return Box("horizontal", contents);
}

std::string Vertical(const Contents& contents)
{
  return Box("vertical", contents);
}

std::string Tabs(const Contents& contents)
{
  return Box("tab", contents);
}

/// Contents fill the grid row by row.
std::string Grid(int columns, const Contents& contents)
{
  std::string layout = "<layout type=\"grid\">";
  for (size_t i = 0; i < contents.size(); ++i)
  {
    layout += "<item row=\"" + std::to_string(i / columns) + "\" column=\"" +
              std::to_string(i % columns) + "\">" + contents[i] + "</item>";
  }
  return layout + "</layout>";
}

Contents Slices(int first, int count)
{
  static const char* const named[3] = { "Red", "Yellow", "Green" };
  Contents slices;
  for (int n = first; n < first + count; ++n)
  {
    slices.push_back(Slice(n <= 3 ? std::string(named[n - 1]) : "Slice" + std::to_string(n)));
  }
  return slices;
}

Contents CompareSlices(int count)
{
  Contents slices;
  for (int n = 1; n <= count; ++n)
  {
    slices.push_back(Slice("Compare" + std::to_string(n)));
  }
  return slices;
}

std::string FourUp()
{
  return Grid(2, { Slice("Red"), ThreeD("1"), Slice("Yellow"), Slice("Green") });
}

const int BuiltInLayouts[] = { 2,  3,  4,  6,  7,  8,  9,  10, 12, 14, 15, 16, 17, 19, 21, 22,
                               23, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42 };
const int CompareLayouts[] = { 12, 17, 23 };

std::string BuildDescription(int layout, int rows, int columns)
{
  const Contents redYellowGreen = Slices(1, 3);
  switch (layout)
  {
    case 2:
      return Vertical({ ThreeD("1"), Horizontal(redYellowGreen) });
    case 3:
      return FourUp();
    case 4:
      return Horizontal({ ThreeD("1") });
    case 6:
      return Horizontal({ Slice("Red") });
    case 7:
      return Horizontal({ Slice("Yellow") });
    case 8:
      return Horizontal({ Slice("Green") });
    case 9:
      return Tabs({ ThreeD("1"), ThreeD("2"), ThreeD("3") });
    case 10:
      return Tabs(redYellowGreen);
    case 12:
      return Vertical({ Horizontal({ ThreeD("1"), Slice("Red") }), Vertical(CompareSlices(rows)) });
    case 14:
      return "<layout type=\"horizontal\"></layout>";
    case 15:
      return Vertical({ Horizontal({ ThreeD("1"), ThreeD("2") }), Horizontal(redYellowGreen) });
    case 16:
      return Horizontal({ ThreeD("1"), Vertical(redYellowGreen) });
    case 17:
      return Horizontal({ Slice("Red"), Horizontal(CompareSlices(columns)) });
    case 19:
      return Vertical(
        { Horizontal({ ThreeD("1"), ThreeD("2"), ThreeD("3") }), Horizontal(redYellowGreen) });
    case 21:
      return Vertical({ Horizontal(redYellowGreen), Horizontal(Slices(4, 3)) });
    case 22:
      return Vertical({ Horizontal(Slices(1, 4)), Horizontal(Slices(5, 4)) });
    case 23:
      return Grid(columns, CompareSlices(rows * columns));
    case 27:
      return Vertical({ Horizontal(Slices(1, 2)), Horizontal(Slices(3, 2)) });
    case 29:
      return Horizontal(Slices(1, 2));
    case 30:
      return Grid(4, Slices(1, 12));
    case 31:
      return Grid(4, Slices(1, 8));
    case 32:
      return Grid(5, Slices(1, 10));
    case 33:
      return Grid(3, Slices(1, 9));
    case 34:
      return Vertical({ FourUp(), Table(1) });
    case 35:
      return Vertical({ ThreeD("1"), Table(1) });
    case 36:
      return Vertical({ Horizontal({ ThreeD("1"), Plot(1) }), Horizontal(redYellowGreen) });
    case 37:
      return Grid(2, { Slice("Red"), Plot(1), Slice("Yellow"), Slice("Green") });
    case 38:
      return Vertical({ FourUp(), Horizontal({ Table(1), Plot(1) }) });
    case 39:
      return Horizontal({ Plot(1) });
    case 40:
      return Vertical({ Horizontal({ Plot(1), Plot(2), Plot(3) }), Horizontal(redYellowGreen) });
    case 42:
      return "<layout type=\"vertical\"><item>" + FourUp() +
             "</item><item><layout type=\"horizontal\" viewport=\"SecondaryWindow\" "
             "dockable=\"false\" dockPosition=\"floating\" label=\"Secondary window\"><item>" +
             ThreeD("2") + "</item></layout></item></layout>";
    default:
      return std::string();
  }
}

/// The root element of the text (owned by the parser), or null with the reason in errors.
vtkXMLDataElement* ParseText(vtkXMLDataParser* parser, const std::string& text, std::string& errors)
{
  vtkKivoLogicErrorCollector collector(parser);
  std::istringstream stream(text);
  parser->SetStream(&stream);
  vtkXMLDataElement* root = parser->Parse() ? parser->GetRootElement() : nullptr;
  parser->SetStream(nullptr);
  errors = collector.Text;
  return root;
}

/// Every view element of the tree, in document order.
void CollectViews(vtkXMLDataElement* element, std::vector<vtkXMLDataElement*>& views)
{
  if (std::string(element->GetName()) == "view")
  {
    views.push_back(element);
    return;
  }
  for (int i = 0; i < element->GetNumberOfNestedElements(); ++i)
  {
    CollectViews(element->GetNestedElement(i), views);
  }
}

std::string Attribute(const std::map<std::string, std::string>& attributes, const char* name)
{
  auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : found->second;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoLayoutLogic::vtkInternals
{
public:
  /// The layout node (observed through the nodes observer manager, which holds the reference).
  vtkObject* LayoutNode = nullptr;
  /// Compare grid the compare descriptions were last built for.
  int CompareRows = -1;
  int CompareColumns = -1;
  /// Views this logic created whose default properties were not applied yet.
  std::vector<vtkWeakPointer<vtkKivoAbstractViewNode>> NewViews;
  /// The last current description reported as unreadable, so it is reported once.
  std::string UnreadableDescription;
  bool UpdatingLayoutNode = false;

  bool IsNew(vtkKivoNode* node)
  {
    return std::any_of(this->NewViews.begin(), this->NewViews.end(),
                       [node](const vtkWeakPointer<vtkKivoAbstractViewNode>& view)
                       { return view.GetPointer() == node; });
  }
  /// Forgets the node, and the views deleted since.
  void ForgetNew(vtkKivoNode* node)
  {
    this->NewViews.erase(std::remove_if(this->NewViews.begin(), this->NewViews.end(),
                                        [node](const vtkWeakPointer<vtkKivoAbstractViewNode>& view)
                                        { return !view || view.GetPointer() == node; }),
                         this->NewViews.end());
  }
  void AddNew(vtkKivoAbstractViewNode* view)
  {
    this->ForgetNew(view);
    this->NewViews.emplace_back(view);
  }
};

//----------------------------------------------------------------------------
vtkKivoLayoutLogic::vtkKivoLayoutLogic()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoLayoutLogic::~vtkKivoLayoutLogic()
{
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&this->Internals->LayoutNode, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LayoutNode: " << this->Internals->LayoutNode << "\n";
  os << indent << "CompareRows: " << this->Internals->CompareRows << "\n";
  os << indent << "CompareColumns: " << this->Internals->CompareColumns << "\n";
  os << indent << "NewViews: " << this->Internals->NewViews.size() << "\n";
  os << indent << "UnreadableDescription: " << this->Internals->UnreadableDescription << "\n";
  os << indent << "UpdatingLayoutNode: " << this->Internals->UpdatingLayoutNode << "\n";
}

//----------------------------------------------------------------------------
vtkKivoLayoutNode* vtkKivoLayoutLogic::GetLayoutNode()
{
  return vtkKivoLayoutNode::SafeDownCast(this->Internals->LayoutNode);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeRemovedEvent);
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  events->InsertNextValue(vtkKivoScene::EndRestoreEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  this->Internals->NewViews.clear();
  this->UpdateLayoutNode();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (node && node == this->Internals->LayoutNode)
  {
    // A new node is only made at the next end of close, import or restore: adding one while
    // the scene tells about a removal would confuse the layout manager's own bookkeeping.
    vtkKivoScene* scene = this->GetKivoScene();
    vtkKivoNode* next = scene ? scene->GetFirstNodeByClass("vtkKivoLayoutNode") : nullptr;
    if (next)
    {
      this->UpdateLayoutNode();
    }
    else
    {
      this->GetKivoNodesObserverManager()->SetAndObserveObject(&this->Internals->LayoutNode,
                                                               nullptr);
    }
  }
  this->Internals->ForgetNew(node);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::OnKivoSceneEndClose()
{
  this->UpdateLayoutNode();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::OnKivoSceneEndImport()
{
  this->UpdateLayoutNode();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::OnKivoSceneEndRestore()
{
  this->UpdateLayoutNode();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::UpdateLayoutNode()
{
  vtkKivoScene* scene = this->GetKivoScene();
  vtkSmartPointer<vtkKivoLayoutNode> node;
  if (scene)
  {
    node = vtkKivoLayoutNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoLayoutNode"));
    if (!node && !scene->IsClosing() && !scene->IsImporting())
    {
      node = vtkSmartPointer<vtkKivoLayoutNode>::New();
      node->SetSingletonTag(LayoutNodeSingletonTag);
      // The node enters the scene complete, so that nobody lays out a half-described node.
      this->RegisterLayoutDescriptions(node);
      node = vtkKivoLayoutNode::SafeDownCast(scene->AddNode(node));
    }
  }
  if (node != this->Internals->LayoutNode)
  {
    this->Internals->CompareRows = -1;
    this->Internals->CompareColumns = -1;
  }
  // Observed before the layout manager adopts the node, and at a higher priority, so the
  // compare descriptions follow the node's grid before anybody reads them.
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ModifiedEvent);
  vtkNew<vtkFloatArray> priorities;
  priorities->InsertNextValue(1.0);
  this->GetKivoNodesObserverManager()->SetAndObserveObjectEvents(&this->Internals->LayoutNode, node,
                                                                 events, priorities);
  if (node)
  {
    this->RegisterLayoutDescriptions(node);
    this->OnLayoutNodeModified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::RegisterLayoutDescriptions(vtkKivoLayoutNode* node)
{
  const bool wasUpdating = this->Internals->UpdatingLayoutNode;
  this->Internals->UpdatingLayoutNode = true;
  const int wasModifying = node->StartModify();
  const int rows = node->GetNumberOfCompareViewRows();
  const int columns = node->GetNumberOfCompareViewColumns();
  for (int layout : BuiltInLayouts)
  {
    const std::string description = BuildDescription(layout, rows, columns);
    if (std::find(std::begin(CompareLayouts), std::end(CompareLayouts), layout) !=
        std::end(CompareLayouts))
    {
      node->SetLayoutDescription(layout, description.c_str());
    }
    else
    {
      node->AddLayoutDescription(layout, description.c_str());
    }
  }
  if (node == this->Internals->LayoutNode)
  {
    this->Internals->CompareRows = rows;
    this->Internals->CompareColumns = columns;
  }
  node->EndModify(wasModifying);
  this->Internals->UpdatingLayoutNode = wasUpdating;
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                void* callData)
{
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
  if (caller && caller == this->Internals->LayoutNode && event == vtkCommand::ModifiedEvent)
  {
    this->OnLayoutNodeModified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::OnLayoutNodeModified()
{
  vtkKivoLayoutNode* node = this->GetLayoutNode();
  vtkKivoScene* scene = this->GetKivoScene();
  if (!node || !scene || this->Internals->UpdatingLayoutNode)
  {
    return;
  }
  // A closing or importing scene changes the node piecemeal; the end of it updates once.
  if (scene->IsClosing() || scene->IsImporting())
  {
    return;
  }
  if (node->GetNumberOfCompareViewRows() != this->Internals->CompareRows ||
      node->GetNumberOfCompareViewColumns() != this->Internals->CompareColumns)
  {
    this->RegisterLayoutDescriptions(node);
  }
  this->CreateViewsOfCurrentDescription();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::CreateViewsOfCurrentDescription()
{
  vtkKivoLayoutNode* node = this->GetLayoutNode();
  const std::string description = node->GetCurrentLayoutDescription();
  if (description.empty())
  {
    return;
  }
  vtkNew<vtkXMLDataParser> parser;
  std::string errors;
  vtkXMLDataElement* root = ParseText(parser, description, errors);
  if (!root)
  {
    // Descriptions may come from scene files; the layout manager shows nothing for this one.
    if (description != this->Internals->UnreadableDescription)
    {
      this->Internals->UnreadableDescription = description;
      vtkWarningMacro("The description of layout "
                      << node->GetViewArrangement()
                      << " cannot be read, no view is shown: " << errors);
    }
    return;
  }
  this->Internals->UnreadableDescription.clear();
  std::vector<vtkXMLDataElement*> views;
  CollectViews(root, views);
  for (vtkXMLDataElement* view : views)
  {
    const char* className = view->GetAttribute("class");
    const char* tag = view->GetAttribute("singletontag");
    if (className && tag)
    {
      this->GetViewFromAttributes({ { "class", className }, { "singletontag", tag } });
    }
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoLayoutLogic::GetMaximizedViewLayoutDescription(vtkKivoAbstractViewNode* view,
                                                                  const char* description)
{
  const std::string text = description ? description : "";
  if (!view)
  {
    return text;
  }
  const std::string tag = view->GetLayoutName() ? view->GetLayoutName() : "";
  std::ostringstream element;
  if (!text.empty())
  {
    vtkNew<vtkXMLDataParser> parser;
    std::string errors;
    if (vtkXMLDataElement* root = ParseText(parser, text, errors))
    {
      std::vector<vtkXMLDataElement*> views;
      CollectViews(root, views);
      for (vtkXMLDataElement* candidate : views)
      {
        const char* className = candidate->GetAttribute("class");
        const char* candidateTag = candidate->GetAttribute("singletontag");
        if (className && candidateTag && view->IsA(className) && tag == candidateTag)
        {
          WriteElement(candidate, element);
          break;
        }
      }
    }
    else
    {
      vtkWarningMacro("GetMaximizedViewLayoutDescription: the description cannot be read, "
                      "the view is shown alone: "
                      << errors);
    }
  }
  if (element.str().empty())
  {
    element << "<view class=\"" << view->GetClassName() << "\" singletontag=\"" << Escape(tag)
            << "\"></view>";
  }
  return "<layout type=\"horizontal\"><item>" + element.str() + "</item></layout>";
}

//----------------------------------------------------------------------------
namespace
{
/// The top-level view nodes of the class (IsA), in scene order; only those of the layout name
/// when one is given.
std::vector<vtkKivoAbstractViewNode*> TopLevelViews(vtkKivoScene* scene,
                                                    const std::string& className,
                                                    const std::string* tag)
{
  std::vector<vtkKivoAbstractViewNode*> views;
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass(className.c_str(), nodes);
  for (vtkKivoNode* node : nodes)
  {
    auto* view = vtkKivoAbstractViewNode::SafeDownCast(node);
    if (!view || view->GetParentLayoutNode())
    {
      continue;
    }
    if (tag && (!view->GetLayoutName() || *tag != view->GetLayoutName()))
    {
      continue;
    }
    views.push_back(view);
  }
  return views;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* vtkKivoLayoutLogic::GetViewFromAttributes(
  const std::map<std::string, std::string>& attributes)
{
  vtkKivoScene* scene = this->GetKivoScene();
  const std::string className = Attribute(attributes, "class");
  if (!scene || className.empty())
  {
    return nullptr;
  }
  if (attributes.find("singletontag") == attributes.end())
  {
    std::vector<vtkKivoAbstractViewNode*> views = TopLevelViews(scene, className, nullptr);
    return views.empty() ? nullptr : views.front();
  }
  const std::string tag = Attribute(attributes, "singletontag");
  std::vector<vtkKivoAbstractViewNode*> views = TopLevelViews(scene, className, &tag);
  if (!views.empty())
  {
    return views.front();
  }
  if (tag.empty())
  {
    vtkWarningMacro("GetViewFromAttributes: a view of class " << className
                                                              << " needs a non-empty name");
    return nullptr;
  }
  vtkSmartPointer<vtkKivoNode> created =
    vtkSmartPointer<vtkKivoNode>::Take(scene->CreateNodeByClass(className.c_str()));
  auto* view = vtkKivoAbstractViewNode::SafeDownCast(created);
  if (!view)
  {
    vtkWarningMacro("GetViewFromAttributes: " << className << " is no view node class");
    return nullptr;
  }
  if (scene->GetSingletonNode(tag.c_str(), view->GetClassName()))
  {
    // Adding another one would overwrite that view with the defaults.
    vtkWarningMacro("GetViewFromAttributes: the name " << tag << " belongs to a " << className
                                                       << " of another layout");
    return nullptr;
  }
  const ViewDefaults defaults = DefaultsOf(view, tag);
  view->SetLayoutName(tag.c_str());
  view->SetName(defaults.Name.c_str());
  view->SetLayoutLabel(defaults.Label.c_str());
  if (defaults.HasColor)
  {
    view->SetLayoutColor(defaults.Color[0], defaults.Color[1], defaults.Color[2]);
  }
  view->SetViewGroup(defaults.ViewGroup);
  if (auto* slice = vtkKivoSliceNode::SafeDownCast(view))
  {
    slice->SetOrientationToDefault();
  }
  auto* added = vtkKivoAbstractViewNode::SafeDownCast(scene->AddNode(view));
  if (added)
  {
    this->Internals->AddNew(added);
  }
  return added;
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoLayoutLogic::GetViewsFromAttributes(
  const std::map<std::string, std::string>& attributes)
{
  vtkCollection* collection = vtkCollection::New();
  vtkKivoScene* scene = this->GetKivoScene();
  const std::string className = Attribute(attributes, "class");
  if (!scene || className.empty())
  {
    return collection;
  }
  if (attributes.find("singletontag") != attributes.end())
  {
    if (vtkKivoAbstractViewNode* view = this->GetViewFromAttributes(attributes))
    {
      collection->AddItem(view);
    }
    return collection;
  }
  for (vtkKivoAbstractViewNode* view : TopLevelViews(scene, className, nullptr))
  {
    collection->AddItem(view);
  }
  return collection;
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogic::ApplyProperties(
  const std::vector<std::map<std::string, std::string>>& properties, vtkKivoNode* node,
  const std::string& action)
{
  auto* view = vtkKivoAbstractViewNode::SafeDownCast(node);
  if (!view)
  {
    return;
  }
  // Defaults are for a view this logic just made; a view the user has worked with keeps
  // what the user chose, whatever later layouts say.
  const bool applyDefaults = this->Internals->IsNew(view);
  this->Internals->ForgetNew(view);
  auto* slice = vtkKivoSliceNode::SafeDownCast(view);
  const int wasModifying = view->StartModify();
  for (const std::map<std::string, std::string>& property : properties)
  {
    const std::string name = Attribute(property, "name");
    const std::string propertyAction = Attribute(property, "action");
    const std::string value = Trimmed(Attribute(property, "value").c_str());
    const bool isDefault = propertyAction.empty() || propertyAction == "default";
    if (!(propertyAction == action || (isDefault && applyDefaults)))
    {
      continue;
    }
    bool used = true;
    int number = 0;
    double color[3];
    if (name == "viewlabel")
    {
      view->SetLayoutLabel(value.c_str());
    }
    else if (name == "viewcolor" && ParseColor(value, color))
    {
      view->SetLayoutColor(color);
    }
    else if (name == "viewgroup" && ParseInt(value, 0, std::numeric_limits<int>::max(), number))
    {
      view->SetViewGroup(number);
    }
    else if (name == "orientation" && slice)
    {
      used = slice->SetOrientation(value.c_str());
    }
    else if (name == "lightboxrows" && slice && ParseInt(value, 1, MaximumLightBoxSize, number))
    {
      slice->SetLayoutGridRows(number);
    }
    else if (name == "lightboxcolumns" && slice && ParseInt(value, 1, MaximumLightBoxSize, number))
    {
      slice->SetLayoutGridColumns(number);
    }
    else
    {
      used = false;
    }
    if (!used)
    {
      vtkWarningMacro("ApplyProperties: property \"" << name << "\" with value \"" << value
                                                     << "\" does not apply to " << view->GetID()
                                                     << ", skipped");
    }
  }
  view->EndModify(wasModifying);
}
