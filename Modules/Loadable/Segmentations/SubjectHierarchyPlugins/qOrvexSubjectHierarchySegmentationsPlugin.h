#ifndef qOrvexSubjectHierarchySegmentationsPlugin_h
#define qOrvexSubjectHierarchySegmentationsPlugin_h

#include "qOrvexSegmentationsSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <functional>

class QMessageBox;
class qOrvexSubjectHierarchySegmentationsPluginPrivate;
class vtkKivoSegmentationNode;
class vtkObject;

/// The subject-hierarchy plug-in "Segmentations": owner of the items of segmentation nodes
/// (0.9), under which it keeps one virtual item per segment (level "VirtualBranch", attribute
/// "segmentID") in step with the segment events the Segmentations module connects to its slots.
/// Renames and deletions of those items go back to the segments; label maps and models dropped
/// on a segmentation are imported as segments. Its menus export the visible segments, create
/// and remove representations, switch 2D fill and outline, and convert label maps, models and
/// folders of models into new segmentations.
class Q_ORVEX_SEGMENTATIONS_SUBJECT_HIERARCHY_PLUGINS_EXPORT
  qOrvexSubjectHierarchySegmentationsPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchySegmentationsPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchySegmentationsPlugin() override;

  /// 0.9 for items of segmentation nodes, which are marked "VirtualBranch" = "1".
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Segmentation".
  Q_INVOKABLE const QString roleForPlugin() const override;
  const QString helpText() const override;
  QIcon icon(vtkIdType itemID) override;
  /// The default plug-in's eye icons.
  QIcon visibilityIcon(int visible) override;
  /// The base tool tip with the representations, the source representation and the number of
  /// segments.
  QString tooltip(vtkIdType itemID) const override;
  /// The node's display visibility; the item and its ancestors are then marked modified.
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  int getDisplayVisibility(vtkIdType itemID) const override;
  QList<QAction*> itemContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  /// The node's item, then one item per segment.
  bool addNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID) override;
  /// 1.0 for a label map or model dropped on a segmentation.
  double canReparentItemInsideSubjectHierarchy(vtkIdType itemID,
                                               vtkIdType parentItemID) const override;
  /// Imports the label map or model into the segmentation; always false, the item stays.
  bool reparentItemInsideSubjectHierarchy(vtkIdType itemID, vtkIdType parentItemID) override;
  /// In a 3D view the item's segmentation first gets its closed-surface representation.
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

  /// Brings the segment items of the segmentation in step with its segments: items of
  /// vanished segments go, the others are renamed, missing ones are made.
  void updateAllSegmentsFromKivo(vtkKivoSegmentationNode* segmentationNode);
  /// Creates or removes the representation on the current item's segmentation.
  void updateRepresentation(const QString& representationName, bool create);

  /// Runs the plug-in's message boxes in place of their exec() (returns the button); an empty
  /// function restores exec(). For tests and scripts that answer without a user.
  using MessageBoxRunner = std::function<int(QMessageBox*)>;
  void setMessageBoxRunner(MessageBoxRunner runner);

public Q_SLOTS:
  /// Segment events of a segmentation node (call data: the segment ID, or null for all).
  void onSegmentAdded(vtkObject* caller, void* callData);
  void onSegmentRemoved(vtkObject* caller, void* callData);
  void onSegmentModified(vtkObject* caller, void* callData);
  void onDisplayNodeModified(vtkObject* caller);
  /// Item events of the subject-hierarchy node (call data: a pointer to the item ID).
  void onSubjectHierarchyItemModified(vtkObject* caller, void* callData);
  void onSubjectHierarchyItemAboutToBeRemoved(vtkObject* caller, void* callData);

  void exportToBinaryLabelmap();
  void exportToClosedSurface();
  void convertLabelmapToSegmentation();
  void convertModelToSegmentation();
  void convertModelsToSegmentation();
  void toggle2DFillVisibility(bool on);
  void toggle2DOutlineVisibility(bool on);
  void createBinaryLabelmapRepresentation();
  void createClosedSurfaceRepresentation();
  void removeBinaryLabelmapRepresentation();
  void removeClosedSurfaceRepresentation();

protected:
  QScopedPointer<qOrvexSubjectHierarchySegmentationsPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchySegmentationsPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchySegmentationsPlugin);
};

#endif
