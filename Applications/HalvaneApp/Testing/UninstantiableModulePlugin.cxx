// A Qt plug-in named like a loadable module whose root object is no module: the module
// registers (the library loads) but never instantiates.
#include <QObject>
#include <QtPlugin>

class qOrvexUninstantiableModule : public QObject
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")
};

#include "UninstantiableModulePlugin.moc"
