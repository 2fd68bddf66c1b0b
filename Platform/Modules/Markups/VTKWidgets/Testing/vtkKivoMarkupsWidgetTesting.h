// Shared by the markups widget tests: a displayable manager that only makes widgets and routes
// view events to them, markups nodes in a scene, and pixel helpers.

#ifndef vtkKivoMarkupsWidgetTesting_h
#define vtkKivoMarkupsWidgetTesting_h

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsWidget.h"
#include "vtkKivoTestingViews.h"

#include <QColor>
#include <QImage>

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <vector>

/// Makes one widget per shown node, offers it the view's events and renders when it asks.
class vtkKivoMarkupsTestingManager : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoMarkupsTestingManager* New()
  {
    VTK_STANDARD_NEW_BODY(vtkKivoMarkupsTestingManager);
  }
  vtkTypeMacro(vtkKivoMarkupsTestingManager, vtkKivoAbstractDisplayableManager);

  vtkKivoMarkupsWidget* AddWidget(vtkKivoMarkupsNode* node, vtkKivoMarkupsWidget* prototype)
  {
    vtkSmartPointer<vtkKivoMarkupsWidget> widget =
      vtkSmartPointer<vtkKivoMarkupsWidget>::Take(prototype->CreateInstance());
    this->Render->SetClientData(this);
    this->Render->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      { static_cast<vtkKivoMarkupsTestingManager*>(clientData)->RequestRender(); });
    widget->AddObserver(vtkCommand::UpdateEvent, this->Render);
    widget->CreateDefaultRepresentation(
      node->GetMarkupsDisplayNode(),
      vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode()), this->GetRenderer());
    this->Widgets.push_back(widget);
    return widget;
  }

  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override
  {
    this->Chosen = nullptr;
    double best = VTK_DOUBLE_MAX;
    for (vtkKivoMarkupsWidget* widget : this->Widgets)
    {
      double d2 = VTK_DOUBLE_MAX;
      if (widget->CanProcessInteractionEvent(eventData, d2) && d2 < best)
      {
        best = d2;
        this->Chosen = widget;
      }
    }
    distance2 = best;
    return this->Chosen != nullptr;
  }

  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override
  {
    return this->Chosen && this->Chosen->ProcessInteractionEvent(eventData);
  }

  /// A node leaving the scene takes its widget with it.
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override
  {
    for (auto it = this->Widgets.begin(); it != this->Widgets.end();)
    {
      vtkKivoMarkupsNode* shown = (*it)->GetMarkupsNode();
      it = (!shown || shown == node) ? this->Widgets.erase(it) : it + 1;
    }
    this->Chosen = nullptr;
    this->RequestRender();
  }

  std::vector<vtkSmartPointer<vtkKivoMarkupsWidget>> Widgets;
  vtkKivoMarkupsWidget* Chosen = nullptr;
  vtkNew<vtkCallbackCommand> Render;
};

/// A markups node of the class in the scene with its display node.
template<class NodeType>
NodeType* vtkKivoMarkupsTestingAdd(vtkKivoScene* scene, const char* name = "M")
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<NodeType> node;
  node->SetName(name);
  scene->AddNode(node);
  node->CreateDefaultDisplayNodes();
  return node;
}

inline QColor vtkKivoMarkupsTestingColor(const double rgb[3], double opacity = 1.0)
{
  return QColor::fromRgbF(rgb[0] * opacity, rgb[1] * opacity, rgb[2] * opacity);
}

inline bool vtkKivoMarkupsTestingNear(const QColor& a, const QColor& b, int tolerance = 12)
{
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

inline bool vtkKivoMarkupsTestingDark(const QColor& color)
{
  return color.red() < 10 && color.green() < 10 && color.blue() < 10;
}

/// Whether a pixel or one of its eight neighbours is not black (for one pixel lines).
inline bool vtkKivoMarkupsTestingLitNear(const QImage& image, const QPoint& pixel)
{
  for (int dy = -1; dy <= 1; ++dy)
  {
    for (int dx = -1; dx <= 1; ++dx)
    {
      if (!vtkKivoMarkupsTestingDark(ctkWindowPixel(image, pixel.x() + dx, pixel.y() + dy)))
      {
        return true;
      }
    }
  }
  return false;
}

/// Length of the run of non-black pixels through (x, y) along x (horizontal) or y.
inline int vtkKivoMarkupsTestingRun(const QImage& image, int x, int y, bool horizontal)
{
  if (vtkKivoMarkupsTestingDark(ctkWindowPixel(image, x, y)))
  {
    return 0;
  }
  int run = 1;
  for (int direction : { -1, 1 })
  {
    for (int step = 1; step < 200; ++step)
    {
      const int px = horizontal ? x + direction * step : x;
      const int py = horizontal ? y : y + direction * step;
      if (px < 0 || py < 0 || px >= image.width() || py >= image.height() ||
          vtkKivoMarkupsTestingDark(ctkWindowPixel(image, px, py)))
      {
        break;
      }
      ++run;
    }
  }
  return run;
}

/// Non-black pixels in the square of half size `radius` around (x, y), as a mask.
inline std::vector<bool> vtkKivoMarkupsTestingMask(const QImage& image, int x, int y, int radius)
{
  std::vector<bool> mask;
  for (int dy = -radius; dy <= radius; ++dy)
  {
    for (int dx = -radius; dx <= radius; ++dx)
    {
      mask.push_back(!vtkKivoMarkupsTestingDark(ctkWindowPixel(image, x + dx, y + dy)));
    }
  }
  return mask;
}

inline int vtkKivoMarkupsTestingCount(const std::vector<bool>& mask)
{
  int count = 0;
  for (bool on : mask)
  {
    count += on ? 1 : 0;
  }
  return count;
}

#endif
