/**
 * @class vtkKivoColorLogic
 * @brief Keeps the default colour nodes in the scene, loads colour files and copies colour
 * nodes.
 *
 * Default colour nodes (colour tables, singleton tags give their IDs, hidden from nobody,
 * never saved with the scene, attribute "Category"):
 * - "vtkKivoColorTableNodeGrey", "Grey": 256 grey levels, the default of volumes (type 1);
 * - "vtkKivoColorTableNodeLabels", "Labels": entry 0 "Background" (transparent), entries
 *   1..255 distinct named colours, the default of label maps and of picking label colours
 *   (type 2);
 * - "vtkKivoColorTableNodeFileViridis.txt", "Viridis": the 256-entry perceptually uniform
 *   scale, the default of scalars shown on models (type 3).
 * They are added when the logic gets a scene and again after the scene was closed or imported
 * into. Colour files (".txt", ".ctbl", ".cxml") of the user colour file folders are loaded
 * into the scene once per file.
 */

#ifndef vtkKivoColorLogic_h
#define vtkKivoColorLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr

class vtkKivoColorNode;
class vtkKivoProceduralColorNode;

class KIVOLOGIC_EXPORT vtkKivoColorLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoColorLogic* New();
  vtkTypeMacro(vtkKivoColorLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Types of the default colour tables (User = 13 and File = 14 are the colour node's).
  enum DefaultColorType
  {
    GreyType = 1,
    LabelsType = 2,
    ViridisType = 3
  };

  ///@{
  /// IDs of the default colour nodes for volumes, label maps and label colour picking.
  virtual const char* GetDefaultVolumeColorNodeID();
  virtual const char* GetDefaultLabelMapColorNodeID();
  virtual const char* GetDefaultEditorColorNodeID();
  ///@}

  /// Adds the default colour nodes missing from the scene and restores the content of those
  /// present. Nothing without scene.
  void AddDefaultColorNodes();

  /// Reads a colour file into a new colour node and adds it to the scene (with its storage
  /// node for colour table files). ".txt" and ".ctbl" are colour table files; ".cxml" holds a
  /// procedural scale, <ColorMap><Point x=".." r=".." g=".." b=".."/>...</ColorMap> with
  /// components 0..1 (an "o" attribute is accepted and not used). The node is named nodeName,
  /// or after the file without extension, and has the File type. On failure nothing is added,
  /// the reason is reported as an error and null is returned.
  vtkKivoColorNode* LoadColorFile(const char* fileName, const char* nodeName = nullptr);

  /// A new editable (User) colour table, in no scene, owned by the caller, holding the entries,
  /// names and category of the node; procedural scales are sampled at 256 points over their
  /// range. Null for a null node.
  VTK_NEWINSTANCE
  vtkKivoColorNode* CopyNode(vtkKivoColorNode* node, const char* name);

  /// A new editable (User) procedural colour node, in no scene, owned by the caller, with a
  /// copy of the node's transfer function. Null unless the node is procedural.
  VTK_NEWINSTANCE
  vtkKivoProceduralColorNode* CopyProceduralNode(vtkKivoColorNode* node, const char* name);

  ///@{
  /// Folders (UTF-8, ":"-separated) whose colour files are loaded into the scene, each file
  /// once. Folders listed anew are read at once when there is a scene.
  void SetUserColorFilePaths(const char* paths);
  const char* GetUserColorFilePaths();
  ///@}

protected:
  vtkKivoColorLogic();
  ~vtkKivoColorLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneEndClose() override;
  void OnKivoSceneEndImport() override;

private:
  vtkKivoColorLogic(const vtkKivoColorLogic&) = delete;
  void operator=(const vtkKivoColorLogic&) = delete;

  /// Loads the files of the user colour folders that are not in the scene yet.
  void LoadUserColorFiles();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
