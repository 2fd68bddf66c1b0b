/*
 * Drives a scene of its own from a panel of buttons and line edits. generateScene() and
 * deleteScene() swap the held scene, switch the controls that need one and tell the receivers; the
 * node slots work in that scene, with a typed class name or, when the field is empty, a random
 * pick through draw(). Both ways of creating a node end in generateNode(const QString&) and both
 * ways of deleting one in removeNode(), so the node signals are each emitted in one place.
 */
#include "qKivoSceneFactoryWidget.h"
#include "qKivoNodeFactory.h"
#include "ui_qKivoSceneFactoryWidget.h"

#include <QDebug>
#include <QRandomGenerator>

#include <vtkKivoNode.h>
#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>

namespace
{
/// Whether the random pick may create nodes of the class of \a prototype:
/// no singletons, no subject hierarchy.
bool isPickable(vtkKivoNode* prototype)
{
  // Also false for a null prototype, so the loops in generateNode() can pass on whatever the scene
  // answers.
  return prototype && !prototype->GetSingletonTag() &&
         !prototype->IsA("vtkKivoSubjectHierarchyNode");
}
} // namespace

class qKivoSceneFactoryWidgetPrivate : public Ui_qKivoSceneFactoryWidget
{
public:
  void setSceneControlsEnabled(bool enabled);
  /// An index below \a count drawn from the generator.
  int draw(int count);
  /// Removes \a node, keeping it alive until the removal is announced.
  void removeNode(qKivoSceneFactoryWidget& widget, vtkKivoNode* node);

  // The widget's own reference; assigning another scene or null releases it, which deletes the
  // scene unless someone else holds a reference.
  vtkSmartPointer<vtkKivoScene> Scene;
  /// Seeded with 1, as QRandomGenerator's default: every widget draws the
  /// same sequence.
  QRandomGenerator Random;
};

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetPrivate::setSceneControlsEnabled(bool enabled)
{
  // NewSceneButton is left out: it has to stay usable without a scene, as it makes the next one.
  for (QWidget* control :
       { static_cast<QWidget*>(this->NewNodeLineEdit), static_cast<QWidget*>(this->NewNodeButton),
         static_cast<QWidget*>(this->DeleteNodeLineEdit),
         static_cast<QWidget*>(this->DeleteNodeButton),
         static_cast<QWidget*>(this->DeleteSceneButton) })
  {
    control->setEnabled(enabled);
  }
}

//----------------------------------------------------------------------------
int qKivoSceneFactoryWidgetPrivate::draw(int count)
{
  // The count must be above zero, which the callers check first. The remainder is taken unsigned,
  // so it is never negative: a drawn 14 with a count of 4 gives 14 % 4 = 2.
  return static_cast<int>(this->Random.generate() % static_cast<quint32>(count));
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetPrivate::removeNode(qKivoSceneFactoryWidget& widget, vtkKivoNode* node)
{
  // The scene may hold the last reference, and removing the node drops it; without this one the
  // signal could carry a dangling pointer.
  vtkSmartPointer<vtkKivoNode> keptAlive = node;
  this->Scene->RemoveNode(node);
  emit widget.kivoNodeRemoved(node);
}

//----------------------------------------------------------------------------
qKivoSceneFactoryWidget::qKivoSceneFactoryWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSceneFactoryWidgetPrivate)
{
  Q_D(qKivoSceneFactoryWidget);
  d->setupUi(this);
  connect(d->NewSceneButton, SIGNAL(clicked()), this, SLOT(generateScene()));
  connect(d->DeleteSceneButton, SIGNAL(clicked()), this, SLOT(deleteScene()));
  // The empty parentheses select the overload without an argument, which reads the line edit; the
  // same holds for deleteNode() below.
  connect(d->NewNodeButton, SIGNAL(clicked()), this, SLOT(generateNode()));
  connect(d->DeleteNodeButton, SIGNAL(clicked()), this, SLOT(deleteNode()));
}

//----------------------------------------------------------------------------
qKivoSceneFactoryWidget::~qKivoSceneFactoryWidget()
{
  // Done while the private data and the child controls still exist, since deleteScene() uses both;
  // QWidget's destructor deletes the children later.
  this->deleteScene();
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoSceneFactoryWidget::kivoScene() const
{
  Q_D(const qKivoSceneFactoryWidget);
  return d->Scene;
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidget::generateScene()
{
  Q_D(qKivoSceneFactoryWidget);
  // The former scene lives until the receivers have been given the new one,
  // so none of them is left pointing at a deleted scene meanwhile.
  vtkSmartPointer<vtkKivoScene> formerScene = d->Scene;
  d->Scene = vtkSmartPointer<vtkKivoScene>::New();
  d->setSceneControlsEnabled(true);
  emit this->kivoSceneChanged(d->Scene);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidget::deleteScene()
{
  Q_D(qKivoSceneFactoryWidget);
  if (!d->Scene)
  {
    return;
  }
  d->setSceneControlsEnabled(false);
  // Receivers are told while the scene is still alive, so they can detach from it. During the
  // signal kivoScene() still answers the old scene.
  emit this->kivoSceneChanged(nullptr);
  d->Scene = nullptr;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneFactoryWidget::generateNode()
{
  Q_D(qKivoSceneFactoryWidget);
  QString className = d->NewNodeLineEdit->text();
  if (className.isEmpty())
  {
    // Picking needs the scene's registered classes; a typed name skips this block and goes
    // straight to the other overload.
    if (!d->Scene)
    {
      return nullptr;
    }
    const int count = d->Scene->GetNumberOfRegisteredNodeClasses();
    bool pickable = false;
    for (int i = 0; i < count && !pickable; ++i)
    {
      pickable = isPickable(d->Scene->GetNthRegisteredNodeClass(i));
    }
    // Drawing until a class qualifies would never end, or divide by zero.
    if (!pickable)
    {
      qWarning() << Q_FUNC_INFO << " failed: the scene has no node class to pick from";
      return nullptr;
    }
    int index = 0;
    vtkKivoNode* prototype = nullptr;
    do
    {
      // A class that does not qualify is drawn again, and each try uses up one number of the
      // generator. With three classes of which #1 is a singleton, a drawn 4 gives 4 % 3 = 1,
      // refused, and a following 5 gives 5 % 3 = 2, taken if that class is pickable.
      index = d->draw(count);
      prototype = d->Scene->GetNthRegisteredNodeClass(index);
    } while (!isPickable(prototype));
    className = QString::fromUtf8(prototype->GetClassName());
    if (className.isEmpty())
    {
      qWarning() << "Class registered (#" << index << "):" << prototype
                 << " has an empty classname";
    }
  }
  return this->generateNode(className);
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneFactoryWidget::generateNode(const QString& kivoNodeClassName)
{
  Q_D(qKivoSceneFactoryWidget);
  vtkKivoNode* node =
    qKivoNodeFactory::createNode(d->Scene, kivoNodeClassName, QHash<QString, QString>());
  // No signal goes out when creation failed; the caller gets the null.
  if (node)
  {
    emit this->kivoNodeAdded(node);
  }
  return node;
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidget::deleteNode()
{
  Q_D(qKivoSceneFactoryWidget);
  const QString className = d->DeleteNodeLineEdit->text();
  if (!className.isEmpty())
  {
    this->deleteNode(className);
    return;
  }
  // A missing scene counts as an empty one, and the test below keeps a zero count from reaching
  // draw().
  const int count = d->Scene ? d->Scene->GetNumberOfNodes() : 0;
  if (count == 0)
  {
    return;
  }
  d->removeNode(*this, d->Scene->GetNthNode(d->draw(count)));
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidget::deleteNode(const QString& kivoNodeClassName)
{
  Q_D(qKivoSceneFactoryWidget);
  if (!d->Scene)
  {
    return;
  }
  // Kept in a variable because constData() points into it and the calls below need those bytes
  // alive.
  const QByteArray className = kivoNodeClassName.toUtf8();
  const int count = d->Scene->GetNumberOfNodesByClass(className.constData());
  if (count == 0)
  {
    qDebug() << "qKivoSceneFactoryWidget::deleteNode(" << kivoNodeClassName << ") no node";
    return;
  }
  // Count and lookup use the same class name, so an index drawn below the count fits the lookup.
  vtkKivoNode* node = d->Scene->GetNthNodeByClass(d->draw(count), className.constData());
  qDebug() << "qKivoSceneFactoryWidget::deleteNode(" << kivoNodeClassName
           << ") ==" << node->GetClassName();
  d->removeNode(*this, node);
}

#include "moc_qKivoSceneFactoryWidget.cpp"
