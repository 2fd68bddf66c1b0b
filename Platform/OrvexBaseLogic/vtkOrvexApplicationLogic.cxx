#include "vtkOrvexApplicationLogic.h"

#include "vtkOrvexTask.h"

#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

vtkStandardNewMacro(vtkOrvexApplicationLogic);

namespace
{
namespace fs = std::filesystem;

/// The path's components after cleaning; empty for an empty path.
std::vector<std::string> CleanComponents(const std::string& text)
{
  std::vector<std::string> components;
  if (text.empty())
  {
    return components;
  }
  std::string unified = text;
  std::replace(unified.begin(), unified.end(), '\\', '/');
  fs::path path(unified);
  if (path.is_relative())
  {
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (!error)
    {
      path = current / path;
    }
  }
  for (const fs::path& part : path.lexically_normal())
  {
    // A trailing separator shows up as an empty last component.
    if (!part.empty())
    {
      components.push_back(part.string());
    }
  }
  return components;
}

/// Whether the file lies strictly inside the folder.
bool IsInside(const std::vector<std::string>& file, const std::vector<std::string>& folder)
{
  return !folder.empty() && file.size() > folder.size() &&
         std::equal(folder.begin(), folder.end(), file.begin());
}

bool HomeIsInstalledTree(const std::string& applicationHomeDir)
{
  std::error_code error;
  fs::path home(applicationHomeDir);
  return !fs::exists(home / "CMakeCache.txt", error);
}
} // namespace

//----------------------------------------------------------------------------
vtkOrvexApplicationLogic::vtkOrvexApplicationLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexApplicationLogic::~vtkOrvexApplicationLogic()
{
  // Queued work may call into this class: stop the thread before this level goes away.
  this->TerminateProcessingThread();
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
int vtkOrvexApplicationLogic::ScheduleTask(vtkOrvexTask* task)
{
  if (!task)
  {
    return 0;
  }
  vtkSmartPointer<vtkOrvexTask> held = task;
  return this->EnqueueProcessingWork([held] { held->Execute(); }) ? 1 : 0;
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsPluginInstalled(const std::string& filePath,
                                                 const std::string& applicationHomeDir)
{
  if (filePath.empty() || applicationHomeDir.empty())
  {
    return false;
  }
  return HomeIsInstalledTree(applicationHomeDir) &&
         IsInside(CleanComponents(filePath), CleanComponents(applicationHomeDir));
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsPluginBuiltIn(const std::string& filePath,
                                               const std::string& applicationHomeDir,
                                               const std::string& applicationRevision)
{
  const std::vector<std::string> file = CleanComponents(filePath);
  if (!IsInside(file, CleanComponents(applicationHomeDir)))
  {
    return false;
  }
  const std::string extensionsFolder = "Extensions-" + applicationRevision;
  // Every component but the last (the file itself) is a folder of the path.
  return std::find(file.begin(), file.end() - 1, extensionsFolder) == file.end() - 1;
}

//----------------------------------------------------------------------------
bool vtkOrvexApplicationLogic::IsEmbeddedModule(const std::string& filePath,
                                                const std::string& applicationHomeDir,
                                                const std::string& applicationRevision)
{
  return IsPluginBuiltIn(filePath, applicationHomeDir, applicationRevision);
}

//----------------------------------------------------------------------------
std::string vtkOrvexApplicationLogic::GetModuleShareDirectory(const std::string& moduleName,
                                                              const std::string& filePath)
{
  std::vector<std::string> file = CleanComponents(filePath);
  // At least "/", "lib", version, kind and the file name.
  if (moduleName.empty() || file.size() < 5)
  {
    return std::string();
  }
  const size_t lib = file.size() - 4;
  if (file[lib] != "lib")
  {
    return std::string();
  }
  fs::path share;
  for (size_t i = 0; i < lib; ++i)
  {
    share /= file[i];
  }
  share /= "share";
  share /= file[lib + 1];
  share /= "qt-loadable-modules";
  share /= moduleName;
  return share.generic_string();
}
