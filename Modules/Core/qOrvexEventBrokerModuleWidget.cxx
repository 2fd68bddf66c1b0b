/*
 * Connects the tree of observations to the text box: setup() builds the form and the connection,
 * and from then on each change of the current object prints that object into the text.
 */
#include "qOrvexEventBrokerModuleWidget.h"

#include "ui_qOrvexEventBrokerModuleWidget.h"

#include <vtkObject.h>

#include <sstream>

class qOrvexEventBrokerModuleWidgetPrivate : public Ui_qOrvexEventBrokerModuleWidget
{
};

qOrvexEventBrokerModuleWidget::qOrvexEventBrokerModuleWidget(QWidget* parent)
  : Superclass(parent)
  , EventBrokerWidgetPrivate(new qOrvexEventBrokerModuleWidgetPrivate)
{
}

qOrvexEventBrokerModuleWidget::~qOrvexEventBrokerModuleWidget() = default;

void qOrvexEventBrokerModuleWidget::setup()
{
  Q_D(qOrvexEventBrokerModuleWidget);
  // The form creates EventBrokerWidget, so it has to be built before the connection below.
  d->setupUi(this);
  connect(d->EventBrokerWidget, &qKivoEventBrokerWidget::currentObjectChanged, this,
          &qOrvexEventBrokerModuleWidget::onCurrentObjectChanged);
}

void qOrvexEventBrokerModuleWidget::onCurrentObjectChanged(vtkObject* object)
{
  Q_D(qOrvexEventBrokerModuleWidget);
  if (!object)
  {
    return;
  }
  // Print() writes to a standard stream, so the text is gathered in memory first and replaces the
  // old one in a single step.
  std::stringstream state;
  object->Print(state);
  d->TextEdit->setPlainText(QString::fromStdString(state.str()));
}

#include "moc_qOrvexEventBrokerModuleWidget.cpp"
