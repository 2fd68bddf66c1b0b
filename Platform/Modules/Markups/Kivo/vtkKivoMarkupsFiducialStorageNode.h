/**
 * @class vtkKivoMarkupsFiducialStorageNode
 * @brief Reads and writes the control points of markups as point-list CSV files (.fcsv), and
 * single points as lines of that form (the clipboard's).
 *
 * A file starts with comment lines ("#"): "# Markups point list file version = 1",
 * "# CoordinateSystem = LPS" (or RAS) and "# columns = id,x,y,z,visible,selected,locked,label,
 * description,associatedNodeID,positionStatus" (joined by the delimiter), then one line per
 * point with those fields. A field holding a delimiter, a double quote, a line break or
 * surrounding blanks is quoted CSV style (quotes doubled), and may then span lines. Reading
 * skips comment and empty lines, takes the columns in the order the columns line gives (the
 * order above without one; unknown columns are skipped; "vis", "sel", "lock" and "desc" are
 * read too) and needs x, y and z; flags are 0/1 or false/true. A file with a line that does
 * not read is refused naming the line, and the node stays as it was.
 *
 * Delimiters: the first of the field delimiter characters is written, any of them separates
 * fields when reading (default ",").
 */

#ifndef vtkKivoMarkupsFiducialStorageNode_h
#define vtkKivoMarkupsFiducialStorageNode_h

#include "vtkKivoMarkupsStorageNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

#include <string> // For std::string

class vtkKivoMarkupsNode;

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsFiducialStorageNode
  : public vtkKivoMarkupsStorageNode
{
public:
  static vtkKivoMarkupsFiducialStorageNode* New();
  vtkTypeMacro(vtkKivoMarkupsFiducialStorageNode, vtkKivoMarkupsStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsFiducialStorage"; }

  ///@{
  /// Characters that separate fields; a null or empty text, or one holding a double quote or
  /// a line break, is refused with a warning.
  const char* GetFieldDelimiterCharacters() { return this->FieldDelimiterCharacters.c_str(); }
  void SetFieldDelimiterCharacters(const char* characters);
  ///@}

  /// One point as one line (no line end), positions in the storage node's coordinate system;
  /// "" with a warning for an invalid index.
  std::string GetPointAsString(vtkKivoMarkupsNode* node, int pointIndex);

  /// Fills the point at that index from a line of GetPointAsString's form; an index equal to
  /// the number of points appends a point. False, changing nothing, for a line that does not
  /// read (or holds more than one point), an invalid index, or a node that cannot take
  /// another point.
  bool SetPointFromString(vtkKivoMarkupsNode* node, int pointIndex, const char* line);

  /// ".fcsv" for such names; "" for any other non-empty name (so that a writer can ask this
  /// class whether it serves a name); the default extension without a name.
  std::string GetSupportedFileExtension(const char* fileName = nullptr, bool includeReadable = true,
                                        bool includeWriteable = true) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsFiducialStorageNode();
  ~vtkKivoMarkupsFiducialStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

  std::string FieldDelimiterCharacters;

private:
  vtkKivoMarkupsFiducialStorageNode(const vtkKivoMarkupsFiducialStorageNode&) = delete;
  void operator=(const vtkKivoMarkupsFiducialStorageNode&) = delete;
};

#endif
