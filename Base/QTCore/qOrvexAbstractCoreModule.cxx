/*
 * Keeps the state that modules have in common and makes their lazily created objects, the logic
 * and the widget representations. Setters store a value and pass the scene and application logic
 * on to objects that already exist, while the creation paths hand the stored values to new ones.
 * Name and path have to be set before the logic is first requested, because both go into its share
 * directory. Representations are held as plain pointers that the module deletes, and each one
 * reports its own destruction through representationDeleted.
 */
#include "qOrvexAbstractCoreModule.h"

#include "qOrvexAbstractModuleRepresentation.h"
#include "qOrvexCoreApplication.h"

#include "vtkKivoAbstractLogic.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexModuleLogic.h"

#include <vtkSmartPointer.h>

#include <QCoreApplication>
#include <QDebug>
#include <QList>

class qOrvexAbstractCoreModulePrivate
{
public:
  QString Name = "NA";
  QString Path;
  bool Installed = false;
  bool BuiltIn = true;
  bool WidgetRepresentationCreationEnabled = true;
  // Also an entry of WidgetRepresentations, because the main panel is made by
  // createNewWidgetRepresentation too.
  qOrvexAbstractModuleRepresentation* WidgetRepresentation = nullptr;
  QList<qOrvexAbstractModuleRepresentation*> WidgetRepresentations;
  vtkSmartPointer<vtkKivoScene> KivoScene;
  vtkSmartPointer<vtkOrvexApplicationLogic> AppLogic;
  vtkSmartPointer<vtkKivoAbstractLogic> Logic;
};

qOrvexAbstractCoreModule::qOrvexAbstractCoreModule(QObject* parent)
  : QObject(parent)
  , d_ptr(new qOrvexAbstractCoreModulePrivate)
{
}

// Panels are deleted before the logic and the scene are released, so their destructors can still
// reach both through the module. The private object outlives this body, which
// representationDeleted relies on.
qOrvexAbstractCoreModule::~qOrvexAbstractCoreModule()
{
  Q_D(qOrvexAbstractCoreModule);
  // Each representation takes itself out of the list and the main slot while it is destroyed.
  delete d->WidgetRepresentation;
  // takeFirst removes an entry before it is deleted, so the loop ends and the removeAll in
  // representationDeleted finds nothing left to remove.
  while (!d->WidgetRepresentations.isEmpty())
  {
    delete d->WidgetRepresentations.takeFirst();
  }
  d->Logic = nullptr;
  d->AppLogic = nullptr;
  d->KivoScene = nullptr;
}

void qOrvexAbstractCoreModule::printAdditionalInfo() {}

QString qOrvexAbstractCoreModule::name() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->Name;
}

void qOrvexAbstractCoreModule::setName(const QString& name)
{
  Q_D(qOrvexAbstractCoreModule);
  d->Name = name;
}

QStringList qOrvexAbstractCoreModule::categories() const
{
  return QStringList();
}

int qOrvexAbstractCoreModule::index() const
{
  return -1;
}

bool qOrvexAbstractCoreModule::isHidden() const
{
  return !this->isWidgetRepresentationCreationEnabled();
}

QStringList qOrvexAbstractCoreModule::contributors() const
{
  return QStringList();
}

QString qOrvexAbstractCoreModule::helpText() const
{
  return QString();
}

QString qOrvexAbstractCoreModule::acknowledgementText() const
{
  return QString();
}

QStringList qOrvexAbstractCoreModule::dependencies() const
{
  return QStringList();
}

QStringList qOrvexAbstractCoreModule::associatedNodeTypes() const
{
  return QStringList();
}

// The application logic is stored first because logic() passes it to the logic it creates, and
// setup comes last so that it can use both. Every call runs setup again, so a module is
// initialized once.
void qOrvexAbstractCoreModule::initialize(vtkOrvexApplicationLogic* appLogic)
{
  this->setAppLogic(appLogic);
  // Called for its side effect: the logic exists before setup runs.
  this->logic();
  this->setup();
}

void qOrvexAbstractCoreModule::setAppLogic(vtkOrvexApplicationLogic* appLogic)
{
  Q_D(qOrvexAbstractCoreModule);
  d->AppLogic = appLogic;
  // SafeDownCast gives null both when there is no logic yet and when the logic is of another
  // class; a logic created later gets the stored pointer in logic().
  if (vtkOrvexModuleLogic* moduleLogic = vtkOrvexModuleLogic::SafeDownCast(d->Logic))
  {
    moduleLogic->SetKivoApplicationLogic(appLogic);
  }
}

vtkOrvexApplicationLogic* qOrvexAbstractCoreModule::appLogic() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->AppLogic;
}

// A null result from createLogic is not remembered, so a module without logic has createLogic
// called again on each request.
vtkKivoAbstractLogic* qOrvexAbstractCoreModule::logic()
{
  Q_D(qOrvexAbstractCoreModule);
  if (d->Logic)
  {
    return d->Logic;
  }
  // The new object comes with one reference, which the module keeps.
  d->Logic = vtkSmartPointer<vtkKivoAbstractLogic>::Take(this->createLogic());
  if (!d->Logic)
  {
    return nullptr;
  }
  if (vtkOrvexModuleLogic* moduleLogic = vtkOrvexModuleLogic::SafeDownCast(d->Logic))
  {
    moduleLogic->SetKivoApplicationLogic(d->AppLogic);
    // Worked out once, at creation: a later setName or setPath does not change the directory of an
    // existing logic.
    moduleLogic->SetModuleShareDirectory(vtkOrvexApplicationLogic::GetModuleShareDirectory(
      this->name().toStdString(), d->Path.toStdString()));
  }
  // The scene comes last, so a logic that reacts to it already has its application logic and
  // directory. It may still be null here; setKivoScene delivers a later one.
  d->Logic->SetKivoScene(d->KivoScene);
  return d->Logic;
}

vtkKivoAbstractLogic* qOrvexAbstractCoreModule::moduleLogic(const QString& moduleName) const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->AppLogic ? d->AppLogic->GetModuleLogic(moduleName.toUtf8()) : nullptr;
}

vtkKivoScene* qOrvexAbstractCoreModule::kivoScene() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->KivoScene;
}

void qOrvexAbstractCoreModule::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexAbstractCoreModule);
  if (d->KivoScene == scene)
  {
    return;
  }
  // Stored before it is passed on, so a logic or panel that calls kivoScene() in response sees the
  // new scene.
  d->KivoScene = scene;
  // Tests the member instead of calling logic(), so that a scene change does not force the logic
  // into existence.
  if (d->Logic)
  {
    d->Logic->SetKivoScene(scene);
  }
  // Further representations keep the scene they were made with.
  if (d->WidgetRepresentation)
  {
    d->WidgetRepresentation->setKivoScene(scene);
  }
}

QString qOrvexAbstractCoreModule::path() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->Path;
}

void qOrvexAbstractCoreModule::setPath(const QString& path)
{
  Q_D(qOrvexAbstractCoreModule);
  d->Path = path;
}

bool qOrvexAbstractCoreModule::isInstalled() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->Installed;
}

void qOrvexAbstractCoreModule::setInstalled(bool value)
{
  Q_D(qOrvexAbstractCoreModule);
  d->Installed = value;
}

bool qOrvexAbstractCoreModule::isBuiltIn() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->BuiltIn;
}

void qOrvexAbstractCoreModule::setBuiltIn(bool value)
{
  Q_D(qOrvexAbstractCoreModule);
  d->BuiltIn = value;
}

bool qOrvexAbstractCoreModule::isWidgetRepresentationCreationEnabled() const
{
  Q_D(const qOrvexAbstractCoreModule);
  return d->WidgetRepresentationCreationEnabled;
}

// Affects later creation only: an existing main panel is still returned by widgetRepresentation(),
// while the base isHidden() changes at once.
void qOrvexAbstractCoreModule::setWidgetRepresentationCreationEnabled(bool value)
{
  Q_D(qOrvexAbstractCoreModule);
  d->WidgetRepresentationCreationEnabled = value;
}

qOrvexAbstractModuleRepresentation* qOrvexAbstractCoreModule::widgetRepresentation()
{
  Q_D(qOrvexAbstractCoreModule);
  if (!d->WidgetRepresentation)
  {
    // The slot is filled only after the new panel has been set up and given the scene, so the
    // panel's setup must not call widgetRepresentation(): it would find null and start another
    // panel.
    d->WidgetRepresentation = this->createNewWidgetRepresentation();
  }
  return d->WidgetRepresentation;
}

qOrvexAbstractModuleRepresentation* qOrvexAbstractCoreModule::createNewWidgetRepresentation()
{
  Q_D(qOrvexAbstractCoreModule);
  if (!d->WidgetRepresentationCreationEnabled)
  {
    return nullptr;
  }
  qOrvexAbstractModuleRepresentation* representation = this->createWidgetRepresentation();
  if (!representation)
  {
    qDebug() << "Warning, the module " << this->name() << "has no widget representation";
    return nullptr;
  }
  // setModule runs the representation's setup, before it gets the scene.
  representation->setModule(this);
  representation->setKivoScene(d->KivoScene);
  // From here on the module owns the panel and deletes it in its destructor, unless the panel is
  // destroyed earlier.
  d->WidgetRepresentations << representation;
  return representation;
}

// The pointer is only compared, never followed, because the object behind it is already being
// destroyed. Once the main slot is cleared, the next widgetRepresentation() call makes a new
// panel.
void qOrvexAbstractCoreModule::representationDeleted(
  qOrvexAbstractModuleRepresentation* representation)
{
  Q_D(qOrvexAbstractCoreModule);
  if (d->WidgetRepresentation == representation)
  {
    d->WidgetRepresentation = nullptr;
  }
  d->WidgetRepresentations.removeAll(representation);
}

QString qOrvexAbstractCoreModule::orvexWikiUrl() const
{
  return "https://wiki.brenholt-clinic.org/w/index.php";
}

QString qOrvexAbstractCoreModule::defaultDocumentationLink() const
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    return QString();
  }
  // The two-argument arg fills both places in one pass. With chained calls, a "%2F" inside the
  // address would be taken for the second place and overwritten.
  const QString anchor =
    QString("<a href=\"%1\">%2</a>")
      .arg(app->moduleDocumentationUrl(this->name()),
           QCoreApplication::translate("qOrvexAbstractCoreModule", "online documentation"));
  return QString("<p>%1</p>")
    .arg(QCoreApplication::translate("qOrvexAbstractCoreModule", "For more information see the %1.")
           .arg(anchor));
}
