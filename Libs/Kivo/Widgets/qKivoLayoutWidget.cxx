/*
 * Puts a layout manager inside a plain widget and forwards scene and arrangement calls to it. The
 * constructor installs a first manager and setLayoutManager() refuses null, so the forwarding
 * methods use the pointer without testing it. The widget keeps no scene or arrangement number of
 * its own: both getters ask the manager each time.
 */
#include "qKivoLayoutWidget.h"

#include "qKivoLayoutManager.h"

class qKivoLayoutWidgetPrivate
{
public:
  qKivoLayoutManager* LayoutManager = nullptr;
};

//----------------------------------------------------------------------------
qKivoLayoutWidget::qKivoLayoutWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoLayoutWidgetPrivate)
{
  // The setter does all the wiring, so the default manager gets its parent and viewport the same
  // way as a later one.
  this->setLayoutManager(new qKivoLayoutManager);
}

//----------------------------------------------------------------------------
qKivoLayoutWidget::~qKivoLayoutWidget() = default;

//----------------------------------------------------------------------------
qKivoLayoutManager* qKivoLayoutWidget::layoutManager() const
{
  Q_D(const qKivoLayoutWidget);
  return d->LayoutManager;
}

//----------------------------------------------------------------------------
void qKivoLayoutWidget::setLayoutManager(qKivoLayoutManager* layoutManager)
{
  Q_D(qKivoLayoutWidget);
  if (!layoutManager)
  {
    return;
  }
  d->LayoutManager = layoutManager;
  // Qt parenting passes ownership: the manager is deleted with the widget's children, which is why
  // the private class holds a plain pointer.
  layoutManager->setParent(this);
  layoutManager->setViewport(this);
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoLayoutWidget::kivoScene() const
{
  Q_D(const qKivoLayoutWidget);
  return d->LayoutManager->kivoScene();
}

//----------------------------------------------------------------------------
int qKivoLayoutWidget::layout() const
{
  Q_D(const qKivoLayoutWidget);
  return d->LayoutManager->layout();
}

//----------------------------------------------------------------------------
void qKivoLayoutWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoLayoutWidget);
  d->LayoutManager->setKivoScene(scene);
}

//----------------------------------------------------------------------------
void qKivoLayoutWidget::setLayout(int layout)
{
  Q_D(qKivoLayoutWidget);
  d->LayoutManager->setLayout(layout);
}

#include "moc_qKivoLayoutWidget.cpp"
