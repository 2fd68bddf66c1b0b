// Shared by the view tests of the displayable managers: a user's mouse and keys on a VTK view,
// and what the application logic hears of view context menus.

#ifndef vtkKivoDisplayableManagerTesting_h
#define vtkKivoDisplayableManagerTesting_h

#include "ctkVTKAbstractView.h"
#include "ctkVTKSliceView.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoSliceViewInteractorStyle.h"
#include "vtkLightBoxRendererManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>
#include <QWheelEvent>

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>

#include <array>
#include <memory>
#include <vector>

/// The view's pixels after a render, also kept as a PNG named after the test's data row (or
/// function) and the step.
inline QImage vtkKivoTestingGrab(ctkVTKAbstractView& view, const QString& step = QString())
{
  // Renders now, so that changes whose render is still only scheduled are in the framebuffer read
  // next.
  view.forceRender();
  // RGB32 drops the alpha channel, so pixel comparisons depend on colour alone.
  QImage image = view.VTKWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  // The tag is null in a test function without data rows; the function's name then stands in.
  const char* tag = QTest::currentDataTag();
  QString name = tag && *tag ? QString(tag) : QString(QTest::currentTestFunction());
  if (!step.isEmpty())
  {
    name += " " + step;
  }
  // The replacements change the name in place: row "2D visibility off" with step "after" gives
  // 2D-visibility-off-after.png, in the working directory. Two grabs with the same row and step
  // write to the same file, so a test that grabs twice needs distinct steps.
  image.save(name.replace(' ', '-').remove(':') + ".png");
  return image;
}

/// Drives a view's render widget with Qt events, as a user would; positions are device pixels
/// counted from the bottom left, as VTK counts them.
class vtkKivoTestingUser
{
public:
  // Keeps a plain pointer to the view's widget, so the view must outlive this user.
  explicit vtkKivoTestingUser(ctkVTKAbstractView& view)
    : Widget(view.VTKWidget())
  {
  }

  void Press(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // Qt counts the button being pressed among those held during its press event, so it is added
    // before sending.
    this->Buttons |= button;
    this->Mouse(QEvent::MouseButtonPress, button, x, y, modifiers);
  }
  void Move(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // A move has no button of its own; the held buttons sent along make it a drag or a plain
    // hover.
    this->Mouse(QEvent::MouseMove, Qt::NoButton, x, y, modifiers);
  }
  void Release(Qt::MouseButton button, int x, int y,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // On release Qt no longer counts the button as held, so it is taken out before the event is
    // sent.
    this->Buttons &= ~button;
    this->Mouse(QEvent::MouseButtonRelease, button, x, y, modifiers);
  }
  /// Press, a few moves on the way, release.
  void Drag(Qt::MouseButton button, int x0, int y0, int x1, int y1,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    this->Press(button, x0, y0, modifiers);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
    {
      // Multiplying before dividing keeps the integer steps even: from 10 to 20 the moves go to
      // 12, 15, 17 and 20. The last one lands on the end point, so the release happens without a
      // further jump.
      this->Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, modifiers);
    }
    this->Release(button, x1, y1, modifiers);
  }
  void Click(Qt::MouseButton button, int x, int y)
  {
    this->Press(button, x, y);
    this->Release(button, x, y);
  }
  /// One notch of the wheel, forward (away from the user) or backward.
  void Wheel(bool forward, int x, int y)
  {
    const QPointF position = this->ToWidget(x, y);
    // Qt gives wheel angles in eighths of a degree: 120 is the 15 degrees of a usual notch. The
    // pixel delta stays null, as with a plain mouse wheel.
    QWheelEvent event(position, this->Widget->mapToGlobal(position.toPoint()), QPoint(),
                      QPoint(0, forward ? 120 : -120), this->Buttons, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once and returns after the widget has handled the event, so the event
    // can live on the stack and a test can check the result on its next line.
    QApplication::sendEvent(this->Widget, &event);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // Sends both the press and the release of the key.
    QTest::keyClick(this->Widget, static_cast<Qt::Key>(key), modifiers);
  }

private:
  QPointF ToWidget(int x, int y) const
  {
    // Qt wants logical pixels from the top left. For a widget 200 high at ratio 2 there are 400
    // device rows: y = 0 becomes (400 - 1 - 0) / 2 = 199.5 and y = 399 becomes 0.
    const double ratio = this->Widget->devicePixelRatioF();
    return QPointF(x / ratio, (this->Widget->height() * ratio - 1 - y) / ratio);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, int x, int y,
             Qt::KeyboardModifiers modifiers)
  {
    const QPointF position = this->ToWidget(x, y);
    QMouseEvent event(type, position, this->Widget->mapToGlobal(position.toPoint()), button,
                      this->Buttons, modifiers);
    QApplication::sendEvent(this->Widget, &event);
  }

  QWidget* Widget;
  // Held buttons, carried from one event to the next; a press without its release leaves later
  // moves dragging.
  Qt::MouseButtons Buttons = Qt::NoButton;
};

/// What the application logic's view context menu events (1104) carried.
class vtkKivoTestingContextMenus
{
public:
  // The defaults remain when an event brings no interaction data. The view node is a borrowed
  // pointer, valid only as long as the node lives.
  struct Request
  {
    vtkKivoAbstractViewNode* ViewNode = nullptr;
    bool WorldPositionValid = false;
    std::array<double, 3> WorldPosition = { { 0.0, 0.0, 0.0 } };
    std::array<int, 2> DisplayPosition = { { 0, 0 } };
  };

  explicit vtkKivoTestingContextMenus(vtkKivoApplicationLogic* logic)
    : Logic(logic)
  {
    // The callback finds its way back through this address, which is why the object must not be
    // copied.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        // The cast gives null for missing or other call data; the request is still recorded, so
        // the number of requests equals the number of events.
        auto* data = vtkKivoInteractionEventData::SafeDownCast(static_cast<vtkObject*>(callData));
        Request request;
        if (data)
        {
          request.ViewNode = data->GetViewNode();
          request.WorldPositionValid = data->IsWorldPositionValid();
          data->GetWorldPosition(request.WorldPosition.data());
          data->GetDisplayPosition(request.DisplayPosition.data());
        }
        static_cast<vtkKivoTestingContextMenus*>(clientData)->Requests.push_back(request);
      });
    this->Tag =
      logic->AddObserver(vtkKivoApplicationLogic::ShowViewContextMenuEvent, this->Command);
  }
  ~vtkKivoTestingContextMenus()
  {
    // The weak pointer turns null if the logic was deleted first, and its observers went with it.
    if (this->Logic)
    {
      this->Logic->RemoveObserver(this->Tag);
    }
  }
  vtkKivoTestingContextMenus(const vtkKivoTestingContextMenus&) = delete;
  vtkKivoTestingContextMenus& operator=(const vtkKivoTestingContextMenus&) = delete;

  std::vector<Request> Requests;

private:
  vtkWeakPointer<vtkKivoApplicationLogic> Logic;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
};

/// The view renders when the group asks, as the application's views do.
class vtkKivoTestingRenderRequests
{
public:
  vtkKivoTestingRenderRequests(vtkKivoDisplayableManagerGroup* group, ctkVTKAbstractView* view)
    : Group(group)
  {
    this->Command->SetClientData(view);
    // Leaves the moment of the render to the view instead of drawing inside the group's event. The
    // view is held as a plain pointer and must outlive this object.
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { static_cast<ctkVTKAbstractView*>(clientData)->scheduleRender(); });
    this->Tag = group->AddObserver(vtkCommand::UpdateEvent, this->Command);
  }
  ~vtkKivoTestingRenderRequests()
  {
    if (this->Group)
    {
      this->Group->RemoveObserver(this->Tag);
    }
  }
  vtkKivoTestingRenderRequests(const vtkKivoTestingRenderRequests&) = delete;
  vtkKivoTestingRenderRequests& operator=(const vtkKivoTestingRenderRequests&) = delete;

private:
  vtkWeakPointer<vtkKivoDisplayableManagerGroup> Group;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
};

/// The renderers of a slice view's light-box panes, as the slice view hands them to its
/// managers.
class vtkKivoTestingLightBoxProxy : public vtkKivoLightBoxRendererManagerProxy
{
public:
  // The body macro defines New inside the class, so this header can be included by several sources
  // without duplicate definitions.
  static vtkKivoTestingLightBoxProxy* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingLightBoxProxy); }
  vtkTypeMacro(vtkKivoTestingLightBoxProxy, vtkKivoLightBoxRendererManagerProxy);
  vtkRenderer* GetRenderer(int id) override
  {
    // Null before a manager is set and after it has been deleted.
    return this->Manager ? this->Manager->GetRenderer(id) : nullptr;
  }
  vtkWeakPointer<vtkLightBoxRendererManager> Manager;
};

/// The slice views' displayable managers and style on a slice view of a slice logic, as the
/// application's slice view sets them up; the application logic knows the slice logic.
struct vtkKivoTestingSliceViewManagers
{
  vtkKivoTestingSliceViewManagers(ctkVTKSliceView& view, vtkKivoSliceLogic* logic,
                                  vtkKivoApplicationLogic* applicationLogic)
  {
    vtkKivoSliceViewDisplayableManagerFactory* factory =
      vtkKivoSliceViewDisplayableManagerFactory::GetInstance();
    for (const char* name :
         { "vtkKivoVolumeGlyphSliceDisplayableManager", "vtkKivoModelSliceDisplayableManager",
           "vtkKivoCrosshairDisplayableManager", "vtkKivoOrientationMarkerDisplayableManager",
           "vtkKivoRulerDisplayableManager", "vtkKivoScalarBarDisplayableManager" })
    {
      // The factory instance may already know these names from an earlier set in the same process.
      if (!factory->IsDisplayableManagerRegistered(name))
      {
        factory->RegisterDisplayableManager(name);
      }
    }
    // An existing collection is kept, with the slice logics already in it. A new one loses the
    // reference held here when the block ends, and is read back from the application logic below.
    if (!applicationLogic->GetSliceLogics())
    {
      vtkNew<vtkCollection> sliceLogics;
      applicationLogic->SetSliceLogics(sliceLogics);
    }
    applicationLogic->GetSliceLogics()->AddItem(logic);
    factory->SetKivoApplicationLogic(applicationLogic);
    // Take adopts the reference the factory returns; a plain assignment would add another and leak
    // the group. The managers start on the first pane's renderer.
    this->Group = vtkSmartPointer<vtkKivoDisplayableManagerGroup>::Take(
      factory->InstantiateDisplayableManagers(view.lightBoxRendererManager()->GetRenderer(0)));
    // The proxy gets its manager before the group gets the proxy, and the node follows, so
    // renderers can be looked up by the time the node is set.
    this->Proxy->Manager = view.lightBoxRendererManager();
    this->Group->SetLightBoxRendererManagerProxy(this->Proxy);
    this->Group->SetKivoDisplayableNode(logic->GetSliceNode());
    // The style has its managers and slice logic before the interactor can send it events.
    this->Style->SetDisplayableManagers(this->Group);
    this->Style->SetSliceLogic(logic);
    view.interactor()->SetInteractorStyle(this->Style);
    // Connected last, so updates the group sends during the set-up schedule no renders.
    this->Renders = std::make_unique<vtkKivoTestingRenderRequests>(this->Group, &view);
  }

  vtkSmartPointer<vtkKivoDisplayableManagerGroup> Group;
  vtkNew<vtkKivoTestingLightBoxProxy> Proxy;
  vtkNew<vtkKivoSliceViewInteractorStyle> Style;
  // Declared after the group and so destroyed before it, which removes the observer while the
  // group still exists.
  std::unique_ptr<vtkKivoTestingRenderRequests> Renders;
};

#endif
