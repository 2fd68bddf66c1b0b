#ifndef qKivoColorModel_p_h
#define qKivoColorModel_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the colour
// model and its subclasses and may change without notice.
//

#include "qKivoColorModel.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <vtkKivoColorNode.h>
#include <vtkSmartPointer.h>

class vtkCallbackCommand;

class QKIVOWIDGETS_EXPORT qKivoColorModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoColorModel);

protected:
  qKivoColorModel* const q_ptr;

public:
  explicit qKivoColorModelPrivate(qKivoColorModel& object);
  virtual ~qKivoColorModelPrivate();

  void init();
  /// The largest column number in use, at least 0.
  virtual int maxColumnId() const;

  vtkSmartPointer<vtkCallbackCommand> CallBack;
  vtkSmartPointer<vtkKivoColorNode> ColorNode;
  bool NoneEnabled = false;
  int ColorColumn = 0;
  int LabelColumn = 1;
  int OpacityColumn = 2;
  int CheckableColumn = -1;
  bool IsUpdating = false;
};

namespace qKivoColorViews
{
/// The colour views' proxy (their model) and the colour model behind it;
/// null once someone replaced the models.
inline QSortFilterProxyModel* proxyModel(const QAbstractItemView* view)
{
  return qobject_cast<QSortFilterProxyModel*>(view->model());
}

inline qKivoColorModel* colorModel(const QAbstractItemView* view)
{
  QSortFilterProxyModel* proxy = proxyModel(view);
  return proxy ? qobject_cast<qKivoColorModel*>(proxy->sourceModel()) : nullptr;
}

inline vtkKivoColorNode* colorNode(const QAbstractItemView* view)
{
  qKivoColorModel* model = colorModel(view);
  return model ? model->kivoColorNode() : nullptr;
}

/// The filter of the colour views that hides the entries without a name (the
/// colour nodes give them no name, colour files may call them "(none)"); off
/// shows every row.
inline void setShowOnlyNamedColors(QAbstractItemView* view, bool onlyNamed)
{
  QSortFilterProxyModel* proxy = proxyModel(view);
  if (!proxy)
  {
    return;
  }
  proxy->setFilterRegularExpression(
    QRegularExpression(onlyNamed ? QString("^(?!\\(none\\)).") : QString()));
}

inline bool showOnlyNamedColors(const QAbstractItemView* view)
{
  const QSortFilterProxyModel* proxy = proxyModel(view);
  return proxy && !proxy->filterRegularExpression().pattern().isEmpty();
}
} // namespace qKivoColorViews

#endif
