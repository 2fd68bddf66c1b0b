#ifndef qKivoSliceView_h
#define qKivoSliceView_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKSliceView.h>

#include <QCursor>
#include <QList>

class qKivoSliceViewPrivate;
class vtkCollection;
class vtkKivoAbstractDisplayableManager;
class vtkKivoScene;
class vtkKivoSliceNode;
class vtkKivoSliceViewInteractorStyle;

/// The 2D view of one slice node: a CTK slice view whose light-box panes follow the node, with
/// the displayable managers registered with the slice-view factory drawing the scene into it
/// and the slice interactor style driving it. Rendering is off while no scene is set and for
/// the whole of a scene batch. Subject-hierarchy items dropped on it are shown in it.
class QKIVOWIDGETS_EXPORT qKivoSliceView : public ctkVTKSliceView
{
  Q_OBJECT

public:
  typedef ctkVTKSliceView Superclass;
  explicit qKivoSliceView(QWidget* parent = nullptr);
  ~qKivoSliceView() override;

  /// Adds a new displayable manager of that class to the view.
  Q_INVOKABLE void addDisplayableManager(const QString& displayableManager);
  /// Appends the view's displayable managers, in order; nothing for a null collection.
  Q_INVOKABLE void getDisplayableManagers(vtkCollection* displayableManagers);
  /// The view's displayable manager of exactly that class name, or null.
  Q_INVOKABLE vtkKivoAbstractDisplayableManager* displayableManagerByClassName(
    const char* className);
  Q_INVOKABLE vtkKivoSliceNode* kivoSliceNode() const;
  Q_INVOKABLE vtkKivoSliceViewInteractorStyle* sliceViewInteractorStyle() const;

  /// Conversions through the view's crosshair displayable manager; [0, 0, 0] without one.
  Q_INVOKABLE QList<double> convertDeviceToXYZ(const QList<int>& xy);
  Q_INVOKABLE QList<double> convertRASToXYZ(const QList<double>& ras);
  Q_INVOKABLE QList<double> convertXYZToRAS(const QList<double>& xyz);

  /// The cursor of the view and its render area.
  Q_INVOKABLE void setViewCursor(const QCursor& cursor);
  /// The view's own cursor is unset; the render area shows the arrow.
  Q_INVOKABLE void unsetViewCursor();
  /// The cursor the render area falls back to when VTK resets its cursor.
  Q_INVOKABLE void setDefaultViewCursor(const QCursor& cursor);

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene);
  /// Enables the widget exactly while a node is shown.
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  QScopedPointer<qKivoSliceViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSliceView);
  Q_DISABLE_COPY(qKivoSliceView);
};

#endif
