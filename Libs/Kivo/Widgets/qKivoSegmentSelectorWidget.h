#ifndef qKivoSegmentSelectorWidget_h
#define qKivoSegmentSelectorWidget_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

#include <QStringList>

class vtkKivoNode;
class vtkKivoScene;
class qKivoSegmentSelectorWidgetPrivate;

/// Picks a segmentation node of the scene and one of its segments (single selection, the
/// default) or any number of them (multiSelection, a checkable list). The segment lists follow
/// the segmentation as segments are added, removed or modified, and a message line tells why no
/// list is shown. Segments are reported by their IDs; the remembered choice survives a change
/// of segmentation and is applied to the new one where its IDs exist.
/// Defaults: no "None" entry, editing and selection on creation as the node selector's, the
/// node selector shown, vertical layout.
class QKIVOWIDGETS_EXPORT qKivoSegmentSelectorWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(bool editEnabled READ editEnabled WRITE setEditEnabled)
  Q_PROPERTY(bool segmentationNodeSelectorVisible READ segmentationNodeSelectorVisible WRITE
               setSegmentationNodeSelectorVisible)
  Q_PROPERTY(bool multiSelection READ multiSelection WRITE setMultiSelection)
  Q_PROPERTY(bool horizontalLayout READ horizontalLayout WRITE setHorizontalLayout)
  Q_PROPERTY(
    bool selectNodeUponCreation READ selectNodeUponCreation WRITE setSelectNodeUponCreation)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoSegmentSelectorWidget(QWidget* parent = nullptr);
  ~qKivoSegmentSelectorWidget() override;

  Q_INVOKABLE vtkKivoNode* currentNode() const;
  Q_INVOKABLE QString currentNodeID() const;
  /// Single selection only: the current segment's ID, empty for none.
  Q_INVOKABLE QString currentSegmentID() const;
  /// Multi-selection only: the checked segments' IDs.
  Q_INVOKABLE QStringList selectedSegmentIDs() const;
  /// The IDs of the multi-selection list's entries, in list order (empty in single selection).
  Q_INVOKABLE QStringList segmentIDs() const;

  bool noneEnabled() const;
  /// Also decides whether the single-selection list starts with a "None" entry.
  void setNoneEnabled(bool enable);
  bool editEnabled() const;
  void setEditEnabled(bool enable);
  bool segmentationNodeSelectorVisible() const;
  void setSegmentationNodeSelectorVisible(bool visible);
  bool multiSelection() const;
  /// Switching drops the choice of the other mode.
  void setMultiSelection(bool multi);
  bool horizontalLayout() const;
  /// The segment lists beside the node selector (true) or under it (false).
  void setHorizontalLayout(bool horizontal);
  bool selectNodeUponCreation() const;
  void setSelectNodeUponCreation(bool select);

public Q_SLOTS:
  void setCurrentNode(vtkKivoNode* node);
  void setCurrentNodeID(const QString& nodeID);
  /// Single selection only; an ID that no entry carries changes nothing.
  void setCurrentSegmentID(QString segmentID);
  /// Multi-selection only; IDs the segmentation does not hold are dropped.
  void setSelectedSegmentIDs(QStringList segmentIDList);

Q_SIGNALS:
  void currentNodeChanged(vtkKivoNode* node);
  void currentSegmentChanged(QString segmentID);
  void segmentSelectionChanged(QStringList selectedSegmentIDs);
  void nodeAboutToBeEdited(vtkKivoNode* node);
  void currentNodeChanged(bool validNode);

protected Q_SLOTS:
  void onCurrentNodeChanged(vtkKivoNode* node);
  void onCurrentSegmentChanged(int index);
  void onSegmentMultiSelectionChanged();
  /// Rebuilds the segment lists from the segmentation.
  void populateSegmentCombobox();

protected:
  QScopedPointer<qKivoSegmentSelectorWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentSelectorWidget);
  Q_DISABLE_COPY(qKivoSegmentSelectorWidget);
};

#endif
