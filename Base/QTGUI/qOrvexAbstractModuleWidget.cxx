/*
 * Keeps the entered mark of a module's panel and labels the panel after its module. enter() and
 * exit() only set the flag that isEntered() reads; they do not look at the previous state, so a
 * repeated call changes nothing. setup() takes name, title and icon from the module, and the
 * node-editing calls go straight to the representation base.
 */
#include "qOrvexAbstractModuleWidget.h"

#include "qOrvexAbstractModule.h"

class qOrvexAbstractModuleWidgetPrivate
{
public:
  bool IsEntered = false;
};

//-----------------------------------------------------------------------------
qOrvexAbstractModuleWidget::qOrvexAbstractModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexAbstractModuleWidgetPrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleWidget::~qOrvexAbstractModuleWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexAbstractModuleWidget::enter()
{
  Q_D(qOrvexAbstractModuleWidget);
  d->IsEntered = true;
}

//-----------------------------------------------------------------------------
void qOrvexAbstractModuleWidget::exit()
{
  Q_D(qOrvexAbstractModuleWidget);
  d->IsEntered = false;
}

//-----------------------------------------------------------------------------
bool qOrvexAbstractModuleWidget::isEntered() const
{
  Q_D(const qOrvexAbstractModuleWidget);
  return d->IsEntered;
}

//-----------------------------------------------------------------------------
bool qOrvexAbstractModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  // Named with its class so that the representation's own version runs and not this override
  // again.
  return this->qOrvexAbstractModuleRepresentation::setEditedNode(node, role, context);
}

//-----------------------------------------------------------------------------
double qOrvexAbstractModuleWidget::nodeEditable(vtkKivoNode* node)
{
  return this->qOrvexAbstractModuleRepresentation::nodeEditable(node);
}

//-----------------------------------------------------------------------------
void qOrvexAbstractModuleWidget::setup()
{
  qOrvexAbstractModule* module = qobject_cast<qOrvexAbstractModule*>(this->module());
  if (!module)
  {
    // A module without a window side, or none at all, fails the cast, and the widget keeps its
    // name, title and icon.
    return;
  }
  this->setObjectName(QString("%1ModuleWidget").arg(module->name()));
  this->setWindowTitle(module->title());
  this->setWindowIcon(module->icon());
}

#include "moc_qOrvexAbstractModuleWidget.cpp"
