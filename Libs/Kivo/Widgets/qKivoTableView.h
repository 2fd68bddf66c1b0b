#ifndef qKivoTableView_h
#define qKivoTableView_h

#include "qKivoWidgetsExport.h"

#include <QTableView>

class QSortFilterProxyModel;
class qKivoTableModel;
class qKivoTableViewPrivate;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoTableNode;
class vtkKivoTableViewNode;

/// The spreadsheet of a table view: shows the table node that its table view
/// node names (through a qKivoTableModel behind a plain sort/filter proxy),
/// re-read after every scene batch, and offers the editing commands of the
/// table view's controller: insert and delete rows and columns, copy and
/// paste tab-separated text through the clipboard (also with the platform's
/// Copy and Paste keys), column names and first column as headers, and
/// transposition. Rows and columns are meant as the user sees them, so in a
/// transposed view the row commands act on table columns.
class QKIVOWIDGETS_EXPORT qKivoTableView : public QTableView
{
  Q_OBJECT
  Q_PROPERTY(bool transposed READ transposed WRITE setTransposed)
  Q_PROPERTY(bool firstRowLocked READ firstRowLocked WRITE setFirstRowLocked)
  Q_PROPERTY(bool firstColumnLocked READ firstColumnLocked WRITE setFirstColumnLocked)
public:
  typedef QTableView Superclass;
  explicit qKivoTableView(QWidget* parent = nullptr);
  ~qKivoTableView() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  Q_INVOKABLE vtkKivoTableViewNode* kivoTableViewNode() const;
  Q_INVOKABLE vtkKivoTableNode* kivoTableNode() const;
  Q_INVOKABLE qKivoTableModel* tableModel() const;
  Q_INVOKABLE QSortFilterProxyModel* sortFilterProxyModel() const;

  /// Whether the table is shown transposed; false while no table is shown.
  bool transposed() const;
  /// Whether the top row (left column) is the table's header, as the user sees
  /// it; false while no table is shown.
  bool firstRowLocked() const;
  bool firstColumnLocked() const;

  /// The table columns of the selected cells, each once, in selection order.
  QList<int> selectedKivoTableColumnIndices() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene);
  void setKivoTableViewNode(vtkKivoTableViewNode* newTableViewNode);
  void setKivoTableNode(vtkKivoTableNode* tableNode);
  /// Shows \a tableNode when it is a table node, else nothing.
  void setKivoTableNode(vtkKivoNode* tableNode);

  /// Only while a table is shown.
  void setTransposed(bool transposed);
  void setFirstRowLocked(bool locked);
  void setFirstColumnLocked(bool locked);

  /// Puts the block of rows and columns that hold selected cells on the
  /// clipboard: cells separated by tabs, rows by line feeds.
  void copySelection();
  /// Writes the clipboard's text (lines of tab-separated cells) from the
  /// current cell on, adding the rows and columns it needs, in one
  /// modification of the table. Nothing is written into a locked table.
  void pasteSelection();
  /// Appends an empty row (a column when transposed).
  void insertRow();
  /// Appends an empty column (a row when transposed).
  void insertColumn();
  /// Removes every row (column) holding a selected cell.
  void deleteRow();
  void deleteColumn();
  /// Plots the selected columns in the active plot chart (made when there is none), shown in
  /// the plot view "PlotView1" of a layout with a plot view: with a text column among them, a
  /// line plot of the others over its labels; else, from two numeric columns on, a scatter
  /// plot of the others against the first; a single numeric column, a line plot over the row
  /// index. Each column gets the series node that an earlier plot of it from this table made,
  /// or a new one, marked with the attribute "PlotSelection.SourceTableNodeID" naming the
  /// table; columns named with "Markups" are left out. A selection that cannot be plotted is
  /// explained to the user and changes nothing.
  void plotSelection();

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene*);
  void selectionChanged();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  /// Shows the user why a selection cannot be plotted, in a modal warning box. Tests and
  /// subclasses override it to answer without a box.
  virtual void warnUser(const QString& title, const QString& text);
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

  QScopedPointer<qKivoTableViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoTableView);
  Q_DISABLE_COPY(qKivoTableView);
};

#endif
