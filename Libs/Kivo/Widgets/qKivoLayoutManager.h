#ifndef qKivoLayoutManager_h
#define qKivoLayoutManager_h

#include "qKivoWidgetsExport.h"

#include <ctkLayoutFactory.h>

#include <QList>
#include <QStringList>

class ctkLayoutViewFactory;
class qKivoLayoutManagerPrivate;
class qKivoLayoutViewFactory;
class qKivoPlotWidget;
class qKivoSliceWidget;
class qKivoTableWidget;
class qKivoThreeDWidget;
class vtkCollection;
class vtkKivoAbstractViewNode;
class vtkKivoColorLogic;
class vtkKivoLayoutLogic;
class vtkKivoNode;
class vtkKivoPlotViewNode;
class vtkKivoScene;
class vtkKivoTableViewNode;
class vtkKivoViewNode;
class vtkRenderer;

/// Shows the scene's layout: adopts the scene's layout node, describes its arrangement (narrowed
/// to its maximized views, one after another in the node's order) as an XML layout and lets its
/// CTK base place the widgets that the registered view factories hold for the scene's view
/// nodes. Views named in extra viewports go into windows of their own, docked into the
/// application's main window when the description allows it.
///
/// Arrangement numbers belong to the layout node: 14 is reported without a layout node, 99 leaves
/// the views as they are, and a number the node does not describe is replaced by 2. Changes of
/// the layout node (arrangement, maximized views, compare grid) rebuild the views unless the
/// scene is batch processing (the end of the batch rebuilds once) or the manager is disabled.
/// Rendering of all views is paused and resumed through setRenderPaused(), whose count views
/// made while paused start with.
class QKIVOWIDGETS_EXPORT qKivoLayoutManager : public ctkLayoutFactory
{
  Q_OBJECT
  Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
  Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)
  Q_PROPERTY(int threeDViewCount READ threeDViewCount)
  Q_PROPERTY(int tableViewCount READ tableViewCount)
  Q_PROPERTY(int plotViewCount READ plotViewCount)

public:
  typedef ctkLayoutFactory Superclass;
  explicit qKivoLayoutManager(QObject* parent = nullptr);
  qKivoLayoutManager(QWidget* viewport, QObject* parent);
  ~qKivoLayoutManager() override;

  /// Registers the factory with the base; a view factory of this library also gets the manager
  /// and its scene. A factory without parent becomes the manager's child, so it lives as long.
  Q_INVOKABLE void registerViewFactory(ctkLayoutViewFactory* viewFactory) override;
  /// The registered view factories of this library, in registration order.
  Q_INVOKABLE QList<qKivoLayoutViewFactory*> kivoViewFactories() const;
  /// The first of them serving exactly that view node class, or null.
  Q_INVOKABLE qKivoLayoutViewFactory* kivoViewFactory(const QString& viewClassName) const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  /// The widget showing the view node; null for anything else.
  Q_INVOKABLE QWidget* viewWidget(vtkKivoNode* node) const;
  /// Every view widget, factory by factory.
  Q_INVOKABLE QList<QWidget*> viewWidgets() const;
  /// The names of the slice nodes that have a widget, in the slice factory's order.
  Q_INVOKABLE QStringList sliceViewNames() const;
  /// The widget of the first slice node of that name; null when none.
  Q_INVOKABLE qKivoSliceWidget* sliceWidget(const QString& name) const;
  /// The table (plot) widgets in their factory's order; null outside 0 to tableViewCount() - 1
  /// (plotViewCount() - 1).
  Q_INVOKABLE qKivoTableWidget* tableWidget(int id) const;
  Q_INVOKABLE qKivoPlotWidget* plotWidget(int id) const;
  /// The application's colour logic, kept by the plot view factory; null until set.
  Q_INVOKABLE void setKivoColorLogic(vtkKivoColorLogic* colorLogic);
  Q_INVOKABLE vtkKivoColorLogic* kivoColorLogic() const;
  Q_INVOKABLE vtkKivoLayoutLogic* layoutLogic() const;
  /// The active view node of the table (plot) view factory, and the renderer of its view (none
  /// for a table). Changes are announced by the active-view signals.
  Q_INVOKABLE vtkKivoTableViewNode* activeKivoTableViewNode() const;
  Q_INVOKABLE vtkRenderer* activeTableRenderer() const;
  Q_INVOKABLE vtkKivoPlotViewNode* activeKivoPlotViewNode() const;
  Q_INVOKABLE vtkRenderer* activePlotRenderer() const;
  /// The slice logics, one per slice view, kept by the slice view factory; null without one.
  Q_INVOKABLE vtkCollection* kivoSliceLogics() const;
  /// The view logics of the 3D views, kept by the 3D view factory; null without one.
  Q_INVOKABLE vtkCollection* kivoViewLogics() const;
  /// The 3D widgets in their factory's order; null outside 0 to threeDViewCount() - 1.
  Q_INVOKABLE qKivoThreeDWidget* threeDWidget(int id) const;
  /// The widget of the first 3D view node of that name; null when none.
  Q_INVOKABLE qKivoThreeDWidget* threeDWidget(const QString& name) const;
  /// The active view node of the 3D view factory, and the renderer of its view; changes are
  /// announced by the active-view signals, null included when the view goes.
  Q_INVOKABLE vtkKivoViewNode* activeKivoThreeDViewNode() const;
  Q_INVOKABLE vtkRenderer* activeThreeDRenderer() const;

  bool isEnabled() const;
  /// The layout node's arrangement; 14 without a layout node.
  int layout() const;
  int threeDViewCount() const;
  int tableViewCount() const;
  int plotViewCount() const;

  /// How many pauses of setRenderPaused() are outstanding.
  int allViewsPauseRenderCount() const;

public Q_SLOTS:
  /// Disabled, layout-node changes and scene closes leave the views alone; enabling rebuilds
  /// nothing by itself.
  void setEnabled(bool enable);
  void setKivoScene(vtkKivoScene* scene);
  /// Another arrangement clears the maximized views; nothing without a layout node.
  void setLayout(int newLayout);
  void addMaximizedViewNode(vtkKivoAbstractViewNode* viewNode);
  void removeMaximizedViewNode(vtkKivoAbstractViewNode* viewNode);
  void removeAllMaximizedViewNodes();
  void setLayoutNumberOfCompareViewRows(int num);
  void setLayoutNumberOfCompareViewColumns(int num);
  /// Pauses or resumes every view widget, and counts the pauses; more resumes than pauses are
  /// reported and leave the count at 0.
  void setRenderPaused(bool pause);
  /// Fits every slice view to its background volume.
  void resetSliceViews();
  /// Centres every 3D view on what it shows, then resets its camera.
  void resetThreeDViews();
  void pauseRender();
  void resumeRender();

Q_SIGNALS:
  void activeKivoThreeDViewNodeChanged(vtkKivoViewNode* newActiveKivoThreeDViewNode);
  void activeKivoTableViewNodeChanged(vtkKivoTableViewNode* newActiveKivoTableViewNode);
  void activeKivoPlotViewNodeChanged(vtkKivoPlotViewNode* newActiveKivoPlotViewNode);
  void activeThreeDRendererChanged(vtkRenderer* newRenderer);
  void activeTableRendererChanged(vtkRenderer* newRenderer);
  void activePlotRendererChanged(vtkRenderer* newRenderer);
  /// After every rebuild of the views, with the arrangement shown.
  void layoutChanged(int);
  /// For listeners; the manager itself never emits it.
  void nodeAboutToBeEdited(vtkKivoNode* node);

protected:
  /// For derived managers: takes the private part (made with a reference to this manager) and
  /// runs its init().
  qKivoLayoutManager(qKivoLayoutManagerPrivate* pimpl, QWidget* viewport, QObject* parent);

  /// A window of its own for the named viewport, made once: a dock widget of the main window
  /// when "dockable" (default "true") allows it, else a separate window.
  QWidget* createViewport(const QDomElement& layoutElement, const QString& viewportName) override;
  void onViewportChanged() override;
  /// A refresh builds the arrangement of the scene's layout node as it is now, so that the
  /// changes a disabled manager let pass show once it is enabled and refreshed; without a scene
  /// to follow, or while disabled, the arrangement last built is built again.
  void setupLayout() override;
  /// Shows the viewport's window while a layout uses it, at the geometry it had when it was
  /// last hidden; hides it otherwise.
  void onViewportUsageChanged(const QString& viewportName) override;

  QScopedPointer<qKivoLayoutManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoLayoutManager);
  Q_DISABLE_COPY(qKivoLayoutManager);
};

#endif
