/*
 * Supplies the texts that present the event broker tool, together with its panel, and declines to
 * supply a logic. The private class is empty and each method builds its result afresh, so the
 * module itself keeps no state between calls.
 */
#include "qOrvexEventBrokerModule.h"

#include "qOrvexEventBrokerModuleWidget.h"

#include <QCoreApplication>

class qOrvexEventBrokerModulePrivate
{
};

qOrvexEventBrokerModule::qOrvexEventBrokerModule(QObject* parent)
  : Superclass(parent)
  , EventBrokerModulePrivate(new qOrvexEventBrokerModulePrivate)
{
}

qOrvexEventBrokerModule::~qOrvexEventBrokerModule() = default;

QString qOrvexEventBrokerModule::title() const
{
  return tr("Event Broker");
}

QStringList qOrvexEventBrokerModule::categories() const
{
  // Categories share one translation context, whichever module names them.
  return QStringList() << QCoreApplication::translate("qOrvexAbstractCoreModule",
                                                      "Developer Tools");
}

QStringList qOrvexEventBrokerModule::contributors() const
{
  return QStringList() << QString("Halvane developers (Brenholt Clinic)");
}

QString qOrvexEventBrokerModule::helpText() const
{
  // The link is appended outside tr(), so the translated text is the sentence alone.
  return tr("Profiling tool for the developers.") + this->defaultDocumentationLink();
}

QString qOrvexEventBrokerModule::acknowledgementText() const
{
  return tr("This module was written by the Halvane developers of Brenholt Clinic, supported by "
            "the clinic's research grant for imaging software and by its public and private "
            "funding partners.");
}

qOrvexAbstractModuleRepresentation* qOrvexEventBrokerModule::createWidgetRepresentation()
{
  // No pointer to the new panel is kept here, so the caller has to take it over.
  return new qOrvexEventBrokerModuleWidget;
}

vtkKivoAbstractLogic* qOrvexEventBrokerModule::createLogic()
{
  // The panel's code asks for no logic, so null costs it nothing.
  return nullptr;
}

#include "moc_qOrvexEventBrokerModule.cpp"
