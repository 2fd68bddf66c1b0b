/*
 * Keeps a scene supplied with colour nodes: three built-in tables (grey, labels, viridis) filled
 * in code, and the colour files found in user-set folders. When the scene is set, closed or
 * imported into, the defaults are created or refilled first, then the folders are scanned. Each
 * new file goes through LoadColorFile, which makes a table node with a storage node or, from an
 * XML colour map, a procedural node. The scans share a record of loaded and failed paths, so that
 * repeated scans do not pile up nodes or errors. The copy methods stand apart: they return nodes
 * that they do not add to the scene.
 */
#include "vtkKivoColorLogic.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoLogicErrorCollector_p.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"

#include "vtkCallbackCommand.h"
#include "vtkColorTransferFunction.h"
#include "vtkIntArray.h"
#include "vtkLookupTable.h"
#include "vtkMath.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"
#include "vtkXMLDataElement.h"
#include "vtkXMLDataParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoColorLogic);

namespace
{
namespace fs = std::filesystem;

// Each of the three IDs is "vtkKivoColorTableNode" followed by the singleton tag of its row in
// DefaultColorNodes. AddDefaultColorNodes looks a node up by the ID but creates it with the tag
// alone, so the two must be changed together.
const char* const GreyID = "vtkKivoColorTableNodeGrey";
const char* const LabelsID = "vtkKivoColorTableNodeLabels";
const char* const ViridisID = "vtkKivoColorTableNodeFileViridis.txt";
// Shared by the three fills, the size of ViridisTable, the check in HoldsDefault and the sampling
// in CopyNode. FillGrey divides by a literal 255, this count less one, so a new count has to be
// followed there and in the table.
const int DefaultNumberOfColors = 256;

/// The viridis scale of van der Walt and Smith (public domain), 256 RGB entries 0..255.
const unsigned char ViridisTable[DefaultNumberOfColors * 3] = {
  68,  1,   84,  68,  2,   86,  69,  4,   87,  69,  5,   89,  70,  7,   90,  70,  8,   92,  70,
  10,  93,  70,  11,  94,  71,  13,  96,  71,  14,  97,  71,  16,  99,  71,  17,  100, 71,  19,
  101, 72,  20,  103, 72,  22,  104, 72,  23,  105, 72,  24,  106, 72,  26,  108, 72,  27,  109,
  72,  28,  110, 72,  29,  111, 72,  31,  112, 72,  32,  113, 72,  33,  115, 72,  35,  116, 72,
  36,  117, 72,  37,  118, 72,  38,  119, 72,  40,  120, 72,  41,  121, 71,  42,  122, 71,  44,
  122, 71,  45,  123, 71,  46,  124, 71,  47,  125, 70,  48,  126, 70,  50,  126, 70,  51,  127,
  70,  52,  128, 69,  53,  129, 69,  55,  129, 69,  56,  130, 68,  57,  131, 68,  58,  131, 68,
  59,  132, 67,  61,  132, 67,  62,  133, 66,  63,  133, 66,  64,  134, 66,  65,  134, 65,  66,
  135, 65,  68,  135, 64,  69,  136, 64,  70,  136, 63,  71,  136, 63,  72,  137, 62,  73,  137,
  62,  74,  137, 62,  76,  138, 61,  77,  138, 61,  78,  138, 60,  79,  138, 60,  80,  139, 59,
  81,  139, 59,  82,  139, 58,  83,  139, 58,  84,  140, 57,  85,  140, 57,  86,  140, 56,  88,
  140, 56,  89,  140, 55,  90,  140, 55,  91,  141, 54,  92,  141, 54,  93,  141, 53,  94,  141,
  53,  95,  141, 52,  96,  141, 52,  97,  141, 51,  98,  141, 51,  99,  141, 50,  100, 142, 50,
  101, 142, 49,  102, 142, 49,  103, 142, 49,  104, 142, 48,  105, 142, 48,  106, 142, 47,  107,
  142, 47,  108, 142, 46,  109, 142, 46,  110, 142, 46,  111, 142, 45,  112, 142, 45,  113, 142,
  44,  113, 142, 44,  114, 142, 44,  115, 142, 43,  116, 142, 43,  117, 142, 42,  118, 142, 42,
  119, 142, 42,  120, 142, 41,  121, 142, 41,  122, 142, 41,  123, 142, 40,  124, 142, 40,  125,
  142, 39,  126, 142, 39,  127, 142, 39,  128, 142, 38,  129, 142, 38,  130, 142, 38,  130, 142,
  37,  131, 142, 37,  132, 142, 37,  133, 142, 36,  134, 142, 36,  135, 142, 35,  136, 142, 35,
  137, 142, 35,  138, 141, 34,  139, 141, 34,  140, 141, 34,  141, 141, 33,  142, 141, 33,  143,
  141, 33,  144, 141, 33,  145, 140, 32,  146, 140, 32,  146, 140, 32,  147, 140, 31,  148, 140,
  31,  149, 139, 31,  150, 139, 31,  151, 139, 31,  152, 139, 31,  153, 138, 31,  154, 138, 30,
  155, 138, 30,  156, 137, 30,  157, 137, 31,  158, 137, 31,  159, 136, 31,  160, 136, 31,  161,
  136, 31,  161, 135, 31,  162, 135, 32,  163, 134, 32,  164, 134, 33,  165, 133, 33,  166, 133,
  34,  167, 133, 34,  168, 132, 35,  169, 131, 36,  170, 131, 37,  171, 130, 37,  172, 130, 38,
  173, 129, 39,  173, 129, 40,  174, 128, 41,  175, 127, 42,  176, 127, 44,  177, 126, 45,  178,
  125, 46,  179, 124, 47,  180, 124, 49,  181, 123, 50,  182, 122, 52,  182, 121, 53,  183, 121,
  55,  184, 120, 56,  185, 119, 58,  186, 118, 59,  187, 117, 61,  188, 116, 63,  188, 115, 64,
  189, 114, 66,  190, 113, 68,  191, 112, 70,  192, 111, 72,  193, 110, 74,  193, 109, 76,  194,
  108, 78,  195, 107, 80,  196, 106, 82,  197, 105, 84,  197, 104, 86,  198, 103, 88,  199, 101,
  90,  200, 100, 92,  200, 99,  94,  201, 98,  96,  202, 96,  99,  203, 95,  101, 203, 94,  103,
  204, 92,  105, 205, 91,  108, 205, 90,  110, 206, 88,  112, 207, 87,  115, 208, 86,  117, 208,
  84,  119, 209, 83,  122, 209, 81,  124, 210, 80,  127, 211, 78,  129, 211, 77,  132, 212, 75,
  134, 213, 73,  137, 213, 72,  139, 214, 70,  142, 214, 69,  144, 215, 67,  147, 215, 65,  149,
  216, 64,  152, 216, 62,  155, 217, 60,  157, 217, 59,  160, 218, 57,  162, 218, 55,  165, 219,
  54,  168, 219, 52,  170, 220, 50,  173, 220, 48,  176, 221, 47,  178, 221, 45,  181, 222, 43,
  184, 222, 41,  186, 222, 40,  189, 223, 38,  192, 223, 37,  194, 223, 35,  197, 224, 33,  200,
  224, 32,  202, 225, 31,  205, 225, 29,  208, 225, 28,  210, 226, 27,  213, 226, 26,  216, 226,
  25,  218, 227, 25,  221, 227, 24,  223, 227, 24,  226, 228, 24,  229, 228, 25,  231, 228, 25,
  234, 229, 26,  236, 229, 27,  239, 229, 28,  241, 229, 29,  244, 230, 30,  246, 230, 32,  248,
  230, 33,  251, 231, 35,  253, 231, 37,
};

// Sets colours only and no names, which is why its row has Named false. The node must already have
// 256 entries; MakeDefault sizes it first.
void FillGrey(vtkKivoColorTableNode* node)
{
  for (int i = 0; i < DefaultNumberOfColors; ++i)
  {
    // Dividing by 255 rather than 256 makes the last entry pure white: entry 0 gives 0.0, entry 51
    // gives 0.2 and entry 255 gives 1.0.
    const double level = i / 255.0;
    node->SetColor(i, level, level, level, 1.0);
  }
}

void FillViridis(vtkKivoColorTableNode* node)
{
  for (int i = 0; i < DefaultNumberOfColors; ++i)
  {
    // Entry i takes the table values 3i to 3i + 2, so entry 10 reads values 30, 31 and 32;
    // dividing by 255 brings them to the 0..1 range used for node colours.
    node->SetColor(i, ViridisTable[3 * i] / 255.0, ViridisTable[3 * i + 1] / 255.0,
                   ViridisTable[3 * i + 2] / 255.0, 1.0);
  }
}

/// Entry 0 is the transparent background. The others step through the hue circle by the
/// golden angle, so that neighbouring labels differ strongly, in four tones; each is named
/// after its tone and hue family, numbered from the second use of a name on.
void FillLabels(vtkKivoColorTableNode* node)
{
  static const char* const families[12] = { "red",   "orange",       "yellow",  "lime",
                                            "green", "spring green", "cyan",    "azure",
                                            "blue",  "violet",       "magenta", "rose" };
  struct Tone
  {
    const char* Prefix;
    double Saturation;
    double Value;
  };
  static const Tone tones[4] = {
    { "", 0.85, 0.95 }, { "light ", 0.45, 1.0 }, { "dark ", 0.9, 0.6 }, { "pale ", 0.25, 0.85 }
  };
  // The only entry with alpha 0, so label value 0 stays invisible where the alpha is honoured; the
  // loop below starts at 1 to leave it alone.
  node->SetColor(0, "Background", 0.0, 0.0, 0.0, 0.0);
  std::map<std::string, int> uses;
  for (int i = 1; i < DefaultNumberOfColors; ++i)
  {
    // Only the fraction of the turn is kept: entry 1 has hue 0, entry 2 has 0.618, and entry 3 has
    // 1.236 less 1, that is 0.236. The sequence is fixed, so a label value gets the same colour
    // each time the table is filled.
    double hue = std::fmod((i - 1) * 0.6180339887498949, 1.0);
    // The tone changes with every entry and repeats after four, so entries 1, 5 and 9 are plain
    // and entries 2, 6 and 10 are light.
    const Tone& tone = tones[(i - 1) % 4];
    double rgb[3];
    vtkMath::HSVToRGB(hue, tone.Saturation, tone.Value, rgb, rgb + 1, rgb + 2);
    // Adding 0.5 rounds to the nearest of the twelve families. Hue 0.618 gives 7.42, hence family
    // 7, "azure", and with the tone of entry 2 the name "light azure". A hue just below 1, such as
    // 0.97, rounds to 12, and the modulo wraps it back to 0, "red".
    std::string name =
      std::string(tone.Prefix) + families[static_cast<int>(std::floor(hue * 12.0 + 0.5)) % 12];
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Counted per full name, tone included, so "Red" and "Light red" have separate counts. The
    // first use keeps the bare name and the next becomes "Red 2", which keeps the names in the
    // table distinct.
    const int count = ++uses[name];
    if (count > 1)
    {
      name += " " + std::to_string(count);
    }
    node->SetColor(i, name.c_str(), rgb[0], rgb[1], rgb[2], 1.0);
  }
}

// One row per built-in node, holding what AddDefaultColorNodes needs to find, check and build it.
// A further default needs a row and a fill function, but no change to the loop that uses them.
struct DefaultColorNode
{
  const char* ID;
  const char* SingletonTag;
  const char* Name;
  int Type;
  const char* Category;
  // Passed to SetNamesInitialised after the fill: true for the labels, whose fill names each
  // entry, and false for the two scales, whose fills set colours only.
  bool Named;
  void (*Fill)(vtkKivoColorTableNode*);
};

const DefaultColorNode DefaultColorNodes[] = {
  { GreyID, "Grey", "Grey", vtkKivoColorLogic::GreyType, "Continuous", false, FillGrey },
  { LabelsID, "Labels", "Labels", vtkKivoColorLogic::LabelsType, "Discrete", true, FillLabels },
  { ViridisID, "FileViridis.txt", "Viridis", vtkKivoColorLogic::ViridisType, "Continuous", false,
    FillViridis },
};

/// Whether the node already holds the default content (a node reset by a scene close has
/// lost its entries).
bool HoldsDefault(vtkKivoColorTableNode* node, const DefaultColorNode& entry)
{
  // Compares the entry count, type, name and save flag, but not the colours or the category. The
  // null test comes before the comparison because a std::string cannot be compared with a null
  // pointer.
  const char* name = node->GetName();
  return node->GetNumberOfColors() == DefaultNumberOfColors && node->GetType() == entry.Type &&
         name && std::string(name) == entry.Name && !node->GetSaveWithScene();
}

void MakeDefault(vtkKivoColorTableNode* node, const DefaultColorNode& entry)
{
  // Groups the many setter calls into one modification, so that observers are not notified for
  // each of the 256 entries. The value returned here must go back to EndModify, which restores an
  // outer group if there was one.
  const int wasModifying = node->StartModify();
  node->SetName(entry.Name);
  node->SetType(entry.Type);
  node->SetAttribute("Category", entry.Category);
  node->SetHideFromEditors(0);
  node->SetSaveWithScene(0);
  // Has to precede the fill, which writes entries 0 to 255 by index.
  node->SetNumberOfColors(DefaultNumberOfColors);
  entry.Fill(node);
  node->SetNamesInitialised(entry.Named);
  node->EndModify(wasModifying);
}

// Works byte by byte, which is enough for the ASCII extensions it is compared with; the lambda
// takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lowercase(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Accepts the same extensions as LoadColorFile, whatever their case. One added here alone would
// make each such file in a user folder fail with an error.
bool IsColorFile(const fs::path& path)
{
  const std::string extension = Lowercase(path.extension().string());
  return extension == ".txt" || extension == ".ctbl" || extension == ".cxml";
}

} // namespace

//----------------------------------------------------------------------------
class vtkKivoColorLogic::vtkInternals
{
public:
  // Folder list separated by ':', kept as given; a null argument to the setter is stored as empty
  // text.
  std::string UserColorFilePaths;
  /// Files of the user colour folders and the node each was loaded into.
  std::map<std::string, vtkWeakPointer<vtkKivoColorNode>> LoadedFiles;
  /// Files that could not be read; tried again when the folders are set again.
  std::set<std::string> FailedFiles;
};

//----------------------------------------------------------------------------
vtkKivoColorLogic::vtkKivoColorLogic()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoColorLogic::~vtkKivoColorLogic() = default;

//----------------------------------------------------------------------------
void vtkKivoColorLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "UserColorFilePaths: " << this->Internals->UserColorFilePaths << "\n";
  os << indent << "LoadedUserColorFiles: " << this->Internals->LoadedFiles.size() << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoColorLogic::GetDefaultVolumeColorNodeID()
{
  // The default IDs are constants, so these getters work without a scene; the node itself exists
  // once AddDefaultColorNodes has run on one.
  return GreyID;
}

//----------------------------------------------------------------------------
const char* vtkKivoColorLogic::GetDefaultLabelMapColorNodeID()
{
  return LabelsID;
}

//----------------------------------------------------------------------------
const char* vtkKivoColorLogic::GetDefaultEditorColorNodeID()
{
  return LabelsID;
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  // The scene must be in place before the next two calls, which fetch it through GetKivoScene.
  // With a null scene both return without doing anything.
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  this->AddDefaultColorNodes();
  this->LoadUserColorFiles();
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::OnKivoSceneEndClose()
{
  // The defaults may still be in the scene but emptied by the close, in which case they are
  // refilled in place. User files whose nodes are gone are then read again.
  this->AddDefaultColorNodes();
  this->LoadUserColorFiles();
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::OnKivoSceneEndImport()
{
  this->AddDefaultColorNodes();
  this->LoadUserColorFiles();
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::AddDefaultColorNodes()
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return;
  }
  for (const DefaultColorNode& entry : DefaultColorNodes)
  {
    auto* node = vtkKivoColorTableNode::SafeDownCast(scene->GetNodeByID(entry.ID));
    if (node)
    {
      // An intact default is left untouched, so repeated calls cause no needless modification;
      // otherwise the existing node is refilled, which keeps its ID and the references made to it.
      if (!HoldsDefault(node, entry))
      {
        MakeDefault(node, entry);
      }
      continue;
    }
    vtkNew<vtkKivoColorTableNode> created;
    created->SetSingletonTag(entry.SingletonTag);
    // Filled before it is added, so that observers of the scene see a complete node.
    MakeDefault(created, entry);
    scene->AddNode(created);
  }
}

//----------------------------------------------------------------------------
vtkKivoColorNode* vtkKivoColorLogic::LoadColorFile(const char* fileName, const char* nodeName)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!fileName || !*fileName)
  {
    vtkErrorMacro("LoadColorFile: no file name given");
    return nullptr;
  }
  if (!scene)
  {
    vtkErrorMacro("LoadColorFile: no scene to add the colour node of " << fileName << " to");
    return nullptr;
  }
  const fs::path path(fileName);
  // Only the last extension is removed for the default name: "warm.v2.cxml" gives "warm.v2".
  const std::string name = (nodeName && *nodeName) ? std::string(nodeName) : path.stem().string();
  const std::string extension = Lowercase(path.extension().string());

  if (extension == ".txt" || extension == ".ctbl")
  {
    vtkNew<vtkKivoColorTableNode> node;
    // Take adopts the reference that CreateDefaultStorageNode hands over without adding another,
    // so the node is released on each early return.
    vtkSmartPointer<vtkKivoStorageNode> storage =
      vtkSmartPointer<vtkKivoStorageNode>::Take(node->CreateDefaultStorageNode());
    if (!storage)
    {
      vtkErrorMacro("LoadColorFile: no storage node for colour tables");
      return nullptr;
    }
    storage->SetFileName(fileName);
    vtkKivoLogicErrorCollector errors(storage);
    // Reading comes before anything is added to the scene, so a file that fails leaves no
    // half-made nodes behind.
    if (!storage->ReadData(node))
    {
      vtkErrorMacro("LoadColorFile: cannot read colour table " << fileName << ": " << errors.Text);
      return nullptr;
    }
    // Set after the read, so that the chosen name and the file type are what the node ends up
    // with.
    node->SetName(name.c_str());
    node->SetTypeToFile();
    // The storage node is added first because the colour node refers to it by ID, and the ID is
    // fetched once the scene has taken it.
    scene->AddNode(storage);
    node->SetAndObserveStorageNodeID(storage->GetID());
    return vtkKivoColorNode::SafeDownCast(scene->AddNode(node));
  }

  if (extension == ".cxml")
  {
    vtkNew<vtkXMLDataParser> parser;
    vtkKivoLogicErrorCollector errors(parser);
    parser->SetFileName(fileName);
    vtkXMLDataElement* root = parser->Parse() ? parser->GetRootElement() : nullptr;
    // The name is checked for null before it becomes a std::string, which must not be built from a
    // null pointer. This branch covers both a failed parse and well-formed XML with another root
    // element.
    if (!root || std::string(root->GetName() ? root->GetName() : "") != "ColorMap")
    {
      vtkErrorMacro("LoadColorFile: " << fileName << " is not a colour map file"
                                      << (errors.Text.empty() ? "" : ": ") << errors.Text);
      return nullptr;
    }
    vtkNew<vtkColorTransferFunction> function;
    for (int i = 0; i < root->GetNumberOfNestedElements(); ++i)
    {
      vtkXMLDataElement* point = root->GetNestedElement(i);
      if (std::string(point->GetName() ? point->GetName() : "") != "Point")
      {
        continue;
      }
      double x = 0.0;
      double rgb[3] = { 0.0, 0.0, 0.0 };
      const bool complete =
        point->GetScalarAttribute("x", x) && point->GetScalarAttribute("r", rgb[0]) &&
        point->GetScalarAttribute("g", rgb[1]) && point->GetScalarAttribute("b", rgb[2]);
      // A NaN component fails both comparisons and is refused with the values outside 0..1; x may
      // be any finite number, so it needs its own test. One bad point rejects the whole file.
      bool valid = complete && std::isfinite(x);
      for (double component : rgb)
      {
        valid = valid && component >= 0.0 && component <= 1.0;
      }
      if (!valid)
      {
        // The number counts all child elements of the root from 1, including those skipped for not
        // being a Point.
        vtkErrorMacro("LoadColorFile: point " << i + 1 << " of " << fileName
                                              << " needs x, r, g and b, with r, g, b in 0..1");
        return nullptr;
      }
      // The transfer function keeps its points sorted by x, so their order in the file does not
      // matter; by default a repeated x replaces the earlier point.
      function->AddRGBPoint(x, rgb[0], rgb[1], rgb[2]);
    }
    if (function->GetSize() == 0)
    {
      vtkErrorMacro("LoadColorFile: " << fileName << " has no colour points");
      return nullptr;
    }
    vtkNew<vtkKivoProceduralColorNode> node;
    node->SetAndObserveColorTransferFunction(function);
    node->SetName(name.c_str());
    node->SetTypeToFile();
    return vtkKivoColorNode::SafeDownCast(scene->AddNode(node));
  }

  vtkErrorMacro("LoadColorFile: " << fileName
                                  << " is not a colour file (.txt, .ctbl or .cxml expected)");
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoColorNode* vtkKivoColorLogic::CopyNode(vtkKivoColorNode* node, const char* name)
{
  if (!node)
  {
    vtkErrorMacro("CopyNode: no colour node given");
    return nullptr;
  }
  // The caller receives this reference and must release it. A source with neither a lookup table
  // nor a scalar mapping gives a copy with only name, type and category set.
  vtkKivoColorTableNode* copy = vtkKivoColorTableNode::New();
  const int wasModifying = copy->StartModify();
  copy->SetName(name);
  copy->SetTypeToUser();
  copy->SetAttribute("Category", node->GetAttribute("Category"));
  if (vtkLookupTable* table = node->GetLookupTable())
  {
    const int count = node->GetNumberOfColors();
    copy->SetNumberOfColors(count);
    for (int i = 0; i < count; ++i)
    {
      double rgba[4];
      node->GetColor(i, rgba);
      copy->SetColor(i, rgba[0], rgba[1], rgba[2], rgba[3]);
      copy->SetColorName(i, node->GetColorName(i));
    }
    // Carries over the scalar range as well as the entries, so that a given value picks the same
    // colour in the copy as in the source.
    copy->GetLookupTable()->SetRange(table->GetRange());
    copy->SetNamesInitialised(node->GetNamesInitialised());
  }
  else if (vtkScalarsToColors* colors = node->GetScalarsToColors())
  {
    // A procedural scale becomes a table sampled evenly over its range.
    const double* range = colors->GetRange();
    copy->SetNumberOfColors(DefaultNumberOfColors);
    for (int i = 0; i < DefaultNumberOfColors; ++i)
    {
      // Both ends of the range are hit exactly: for a range of 0 to 510, entry 0 samples 0, entry
      // 1 samples 2 and entry 255 samples 510.
      const double value = range[0] + (range[1] - range[0]) * i / (DefaultNumberOfColors - 1.0);
      double rgb[3];
      colors->GetColor(value, rgb);
      copy->SetColor(i, rgb[0], rgb[1], rgb[2], 1.0);
    }
    copy->GetLookupTable()->SetRange(range[0], range[1]);
  }
  copy->EndModify(wasModifying);
  return copy;
}

//----------------------------------------------------------------------------
vtkKivoProceduralColorNode* vtkKivoColorLogic::CopyProceduralNode(vtkKivoColorNode* node,
                                                                  const char* name)
{
  auto* procedural = vtkKivoProceduralColorNode::SafeDownCast(node);
  // The cast also gives null for a null node, so one test covers both cases, and node can be used
  // freely below it.
  if (!procedural)
  {
    vtkErrorMacro("CopyProceduralNode: " << (node ? node->GetClassName() : "null node")
                                         << " is not a procedural colour node");
    return nullptr;
  }
  vtkKivoProceduralColorNode* copy = vtkKivoProceduralColorNode::New();
  const int wasModifying = copy->StartModify();
  vtkNew<vtkColorTransferFunction> function;
  if (vtkColorTransferFunction* source = procedural->GetColorTransferFunction())
  {
    // A deep copy gives the new node its own points, so editing one scale does not change the
    // other. Without a source function the copy gets an empty one. As with CopyNode, the caller
    // owns the result.
    function->DeepCopy(source);
  }
  copy->SetAndObserveColorTransferFunction(function);
  copy->SetName(name);
  copy->SetTypeToUser();
  copy->SetAttribute("Category", node->GetAttribute("Category"));
  copy->EndModify(wasModifying);
  return copy;
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::SetUserColorFilePaths(const char* paths)
{
  const std::string value = paths ? paths : "";
  // Only a changed text clears the failed files and starts a scan. Nodes loaded from earlier
  // folders stay in the scene.
  if (value == this->Internals->UserColorFilePaths)
  {
    return;
  }
  this->Internals->UserColorFilePaths = value;
  this->Internals->FailedFiles.clear();
  this->Modified();
  this->LoadUserColorFiles();
}

//----------------------------------------------------------------------------
const char* vtkKivoColorLogic::GetUserColorFilePaths()
{
  return this->Internals->UserColorFilePaths.c_str();
}

//----------------------------------------------------------------------------
void vtkKivoColorLogic::LoadUserColorFiles()
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    return;
  }
  std::stringstream folders(this->Internals->UserColorFilePaths);
  std::string folder;
  while (std::getline(folders, folder, ':'))
  {
    // A doubled or leading ':' yields an empty piece, as in "a::b", which is skipped.
    if (folder.empty())
    {
      continue;
    }
    std::error_code error;
    std::vector<fs::path> files;
    // Uses the error-code forms, so an unreadable folder does not throw. A successful increment
    // clears the error, so an entry whose type cannot be checked is merely passed over, while a
    // failed open or step ends the loop and drops the folder. Subfolders are not entered.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
      if (it->is_regular_file(error) && IsColorFile(it->path()))
      {
        files.push_back(it->path());
      }
    }
    if (error)
    {
      vtkWarningMacro("LoadUserColorFiles: cannot read the colour folder " << folder << ": "
                                                                           << error.message());
      continue;
    }
    // The iterator gives files in no defined order; sorting makes the order in which nodes are
    // added repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
      // Normalising the text lets "/luts/./a.txt" and "/luts/a.txt" share one key. Symbolic links
      // are not resolved.
      const std::string key = file.lexically_normal().string();
      auto loaded = this->Internals->LoadedFiles.find(key);
      // A file counts as loaded only while its node is alive and still in this scene. The weak
      // pointer turns null when the node is deleted, and the presence test catches a node that was
      // removed but is held elsewhere; in both cases the file is read again.
      if ((loaded != this->Internals->LoadedFiles.end() && loaded->second &&
           scene->IsNodePresent(loaded->second)) ||
          this->Internals->FailedFiles.count(key))
      {
        continue;
      }
      vtkKivoColorNode* node = this->LoadColorFile(key.c_str());
      if (!node)
      {
        this->Internals->FailedFiles.insert(key);
        continue;
      }
      // They come back from the folders in every session: not part of the scene's data.
      node->SetSaveWithScene(0);
      // Nodes from .cxml files are given no storage node by LoadColorFile, hence the test.
      if (vtkKivoStorageNode* storage = node->GetStorageNode())
      {
        storage->SetSaveWithScene(0);
      }
      // Replaces a stale entry for the same path if there was one.
      this->Internals->LoadedFiles[key] = node;
    }
  }
}
