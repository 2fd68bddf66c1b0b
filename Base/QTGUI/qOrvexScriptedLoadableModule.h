#ifndef qOrvexScriptedLoadableModule_h
#define qOrvexScriptedLoadableModule_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexLoadableModule.h"

#include <QVariantMap>

class qOrvexScriptedLoadableModulePrivate;

/// The module behind a Python scripted module file "<Name>.py" (or ".pyc").
///
/// `setPythonSource` loads the file as the Python module <Name> and instantiates its class
/// <Name> with this module as the only argument; the instance describes the module by setting
/// the properties below and may define `setup()`. The instance is published as
/// `orvex.modules.<Name>Instance`. Optional classes of the file: <Name>Widget (the panel; a
/// module without it has none), <Name>FileDialog, <Name>FileReader and <Name>FileWriter, which
/// `setup` registers with the IO managers.
///
/// Defaults: empty texts and lists, the generic module icon, not hidden, index -1.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexScriptedLoadableModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
  Q_PROPERTY(QStringList categories READ categories WRITE setCategories)
  Q_PROPERTY(QStringList contributors READ contributors WRITE setContributors)
  Q_PROPERTY(QStringList associatedNodeTypes READ associatedNodeTypes WRITE setAssociatedNodeTypes)
  Q_PROPERTY(QString helpText READ helpText WRITE setHelpText)
  Q_PROPERTY(QString acknowledgementText READ acknowledgementText WRITE setAcknowledgementText)
  Q_PROPERTY(QVariantMap extensions READ extensions WRITE setExtensions)
  Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
  Q_PROPERTY(bool hidden READ isHidden WRITE setHidden)
  Q_PROPERTY(QStringList dependencies READ dependencies WRITE setDependencies)
  Q_PROPERTY(int index READ index WRITE setIndex)

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexScriptedLoadableModule(QObject* parent = nullptr);
  ~qOrvexScriptedLoadableModule() override;

  /// The bound file; empty until `setPythonSource` succeeded.
  QString pythonSource() const;
  /// Names the module after the file's base name and binds it to the file's class of that
  /// name. False without interpreter, for a file not ending in ".py" or ".pyc", when the file
  /// fails to load, lacks the class or the class fails to instantiate.
  bool setPythonSource(const QString& filePath);

  QString title() const override;
  void setTitle(const QString& title);
  QStringList categories() const override;
  void setCategories(const QStringList& categories);
  int index() const override;
  void setIndex(int index);
  bool isHidden() const override;
  void setHidden(bool hidden);
  QStringList contributors() const override;
  void setContributors(const QStringList& contributors);
  QString helpText() const override;
  void setHelpText(const QString& helpText);
  QString acknowledgementText() const override;
  void setAcknowledgementText(const QString& acknowledgementText);
  QStringList dependencies() const override;
  void setDependencies(const QStringList& dependencies);
  QStringList associatedNodeTypes() const override;
  void setAssociatedNodeTypes(const QStringList& associatedNodeTypes);
  QIcon icon() const override;
  void setIcon(const QIcon& icon);
  /// Free information the Python class adds about the module.
  virtual QVariantMap extensions() const;
  void setExtensions(const QVariantMap& extensions);

protected:
  /// Imports the Python wrappers of a "qt-loadable-modules" folder beside the module's folder
  /// (modules from outside the application only), registers the file's dialog, reader and
  /// writer classes, then runs the instance's `setup()`.
  void setup() override;
  /// The file's panel class instantiated; null when there is none.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  /// Registers the file's <Name>FileDialog with the GUI IO manager when it has one.
  void registerFileDialog();
  /// Registers the file's <Name>FileWriter and <Name>FileReader with the IO manager when it
  /// has them.
  void registerIO();

  QScopedPointer<qOrvexScriptedLoadableModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedLoadableModule);
  Q_DISABLE_COPY(qOrvexScriptedLoadableModule);
};

#endif
