#ifndef qOrvexSubjectHierarchySegmentsPlugin_h
#define qOrvexSubjectHierarchySegmentsPlugin_h

#include "qOrvexSegmentationsSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <functional>

class QMessageBox;
class qOrvexSubjectHierarchySegmentsPluginPrivate;

/// The subject-hierarchy plug-in "Segments": owner (1.0) of the virtual segment items the
/// Segmentations plug-in keeps under each segmentation item, recognised by a non-empty
/// "segmentID" attribute. It maps the tree's item operations onto that segment: visibility,
/// colour and terminology, tool tip, opacity, moving the segment to another segmentation by
/// dragging its item, and the actions "Show only this segment", "Show all segments", "Jump
/// slices" and "Clone".
class Q_ORVEX_SEGMENTATIONS_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchySegmentsPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchySegmentsPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchySegmentsPlugin() override;

  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Segment".
  Q_INVOKABLE const QString roleForPlugin() const override;
  const QString helpText() const override;
  QIcon icon(vtkIdType itemID) override;
  /// The default plug-in's eye icons.
  QIcon visibilityIcon(int visible) override;
  /// Opens the module that edits the item's segmentation.
  void editProperties(vtkIdType itemID) override;
  /// ID, representations, colour (0-255) and tags of the segment.
  QString tooltip(vtkIdType itemID) const override;
  /// The segment's visibility in the segmentation display node.
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  int getDisplayVisibility(vtkIdType itemID) const override;
  /// Terminology, name, the two auto-generated flags (keys 265 to 268) and the colour.
  void setDisplayColor(vtkIdType itemID, QColor color,
                       QMap<int, QVariant> terminologyMetaData) override;
  QColor getDisplayColor(vtkIdType itemID, QMap<int, QVariant>& terminologyMetaData) const override;
  QList<QAction*> itemContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;
  /// 1.0 for a segment item dropped on a segmentation.
  double canReparentItemInsideSubjectHierarchy(vtkIdType itemID,
                                               vtkIdType parentItemID) const override;
  /// Moves the segment into the target segmentation; the Segmentations plug-in then moves the
  /// item.
  bool reparentItemInsideSubjectHierarchy(vtkIdType itemID, vtkIdType parentItemID) override;
  /// Shows the segment's segmentation through the Segmentations plug-in.
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

  /// Runs the plug-in's message boxes in place of their exec() (returns the button); an empty
  /// function restores exec(). For tests and scripts that answer without a user.
  using MessageBoxRunner = std::function<int(QMessageBox*)>;
  void setMessageBoxRunner(MessageBoxRunner runner);

public Q_SLOTS:
  void showOnlyCurrentSegment();
  void showAllSegments();
  void jumpSlices();
  void cloneSegment();
  void setOpacityForCurrentItem(double opacity);

protected:
  QScopedPointer<qOrvexSubjectHierarchySegmentsPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchySegmentsPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchySegmentsPlugin);
};

#endif
