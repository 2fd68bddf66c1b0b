#ifndef qKivoTableWidget_h
#define qKivoTableWidget_h

#include "qKivoAbstractViewWidget.h"

class qKivoTableView;
class qKivoTableViewControllerWidget;
class qKivoTableWidgetPrivate;
class vtkKivoTableViewNode;

/// The view widget of a table view in a layout: the table controller bar above the
/// spreadsheet, both showing the same table view node of the widget's scene.
class QKIVOWIDGETS_EXPORT qKivoTableWidget : public qKivoAbstractViewWidget
{
  Q_OBJECT

public:
  typedef qKivoAbstractViewWidget Superclass;
  explicit qKivoTableWidget(QWidget* parent = nullptr);
  ~qKivoTableWidget() override;

  Q_INVOKABLE vtkKivoTableViewNode* kivoTableViewNode() const;
  Q_INVOKABLE vtkKivoAbstractViewNode* kivoAbstractViewNode() const override;
  Q_INVOKABLE qKivoTableView* tableView() const;
  Q_INVOKABLE QWidget* viewWidget() const override;
  Q_INVOKABLE qKivoTableViewControllerWidget* tableController() const;
  Q_INVOKABLE qKivoViewControllerBar* controllerWidget() const override;

public Q_SLOTS:
  void setKivoTableViewNode(vtkKivoTableViewNode* newTableViewNode);
  /// Another kind of view node is refused with a warning; the widget then shows no table.
  void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newTableViewNode) override;

protected:
  QScopedPointer<qKivoTableWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoTableWidget);
  Q_DISABLE_COPY(qKivoTableWidget);
};

#endif
