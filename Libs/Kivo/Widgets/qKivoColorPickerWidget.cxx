/*
 * Combines a colour node combo box, a search box and a colour list into one picker. Setting a
 * scene selects the default colour node of the logic or, if the scene does not hold it yet, waits
 * for it through the scene's node-added event. A new current node clears the search and resizes
 * the list's grid. Typed text filters the list's proxy and makes the best match current, and the
 * list's selections are passed on as signals of this widget.
 */
#include "qKivoColorPickerWidget.h"

#include "ui_qKivoColorPickerWidget.h"

#include "qKivoColorListView.h"
#include "qKivoColorTableComboBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <vtkKivoColorLogic.h>
#include <vtkKivoColorNode.h>
#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>

//----------------------------------------------------------------------------
class qKivoColorPickerWidgetPrivate : public Ui_qKivoColorPickerWidget
{
  Q_DECLARE_PUBLIC(qKivoColorPickerWidget);

protected:
  qKivoColorPickerWidget* const q_ptr;

public:
  explicit qKivoColorPickerWidgetPrivate(qKivoColorPickerWidget& object)
    : q_ptr(&object)
  {
    // A logic of its own lets the picker know a default node ID before setKivoColorLogic() is
    // called.
    this->ColorLogic = vtkSmartPointer<vtkKivoColorLogic>::New();
  }
  void init();
  /// The ID of the logic's default colour node for label colours, or null.
  const char* defaultNodeID() const
  {
    // After setKivoColorLogic() with null there is no default ID, and no default node is selected.
    return this->ColorLogic ? this->ColorLogic->GetDefaultEditorColorNodeID() : nullptr;
  }

  vtkSmartPointer<vtkKivoColorLogic> ColorLogic;
};

//----------------------------------------------------------------------------
void qKivoColorPickerWidgetPrivate::init()
{
  Q_Q(qKivoColorPickerWidget);
  this->setupUi(q);
  QObject::connect(this->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(onCurrentColorNodeChanged(vtkKivoNode*)));
  // Text typed for one node would otherwise go on filtering the entries of the next.
  QObject::connect(this->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)),
                   this->SearchBox, SLOT(clear()));
  QObject::connect(this->KivoColorListView, SIGNAL(colorSelected(int)), q,
                   SIGNAL(colorEntrySelected(int)));
  QObject::connect(this->KivoColorListView, SIGNAL(colorSelected(QColor)), q,
                   SIGNAL(colorSelected(QColor)));
  QObject::connect(this->KivoColorListView, SIGNAL(colorSelected(QString)), q,
                   SIGNAL(colorNameSelected(QString)));
  this->SearchBox->setPlaceholderText("Search color...");
  this->SearchBox->setShowSearchIcon(true);
  // Sends the search box's events through eventFilter() below, which handles focus when the box is
  // shown and on arrow keys.
  this->SearchBox->installEventFilter(q);
  QObject::connect(this->SearchBox, SIGNAL(textChanged(QString)), q, SLOT(onTextChanged(QString)));
}

//----------------------------------------------------------------------------
qKivoColorPickerWidget::qKivoColorPickerWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoColorPickerWidgetPrivate(*this))
{
  Q_D(qKivoColorPickerWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoColorPickerWidget::~qKivoColorPickerWidget() = default;

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::setKivoColorLogic(vtkKivoColorLogic* colorLogic)
{
  Q_D(qKivoColorPickerWidget);
  // The current node stays as it is; the new logic's default counts from the next scene or added
  // node on.
  d->ColorLogic = colorLogic;
}

//----------------------------------------------------------------------------
vtkKivoColorLogic* qKivoColorPickerWidget::kivoColorLogic() const
{
  Q_D(const qKivoColorPickerWidget);
  return d->ColorLogic;
}

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoColorPickerWidget::currentColorNode() const
{
  Q_D(const qKivoColorPickerWidget);
  return vtkKivoColorNode::SafeDownCast(d->ColorTableComboBox->currentNode());
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoColorPickerWidget);
  // Emptied first, so that a node found in the combo box further down was chosen while the new
  // scene was being set. The cast gives the null a node pointer type for overload resolution.
  d->ColorTableComboBox->setCurrentNode(static_cast<vtkKivoNode*>(nullptr));
  // Has to come before the base class call, while kivoScene() still returns the old scene.
  this->qvtkDisconnect(this->kivoScene(), vtkKivoScene::NodeAddedEvent,
                       SLOT(onNodeAdded(vtkObject*, vtkObject*)));
  this->Superclass::setKivoScene(scene);
  if (scene && !d->ColorTableComboBox->currentNode())
  {
    // Connected before the default is tried, because success there goes through
    // setCurrentColorNode(), which removes this connection again. In the opposite order the picker
    // would keep waiting after it had found its node.
    this->qvtkConnect(scene, vtkKivoScene::NodeAddedEvent,
                      SLOT(onNodeAdded(vtkObject*, vtkObject*)));
    this->setCurrentColorNodeToDefault();
  }
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::setCurrentColorNodeToDefault()
{
  Q_D(qKivoColorPickerWidget);
  vtkKivoScene* scene = this->kivoScene();
  const char* defaultID = d->defaultNodeID();
  if (!scene || !defaultID)
  {
    return;
  }
  vtkKivoNode* defaultNode = scene->GetNodeByID(defaultID);
  // If the default is not in the scene yet, the node-added connection stays and onNodeAdded()
  // selects it later.
  if (defaultNode)
  {
    this->setCurrentColorNode(defaultNode);
  }
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::setCurrentColorNode(vtkKivoNode* node)
{
  Q_D(qKivoColorPickerWidget);
  d->ColorTableComboBox->setCurrentNode(node);
  // Choosing a node through this method ends the wait, so a default node added afterwards does not
  // replace the choice.
  this->qvtkDisconnect(this->kivoScene(), vtkKivoScene::NodeAddedEvent,
                       SLOT(onNodeAdded(vtkObject*, vtkObject*)));
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::onNodeAdded(vtkObject*, vtkObject* object)
{
  Q_D(qKivoColorPickerWidget);
  vtkKivoNode* node = vtkKivoNode::SafeDownCast(object);
  const char* defaultID = d->defaultNodeID();
  // Both IDs must be non-null for strcmp().
  if (!node || !d->ColorLogic || !defaultID || !node->GetID())
  {
    return;
  }
  if (strcmp(node->GetID(), defaultID) == 0)
  {
    // This also disconnects the slot, so later additions to the scene are no longer examined.
    this->setCurrentColorNode(node);
  }
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::onCurrentColorNodeChanged(vtkKivoNode* node)
{
  Q_D(qKivoColorPickerWidget);
  // One grid cell fits the largest entry, so that the wrapped entries line up.
  QSize gridSize(-1, -1);
  QAbstractItemModel* model = d->KivoColorListView->model();
  const QModelIndex root = d->KivoColorListView->rootIndex();
  for (int row = 0; model && row < model->rowCount(root); ++row)
  {
    const QSize size = d->KivoColorListView->sizeHintForIndex(model->index(row, 0, root));
    // Width and height grow independently: hints of 40x16 and 25x20 give cells of 40x20. Without
    // rows the size stays (-1, -1), which QListView treats as no grid.
    gridSize = gridSize.expandedTo(size);
  }
  d->KivoColorListView->setGridSize(gridSize);
  emit this->currentColorNodeChanged(node);
}

//----------------------------------------------------------------------------
void qKivoColorPickerWidget::onTextChanged(const QString& colorText)
{
  Q_D(qKivoColorPickerWidget);
  QSortFilterProxyModel* proxy = d->KivoColorListView->sortFilterProxyModel();
  // An empty pattern matches every name, so clearing the box brings all rows back.
  proxy->setFilterRegularExpression(
    QRegularExpression(colorText, QRegularExpression::CaseInsensitiveOption));

  // Stays invalid for an empty text or no match, and then clears the current entry below.
  QModelIndex newCurrent;
  const QString text = d->SearchBox->text();
  if (!text.isEmpty())
  {
    // A name that starts with the text wins over one that only contains it.
    for (Qt::MatchFlags flags : { Qt::MatchStartsWith, Qt::MatchContains })
    {
      const QModelIndexList found =
        proxy->match(proxy->index(0, 0), Qt::DisplayRole, text, 1, flags);
      if (!found.isEmpty())
      {
        newCurrent = found.first();
        break;
      }
    }
  }
  // A newly current entry is reported by the list, so typing alone already emits the picker's
  // colour signals.
  d->KivoColorListView->setCurrentIndex(newCurrent);
  // Keeps the keyboard in the search box, so that the user can go on typing after the list's
  // current entry changed.
  d->SearchBox->setFocus();
}

//----------------------------------------------------------------------------
bool qKivoColorPickerWidget::eventFilter(QObject* target, QEvent* event)
{
  Q_D(qKivoColorPickerWidget);
  if (target == d->SearchBox)
  {
    if (event->type() == QEvent::Show)
    {
      d->SearchBox->clear();
      // Must follow clear(): removing old text runs onTextChanged(), which puts the focus back on
      // the search box.
      d->KivoColorListView->setFocus();
    }
    else if (event->type() == QEvent::KeyPress)
    {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down)
      {
        // Only the focus moves here. The key press itself goes on to the base class below, and the
        // presses after it go to the list.
        d->KivoColorListView->setFocus();
      }
    }
  }
  return this->Superclass::eventFilter(target, event);
}

#include "moc_qKivoColorPickerWidget.cpp"
