/**
 * @class vtkOrvexApplicationLogic
 * @brief The application logic the application creates: tasks on the processing thread, and
 * the rules that tell where a module file comes from.
 *
 * Paths given to the static origin tests are UTF-8 and compared after cleaning (separators
 * unified to "/", "." and ".." resolved lexically, relative paths taken from the current
 * folder; symbolic links are not resolved).
 */

#ifndef vtkOrvexApplicationLogic_h
#define vtkOrvexApplicationLogic_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkKivoApplicationLogic.h"

#include <string> // For std::string

class vtkOrvexTask;

class ORVEXBASELOGIC_EXPORT vtkOrvexApplicationLogic : public vtkKivoApplicationLogic
{
public:
  static vtkOrvexApplicationLogic* New();
  vtkTypeMacro(vtkOrvexApplicationLogic, vtkKivoApplicationLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Queues the task for the processing thread, which calls its Execute once and then lets
  /// it go. 0 when the task is null or the thread does not run, else 1. Tasks still queued
  /// when the thread is terminated never run. Any thread.
  int ScheduleTask(vtkOrvexTask* task);

  /// True when applicationHomeDir is an installed tree (no "CMakeCache.txt" directly in it)
  /// and the file lies inside it.
  static bool IsPluginInstalled(const std::string& filePath, const std::string& applicationHomeDir);

  /// True when the file lies inside applicationHomeDir and no folder of its path is named
  /// "Extensions-" followed by the revision.
  static bool IsPluginBuiltIn(const std::string& filePath, const std::string& applicationHomeDir,
                              const std::string& applicationRevision);

  /// Whether a module file belongs to the application itself: the answer of IsPluginBuiltIn.
  static bool IsEmbeddedModule(const std::string& filePath, const std::string& applicationHomeDir,
                               const std::string& applicationRevision);

  /// For a module file in "<root>/lib/<application-version>/<kind>/", the module's share
  /// folder "<root>/share/<application-version>/qt-loadable-modules/<moduleName>" (which
  /// need not exist); otherwise empty text.
  static std::string GetModuleShareDirectory(const std::string& moduleName,
                                             const std::string& filePath);

protected:
  vtkOrvexApplicationLogic();
  ~vtkOrvexApplicationLogic() override;

private:
  vtkOrvexApplicationLogic(const vtkOrvexApplicationLogic&) = delete;
  void operator=(const vtkOrvexApplicationLogic&) = delete;
};

#endif
