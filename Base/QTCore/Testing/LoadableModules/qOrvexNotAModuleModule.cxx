// A Qt plug-in named like a loadable module whose root object is not a module.
#include <QObject>
#include <QtPlugin>

class qOrvexNotAModuleModule : public QObject
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")
};

#include "qOrvexNotAModuleModule.moc"
