/**
 * @class vtkKivoCommandLineModuleNode
 * @brief The parameter set of a command-line module in the scene: the node's own copy of the
 * module's description, whose parameter defaults are the current parameter values.
 *
 * Descriptions of the modules found at start-up are registered class-wide by title (the
 * registry is guarded, so modules may register from another thread; look-ups return copies).
 * A node takes a copy of the registered description of its module.
 *
 * Scene files keep the module title and every parameter value. A node read while its module is
 * not registered keeps the values it read and writes them back on the next save, so a module
 * missing at one start never erases a saved parameter set.
 */

#ifndef vtkKivoCommandLineModuleNode_h
#define vtkKivoCommandLineModuleNode_h

#include "KivoCLIModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class ModuleDescription;

class KIVOCLI_EXPORT vtkKivoCommandLineModuleNode : public vtkKivoNode
{
public:
  static vtkKivoCommandLineModuleNode* New();
  vtkTypeMacro(vtkKivoCommandLineModuleNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "CommandLineModule"; }

  ///@{
  /// The registry of module descriptions by title. Registering replaces a description of the
  /// same title. Titles come back in ascending order.
  VTK_WRAPEXCLUDE static void RegisterModuleDescription(ModuleDescription description);
  static bool HasRegisteredModule(const std::string& title);
  /// A copy of the registered description; an empty description when none has the title.
  VTK_WRAPEXCLUDE static ModuleDescription GetRegisteredModuleDescription(const std::string& title);
  static int GetNumberOfRegisteredModules();
  /// "" out of range.
  static std::string GetRegisteredModuleTitle(int n);
  ///@}

  ///@{
  /// Copies the description (one ModifiedEvent). By title: the registered description of that
  /// title; when none is registered, an empty description carrying the title, with a warning.
  VTK_WRAPEXCLUDE void SetModuleDescription(const ModuleDescription& description);
  void SetModuleDescription(const char* title);
  ///@}

  ///@{
  /// The node's own description (not a copy): changes made through it stay in the node.
  VTK_WRAPEXCLUDE ModuleDescription& GetModuleDescription();
  VTK_WRAPEXCLUDE const ModuleDescription& GetModuleDescription() const;
  ///@}

  /// The description's title; "" when it has none, never null.
  const char* GetModuleTitle();

  ///@{
  /// Parameter values by name (UTF-8). Setting returns true, with one ModifiedEvent, when the
  /// description has the parameter and its value changed; an unknown name changes nothing.
  /// Getting an unknown parameter gives "".
  bool SetParameterAsString(const std::string& name, const std::string& value);
  std::string GetParameterAsString(const std::string& name);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoCommandLineModuleNode();
  ~vtkKivoCommandLineModuleNode() override;

private:
  vtkKivoCommandLineModuleNode(const vtkKivoCommandLineModuleNode&) = delete;
  void operator=(const vtkKivoCommandLineModuleNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
