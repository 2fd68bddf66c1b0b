// A Qt plug-in for the plug-in factory test: its root object says hello and
// numbers its instances, so that a test sees a new root after a deletion.
#include <QObject>
#include <QtPlugin>

class ctkFactoryTestPlugin : public QObject
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.halvane.ctkFactoryTestPlugin")
  Q_PROPERTY(QString greeting READ greeting CONSTANT)
  Q_PROPERTY(int serial READ serial CONSTANT)
public:
  ctkFactoryTestPlugin()
    : Serial(++Created)
  {
  }
  QString greeting() const { return "Hello from the plug-in"; }
  int serial() const { return this->Serial; }

private:
  static int Created;
  const int Serial;
};

int ctkFactoryTestPlugin::Created = 0;

#include "ctkFactoryTestPlugin.moc"
