/*
 * Turns image files into volume nodes in a scene, copies a volume's voxels into a label map or
 * scalar volume, and keeps the table of window/level presets. Loading checks its arguments, reads
 * into a node still outside the scene, then adds the nodes and sets up the display. Both
 * conversions validate first, then share the helpers that fill the output and supply a missing
 * display node. Preset queries go through one cached table, which is rebuilt from the built-in
 * entries and the optional JSON file when the module share folder changes.
 */
#include "vtkOrvexVolumesLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtk_jsoncpp.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

vtkStandardNewMacro(vtkOrvexVolumesLogic);

namespace
{
using Preset = vtkOrvexVolumesLogic::VolumeDisplayPreset;

const char* const PresetsFileName = "VolumeDisplayPresets.json";
// Presets files are a few entries; anything much larger is not one.
const std::uintmax_t MaximumPresetsFileSize = 1024 * 1024;

std::vector<Preset> BuiltInPresets()
{
  // The icons are resources of the Volumes module, present once the module is loaded.
  const std::string icons = ":/Icons/VolumeDisplayPresets/";
  // Values follow the member order of the struct, so the two numbers are window, then level.
  // CT_ABDOMEN with 350 and 40 spans 40 - 175 to 40 + 175, that is -135 to 215. The empty last
  // member leaves the node's colours alone.
  return { { "CT_ABDOMEN", "CT-abdomen", "Emphasize soft tissue in the abdomen.",
             icons + "CT_ABDOMEN.png", 350.0, 40.0, "" },
           { "CT_BONE", "CT-bone", "Emphasize bone.", icons + "CT_BONE.png", 1000.0, 400.0, "" },
           { "CT_BRAIN", "CT-brain", "Emphasize soft tissue in the brain.", icons + "CT_BRAIN.png",
             100.0, 50.0, "" },
           { "CT_LUNG", "CT-lung", "Emphasize the lungs.", icons + "CT_LUNG.png", 1400.0, -500.0,
             "" },
           { "CT_AIR", "CT-air", "Emphasize air.", icons + "CT_AIR.png", 1000.0, -426.0, "" } };
}

bool IsReservedPresetId(const std::string& id)
{
  // The first test is exact, the second a prefix test: rfind with position 0 can match only at the
  // start. "_DISPLAY_NODE_7" is reserved, "MY_DISPLAY_NODE_7" and "_AUTO2" are not.
  return id == "_AUTO" || id.rfind("_DISPLAY_NODE_", 0) == 0;
}

// A colour node ID of the application's colour logic; null without one, so that the display
// node keeps its class default (the same tables).
const char* DefaultColorNodeID(vtkKivoApplicationLogic* applicationLogic, bool labelMap)
{
  vtkKivoColorLogic* colorLogic = applicationLogic ? applicationLogic->GetColorLogic() : nullptr;
  if (!colorLogic)
  {
    return nullptr;
  }
  return labelMap ? colorLogic->GetDefaultLabelMapColorNodeID()
                  : colorLogic->GetDefaultVolumeColorNodeID();
}

// Geometry and parent transform of the input, and the given voxels, in one modification.
void FillVolume(vtkKivoVolumeNode* output, vtkKivoVolumeNode* input, vtkImageData* image)
{
  vtkNew<vtkMatrix4x4> ijkToRAS;
  input->GetIJKToRASMatrix(ijkToRAS);
  // The previous modifying state is handed back to EndModify, so this also works inside a caller's
  // own modification block.
  int wasModifying = output->StartModify();
  output->SetIJKToRASMatrix(ijkToRAS);
  output->SetAndObserveTransformNodeID(input->GetTransformNodeID());
  output->SetAndObserveImageData(image);
  output->EndModify(wasModifying);
}

// Gives the volume a new display node of the class when it has none.
template<class DisplayNodeClass>
void AddDisplayNodeIfMissing(vtkKivoScene* scene, vtkKivoVolumeNode* volume,
                             const char* colorNodeID)
{
  // An existing display node keeps its settings, and converting into the same output again adds no
  // second one.
  if (volume->GetDisplayNode())
  {
    return;
  }
  vtkNew<DisplayNodeClass> display;
  // The class default comes first so that it stands when no colour node ID is given; a given ID
  // then replaces it.
  display->SetDefaultColorMap();
  if (colorNodeID)
  {
    display->SetAndObserveColorNodeID(colorNodeID);
  }
  scene->AddNode(display);
  // The volume refers to the display node by ID, so this follows the node's addition to the scene.
  volume->SetAndObserveDisplayNodeID(display->GetID());
}
} // namespace

//----------------------------------------------------------------------------
class vtkOrvexVolumesLogic::vtkInternals
{
public:
  // Built-in presets first, then accepted file entries in file order. GetVolumeDisplayPresets
  // hands out a reference to this vector, so a rebuild invalidates references to its elements.
  std::vector<Preset> Presets;
  // Needed beside the folder: with no share folder, the empty folder name would equal the initial
  // PresetsDirectory and the first query would return an empty table.
  bool PresetsLoaded = false;
  std::string PresetsDirectory;
};

//----------------------------------------------------------------------------
vtkOrvexVolumesLogic::vtkOrvexVolumesLogic()
  : Internals(new vtkInternals)
{
}

// Defined here because unique_ptr needs the complete vtkInternals type to delete it; the header
// only declares that class.
vtkOrvexVolumesLogic::~vtkOrvexVolumesLogic() = default;

void vtkOrvexVolumesLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // Counting goes through the cached table, so printing may be what first reads the presets file.
  os << indent << "NumberOfVolumeDisplayPresets: " << this->GetVolumeDisplayPresetIDs().size()
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoVolumeNode* vtkOrvexVolumesLogic::AddArchetypeVolume(const char* fileName,
                                                            const char* volumeName,
                                                            int loadingOptions,
                                                            vtkStringArray* fileList,
                                                            vtkKivoMessageCollection* userMessages)
{
  vtkKivoScene* scene = this->GetKivoScene();
  // Reports one failure both ways, to the caller's collection and as a VTK error, and yields null
  // so that callers can return its result directly.
  auto fail = [this, userMessages](const std::string& reason) -> vtkKivoVolumeNode*
  {
    if (userMessages)
    {
      userMessages->AddMessage(vtkCommand::ErrorEvent, reason);
    }
    vtkErrorMacro("AddArchetypeVolume: " << reason);
    return nullptr;
  };
  // Checked before the scene, because the messages further down build a std::string from fileName,
  // which must not be null.
  if (!fileName || !*fileName)
  {
    return fail("no file name given");
  }
  if (!scene)
  {
    return fail(std::string("cannot load ") + fileName + ": no scene");
  }

  // Options are independent bits. For example, 5 is LabelMap plus SingleFile: a label map is read
  // from one file, fileList is ignored, the image is not centred and the file's orientation is
  // used.
  const bool labelMap = (loadingOptions & LabelMap) != 0;
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  // The storage node's errors are gathered in its messages and reported once, from here.
  vtkNew<vtkCallbackCommand> quiet;
  // In VTK an object with an ErrorEvent observer passes its errors to that observer instead of the
  // output window. This command has no callback set, so they are swallowed.
  storage->AddObserver(vtkCommand::ErrorEvent, quiet);
  storage->SetScene(scene);
  storage->SetFileName(fileName);
  storage->SetCenterImage((loadingOptions & CenterImage) ? 1 : 0);
  storage->SetSingleFile((loadingOptions & SingleFile) ? 1 : 0);
  // Inverted on purpose: the option discards the orientation, while the storage setting uses it.
  storage->SetUseOrientationFromFile((loadingOptions & DiscardOrientation) ? 0 : 1);
  if (fileList && !(loadingOptions & SingleFile))
  {
    for (vtkIdType i = 0; i < fileList->GetNumberOfValues(); ++i)
    {
      storage->AddFileName(fileList->GetValue(i).c_str());
    }
  }

  // Read before anything is added, so that a failure leaves the scene as it was.
  vtkSmartPointer<vtkKivoNode> created;
  std::string className = storage->GetVolumeNodeClassNameFromHeader(labelMap);
  if (!className.empty())
  {
    // The smart pointer adopts the reference that came with creation, so a node whose read fails
    // is freed on return.
    created.TakeReference(scene->CreateNodeByClass(className.c_str()));
  }
  auto* volume = vtkKivoVolumeNode::SafeDownCast(created);
  // An empty class name, or a class that is not a volume, leaves volume null, and the read is
  // skipped.
  const bool read = volume && storage->ReadData(volume);
  // The read's warnings for the user, and on failure its reasons.
  vtkKivoMessageCollection* messages = storage->GetUserMessages();
  if (userMessages)
  {
    userMessages->AddMessages(messages);
  }
  if (!read)
  {
    std::string reason;
    for (int i = 0; i < messages->GetNumberOfMessages(); ++i)
    {
      // Only errors explain the failure, joined as "first; second". Warnings have already gone to
      // userMessages above.
      if (messages->GetNthMessageType(i) == vtkCommand::ErrorEvent)
      {
        reason += (reason.empty() ? "" : "; ") + messages->GetNthMessageText(i);
      }
    }
    if (reason.empty())
    {
      return fail(std::string("cannot load ") + fileName);
    }
    // fail() is not used here, since userMessages already holds these errors and would receive
    // them a second time.
    vtkErrorMacro("AddArchetypeVolume: " << reason);
    return nullptr;
  }

  std::string name = volumeName ? volumeName : "";
  if (name.empty())
  {
    // filename() drops any folder still in front of the name; the u8 conversions keep non-ASCII
    // names intact.
    name =
      std::filesystem::u8path(storage->GetFileNameWithoutExtension(fileName)).filename().u8string();
  }
  volume->SetName(scene->GetUniqueNameByString(name.c_str()).c_str());
  // From here on the node's errors are reported normally again, as it is about to live on in the
  // scene.
  storage->RemoveObserver(quiet);
  scene->AddNode(storage);
  scene->AddNode(volume);
  volume->SetAndObserveStorageNodeID(storage->GetID());
  volume->CreateDefaultDisplayNodes();

  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  // Compares the exact class name, so a volume of a derived class does not count as a plain scalar
  // volume here.
  const bool scalarVolume = std::string(volume->GetClassName()) == "vtkKivoScalarVolumeNode";
  if ((labelMap || scalarVolume) && !display)
  {
    scene->RemoveNode(volume);
    return fail(std::string("cannot load ") + fileName + ": the volume got no display node");
  }
  if (display)
  {
    int wasModifying = display->StartModify();
    if (labelMap || scalarVolume)
    {
      if (const char* colorNodeID = DefaultColorNodeID(this->GetKivoApplicationLogic(), labelMap))
      {
        display->SetAndObserveColorNodeID(colorNodeID);
      }
    }
    // Plain scalar volumes get automatic window/level whether or not the bit is set; for others
    // with a scalar display node, label maps included, the bit decides.
    if (scalarVolume || (loadingOptions & AutoWindowLevel))
    {
      display->SetAutoWindowLevel(1);
    }
    display->EndModify(wasModifying);
  }
  return volume;
}

//----------------------------------------------------------------------------
vtkKivoLabelMapVolumeNode* vtkOrvexVolumesLogic::CreateLabelVolumeFromVolume(
  vtkKivoScene* scene, vtkKivoLabelMapVolumeNode* outputVolume, vtkKivoVolumeNode* inputVolume)
{
  vtkImageData* input = inputVolume ? inputVolume->GetImageData() : nullptr;
  vtkDataArray* values = input ? input->GetPointData()->GetScalars() : nullptr;
  // All checks come before the output is touched, so a null result means it is unchanged.
  if (!scene || !outputVolume || !values)
  {
    return nullptr;
  }
  if (values->GetNumberOfComponents() != 1)
  {
    vtkErrorMacro("CreateLabelVolumeFromVolume: "
                  << (inputVolume->GetName() ? inputVolume->GetName() : "")
                  << " has several components per voxel and cannot make a label map");
    return nullptr;
  }
  vtkNew<vtkImageData> image;
  // Copies dimensions, spacing and origin but no voxels; the label array is attached separately.
  image->CopyStructure(input);
  vtkSmartPointer<vtkDataArray> labels;
  // NewLabelArray's result is adopted without a further reference; the image then holds its own.
  labels.TakeReference(vtkKivoVolumeArchetypeStorageNode::NewLabelArray(values));
  image->GetPointData()->SetScalars(labels);

  FillVolume(outputVolume, inputVolume, image);
  AddDisplayNodeIfMissing<vtkKivoLabelMapVolumeDisplayNode>(
    scene, outputVolume, DefaultColorNodeID(this->GetKivoApplicationLogic(), true));
  return outputVolume;
}

vtkKivoScalarVolumeNode* vtkOrvexVolumesLogic::CreateScalarVolumeFromVolume(
  vtkKivoScene* scene, vtkKivoScalarVolumeNode* outputVolume, vtkKivoVolumeNode* inputVolume)
{
  vtkImageData* input = inputVolume ? inputVolume->GetImageData() : nullptr;
  if (!scene || !outputVolume || !input || !input->GetPointData()->GetScalars())
  {
    return nullptr;
  }
  vtkNew<vtkImageData> image;
  // A deep copy, so editing the output's voxels later cannot alter the input. Unlike the label
  // conversion, several components per voxel are accepted.
  image->DeepCopy(input);

  FillVolume(outputVolume, inputVolume, image);
  AddDisplayNodeIfMissing<vtkKivoScalarVolumeDisplayNode>(
    scene, outputVolume, DefaultColorNodeID(this->GetKivoApplicationLogic(), false));
  return outputVolume;
}

//----------------------------------------------------------------------------
std::vector<std::string> vtkOrvexVolumesLogic::GetVolumeDisplayPresetIDs()
{
  std::vector<std::string> ids;
  for (const Preset& preset : this->GetVolumeDisplayPresets())
  {
    ids.push_back(preset.id);
  }
  return ids;
}

vtkOrvexVolumesLogic::VolumeDisplayPreset vtkOrvexVolumesLogic::GetVolumeDisplayPreset(
  const std::string& presetId)
{
  for (const Preset& preset : this->GetVolumeDisplayPresets())
  {
    if (preset.id == presetId)
    {
      return preset;
    }
  }
  // The empty id of a default preset is the sign for "unknown" that ApplyVolumeDisplayPreset
  // tests, and it makes the name, description and icon getters return empty text.
  return Preset();
}

std::string vtkOrvexVolumesLogic::GetVolumeDisplayPresetName(const std::string& presetId)
{
  return this->GetVolumeDisplayPreset(presetId).name;
}

std::string vtkOrvexVolumesLogic::GetVolumeDisplayPresetDescription(const std::string& presetId)
{
  return this->GetVolumeDisplayPreset(presetId).description;
}

std::string vtkOrvexVolumesLogic::GetVolumeDisplayPresetIcon(const std::string& presetId)
{
  return this->GetVolumeDisplayPreset(presetId).icon;
}

//----------------------------------------------------------------------------
void vtkOrvexVolumesLogic::ApplyVolumeDisplayPreset(vtkKivoVolumeDisplayNode* displayNode,
                                                    std::string presetId)
{
  if (!displayNode)
  {
    return;
  }
  // Looked up before the node's type is checked, so an unknown identifier is warned about even for
  // a node that is not a scalar display; a known one is then silently ignored there.
  Preset preset = this->GetVolumeDisplayPreset(presetId);
  if (preset.id.empty())
  {
    vtkWarningMacro("ApplyVolumeDisplayPreset: unknown display preset " << presetId);
    return;
  }
  auto* scalarDisplay = vtkKivoScalarVolumeDisplayNode::SafeDownCast(displayNode);
  if (!scalarDisplay)
  {
    return;
  }
  int wasModifying = scalarDisplay->StartModify();
  // Must be off for the preset to be recognised later: GetAppliedVolumeDisplayPresetId returns ""
  // while automatic window/level is on.
  scalarDisplay->SetAutoWindowLevel(0);
  scalarDisplay->SetWindowLevel(preset.window, preset.level);
  if (!preset.colorNodeID.empty())
  {
    scalarDisplay->SetAndObserveColorNodeID(preset.colorNodeID.c_str());
  }
  scalarDisplay->EndModify(wasModifying);
}

std::string vtkOrvexVolumesLogic::GetAppliedVolumeDisplayPresetId(
  vtkKivoVolumeDisplayNode* displayNode)
{
  auto* scalarDisplay = vtkKivoScalarVolumeDisplayNode::SafeDownCast(displayNode);
  if (!scalarDisplay || scalarDisplay->GetAutoWindowLevel())
  {
    return std::string();
  }
  const char* colorNodeID = scalarDisplay->GetColorNodeID();
  for (const Preset& preset : this->GetVolumeDisplayPresets())
  {
    // The tolerance is absolute: window 350.0005 with level 40 still matches CT_ABDOMEN, 350.01
    // does not. The null test on colorNodeID precedes the comparison because a std::string cannot
    // be compared with a null pointer.
    if (std::abs(scalarDisplay->GetWindow() - preset.window) <= 1e-3 &&
        std::abs(scalarDisplay->GetLevel() - preset.level) <= 1e-3 &&
        (preset.colorNodeID.empty() || (colorNodeID && preset.colorNodeID == colorNodeID)))
    {
      return preset.id;
    }
  }
  return std::string();
}

//----------------------------------------------------------------------------
const std::vector<vtkOrvexVolumesLogic::VolumeDisplayPreset>&
vtkOrvexVolumesLogic::GetVolumeDisplayPresets()
{
  const std::string directory = this->GetModuleShareDirectory();
  // The folder is the only key of the cache: edits to the file go unnoticed while the folder stays
  // the same.
  if (this->Internals->PresetsLoaded && this->Internals->PresetsDirectory == directory)
  {
    return this->Internals->Presets;
  }
  // Recorded before reading, so a bad file is warned about once per folder instead of at every
  // query.
  this->Internals->PresetsLoaded = true;
  this->Internals->PresetsDirectory = directory;
  // Replaces the whole table, dropping entries of a former folder. It must precede the reading,
  // which checks new identifiers against it.
  this->Internals->Presets = BuiltInPresets();
  if (!directory.empty())
  {
    this->ReadVolumeDisplayPresets(
      (std::filesystem::u8path(directory) / PresetsFileName).u8string());
  }
  return this->Internals->Presets;
}

void vtkOrvexVolumesLogic::ReadVolumeDisplayPresets(const std::string& fileName)
{
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path = fs::u8path(fileName);
  // The file is optional, so a missing one is passed over without a warning. The error_code
  // overloads keep the file system calls from throwing.
  if (!fs::is_regular_file(path, error))
  {
    return;
  }
  // On failure file_size returns the largest uintmax_t value, so a file whose size cannot be
  // determined is ignored here too.
  if (fs::file_size(path, error) > MaximumPresetsFileSize)
  {
    vtkWarningMacro("Display presets file " << fileName << " is too large; it is ignored");
    return;
  }
  std::ifstream stream(path, std::ios::binary);
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  // isObject() is tested before the member access, which JsonCpp allows only on objects or null
  // values.
  if (!Json::parseFromStream(builder, stream, &root, &errors) || !root.isObject() ||
      !root["volumeDisplayPresets"].isArray())
  {
    vtkWarningMacro("Display presets file " << fileName << " is not a presets file and is ignored"
                                            << (errors.empty() ? std::string() : ": " + errors));
    return;
  }
  const Json::Value& entries = root["volumeDisplayPresets"];
  for (Json::ArrayIndex i = 0; i < entries.size(); ++i)
  {
    const Json::Value& entry = entries[i];
    // A missing member, one of another type, or an entry that is not an object all give empty
    // text: "name": 5 reads as no name.
    auto text = [&entry](const char* key)
    { return entry.isObject() && entry[key].isString() ? entry[key].asString() : std::string(); };
    Preset preset{ text("id"), text("name"), text("description"), text("icon"),
                   0.0,        0.0,          text("colorNodeID") };
    // Integers and decimals both count as numeric, so 600 is accepted while the text "600" is not.
    const bool complete = entry.isObject() && !preset.id.empty() && entry["window"].isNumeric() &&
                          entry["level"].isNumeric();
    // The table already holds the built-in presets and the entries accepted so far, so the first
    // use of an identifier wins and a file cannot redefine CT_BONE.
    const bool known = std::any_of(this->Internals->Presets.begin(), this->Internals->Presets.end(),
                                   [&preset](const Preset& p) { return p.id == preset.id; });
    if (!complete || known || IsReservedPresetId(preset.id))
    {
      // The reported index counts from 0. Only this entry is skipped; the later ones are still
      // read.
      vtkWarningMacro("Display presets file "
                      << fileName << ": entry " << i
                      << " is ignored (it needs an unused, unreserved \"id\" and numbers "
                         "\"window\" and \"level\")");
      continue;
    }
    preset.window = entry["window"].asDouble();
    preset.level = entry["level"].asDouble();
    if (preset.name.empty())
    {
      preset.name = preset.id;
    }
    this->Internals->Presets.push_back(preset);
  }
}
