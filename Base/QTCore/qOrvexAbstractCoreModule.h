#ifndef qOrvexAbstractCoreModule_h
#define qOrvexAbstractCoreModule_h

#include "qOrvexBaseQTCoreExport.h"

#include <QObject>
#include <QScopedPointer>
#include <QStringList>

class qOrvexAbstractCoreModulePrivate;
class qOrvexAbstractModuleRepresentation;
class vtkKivoAbstractLogic;
class vtkKivoScene;
class vtkOrvexApplicationLogic;

/// Base of every module: compiled modules in plug-in libraries, scripted modules, command-line
/// modules and the built-in core modules.
///
/// A module carries its identity and descriptive texts, owns its logic (created once through
/// `createLogic`) and its widget representations (created on demand through
/// `createWidgetRepresentation`), and hands the scene and the application logic on to them.
/// Factories create modules and set their path and origin; the factory manager names them;
/// module loading calls `initialize` (which runs `setup` once) and gives them the scene.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexAbstractCoreModule : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString name READ name)
  Q_PROPERTY(QString title READ title)
  Q_PROPERTY(QStringList categories READ categories)
  Q_PROPERTY(int index READ index)
  Q_PROPERTY(bool hidden READ isHidden)
  Q_PROPERTY(bool widgetRepresentationCreationEnabled READ isWidgetRepresentationCreationEnabled
               WRITE setWidgetRepresentationCreationEnabled)
  Q_PROPERTY(QString helpText READ helpText)
  Q_PROPERTY(QString acknowledgementText READ acknowledgementText)
  Q_PROPERTY(QStringList contributors READ contributors)
  Q_PROPERTY(QString orvexWikiUrl READ orvexWikiUrl)
  Q_PROPERTY(QString defaultDocumentationLink READ defaultDocumentationLink)
  Q_PROPERTY(QStringList dependencies READ dependencies)
  Q_PROPERTY(QString path READ path)
  Q_PROPERTY(bool isInstalled READ isInstalled)
  Q_PROPERTY(bool isBuiltIn READ isBuiltIn)
  Q_PROPERTY(QStringList associatedNodeTypes READ associatedNodeTypes)

public:
  typedef QObject Superclass;
  explicit qOrvexAbstractCoreModule(QObject* parent = nullptr);
  ~qOrvexAbstractCoreModule() override;

  virtual void printAdditionalInfo();

  /// "NA" until the factory manager names the module after its registered name.
  virtual QString name() const;
  virtual void setName(const QString& name);

  /// The title shown to the user; a module without title is not loaded.
  virtual QString title() const = 0;
  virtual QStringList categories() const;
  /// -1: no preferred position among the modules of a category.
  virtual int index() const;
  /// True exactly when widget-representation creation is disabled.
  virtual bool isHidden() const;
  virtual QStringList contributors() const;
  virtual QString helpText() const;
  virtual QString acknowledgementText() const;
  /// Names of the modules that must be loaded before this one.
  virtual QStringList dependencies() const;
  /// Names of the node classes this module can edit.
  virtual QStringList associatedNodeTypes() const;

  /// Stores the application logic, runs `logic()` and then `setup()`.
  void initialize(vtkOrvexApplicationLogic* appLogic);

  void setAppLogic(vtkOrvexApplicationLogic* appLogic);
  vtkOrvexApplicationLogic* appLogic() const;

  /// The module's logic, created on first use; null when the module has none.
  Q_INVOKABLE vtkKivoAbstractLogic* logic();
  /// The logic registered with the application logic under \a moduleName; null without
  /// application logic.
  vtkKivoAbstractLogic* moduleLogic(const QString& moduleName) const;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  QString path() const;
  void setPath(const QString& path);
  bool isInstalled() const;
  void setInstalled(bool value);
  bool isBuiltIn() const;
  void setBuiltIn(bool value);

  bool isWidgetRepresentationCreationEnabled() const;
  void setWidgetRepresentationCreationEnabled(bool value);

  /// The main panel, created on the first request (and again while none could be made).
  qOrvexAbstractModuleRepresentation* widgetRepresentation();
  /// A further panel; null when creation is disabled or the module has no panel.
  qOrvexAbstractModuleRepresentation* createNewWidgetRepresentation();
  /// Called by a representation while it is destroyed, so that it is never deleted twice.
  void representationDeleted(qOrvexAbstractModuleRepresentation* representation);

  QString orvexWikiUrl() const;
  /// An HTML paragraph linking the module's online documentation; empty without a core
  /// application.
  QString defaultDocumentationLink() const;

public Q_SLOTS:
  /// Gives \a scene to the logic and to the main representation; the scene already held does
  /// nothing.
  virtual void setKivoScene(vtkKivoScene* scene);

protected:
  /// The module's one-time set-up, run by `initialize`.
  virtual void setup() = 0;
  /// A new panel for the module, or null.
  virtual qOrvexAbstractModuleRepresentation* createWidgetRepresentation() = 0;
  /// A new logic object whose reference the module takes over, or null.
  virtual vtkKivoAbstractLogic* createLogic() = 0;

  QScopedPointer<qOrvexAbstractCoreModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAbstractCoreModule);
  Q_DISABLE_COPY(qOrvexAbstractCoreModule);
};

#endif
