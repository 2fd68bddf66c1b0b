// Quitting with the framework live: the handler, its plug-ins and their actions, the logic's
// view menu and its action all go while the application object exists, and nothing touches
// them afterwards. Built with the framework's sources under AddressSanitizer, which ends the
// program with an error on any use of freed memory. (The view menu and its action used to be
// deleted later, by deferred deletion that an application quitting without another event loop
// never runs, and the handler at program exit, after the application.)

#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoInteractionEventData.h"

#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
int fail(const char* reason)
{
  std::fprintf(stderr, "qOrvexSubjectHierarchyQuitTest: %s\n", reason);
  return EXIT_FAILURE;
}
} // namespace

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  QPointer<QAction> pluginAction;
  QPointer<QMenu> viewMenu;
  {
    qOrvexApplication app(argc, argv);
    qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
    auto* plugin = new qOrvexSubjectHierarchyTestingPlugin(
      "Models", QHash<QString, double>{ { "vtkKivoModelNode", 0.7 } }, 1);
    handler->registerPlugin(plugin);
    pluginAction = plugin->ViewActions.first();

    auto* logic = new qOrvexSubjectHierarchyPluginLogic();
    handler->setPluginLogic(logic);
    logic->setKivoScene(app.kivoScene());
    logic->setViewMenuRunner([&viewMenu](QMenu* menu) { viewMenu = menu; });

    vtkKivoModelNode* model =
      qOrvexTestingLoadModel(app.kivoScene(), qOrvexTestingWriteModel(home.filePath("m.vtk")));
    if (!model)
    {
      return fail("the model did not load");
    }
    vtkNew<vtkKivoInteractionEventData> click;
    model->GetDisplayNode()->InvokeEvent(vtkKivoDisplayNode::MenuEvent, click);
    if (!viewMenu || !viewMenu->actions().contains(pluginAction))
    {
      return fail("the view menu was not prepared");
    }

    // The module deletes its logic when it is unloaded, before the application goes.
    delete logic;
    if (viewMenu)
    {
      return fail("the view menu outlived the logic");
    }
  }
  if (pluginAction)
  {
    return fail("the plug-ins outlived the application");
  }
  return EXIT_SUCCESS;
}
