#ifndef qKivoLayoutManager_p_h
#define qKivoLayoutManager_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the layout manager and the
// managers derived from it, and may change without notice.
//

#include "qKivoLayoutManager.h"

#include <ctkVTKObject.h>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class vtkCollection;
class vtkKivoLayoutNode;
class vtkKivoViewNode;
class vtkObject;

class QKIVOWIDGETS_EXPORT qKivoLayoutManagerPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoLayoutManager);

protected:
  qKivoLayoutManager* q_ptr;

public:
  typedef QObject Superclass;
  explicit qKivoLayoutManagerPrivate(qKivoLayoutManager& object);
  ~qKivoLayoutManagerPrivate() override;

  /// Spacing and the view factories of this library.
  virtual void init();

  /// Observes the layout node instead of the current one and rebuilds when a rebuild is due.
  void setKivoLayoutNode(vtkKivoLayoutNode* layoutNode);
  /// Shows the layout node's arrangement; nothing for arrangement 99.
  void updateLayoutInternal();
  QWidget* viewWidget(vtkKivoNode* node) const;
  bool isBatchProcessing() const;
  /// Makes the node the 3D view factory's active one; its changes are announced.
  void setActiveKivoThreeDViewNode(vtkKivoViewNode* node);

  /// An extra viewport: the window holding it (a top-level widget or a dock widget, named after
  /// the viewport), the widget views go in, and the window's geometry when it was last hidden.
  struct ViewportInfo
  {
    QPointer<QWidget> Window;
    QPointer<QWidget> Viewport;
    QByteArray SavedGeometry;
  };

public Q_SLOTS:
  void onNodeAddedEvent(vtkObject* scene, vtkObject* node);
  void onNodeRemovedEvent(vtkObject* scene, vtkObject* node);
  void onSceneAboutToBeClosedEvent();
  void onSceneClosedEvent();
  void onSceneRestoredEvent();
  void onLayoutNodeModifiedEvent(vtkObject* layoutNode);
  /// Lets every factory make the views the scene lacks, then adopts the logic's layout node.
  void updateLayoutFromKivoScene();
  /// The end of a batch: the layout first, the segmentation controls second.
  void onSceneEndBatchProcessEvent();
  /// Asks every slice view's controller to show or hide its segmentation controls.
  void updateSegmentationControls();
  /// The slice factory's widgets, each once, in its order.
  QList<QWidget*> sliceViewWidgets() const;
  /// A factory's active view changed: the renderer signal, then the node signal.
  void onActiveThreeDViewNodeChanged(vtkKivoAbstractViewNode* node);
  void onActiveTableViewNodeChanged(vtkKivoAbstractViewNode* node);
  void onActivePlotViewNodeChanged(vtkKivoAbstractViewNode* node);

public:
  bool Enabled = true;
  vtkWeakPointer<vtkKivoScene> KivoScene;
  vtkWeakPointer<vtkKivoLayoutNode> KivoLayoutNode;
  /// Owned; follows the manager's scene.
  vtkKivoLayoutLogic* KivoLayoutLogic = nullptr;
  QMap<QString, ViewportInfo> Viewports;
  int PauseRenderCount = 0;
};

#endif
