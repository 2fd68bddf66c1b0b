/*
 * Turns a Python file into an application module. setPythonSource has to succeed first: it creates
 * the file's main class and keeps the binding, whose file path the later steps reuse to look for
 * further classes. setup then registers the optional dialog, writer and reader before it runs
 * Python's own setup, and createWidgetRepresentation builds the panel on request. Title,
 * categories and the other descriptions are plain stored values that the Python instance fills in
 * through the setters.
 */
#include "qOrvexScriptedLoadableModule.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexIOManager.h"
#include "qOrvexScriptedFileDialog.h"
#include "qOrvexScriptedFileIO_p.h"
#include "qOrvexScriptedFileReader.h"
#include "qOrvexScriptedFileWriter.h"
#include "qOrvexScriptedLoadableModuleWidget.h"
#include "qOrvexScriptedUtils.h"

#include "vtkOrvexScriptedLoadableModuleLogic.h"

#include "PythonQt.h"

#include <QDebug>
#include <QFileInfo>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
enum
{
  SetupMethod = 0
};
} // namespace

// Holds the description set by Python together with the binding to the Python instance.
class qOrvexScriptedLoadableModulePrivate
{
public:
  qOrvexScriptedLoadableModulePrivate();

  QString Title;
  QStringList Categories;
  QStringList Contributors;
  QStringList AssociatedNodeTypes;
  QStringList Dependencies;
  QString HelpText;
  QString AcknowledgementText;
  QIcon Icon;
  bool Hidden = false;
  QVariantMap Extensions;
  int Index = -1;

  // Besides the instance, this keeps the file path that registerFileDialog, registerIO and
  // createWidgetRepresentation hand to the objects they create.
  qOrvexScriptedFileIO::Source Python;
};

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModulePrivate::qOrvexScriptedLoadableModulePrivate()
{
  this->Python.PythonCppAPI.declareMethod(SetupMethod, "setup");
}

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModule::qOrvexScriptedLoadableModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexScriptedLoadableModulePrivate)
{
  Q_D(qOrvexScriptedLoadableModule);
  // The qualified call is needed: plain icon() would reach this class's own override and return
  // the still empty d->Icon.
  d->Icon = this->Superclass::icon();
}

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModule::~qOrvexScriptedLoadableModule() = default;

//-----------------------------------------------------------------------------
QString qOrvexScriptedLoadableModule::pythonSource() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedLoadableModule::setPythonSource(const QString& filePath)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Held until the function returns, early returns included, because the code below uses the
  // Python C API directly.
  const PythonQtGILScope lock;
  // Checked before anything is changed, so a refused file leaves the module's name as it was.
  if (!Py_IsInitialized() || (!filePath.endsWith(".py") && !filePath.endsWith(".pyc")))
  {
    return false;
  }
  // baseName() stops at the first dot: "/x/Foo.py" and "/x/Foo.pyc" both give "Foo", but
  // "Foo.bar.py" also gives "Foo".
  const QString moduleName = QFileInfo(filePath).baseName();
  // Set before the class is instantiated, so the Python constructor can already read the name. It
  // stays set when the binding below fails.
  this->setName(moduleName);
  // The class name is given in full, hence the empty suffix. The false marks a missing class as an
  // error to report, unlike the optional dialog, writer and reader classes, which pass true.
  if (!qOrvexScriptedFileIO::setPythonSource(
        d->Python, this, filePath, moduleName, QString(), false,
        "qOrvexScriptedLoadableModule::setPythonSource - Failed to load scripted loadable "
        "module: class %1 was not found in file %2",
        true))
  {
    return false;
  }

  const QString instanceName = moduleName + "Instance";
  PythonQtObjectPtr instance;
  // pythonSelf() returns a new reference, which the smart pointer takes over and releases at the
  // end of the function.
  instance.setNewRef(d->Python.PythonCppAPI.pythonSelf());
  if (!qOrvexScriptedUtils::setModuleAttribute("orvex.modules", instanceName, instance))
  {
    // Only logged: the module still loads, but Python code cannot find it under orvex.modules.
    qCritical() << "Failed to set" << ("orvex.modules." + instanceName);
  }

  // Without panel class the module has no panel.
  PyObject* module = PyImport_AddModule(moduleName.toUtf8().constData());
  // PyImport_AddModule finds the entry in sys.modules without running the file again. It returns a
  // borrowed reference, so it must not be released here. For Foo.py the attribute looked for is
  // FooWidget.
  if (!module || !PyObject_HasAttrString(module, (moduleName + "Widget").toUtf8().constData()))
  {
    // createWidgetRepresentation tests this switch and then returns null without trying to create
    // a panel.
    this->setWidgetRepresentationCreationEnabled(false);
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModule::setup()
{
  Q_D(qOrvexScriptedLoadableModule);
  if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
  {
    // Two steps up and one down: "/ext/scripted/Foo.py" gives the modules folder "/ext/scripted"
    // and from it the library folder "/ext/qt-loadable-modules".
    const QString modulesFolder = QFileInfo(this->path()).absolutePath();
    const QString libraryFolder = QFileInfo(modulesFolder).absolutePath() + "/qt-loadable-modules";
    // An extension without compiled modules has no wrappers to import; the import would work in
    // the folder above instead and put that on the module search path.
    if (!app->isEmbeddedModule(this->path()) && QFileInfo(libraryFolder).isDir() &&
        !qOrvexLoadableModule::importModulePythonExtensions(app->corePythonManager(), app->intDir(),
                                                            libraryFolder, false))
    {
      // A failed import is only a warning; the registrations and the Python setup below still run.
      qWarning() << "qOrvexLoadableModule::setup - Failed to import module" << this->name()
                 << "python extensions";
    }
  }
  // The registrations come before Python's setup(), so that method runs with the file's dialog,
  // writer and reader already in place.
  this->registerFileDialog();
  this->registerIO();
  PythonQtObjectPtr result;
  // The returned object is only released, so neither a return value nor a failure of setup()
  // reaches the caller.
  result.setNewRef(d->Python.PythonCppAPI.callMethod(SetupMethod));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModule::registerFileDialog()
{
  Q_D(qOrvexScriptedLoadableModule);
  // Created before it is known whether the file has such a class, because only setPythonSource can
  // tell. The module is its parent, so it lives no longer than the module.
  auto* dialog = new qOrvexScriptedFileDialog(this);
  qOrvexIOManager* ioManager = qOrvexGUIApplicationLookup::ioManager();
  // The manager is tested first, so without one the Python dialog class is never instantiated. The
  // true lets a file without the class pass without an error.
  if (ioManager && dialog->setPythonSource(d->Python.PythonSource, QString(), true))
  {
    ioManager->registerDialog(dialog);
    return;
  }
  // Reached both when there is no manager and when the binding failed; deleting now avoids keeping
  // an unusable child until the module goes.
  delete dialog;
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModule::registerIO()
{
  Q_D(qOrvexScriptedLoadableModule);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexCoreIOManager* ioManager = app ? app->coreIOManager() : nullptr;
  // Without an application or its manager neither object is created.
  if (!ioManager)
  {
    return;
  }
  auto* writer = new qOrvexScriptedFileWriter(this);
  // Writer and reader are handled independently: a file that defines just one of them gets that
  // one registered, and the other object is deleted.
  if (writer->setPythonSource(d->Python.PythonSource, QString(), true))
  {
    ioManager->registerIO(writer);
  }
  else
  {
    delete writer;
  }
  auto* reader = new qOrvexScriptedFileReader(this);
  if (reader->setPythonSource(d->Python.PythonSource, QString(), true))
  {
    ioManager->registerIO(reader);
  }
  else
  {
    delete reader;
  }
}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleRepresentation* qOrvexScriptedLoadableModule::createWidgetRepresentation()
{
  Q_D(qOrvexScriptedLoadableModule);
  // Switched off by setPythonSource when the file has no panel class.
  if (!this->isWidgetRepresentationCreationEnabled())
  {
    return nullptr;
  }
  // Created without a parent, so it has to be deleted here if binding fails; on success it is
  // handed to the caller.
  auto* widget = new qOrvexScriptedLoadableModuleWidget;
  if (!widget->setPythonSource(d->Python.PythonSource))
  {
    delete widget;
    return nullptr;
  }
  return widget;
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexScriptedLoadableModule::createLogic()
{
  // By VTK convention New() hands the caller a reference that it must release.
  return vtkOrvexScriptedLoadableModuleLogic::New();
}

//-----------------------------------------------------------------------------
// Properties set by the Python class.

QString qOrvexScriptedLoadableModule::title() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Title;
}

void qOrvexScriptedLoadableModule::setTitle(const QString& title)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Like the other setters, it just stores the value and emits no signal, so code that read the
  // old title is not told of the change.
  d->Title = title;
}

QStringList qOrvexScriptedLoadableModule::categories() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Categories;
}

void qOrvexScriptedLoadableModule::setCategories(const QStringList& categories)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->Categories = categories;
}

int qOrvexScriptedLoadableModule::index() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Index;
}

void qOrvexScriptedLoadableModule::setIndex(int index)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Stored unchecked; -1 is the value of a module that never set an index.
  d->Index = index;
}

bool qOrvexScriptedLoadableModule::isHidden() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Hidden;
}

void qOrvexScriptedLoadableModule::setHidden(bool hidden)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->Hidden = hidden;
}

QStringList qOrvexScriptedLoadableModule::contributors() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Contributors;
}

void qOrvexScriptedLoadableModule::setContributors(const QStringList& contributors)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->Contributors = contributors;
}

QString qOrvexScriptedLoadableModule::helpText() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->HelpText;
}

void qOrvexScriptedLoadableModule::setHelpText(const QString& helpText)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->HelpText = helpText;
}

QString qOrvexScriptedLoadableModule::acknowledgementText() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->AcknowledgementText;
}

void qOrvexScriptedLoadableModule::setAcknowledgementText(const QString& acknowledgementText)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->AcknowledgementText = acknowledgementText;
}

QStringList qOrvexScriptedLoadableModule::dependencies() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Dependencies;
}

void qOrvexScriptedLoadableModule::setDependencies(const QStringList& dependencies)
{
  Q_D(qOrvexScriptedLoadableModule);
  d->Dependencies = dependencies;
}

QStringList qOrvexScriptedLoadableModule::associatedNodeTypes() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->AssociatedNodeTypes;
}

void qOrvexScriptedLoadableModule::setAssociatedNodeTypes(const QStringList& associatedNodeTypes)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Replaces the whole list. The getter returns a copy, so Python has to assign a complete list;
  // appending to the one it read changes nothing here.
  d->AssociatedNodeTypes = associatedNodeTypes;
}

QIcon qOrvexScriptedLoadableModule::icon() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Icon;
}

void qOrvexScriptedLoadableModule::setIcon(const QIcon& icon)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Replaces the generic icon from the constructor; an empty icon is stored too and does not bring
  // the generic one back.
  d->Icon = icon;
}

QVariantMap qOrvexScriptedLoadableModule::extensions() const
{
  Q_D(const qOrvexScriptedLoadableModule);
  return d->Extensions;
}

void qOrvexScriptedLoadableModule::setExtensions(const QVariantMap& extensions)
{
  Q_D(qOrvexScriptedLoadableModule);
  // Replaces the map without merging: keys set earlier are lost unless the new map contains them.
  d->Extensions = extensions;
}

#include "moc_qOrvexScriptedLoadableModule.cpp"
