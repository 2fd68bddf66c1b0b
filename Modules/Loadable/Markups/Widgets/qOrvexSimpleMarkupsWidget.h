#ifndef qOrvexSimpleMarkupsWidget_h
#define qOrvexSimpleMarkupsWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include "qOrvexWidget.h"

#include <QColor>

class QAction;
class QMenu;
class QTableWidget;
class qKivoNodeComboBox;
class qOrvexMarkupsPlaceWidget;
class qOrvexSimpleMarkupsWidgetPrivate;
class vtkKivoInteractionNode;
class vtkKivoNode;

/// A point-list selector with a place widget beside it and, below, a table of the list's
/// control points (label and R, A, S in the node's coordinates, three decimals) whose cells
/// edit the points; its context menu deletes the highlighted points, moves the current one up
/// or down and jumps the slice views to it.
///
/// Choosing a node starts placing into it (enterPlaceModeOnNodeChange, on by default); a node
/// created in the selector gets a display node and the default node colour.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qOrvexSimpleMarkupsWidget : public qOrvexWidget
{
  Q_OBJECT
  Q_PROPERTY(bool enterPlaceModeOnNodeChange READ enterPlaceModeOnNodeChange WRITE
               setEnterPlaceModeOnNodeChange)
  Q_PROPERTY(bool jumpToSliceEnabled READ jumpToSliceEnabled WRITE setJumpToSliceEnabled)
  Q_PROPERTY(bool nodeSelectorVisible READ nodeSelectorVisible WRITE setNodeSelectorVisible)
  Q_PROPERTY(bool optionsVisible READ optionsVisible WRITE setOptionsVisible)
  Q_PROPERTY(QColor nodeColor READ nodeColor WRITE setNodeColor)
  Q_PROPERTY(QColor defaultNodeColor READ defaultNodeColor WRITE setDefaultNodeColor)
  Q_PROPERTY(int viewGroup READ viewGroup WRITE setViewGroup)

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexSimpleMarkupsWidget(QWidget* parent = nullptr);
  ~qOrvexSimpleMarkupsWidget() override;

  /// The selector's current node.
  Q_INVOKABLE vtkKivoNode* currentNode() const;
  /// Deprecated: currentNode().
  Q_INVOKABLE vtkKivoNode* getCurrentNode();
  Q_INVOKABLE vtkKivoInteractionNode* interactionNode() const;
  Q_INVOKABLE QTableWidget* tableWidget() const;
  Q_INVOKABLE qOrvexMarkupsPlaceWidget* markupsPlaceWidget() const;
  Q_INVOKABLE qKivoNodeComboBox* markupsSelectorComboBox() const;

  bool enterPlaceModeOnNodeChange() const;
  bool jumpToSliceEnabled() const;
  bool nodeSelectorVisible() const;
  bool optionsVisible() const;
  QColor nodeColor() const;
  QColor defaultNodeColor() const;
  int viewGroup() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene) override;
  /// A node that is not a markups node counts as null.
  void setCurrentNode(vtkKivoNode* node);
  void setNodeBaseName(QString newNodeBaseName);
  void setInteractionNode(vtkKivoInteractionNode* interactionNode);
  void setEnterPlaceModeOnNodeChange(bool enter);
  void setJumpToSliceEnabled(bool enable);
  void setNodeSelectorVisible(bool visible);
  void setOptionsVisible(bool visible);
  void setNodeColor(QColor color);
  void setDefaultNodeColor(QColor color);
  void setViewGroup(int newViewGroup);
  /// Selects row \a n and makes it current; outside the rows only clears the selection.
  void highlightNthControlPoint(int n);
  void highlightNthFiducial(int n);
  /// Makes the current node the active place target.
  void activate();
  void placeActive(bool place);

Q_SIGNALS:
  void markupsNodeChanged();
  void markupsFiducialNodeChanged();
  void currentMarkupsControlPointSelectionChanged(int markupIndex);
  void currentMarkupsFiducialSelectionChanged(int markupIndex);
  void activeMarkupsPlaceModeChanged(bool enabled);
  /// Declared for scripts; this widget does not emit it.
  void activeMarkupsFiducialPlaceModeChanged(bool enabled);
  void updateFinished();

protected Q_SLOTS:
  void onMarkupsNodeChanged();
  void onMarkupsNodeAdded(vtkKivoNode* node);
  void onMarkupsControlPointsTableContextMenu(const QPoint& position);
  void onMarkupsControlPointEdited(int row, int column);
  void onMarkupsControlPointSelected(int row, int column);
  void updateWidget();
  void onPointAdded();

protected:
  /// Builds the form and connects it; called once by the constructor.
  virtual void setup();
  /// Shows the table's context menu at \a globalPosition and returns the chosen action (null
  /// when dismissed). Tests answer it instead of a user.
  virtual QAction* execContextMenu(QMenu* menu, const QPoint& globalPosition);

  QScopedPointer<qOrvexSimpleMarkupsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSimpleMarkupsWidget);
  Q_DISABLE_COPY(qOrvexSimpleMarkupsWidget);
};

#endif
