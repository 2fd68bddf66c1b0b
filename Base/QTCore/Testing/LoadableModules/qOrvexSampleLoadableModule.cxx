// A loadable module plug-in for the module system's tests: it counts its set-ups and has a
// logic of the framework's module-logic kind.
#include "qOrvexAbstractCoreModule.h"

#include "vtkOrvexModuleLogic.h"

#include <QtPlugin>

class qOrvexSampleLoadableModule : public qOrvexAbstractCoreModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")
  Q_PROPERTY(int setupCount MEMBER SetupCount)

public:
  QString title() const override { return "Sample Loadable"; }
  QStringList categories() const override { return QStringList{ "Testing.Modules" }; }

protected:
  void setup() override { ++this->SetupCount; }
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override { return nullptr; }
  vtkKivoAbstractLogic* createLogic() override { return vtkOrvexModuleLogic::New(); }

private:
  int SetupCount = 0;
};

#include "qOrvexSampleLoadableModule.moc"
