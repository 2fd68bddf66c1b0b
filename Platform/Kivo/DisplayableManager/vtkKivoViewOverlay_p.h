// Not part of the library's API: shared by the managers that draw over a whole view.

#ifndef vtkKivoViewOverlay_p_h
#define vtkKivoViewOverlay_p_h

#include "vtkNew.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkWeakPointer.h"

#include <algorithm>

/// A renderer drawn over every renderer of a view's window (layer 1, so the view's picture stays
/// under it), taking no events. It lives in the window of the view renderer it is attached to.
class vtkKivoViewOverlay
{
public:
  vtkKivoViewOverlay()
  {
    this->Renderer->SetLayer(1);
    this->Renderer->InteractiveOff();
  }
  ~vtkKivoViewOverlay() { this->Detach(); }
  vtkKivoViewOverlay(const vtkKivoViewOverlay&) = delete;
  vtkKivoViewOverlay& operator=(const vtkKivoViewOverlay&) = delete;

  vtkRenderer* GetRenderer() { return this->Renderer; }

  /// Puts the overlay into the window of the view renderer (out of a previous window); false
  /// while the view renderer has no window.
  bool Attach(vtkRenderer* viewRenderer)
  {
    vtkRenderWindow* window = viewRenderer ? viewRenderer->GetRenderWindow() : nullptr;
    if (window != this->Window.GetPointer())
    {
      this->Detach();
      if (window)
      {
        window->SetNumberOfLayers(std::max(window->GetNumberOfLayers(), 2));
        window->AddRenderer(this->Renderer);
        this->Window = window;
      }
    }
    return window != nullptr;
  }

  void Detach()
  {
    if (vtkRenderWindow* window = this->Window)
    {
      window->RemoveRenderer(this->Renderer);
    }
    this->Window = nullptr;
  }

  /// The window's size in pixels; false without window or while it has no size.
  bool GetWindowSize(int size[2])
  {
    vtkRenderWindow* window = this->Window;
    const int* windowSize = window ? window->GetSize() : nullptr;
    if (!windowSize || windowSize[0] <= 0 || windowSize[1] <= 0)
    {
      return false;
    }
    size[0] = windowSize[0];
    size[1] = windowSize[1];
    return true;
  }

private:
  vtkNew<vtkRenderer> Renderer;
  vtkWeakPointer<vtkRenderWindow> Window;
};

#endif
