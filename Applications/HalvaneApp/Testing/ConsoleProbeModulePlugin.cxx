// A loadable module that looks at the shown main window for a run without Python, where no
// Python code can: once start-up is over it prints how many console actions, console icons and
// console widgets the program has, as "key=value" lines.
#include "qOrvexApplication.h"
#include "qOrvexLoadableModule.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <QtPlugin>

#include <iostream>

class qOrvexConsoleProbeModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  explicit qOrvexConsoleProbeModule(QObject* parent = nullptr)
    : qOrvexLoadableModule(parent)
  {
  }

  QString title() const override { return "Console probe"; }
  bool isHidden() const override { return true; }

protected:
  void setup() override
  {
    this->qOrvexLoadableModule::setup();
    connect(qOrvexApplication::application(), &qOrvexApplication::startupCompleted, this,
            &qOrvexConsoleProbeModule::probe);
  }
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override { return nullptr; }
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }

private:
  void probe()
  {
    QMainWindow* window = qOrvexApplication::application()->mainWindow();
    const QImage pythonIcon = QIcon(":/python-icon.png").pixmap(16, 16).toImage();
    int actions = 0;
    int icons = 0;
    for (QAction* action : window ? window->findChildren<QAction*>() : QList<QAction*>())
    {
      actions += action->text() == "&Python Console";
      icons += !action->icon().isNull() && action->icon().pixmap(16, 16).toImage() == pythonIcon;
    }
    int consoles = 0;
    for (QWidget* widget : QApplication::allWidgets())
    {
      consoles += widget->inherits("ctkPythonConsole");
    }
    std::cout << "consoleActions=" << actions << "\nconsoleIcons=" << icons
              << "\nconsoleWidgets=" << consoles << std::endl;
  }
};

#include "ConsoleProbeModulePlugin.moc"
