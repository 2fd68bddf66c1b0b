/*
 * Builds the panel from its designed form: the private class inherits the generated form, and
 * setup() lays it out on the widget before running the base class's setup.
 */
#include "qOrvexTerminologiesModuleWidget.h"
#include "ui_qOrvexTerminologiesModule.h"

class qOrvexTerminologiesModuleWidgetPrivate : public Ui_qOrvexTerminologiesModule
{
};

qOrvexTerminologiesModuleWidget::qOrvexTerminologiesModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologiesModuleWidgetPrivate)
{
}

qOrvexTerminologiesModuleWidget::~qOrvexTerminologiesModuleWidget() = default;

void qOrvexTerminologiesModuleWidget::setup()
{
  Q_D(qOrvexTerminologiesModuleWidget);
  d->setupUi(this);
  this->Superclass::setup();
}
