/**
 * @class vtkKivoMarkupsJsonStorageNode
 * @brief Reads and writes markups as markups JSON files (.mrk.json, .json): the default storage
 * node of every markups node.
 *
 * A file is a JSON object whose first key "@schema" names the markups schema (GetSchema(),
 * holding "/markups-schema-v1."), then "markups": an array of markups, each with "type",
 * "name", "coordinateSystem" ("LPS" or "RAS"), "locked", "fixedNumberOfControlPoints",
 * "labelFormat", the settings of its type, "controlPoints" (each with "id", "label",
 * "description", "associatedNodeID", "position" [3], "orientation" [9], "selected", "locked",
 * "visibility", "positionStatus"), "measurements" (each with "name", "enabled", "value",
 * "units") and "display" (every property of its markups display node by name). A node is
 * written as a file of one markup, positions in the coordinate system of the storage node.
 *
 * Reading takes the first markup of the node's type. The whole file is read and checked
 * before anything changes: besides the limits of vtkKivoMarkupsStorageNode it must be valid
 * UTF-8, nest no deeper than GetMaximumNestingDepth() and hold at most
 * GetMaximumNumberOfValues() JSON values (both checked before the JSON is parsed), name schema
 * version 1, and hold values of the right kinds; unknown keys are ignored. Reading replaces the
 * node's points and settings and its display node's properties (a node in a scene without a
 * display node gets one).
 */

#ifndef vtkKivoMarkupsJsonStorageNode_h
#define vtkKivoMarkupsJsonStorageNode_h

#include "vtkKivoMarkupsStorageNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoMarkupsNode;
class vtkStringArray;

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsJsonStorageNode
  : public vtkKivoMarkupsStorageNode
{
public:
  static vtkKivoMarkupsJsonStorageNode* New();
  vtkTypeMacro(vtkKivoMarkupsJsonStorageNode, vtkKivoMarkupsStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsJsonStorage"; }

  /// "halvane:/schemas/markups-schema-v1.0.0.json#".
  static const char* GetSchema();

  ///@{
  /// Limits on files read: 32 levels of nesting, 10000000 values.
  static int GetMaximumNestingDepth();
  static long long GetMaximumNumberOfValues();
  ///@}

  ///@{
  /// The types of the markups in the file, in order; false (with a message in the user
  /// messages) for a file that cannot be read.
  VTK_WRAPEXCLUDE bool GetMarkupsTypesInFile(const char* filePath, std::vector<std::string>& types);
  bool GetMarkupsTypesInFile(const char* filePath, vtkStringArray* types);
  ///@}

  /// Adds to this storage node's scene a node of the class of the file's markup at that index
  /// (from 0), with a display node, read from the markup. Its name: the given one, else the
  /// markup's, else the file's name without extension, made unique in the scene. Null (with a
  /// message) when the file cannot be read, has no such markup or there is no scene.
  vtkKivoMarkupsNode* AddNewMarkupsNodeFromFile(const char* filePath,
                                                const char* nodeName = nullptr,
                                                int markupIndex = 0);

protected:
  vtkKivoMarkupsJsonStorageNode();
  ~vtkKivoMarkupsJsonStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

private:
  vtkKivoMarkupsJsonStorageNode(const vtkKivoMarkupsJsonStorageNode&) = delete;
  void operator=(const vtkKivoMarkupsJsonStorageNode&) = delete;

  class vtkInternals;
  friend class vtkInternals;
};

#endif
