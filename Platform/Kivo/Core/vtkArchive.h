/**
 * @class vtkArchive
 * @brief Zip archives: safe extraction into a folder and zipping of a folder's content.
 *
 * Extraction refuses the whole archive, before writing anything, when an entry has an
 * absolute path or a ".." component, is a symbolic or hard link that resolves outside the
 * destination (following the archive's own links), lies below a link that leaves it, or is a
 * device, pipe or socket, or when the sizes its entries declare exceed the free space of the
 * destination. It stops when an entry holds more data than it declared (or, without a
 * declared size, more than the free space left).
 */

#ifndef vtkArchive_h
#define vtkArchive_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class KIVOCORE_EXPORT vtkArchive : public vtkObject
{
public:
  static vtkArchive* New();
  vtkTypeMacro(vtkArchive, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Extracts every entry under the destination folder (created when missing). True when all
  /// entries were extracted; false, with an error, for a missing or unreadable archive or an
  /// unsafe entry (then nothing is extracted).
  static bool UnZip(const char* zipFileName, const char* destinationDirectory);

  /// Writes a zip of the folder's content (regular files and folders, relative paths; links
  /// are not followed). True on success.
  static bool Zip(const char* zipFileName, const char* directoryToZip);

  /// The first entry that extraction would refuse, or "" when there is none (also when the
  /// file is not a readable archive).
  static std::string GetUnsafeEntry(const char* zipFileName);

  /// Whether the sizes the archive's entries declare fit in the free space of the folder (of
  /// the nearest existing folder above it when it does not exist yet). True for a file that
  /// is not a readable archive: extraction refuses it for that.
  static bool HasSpaceToExtract(const char* zipFileName, const char* destinationDirectory);

protected:
  vtkArchive();
  ~vtkArchive() override;

private:
  vtkArchive(const vtkArchive&) = delete;
  void operator=(const vtkArchive&) = delete;
};

#endif
