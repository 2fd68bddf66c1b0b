#ifndef qKivoTableModel_h
#define qKivoTableModel_h

#include "qKivoWidgetsExport.h"

#include <QStandardItemModel>

class vtkKivoTableNode;
class vtkObject;
class qKivoTableModelPrivate;

/// Shows a table node as a spreadsheet: one item per cell, column headers from
/// the column names (when the node uses them as header, else a bold first row
/// of names and spreadsheet letters A, B, ... as headers), row headers from the
/// first column (when the node uses it as header, else 1, 2, ...), and the
/// column's long name, unit and description as tool tip. Bit columns show
/// check boxes and 8-bit columns numbers. Edits of items are written into the
/// node, values the column cannot take are put back; a locked node shows
/// nothing editable. The model follows every modification of the node and can
/// show the table transposed (table columns as rows; default: not transposed).
class QKIVOWIDGETS_EXPORT qKivoTableModel : public QStandardItemModel
{
  Q_OBJECT
  Q_PROPERTY(bool transposed READ transposed WRITE setTransposed)
public:
  typedef QStandardItemModel Superclass;
  explicit qKivoTableModel(QObject* parent = nullptr);
  ~qKivoTableModel() override;

  enum ItemDataRole
  {
    /// 1 on the items of check-box cells; it marks them, nothing sorts by it.
    SortRole = Qt::UserRole + 1
  };
  Q_ENUM(ItemDataRole)

  vtkKivoTableNode* kivoTableNode() const;
  /// Observes \a node (null allowed) and rebuilds, also when it is the node
  /// already shown.
  void setKivoTableNode(vtkKivoTableNode* node);

  bool transposed() const;
  void setTransposed(bool transposed);

  /// Rebuilds the items from the node, reusing those already there.
  void updateModelFromKivo();
  /// Writes the edited \a item into the node.
  void updateKivoFromModel(QStandardItem* item);

  /// The table row of \a index; -1 for the row of column names, and -1 (with
  /// a warning) without a node.
  int kivoTableRowIndex(QModelIndex index) const;
  /// The table column of \a index; -1 (with a warning) without a node.
  int kivoTableColumnIndex(QModelIndex index) const;

  /// Removes the table rows (\a removeRows) or columns that the indexes stand
  /// for, as the user sees them (so rows of a transposed model are table
  /// columns), in one modification of the node. Selecting the row of names
  /// turns the first data row into the names. Returns how many distinct rows
  /// or columns were processed.
  int removeSelectionFromKivo(QList<QModelIndex> selection, bool removeRows);

  static void onKivoNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);

protected Q_SLOTS:
  void onKivoTableNodeModified(vtkObject* node);
  void onItemChanged(QStandardItem* item);

protected:
  qKivoTableModel(qKivoTableModelPrivate* pimpl, QObject* parent);
  QScopedPointer<qKivoTableModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoTableModel);
  Q_DISABLE_COPY(qKivoTableModel);
};

#endif
