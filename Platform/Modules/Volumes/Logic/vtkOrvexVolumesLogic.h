/**
 * @class vtkOrvexVolumesLogic
 * @brief Logic of the Volumes module: reads image files into new volume nodes, converts
 * between scalar and label map volumes and keeps the window/level display presets.
 *
 * Loading options (bits): 1 label map, 2 centre the volume (the header's origin is ignored),
 * 4 single file (no series), 8 automatic window/level, 16 identity directions (the header's
 * orientation is ignored).
 *
 * Presets: the built-in "CT_ABDOMEN", "CT_BONE", "CT_BRAIN", "CT_LUNG" and "CT_AIR" (icons
 * ":/Icons/VolumeDisplayPresets/<id>.png", resources of the Volumes module), then
 * those of "VolumeDisplayPresets.json" in the module share folder, read when presets are
 * first asked for after the folder was set:
 * @code
 * { "volumeDisplayPresets": [ { "id": "MR_T1", "name": "MR-T1", "description": "...",
 *     "icon": ":/Icons/MR_T1.png", "window": 600, "level": 300,
 *     "colorNodeID": "vtkKivoColorTableNodeGrey" } ] }
 * @endcode
 * "id", "window" and "level" are required; the other members may be left out. A file that
 * does not parse, and entries that are incomplete, repeat an identifier or use a reserved
 * one ("_AUTO", "_DISPLAY_NODE_..."), are reported with a warning and left out.
 */

#ifndef vtkOrvexVolumesLogic_h
#define vtkOrvexVolumesLogic_h

#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexVolumesModuleLogicModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoLabelMapVolumeNode;
class vtkKivoMessageCollection;
class vtkKivoScalarVolumeNode;
class vtkKivoScene;
class vtkKivoVolumeDisplayNode;
class vtkKivoVolumeNode;
class vtkStringArray;

class VTKORVEXVOLUMESMODULELOGIC_EXPORT vtkOrvexVolumesLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexVolumesLogic* New();
  vtkTypeMacro(vtkOrvexVolumesLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Bits of the loading options word.
  enum LoadingOptions
  {
    LabelMap = 1,
    CenterImage = 2,
    SingleFile = 4,
    AutoWindowLevel = 8,
    DiscardOrientation = 16
  };

  /// Reads the file (UTF-8; with fileList the listed files make up the volume, unless the
  /// SingleFile bit is set) into a new volume node of the class its header calls for (see
  /// vtkKivoVolumeArchetypeStorageNode::GetVolumeNodeClassNameFromHeader), added to the scene
  /// with its default display node and an archetype storage node holding the file names. The
  /// name is volumeName when not empty, else the file name without folder and volume
  /// extension, made unique in the scene. Scalar volumes show with the colour logic's default
  /// volume colour node and automatic window/level, label maps with its default label map
  /// colour node. On failure the scene is left as it was, a VTK error names the file and
  /// null is returned. The reading's warnings (slices skipped or filled, gantry tilt) and, on
  /// failure, its reasons are added to userMessages when given.
  virtual vtkKivoVolumeNode* AddArchetypeVolume(const char* fileName, const char* volumeName,
                                                int loadingOptions = 0,
                                                vtkStringArray* fileList = nullptr,
                                                vtkKivoMessageCollection* userMessages = nullptr);

  /// Fills outputVolume with the input's voxels as labels (integers copied as they are,
  /// floating-point values rounded: see vtkKivoVolumeArchetypeStorageNode::NewLabelArray), its
  /// voxel-to-RAS matrix and parent transform, and gives it a label map display node with the
  /// default label map colour node when it has no display node. Null, with the output
  /// untouched, when an argument is null, the input has no image data or has several
  /// components per voxel.
  vtkKivoLabelMapVolumeNode* CreateLabelVolumeFromVolume(vtkKivoScene* scene,
                                                         vtkKivoLabelMapVolumeNode* outputVolume,
                                                         vtkKivoVolumeNode* inputVolume);

  /// Fills outputVolume with a copy of the input's voxels, its voxel-to-RAS matrix and parent
  /// transform, and gives it a scalar display node (default volume colour node, automatic
  /// window/level) when it has no display node. Null, with the output untouched, when an
  /// argument is null or the input has no image data.
  vtkKivoScalarVolumeNode* CreateScalarVolumeFromVolume(vtkKivoScene* scene,
                                                        vtkKivoScalarVolumeNode* outputVolume,
                                                        vtkKivoVolumeNode* inputVolume);

  /// A window/level display preset; an empty colour node ID keeps the display node's.
  struct VolumeDisplayPreset
  {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;
    double window = 0.0;
    double level = 0.0;
    std::string colorNodeID;
  };

  /// Preset identifiers in display order.
  std::vector<std::string> GetVolumeDisplayPresetIDs();
  /// The preset; one with an empty identifier when the identifier is unknown.
  VTK_WRAPEXCLUDE VolumeDisplayPreset GetVolumeDisplayPreset(const std::string& presetId);
  ///@{
  /// Fields of a preset (empty text for an unknown identifier).
  std::string GetVolumeDisplayPresetName(const std::string& presetId);
  std::string GetVolumeDisplayPresetDescription(const std::string& presetId);
  std::string GetVolumeDisplayPresetIcon(const std::string& presetId);
  ///@}

  /// Sets window and level of a scalar volume display node to the preset's, automatic
  /// window/level off and the preset's colour node (when it names one), in one modification.
  /// Nothing for a null node; an unknown identifier is reported with a warning and changes
  /// nothing.
  void ApplyVolumeDisplayPreset(vtkKivoVolumeDisplayNode* displayNode, std::string presetId);

  /// The first preset whose window and level equal the node's (within 1e-3), with automatic
  /// window/level off and, when the preset names a colour node, that colour node; "" when
  /// none matches or the node is not a scalar volume display node.
  std::string GetAppliedVolumeDisplayPresetId(vtkKivoVolumeDisplayNode* displayNode);

protected:
  vtkOrvexVolumesLogic();
  ~vtkOrvexVolumesLogic() override;

private:
  vtkOrvexVolumesLogic(const vtkOrvexVolumesLogic&) = delete;
  void operator=(const vtkOrvexVolumesLogic&) = delete;

  /// The preset table, built again when the module share folder changed.
  const std::vector<VolumeDisplayPreset>& GetVolumeDisplayPresets();
  /// Appends the valid presets of a presets file.
  void ReadVolumeDisplayPresets(const std::string& fileName);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
