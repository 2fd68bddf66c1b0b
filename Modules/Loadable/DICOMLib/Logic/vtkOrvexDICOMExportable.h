/**
 * @class vtkOrvexDICOMExportable
 * @brief One way of writing a subject-hierarchy item out as DICOM, as a scripted DICOM plug-in
 * proposes it: the item, the plug-in class that writes it, the output folder, how sure the
 * plug-in is, and the DICOM tag values to write.
 *
 * The VTK twin of qOrvexDICOMExportable. Defaults: name "Unknown exporter", tooltip "Creates a
 * DICOM file from the selected data", the invalid subject-hierarchy item, no plug-in class and
 * no directory (null), confidence 0, no tags.
 */

#ifndef vtkOrvexDICOMExportable_h
#define vtkOrvexDICOMExportable_h

#include "vtkOrvexDICOMLibModuleLogicModule.h" // For export macro

#include <vtkObject.h>

#include <map>    // For the tag map
#include <string> // For tag names and values

class VTKORVEXDICOMLIBMODULELOGIC_EXPORT vtkOrvexDICOMExportable : public vtkObject
{
public:
  static vtkOrvexDICOMExportable* New();
  vtkTypeMacro(vtkOrvexDICOMExportable, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Name of the export type shown in the export dialog.
  vtkGetStringMacro(Name);
  vtkSetStringMacro(Name);
  ///@}

  ///@{
  /// Tooltip of the export type.
  vtkGetStringMacro(Tooltip);
  vtkSetStringMacro(Tooltip);
  ///@}

  ///@{
  /// The subject-hierarchy item to export.
  vtkGetMacro(SubjectHierarchyItemID, vtkIdType);
  vtkSetMacro(SubjectHierarchyItemID, vtkIdType);
  ///@}

  ///@{
  /// Key of the plug-in class in the registry of scripted DICOM plug-ins.
  vtkGetStringMacro(PluginClass);
  vtkSetStringMacro(PluginClass);
  ///@}

  ///@{
  /// Folder into which the plug-in writes the DICOM files.
  vtkGetStringMacro(Directory);
  vtkSetStringMacro(Directory);
  ///@}

  ///@{
  /// How well the plug-in can export the item, 0 to 1.
  vtkGetMacro(Confidence, double);
  vtkSetMacro(Confidence, double);
  ///@}

  /// Adds or replaces a tag.
  void SetTag(std::string tagName, std::string tagValue);
  /// The tag's value; a missing tag is first added with an empty value. The text is owned by
  /// the tag map and lives until the tag is set again.
  const char* GetTag(std::string tagName);
  /// A copy of all tags, ordered by name.
  std::map<std::string, std::string> GetTags();

protected:
  vtkOrvexDICOMExportable();
  ~vtkOrvexDICOMExportable() override;

  char* Name = nullptr;
  char* Tooltip = nullptr;
  vtkIdType SubjectHierarchyItemID;
  char* PluginClass = nullptr;
  char* Directory = nullptr;
  double Confidence = 0.0;
  std::map<std::string, std::string> Tags;

private:
  vtkOrvexDICOMExportable(const vtkOrvexDICOMExportable&) = delete;
  void operator=(const vtkOrvexDICOMExportable&) = delete;
};

#endif
