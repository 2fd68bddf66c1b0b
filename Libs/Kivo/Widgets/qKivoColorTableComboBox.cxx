/*
 * Builds a node selector over a colour table scene model shown in a tree pop-up. The constructor
 * hands a fresh model to the base class, and init() then adopts it, installs the pop-up and
 * restricts the node types. On a scene change the base class goes first, and the pop-up is then
 * rooted at the model's first top-level row, so that only what lies below it is offered.
 */
#include "qKivoColorTableComboBox.h"

#include "qKivoSceneColorTableModel.h"
#include "qKivoSortFilterProxyModel.h"

#include <ctkTreeComboBox.h>

#include <QIcon>

//----------------------------------------------------------------------------
class qKivoColorTableComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoColorTableComboBox);

protected:
  qKivoColorTableComboBox* const q_ptr;

public:
  explicit qKivoColorTableComboBoxPrivate(qKivoColorTableComboBox& object)
    : q_ptr(&object)
  {
  }
  void init();
};

//----------------------------------------------------------------------------
void qKivoColorTableComboBoxPrivate::init()
{
  Q_Q(qKivoColorTableComboBox);
  // The model had to be created without a parent, before this object existed; as a child it is
  // deleted with the widget.
  q->rootModel()->setParent(q);

  ctkTreeComboBox* treeComboBox = new ctkTreeComboBox;
  treeComboBox->setVisibleModelColumn(0);
  q->setComboBox(treeComboBox);

  q->sortFilterProxyModel()->setShowHidden(true);
  q->setNodeTypes(QStringList() << "vtkKivoColorTableNode"
                                << "vtkKivoProceduralColorNode");
  q->setAddEnabled(false);
  q->setRemoveEnabled(false);

  // An icon without fixed sizes gives an empty list; the combo box then keeps its own icon size.
  const QList<QSize> sizes = QIcon(":blankLUT").availableSizes();
  if (!sizes.isEmpty())
  {
    q->comboBox()->setIconSize(sizes.first());
  }
}

//----------------------------------------------------------------------------
qKivoColorTableComboBox::qKivoColorTableComboBox(QWidget* parent)
  : Superclass(qKivoColorTableComboBox::createSceneModel(), parent)
  , d_ptr(new qKivoColorTableComboBoxPrivate(*this))
{
  Q_D(qKivoColorTableComboBox);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorTableComboBox::~qKivoColorTableComboBox() = default;

//----------------------------------------------------------------------------
QAbstractItemModel* qKivoColorTableComboBox::createSceneModel()
{
  return new qKivoSceneColorTableModel(nullptr);
}

//----------------------------------------------------------------------------
void qKivoColorTableComboBox::setKivoScene(vtkKivoScene* scene)
{
  this->Superclass::setKivoScene(scene);
  // Looked up after the base class call, so that the index belongs to the new scene. Without a
  // model the invalid index is used.
  QAbstractItemModel* model = this->comboBox()->model();
  const QModelIndex sceneIndex = model ? model->index(0, 0) : QModelIndex();
  // A new root would make the combo box pick another row.
  if (this->comboBox()->rootModelIndex() != sceneIndex)
  {
    this->comboBox()->setRootModelIndex(sceneIndex);
  }
}

#include "moc_qKivoColorTableComboBox.cpp"
