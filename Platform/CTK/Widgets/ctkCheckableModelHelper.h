#ifndef ctkCheckableModelHelper_h
#define ctkCheckableModelHelper_h

#include "CTKWidgetsExport.h"

#include <QObject>

class QAbstractItemModel;
class QModelIndex;
class ctkCheckableModelHelperPrivate;

/// Keeps the check state of a model's header sections and of the items below
/// them in step: checking a section checks its items (down to propagateDepth),
/// and a section follows its items: all checked, none, or partially checked.
/// Default propagation depth: 1 (the top-level items).
class CTKWIDGETS_EXPORT ctkCheckableModelHelper : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int propagateDepth READ propagateDepth WRITE setPropagateDepth)
  Q_PROPERTY(bool forceCheckability READ forceCheckability WRITE setForceCheckability)

public:
  ctkCheckableModelHelper(Qt::Orientation orientation, QObject* parent = nullptr);
  ~ctkCheckableModelHelper() override;

  Qt::Orientation orientation() const;

  QAbstractItemModel* model() const;
  void setModel(QAbstractItemModel* model);

  /// 0: no propagation, 1: the top-level items only, -1: all levels.
  int propagateDepth() const;
  void setPropagateDepth(int depth);
  /// Treat every section and item as checkable, even without a check state.
  bool forceCheckability() const;
  void setForceCheckability(bool force);

  bool isHeaderCheckable(int section) const;
  Qt::CheckState headerCheckState(int section) const;
  void setHeaderCheckState(int section, Qt::CheckState state);
  void toggleHeaderCheckState(int section);

protected Q_SLOTS:
  void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  void onRowsOrColumnsChanged();

protected:
  QScopedPointer<ctkCheckableModelHelperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCheckableModelHelper);
  Q_DISABLE_COPY(ctkCheckableModelHelper);
};

#endif
