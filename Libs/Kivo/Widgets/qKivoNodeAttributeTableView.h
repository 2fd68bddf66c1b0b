#ifndef qKivoNodeAttributeTableView_h
#define qKivoNodeAttributeTableView_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class QItemSelectionModel;
class QTableWidgetItem;
class vtkKivoNode;
class qKivoNodeAttributeTableViewPrivate;

/// Lists the attributes of one node in a two-column table (name, value) whose cells edit the
/// node in place: renaming a name cell renames the attribute, editing a value cell sets it.
/// Every change goes straight to the node, and the node's modification lists the table again,
/// so the node is always the reference. Problems show in a bold line above the table.
/// The node is not owned; once it is deleted the view shows no node.
class QKIVOWIDGETS_EXPORT qKivoNodeAttributeTableView : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoNodeAttributeTableView(QWidget* parent = nullptr);
  ~qKivoNodeAttributeTableView() override;

  void setInspectedNode(vtkKivoNode* node);
  vtkKivoNode* inspectedNode() const;

  int attributeCount() const;
  /// The listed names, in row order.
  QStringList attributes() const;
  /// The value beside the name found by findAttributeNameItem(), or an empty string.
  QString attributeValue(const QString& attributeName) const;
  /// The one name cell whose whole text matches \a attributeName ignoring letter case; null when
  /// none or several do.
  QTableWidgetItem* findAttributeNameItem(const QString& attributeName) const;
  /// "NewAttributeName", or that followed by the first number the node has no attribute for.
  QString generateNewAttributeName() const;
  /// Adds the cells from (topRow, leftColumn) to (bottomRow, rightColumn) to the selection.
  void selectItemRange(int topRow, int leftColumn, int bottomRow, int rightColumn);
  QItemSelectionModel* selectionModel() const;

public Q_SLOTS:
  /// Adds an attribute with a new name and an empty value.
  void addAttribute();
  /// Removes the attributes of every row that has a selected cell, in one modification.
  void removeSelectedAttributes();
  /// A null value removes a listed attribute; a new name with a value adds a row and the
  /// attribute.
  void setAttribute(const QString& attributeName, const QString& attributeValue);
  /// Renames as an edit of the name cell would, refusals included.
  void renameAttribute(const QString& oldName, const QString& newName);

protected Q_SLOTS:
  void populateAttributeTable();
  void onAttributeChanged(QTableWidgetItem* changedItem);
  /// The inspected node is going away: show no node.
  void onInspectedNodeDeleted();

protected:
  QScopedPointer<qKivoNodeAttributeTableViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoNodeAttributeTableView);
  Q_DISABLE_COPY(qKivoNodeAttributeTableView);
};

#endif
