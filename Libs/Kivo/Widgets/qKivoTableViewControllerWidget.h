#ifndef qKivoTableViewControllerWidget_h
#define qKivoTableViewControllerWidget_h

#include "qKivoViewControllerBar.h"

class qKivoTableView;
class qKivoTableViewControllerWidgetPrivate;
class vtkKivoScene;
class vtkKivoTableViewNode;

/// The bar above a table view: the view's label, and a panel to choose the table the view
/// shows, lock it against editing, insert and delete rows and columns, keep the first row or
/// column as headers, and copy, paste and plot the selection. Every edit is the table view's;
/// the bar only reads and writes the table view node and its table. Copy, paste and plot also
/// answer the platform's Copy, Paste and Print keys while the focus is in the bar.
class QKIVOWIDGETS_EXPORT qKivoTableViewControllerWidget : public qKivoViewControllerBar
{
  Q_OBJECT

public:
  typedef qKivoViewControllerBar Superclass;
  explicit qKivoTableViewControllerWidget(QWidget* parent = nullptr);
  ~qKivoTableViewControllerWidget() override;

  /// The bar's view node when it is a table view node, else null.
  Q_INVOKABLE vtkKivoTableViewNode* kivoTableViewNode() const;

  /// The view node's layout label; both need a view node (reported when missing).
  void setViewLabel(const QString& newViewLabel);
  QString viewLabel() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  /// The view that receives the edit commands; not owned.
  void setTableView(qKivoTableView* TableView);
  void setKivoTableViewNode(vtkKivoTableViewNode* tableViewNode);

protected Q_SLOTS:
  void updateWidgetFromKivoView() override;
  /// Shows the view node's table and its lock and header state; writes nothing.
  void updateWidgetFromKivo();

private:
  Q_DECLARE_PRIVATE(qKivoTableViewControllerWidget);
  Q_DISABLE_COPY(qKivoTableViewControllerWidget);
};

#endif
