#ifndef qKivoLayoutViewFactory_h
#define qKivoLayoutViewFactory_h

#include "qKivoWidgetsExport.h"

#include <ctkLayoutViewFactory.h>
#include <ctkVTKObject.h>

#include <QStringList>

class qKivoLayoutManager;
class qKivoLayoutViewFactoryPrivate;
class vtkKivoAbstractViewNode;
class vtkKivoScene;
class vtkObject;
class vtkRenderer;

/// Base of the layout manager's view factories: one widget per top-level view node of one class
/// (viewClassName(), subclasses included), made when the node enters the scene, kept while it
/// lives and deleted with it. For a layout it finds the node a view element names (through the
/// layout manager's layout logic), gives that node's widget, applies the element's property
/// children and, once the widget is placed, marks the node mapped in the layout.
///
/// Widgets are kept in the order their nodes got them: addition order, and scene order for the
/// nodes found at a scene change or at the end of a batch. The first widget made while the
/// factory holds none makes its node the active view node.
class QKIVOWIDGETS_EXPORT qKivoLayoutViewFactory : public ctkLayoutViewFactory
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString viewClassName READ viewClassName)

public:
  typedef ctkLayoutViewFactory Superclass;
  explicit qKivoLayoutViewFactory(QObject* parent = nullptr);
  ~qKivoLayoutViewFactory() override;

  /// A view element whose attributes name a node of the served class.
  bool isElementSupported(QDomElement layoutElement) const override;
  /// Clears the mapped-in-layout flag of every view node of the factory.
  void beginSetupLayout() override;
  /// Marks the widget's node mapped, shows the widget when the node is visible and titles it
  /// with the node's name.
  void setupView(QDomElement viewElement, QWidget* view) override;

  /// The scene class of the view nodes served; empty here (no node is served).
  virtual QString viewClassName() const;
  /// Whether the node is of viewClassName() or a subclass.
  virtual bool isViewNodeSupported(vtkKivoAbstractViewNode* viewNode) const;
  /// The first renderer of the first CTK VTK view inside the active view node's widget.
  virtual vtkRenderer* activeRenderer() const;

  /// Set by the layout manager before it gives the factory a scene.
  Q_INVOKABLE qKivoLayoutManager* layoutManager() const;
  Q_INVOKABLE void setLayoutManager(qKivoLayoutManager* layoutManager);
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// Null outside 0 to viewCount() - 1.
  Q_INVOKABLE QWidget* viewWidget(int id) const;
  Q_INVOKABLE QWidget* viewWidget(vtkKivoAbstractViewNode* node) const;
  /// The widget of the first view node of that name.
  Q_INVOKABLE QWidget* viewWidget(const QString& name) const;
  Q_INVOKABLE QWidget* viewWidgetByLayoutLabel(const QString& layoutLabel) const;
  Q_INVOKABLE int viewCount() const;

  vtkKivoAbstractViewNode* viewNode(QWidget* widget) const;
  QStringList viewNodeNames() const;

  vtkKivoAbstractViewNode* activeViewNode() const;
  /// Emits activeViewNodeChanged() when the node differs from the active one.
  void setActiveViewNode(vtkKivoAbstractViewNode* node);

Q_SIGNALS:
  void viewCreated(QWidget* createdView);
  void activeViewNodeChanged(vtkKivoAbstractViewNode*);

public Q_SLOTS:
  /// Deletes the views of the previous scene and makes those of the new one.
  virtual void setKivoScene(vtkKivoScene* scene);
  virtual void onNodeAdded(vtkObject* scene, vtkObject* node);
  virtual void onNodeRemoved(vtkObject* scene, vtkObject* node);
  virtual void onNodeModified(vtkObject* node);
  /// Makes the node's widget when the node is served and has none.
  virtual void onViewNodeAdded(vtkKivoAbstractViewNode* node);
  virtual void onViewNodeRemoved(vtkKivoAbstractViewNode* node);
  /// Shows the node's widget exactly when the node is visible in the layout.
  virtual void onViewNodeModified(vtkKivoAbstractViewNode* node);
  /// Makes the widgets of the scene's view nodes that have none, in scene order.
  virtual void onSceneModified();

protected:
  virtual vtkKivoAbstractViewNode* viewNodeFromXML(QDomElement viewElement) const;
  virtual QList<vtkKivoAbstractViewNode*> viewNodesFromXML(QDomElement viewElement) const;
  /// The widget of a new view node; null here.
  virtual QWidget* createViewFromNode(vtkKivoAbstractViewNode* node);
  /// Lets the widget go of the scene and deletes it once the event loop runs.
  virtual void deleteView(vtkKivoAbstractViewNode* node);

  QWidget* createViewFromXML(QDomElement layoutElement) override;
  QList<QWidget*> createViewsFromXML(QDomElement layoutElement) override;

  QScopedPointer<qKivoLayoutViewFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoLayoutViewFactory);
  Q_DISABLE_COPY(qKivoLayoutViewFactory);
};

#endif
