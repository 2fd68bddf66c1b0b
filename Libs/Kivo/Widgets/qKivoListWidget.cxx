/*
 * Shows a scene in a list view through two chained models: the scene model turns nodes into rows,
 * and the sort proxy orders them for the view. The constructor builds the chain once;
 * setKivoScene() then only changes the scene at its source and points the view at the scene's row.
 */
#include "qKivoListWidget.h"

#include "qKivoSceneTransformModel.h"

#include <QSortFilterProxyModel>

class qKivoListWidgetPrivate
{
  Q_DECLARE_PUBLIC(qKivoListWidget);

protected:
  qKivoListWidget* const q_ptr;

public:
  explicit qKivoListWidgetPrivate(qKivoListWidget& object)
    : q_ptr(&object)
  {
  }
  void init();

  // Kept here rather than read back from the view, which a caller may give
  // another model.
  qKivoSceneTransformModel* SceneModel = nullptr;
  // The view's indexes belong to this proxy, so a root index has to come from it and not from
  // SceneModel.
  QSortFilterProxyModel* SortModel = nullptr;
};

//----------------------------------------------------------------------------
void qKivoListWidgetPrivate::init()
{
  Q_Q(qKivoListWidget);
  this->SceneModel = new qKivoSceneTransformModel(q);
  this->SortModel = new QSortFilterProxyModel(q);
  // Keeps the order right when rows are added or renamed later, once a sort column has been
  // chosen.
  this->SortModel->setDynamicSortFilter(true);
  this->SortModel->setSourceModel(this->SceneModel);
  q->setModel(this->SortModel);
  // With the top-to-bottom flow, wrapping starts a new column when the height is used up, and
  // Adjust lays the items out again on a resize.
  q->setWrapping(true);
  q->setResizeMode(QListView::Adjust);
  q->setFlow(QListView::TopToBottom);
}

//----------------------------------------------------------------------------
qKivoListWidget::qKivoListWidget(QWidget* parent)
  : QListView(parent)
  , d_ptr(new qKivoListWidgetPrivate(*this))
{
  Q_D(qKivoListWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoListWidget::~qKivoListWidget() = default;

//----------------------------------------------------------------------------
void qKivoListWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoListWidget);
  // The scene goes in first, since the scene row looked up below comes from it. With null there is
  // no such row to use as root, hence the early return.
  d->SceneModel->setKivoScene(scene);
  if (!scene)
  {
    return;
  }
  // The scene row is the root: the list shows the nodes under it.
  this->setRootIndex(d->SortModel->index(0, 0));
  // The proxy has no sort column until this call, and dynamic sorting does nothing without one.
  d->SortModel->sort(0, Qt::AscendingOrder);
  d->SortModel->invalidate();
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoListWidget::kivoScene() const
{
  Q_D(const qKivoListWidget);
  return d->SceneModel->kivoScene();
}

#include "moc_qKivoListWidget.cpp"
