#ifndef qOrvexCorePythonManager_h
#define qOrvexCorePythonManager_h

#include "qOrvexBaseQTCoreExport.h"

#include "ctkAbstractPythonManager.h"

class ctkVTKPythonQtWrapperFactory;
class vtkObject;

/// The core library's Python manager: what the core of the application needs from the
/// embedded interpreter on top of the CTK manager.
///
/// It takes the user-site setting from `PYTHONNOUSERSITE`, lets the site module run, makes VTK
/// objects cross into Python as VTK's own Python objects, publishes the core application in
/// `__main__` as "_qOrvexCoreApplicationInstance", publishes VTK objects under dotted names,
/// appends directories to `sys.path` once each, and quotes text as Python string literals.
///
/// The GUI application's manager derives from it; the core application holds it through
/// `setCorePythonManager`.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexCorePythonManager : public ctkAbstractPythonManager
{
  Q_OBJECT
  Q_PROPERTY(QStringList pythonPaths READ pythonPaths)

public:
  typedef ctkAbstractPythonManager Superclass;
  explicit qOrvexCorePythonManager(QObject* parent = nullptr);
  ~qOrvexCorePythonManager() override;

  /// Publishes \a object under the dotted \a name: "a.b.c" sets the attribute c of the module
  /// a.b (imported first), a name without a dot sets an attribute of `__main__`.
  Q_INVOKABLE void addVTKObjectToPythonMain(const QString& name, vtkObject* object);
  /// Appends the absolute form of \a path (relative to the current directory) to `sys.path`
  /// unless it is there already.
  Q_INVOKABLE void appendPythonPath(const QString& path);
  Q_INVOKABLE void appendPythonPaths(const QStringList& paths);

  /// \a path as a single-quoted Python string literal that no character can break out of
  /// (see ctkAbstractPythonManager::toPythonStringLiteral); callable from Python.
  Q_INVOKABLE static QString toPythonStringLiteral(QString path);

  /// None: directories are appended later with `appendPythonPath(s)`.
  QStringList pythonPaths() override;

protected:
  void preInitialization() override;

private:
  ctkVTKPythonQtWrapperFactory* Factory = nullptr;
  Q_DISABLE_COPY(qOrvexCorePythonManager);
};

#endif
