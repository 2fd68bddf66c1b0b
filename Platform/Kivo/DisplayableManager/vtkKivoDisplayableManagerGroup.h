/**
 * @class vtkKivoDisplayableManagerGroup
 * @brief The displayable managers of one view, in the order they were added, with the view's
 * renderer, view node, application logic and light-box proxy.
 *
 * The group owns its managers; the view node, application logic and light-box proxy are weak
 * references. Managers ask for renders through RequestRender(), which fires UpdateEvent (74);
 * the view observes it and schedules a render.
 */

#ifndef vtkKivoDisplayableManagerGroup_h
#define vtkKivoDisplayableManagerGroup_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr

class vtkKivoAbstractDisplayableManager;
class vtkKivoApplicationLogic;
class vtkKivoDisplayableManagerFactory;
class vtkKivoLightBoxRendererManagerProxy;
class vtkKivoNode;
class vtkRenderWindowInteractor;
class vtkRenderer;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoDisplayableManagerGroup : public vtkObject
{
public:
  static vtkKivoDisplayableManagerGroup* New();
  vtkTypeMacro(vtkKivoDisplayableManagerGroup, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// A new manager of the class (the caller owns it): from VTK's object factory, else from the
  /// creators registered by the displayable-manager libraries; null for a class that cannot be
  /// made or is no displayable manager.
  VTK_NEWINSTANCE
  static vtkKivoAbstractDisplayableManager* InstantiateDisplayableManager(const char* className);

  /// Takes the renderer and the factory's application logic, and from then on a new instance of
  /// every class the factory registers (unless the group holds one of that class already).
  void Initialize(vtkKivoDisplayableManagerFactory* factory, vtkRenderer* renderer);

  /// Holds the manager (once) and gives it this group, the renderer and the view node.
  void AddDisplayableManager(vtkKivoAbstractDisplayableManager* displayableManager);

  ///@{
  /// Managers in the order they were added; null out of range.
  int GetDisplayableManagerCount();
  vtkKivoAbstractDisplayableManager* GetNthDisplayableManager(int n);
  ///@}

  /// The first manager whose class name is exactly the name; null otherwise.
  vtkKivoAbstractDisplayableManager* GetDisplayableManagerByClassName(const char* className);

  ///@{
  /// The view node (weak reference), handed to every manager.
  void SetKivoDisplayableNode(vtkKivoNode* node);
  vtkKivoNode* GetKivoDisplayableNode();
  ///@}

  ///@{
  /// The proxy giving the renderers of light-box panes (weak reference; the view owns it).
  void SetLightBoxRendererManagerProxy(vtkKivoLightBoxRendererManagerProxy* proxy);
  vtkKivoLightBoxRendererManagerProxy* GetLightBoxRendererManagerProxy();
  ///@}

  ///@{
  /// The application logic (weak reference).
  void SetKivoApplicationLogic(vtkKivoApplicationLogic* logic);
  vtkKivoApplicationLogic* GetKivoApplicationLogic();
  ///@}

  vtkRenderer* GetRenderer();
  /// The interactor of the renderer's window; null without one.
  vtkRenderWindowInteractor* GetInteractor();

  /// Fires UpdateEvent (74).
  void RequestRender();

protected:
  vtkKivoDisplayableManagerGroup();
  ~vtkKivoDisplayableManagerGroup() override;

private:
  vtkKivoDisplayableManagerGroup(const vtkKivoDisplayableManagerGroup&) = delete;
  void operator=(const vtkKivoDisplayableManagerGroup&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
