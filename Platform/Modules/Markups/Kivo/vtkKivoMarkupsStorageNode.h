/**
 * @class vtkKivoMarkupsStorageNode
 * @brief Base of the storage nodes of markups: the coordinate system of the files, and what
 * both file formats share in reading and writing.
 *
 * Files hold positions in RAS or LPS (x and y negated); CoordinateSystem says which one is
 * written (default LPS). Reading takes the system a file names. Outside files are bounded
 * before memory is taken for them: a file above GetMaximumFileSize() bytes is refused before
 * it is read, and one holding more than GetMaximumNumberOfControlPoints() control points is
 * refused. A refused file leaves the node as it was, with a message naming the file and,
 * where one applies, the field or line. A write goes to a file beside the target that is then
 * renamed over it, so a failed write leaves the previous file whole. Numbers are written and
 * read in the C locale's form whatever the process's locale.
 */

#ifndef vtkKivoMarkupsStorageNode_h
#define vtkKivoMarkupsStorageNode_h

#include "vtkKivoStorageNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

#include <string>      // For std::string
#include <string_view> // For std::string_view

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsStorageNode : public vtkKivoStorageNode
{
public:
  vtkTypeMacro(vtkKivoMarkupsStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    CoordinateSystemRAS = 0,
    CoordinateSystemLPS = 1,
    CoordinateSystem_Last
  };

  ///@{
  /// "RAS", "LPS"; unknown values give "", unknown names -1.
  static const char* GetCoordinateSystemAsString(int coordinateSystem);
  static int GetCoordinateSystemFromString(const char* name);
  ///@}

  ///@{
  /// System of the positions written (0 RAS, 1 LPS); other values are refused with a warning.
  vtkGetMacro(CoordinateSystem, int);
  void SetCoordinateSystem(int coordinateSystem);
  ///@}

  ///@{
  /// Limits on files read: 128 MiB, 200000 control points.
  static long long GetMaximumFileSize();
  static int GetMaximumNumberOfControlPoints();
  ///@}

  /// Markups nodes of every type.
  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

  ///@{
  /// Numbers in the shortest form that reads back exactly, and back (the whole text but
  /// surrounding blanks, finite); independent of the locale.
  static std::string NumberToString(double value);
  VTK_WRAPEXCLUDE static bool StringToNumber(const std::string& text, double& value);
  ///@}

  /// Whether the text is valid UTF-8; the offset of the first bad byte otherwise.
  VTK_WRAPEXCLUDE static bool IsValidUTF8(std::string_view text, size_t* badOffset = nullptr);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsStorageNode();
  ~vtkKivoMarkupsStorageNode() override;

  /// The whole file, size checked before it is read (a byte order mark is dropped); false with
  /// a reported error.
  bool ReadFileContent(const std::string& fullName, std::string& content);
  /// Writes the content to a file beside the target and renames it over the target; false with
  /// a reported error, the target untouched.
  bool WriteFileContent(const std::string& fullName, const std::string& content);

  /// Reports that the file was refused: "<file>: <where>: <reason>" (where may be empty).
  void ReportReadError(const std::string& fullName, const std::string& where,
                       const std::string& reason);

  int CoordinateSystem = CoordinateSystemLPS;

private:
  vtkKivoMarkupsStorageNode(const vtkKivoMarkupsStorageNode&) = delete;
  void operator=(const vtkKivoMarkupsStorageNode&) = delete;
};

#endif
