#ifndef qKivoEventBrokerWidget_h
#define qKivoEventBrokerWidget_h

#include "qKivoWidgetsExport.h"

#include <QWidget>

class QTreeWidgetItem;
class vtkObject;
class qKivoEventBrokerWidgetPrivate;

/// A developer's view of the event broker: every observation as a row under
/// its observed object and event, with the time its callback took last and
/// in total. The tree is a snapshot taken by refresh(); elapsed times may be
/// edited in place, reset, or unfolded to find what took time.
class QKIVOWIDGETS_EXPORT qKivoEventBrokerWidget : public QWidget
{
  Q_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoEventBrokerWidget(QWidget* parent = nullptr);
  ~qKivoEventBrokerWidget() override;

public Q_SLOTS:
  /// Rebuilds the tree from the broker's observations.
  void refresh();
  /// Sets every observation's elapsed times to zero, then refreshes.
  void resetElapsedTimes();
  /// Refreshes, then unfolds the rows of the observations that took time.
  void expandElapsedTimeItems();

Q_SIGNALS:
  /// The object of the newly current row, or null.
  void currentObjectChanged(vtkObject* object);

protected Q_SLOTS:
  /// Writes an edited "Elapsed" or "Total" time back to its observation.
  void onItemChanged(QTreeWidgetItem* item, int column);
  void onCurrentItemChanged(QTreeWidgetItem* currentItem);

protected:
  QScopedPointer<qKivoEventBrokerWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoEventBrokerWidget);
  Q_DISABLE_COPY(qKivoEventBrokerWidget);
};

#endif
