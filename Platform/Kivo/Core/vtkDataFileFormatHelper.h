/**
 * @class vtkDataFileFormatHelper
 * @brief Helpers for file format strings of the form "Description (.ext)".
 */

#ifndef vtkDataFileFormatHelper_h
#define vtkDataFileFormatHelper_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class KIVOCORE_EXPORT vtkDataFileFormatHelper : public vtkObject
{
public:
  static vtkDataFileFormatHelper* New();
  vtkTypeMacro(vtkDataFileFormatHelper, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The extension (with its dot) of the first pattern inside the last pair of parentheses:
  /// "NIfTI (.nii.gz)" gives ".nii.gz", "Desc (*.nii *.nii.gz)" gives ".nii"; "(*)", "(*.*)",
  /// no parentheses or null give "".
  static std::string GetFileExtensionFromFormatString(const char* fileFormat);

protected:
  vtkDataFileFormatHelper();
  ~vtkDataFileFormatHelper() override;

private:
  vtkDataFileFormatHelper(const vtkDataFileFormatHelper&) = delete;
  void operator=(const vtkDataFileFormatHelper&) = delete;
};

#endif
