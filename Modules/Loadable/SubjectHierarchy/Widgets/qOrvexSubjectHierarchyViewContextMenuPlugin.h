#ifndef qOrvexSubjectHierarchyViewContextMenuPlugin_h
#define qOrvexSubjectHierarchyViewContextMenuPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include "ctkVTKObject.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyViewContextMenuPluginPrivate;

/// The entries of a slice or 3D view's right-click menu that concern the view itself: the mouse
/// interaction mode, maximizing the view in the layout, copying a picture of it, centring and
/// refocusing the cameras, tilt lock, the slice view annotations, and the slice-intersection and
/// thick-slab switches of slice views. They are offered only when the menu was opened on the
/// view rather than on a displayed node. Owns no items.
///
/// The actions act on the view of the last menu; when that view, its nodes or its camera widget
/// are gone by then, they change nothing.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyViewContextMenuPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyViewContextMenuPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyViewContextMenuPlugin() override;

  QList<QAction*> viewContextMenuActions() const override;
  /// Shows the actions that apply to the view named by "ViewNodeID" when the item is the scene
  /// item, and remembers that view and the event data ("WorldPosition") for the actions.
  void showViewContextMenuActionsForItem(vtkIdType itemID, QVariantMap eventData) override;

protected Q_SLOTS:
  /// Sets the view's interaction node's mode (2 view transform, 5 window/level, 1 place).
  void setInteractionMode(int mode);
  /// Puts a picture of the view on the clipboard.
  void saveScreenshot();
  /// Asks for the module that configures the slice view annotations.
  void configureSliceViewAnnotationsAction();
  /// Adds the view to the layout's maximized views, or removes it when it is maximized.
  void maximizeView();
  /// Fits the slice view to its background volume.
  void fitSliceView();
  /// Recentres the 3D view's camera on the visible content.
  void centerThreeDView();
  /// Sets the 3D view's camera focal point to the clicked point.
  void refocusCamera();
  /// Sets every camera's focal point to the clicked point.
  void refocusAllCameras();
  void toggleTiltLock();
  void setIntersectingSlicesVisible(bool visible);
  void setIntersectingSlicesHandlesVisible(bool visible);
  void setSlabReconstructionEnabled(bool enabled);
  void setSlabReconstructionInteractive(bool interactive);

protected:
  QScopedPointer<qOrvexSubjectHierarchyViewContextMenuPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyViewContextMenuPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyViewContextMenuPlugin);
};

#endif
