#ifndef qKivoNodeAttributeTableWidget_h
#define qKivoNodeAttributeTableWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoNode;
class qKivoNodeAttributeTableView;
class qKivoNodeAttributeTableWidgetPrivate;

/// The attribute table of a node with Add and Remove buttons, under a collapsible
/// "Node information" box that shows the node's printed state. The box follows the node only
/// while the widget is shown. The node is not owned; once it is deleted the widget shows none.
class QKIVOWIDGETS_EXPORT qKivoNodeAttributeTableWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoNodeAttributeTableWidget(QWidget* parent = nullptr);
  ~qKivoNodeAttributeTableWidget() override;

  vtkKivoNode* kivoNode() const;
  qKivoNodeAttributeTableView* tableView() const;

public Q_SLOTS:
  void setKivoNode(vtkKivoNode* node);
  void updateWidgetFromKivo();

protected Q_SLOTS:
  /// The node is going away: show no node.
  void onNodeDeleted();

protected:
  void showEvent(QShowEvent* event) override;
  QScopedPointer<qKivoNodeAttributeTableWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoNodeAttributeTableWidget);
  Q_DISABLE_COPY(qKivoNodeAttributeTableWidget);
};

#endif
