/**
 * @class vtkKivoDisplayableManagerFactory
 * @brief The list of displayable-manager class names a kind of view instantiates, and the
 * application logic those managers see.
 *
 * Names are kept in registration order; a name need not be instantiable when registered.
 * Registering fires DisplayableManagerFactoryRegisteredEvent, unregistering
 * DisplayableManagerFactoryUnRegisteredEvent (call data: the class name as const char*).
 *
 * The creator registry, shared by every factory, maps a class name to a function creating a
 * new instance; displayable-manager libraries fill it from their initialisation so that their
 * classes can be made by name.
 */

#ifndef vtkKivoDisplayableManagerFactory_h
#define vtkKivoDisplayableManagerFactory_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkKivoAbstractDisplayableManager;
class vtkKivoApplicationLogic;
class vtkKivoDisplayableManagerGroup;
class vtkRenderer;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoDisplayableManagerFactory : public vtkObject
{
public:
  static vtkKivoDisplayableManagerFactory* New();
  vtkTypeMacro(vtkKivoDisplayableManagerFactory, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    DisplayableManagerFactoryRegisteredEvent = 18100,
    DisplayableManagerFactoryUnRegisteredEvent = 18101
  };

  ///@{
  /// False for a null or empty name and for a name already registered (or, unregistering,
  /// not registered).
  bool RegisterDisplayableManager(const char* className);
  bool UnRegisterDisplayableManager(const char* className);
  bool IsDisplayableManagerRegistered(const char* className);
  ///@}

  ///@{
  /// Registered names in registration order; empty text out of range.
  int GetRegisteredDisplayableManagerCount();
  std::string GetRegisteredDisplayableManagerName(int n);
  ///@}

  /// A new group (the caller owns it) for the renderer, holding a new instance of every
  /// registered class in registration order. A name that cannot be instantiated is skipped with
  /// a warning.
  VTK_NEWINSTANCE
  vtkKivoDisplayableManagerGroup* InstantiateDisplayableManagers(vtkRenderer* renderer);

  ///@{
  /// The application logic given to the managers (weak reference, null allowed).
  void SetKivoApplicationLogic(vtkKivoApplicationLogic* logic);
  vtkKivoApplicationLogic* GetKivoApplicationLogic();
  ///@}

#ifndef __VTK_WRAP__
  typedef vtkKivoAbstractDisplayableManager* (*DisplayableManagerCreator)();
  /// Registers (or, with a null creator, removes) the creator of a class name.
  static void RegisterDisplayableManagerCreator(const char* className,
                                                DisplayableManagerCreator creator);
  /// The creator of the class name, or null.
  static DisplayableManagerCreator GetDisplayableManagerCreator(const char* className);
#endif

protected:
  vtkKivoDisplayableManagerFactory();
  ~vtkKivoDisplayableManagerFactory() override;

private:
  vtkKivoDisplayableManagerFactory(const vtkKivoDisplayableManagerFactory&) = delete;
  void operator=(const vtkKivoDisplayableManagerFactory&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#ifndef __VTK_WRAP__
/// Registers the creators of this library's displayable managers (idempotent). The first
/// GetInstance() of either view factory calls it; each library of displayable managers has a
/// function of this form named after itself.
KIVODISPLAYABLEMANAGER_EXPORT void vtkKivoDisplayableManager_AutoInit_Construct();
#endif

#endif
