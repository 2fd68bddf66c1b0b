#ifndef qKivoThreeDView_h
#define qKivoThreeDView_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKRenderView.h>

#include <QCursor>

#include <string>

class qKivoThreeDViewPrivate;
class vtkCollection;
class vtkKivoAbstractDisplayableManager;
class vtkKivoCameraNode;
class vtkKivoScene;
class vtkKivoViewNode;

/// The 3D view of one view node: a CTK render view into which the displayable managers
/// registered with the 3D displayable-manager factory draw the scene, driven by the 3D
/// interactor style. The view applies the node's animation, depth peeling and frame-rate
/// settings itself; the managers draw the rest (backgrounds, box, labels, projection, stereo).
/// Camera moves go through the style's camera node, which hears of every wheel turn, key press
/// and camera drag in the view (event 31000). Rendering is off while no scene is set and for
/// the whole of a scene batch. Subject-hierarchy items dropped on it are shown in it.
class QKIVOWIDGETS_EXPORT qKivoThreeDView : public ctkVTKRenderView
{
  Q_OBJECT

public:
  typedef ctkVTKRenderView Superclass;
  explicit qKivoThreeDView(QWidget* parent = nullptr);
  ~qKivoThreeDView() override;

  /// Adds a new displayable manager of that class to the view; an unknown class adds nothing.
  void addDisplayableManager(const QString& displayableManager);
  /// Appends the view's displayable managers, in order; nothing for a null collection.
  Q_INVOKABLE void getDisplayableManagers(vtkCollection* displayableManagers);
  /// The view's displayable manager of exactly that class name, or null.
  Q_INVOKABLE vtkKivoAbstractDisplayableManager* displayableManagerByClassName(
    const char* className);
  Q_INVOKABLE vtkKivoViewNode* kivoViewNode() const;

  /// Looks along an axis: 0 to 5 for -X, +X, -Y, +Y, -Z, +Z.
  Q_INVOKABLE void rotateToViewAxis(unsigned int axisId);
  /// Looks along the axis of the view node's label (exact text; the first of equal labels).
  Q_INVOKABLE void rotateToViewAxis(const std::string& axisLabel);
  Q_INVOKABLE void resetCamera(bool resetRotation = true, bool resetTranslation = true,
                               bool resetDistance = true);
  /// The interactor style's camera node, or null.
  Q_INVOKABLE vtkKivoCameraNode* cameraNode();

  /// The cursor of the view and its render area.
  Q_INVOKABLE void setViewCursor(const QCursor& cursor);
  /// The view's own cursor is unset; the render area shows the arrow.
  Q_INVOKABLE void unsetViewCursor();
  /// The cursor the render area falls back to when VTK resets its cursor.
  Q_INVOKABLE void setDefaultViewCursor(const QCursor& cursor);

public Q_SLOTS:
  /// A view node of another scene is let go.
  void setKivoScene(vtkKivoScene* newScene);
  /// Enables the widget exactly while a node is shown.
  void setKivoViewNode(vtkKivoViewNode* newViewNode);
  /// Deprecated: lookFromAxis().
  void lookFromViewAxis(const ctkAxesWidget::Axis& axis);
  /// Centres on what is shown, without the box, the axis labels and the crosshair counting;
  /// then tells the view node (event 19002).
  void resetFocalPoint() override;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  QScopedPointer<qKivoThreeDViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoThreeDView);
  Q_DISABLE_COPY(qKivoThreeDView);
};

#endif
