#ifndef qOrvexTestModules_h
#define qOrvexTestModules_h

// Small modules, representations and factories for the module system's tests.

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexAbstractModuleRepresentation.h"

#include "ctkAbstractFileBasedFactory.h"

#include "vtkOrvexModuleLogic.h"

#include <QFile>
#include <QMap>
#include <QSharedPointer>

/// A panel stand-in that counts its set-ups and the scenes it is given.
class qOrvexTestRepresentation : public qOrvexAbstractModuleRepresentation
{
public:
  qOrvexTestRepresentation() { ++Alive; }
  ~qOrvexTestRepresentation() override { --Alive; }
  /// The number of test representations that exist.
  inline static int Alive = 0;

  int SetupCount = 0;
  int SceneChanges = 0;
  /// Whether the scene was already set when setup ran.
  bool HadSceneAtSetup = false;

  void setKivoScene(vtkKivoScene* scene) override
  {
    if (scene != this->kivoScene())
    {
      ++this->SceneChanges;
    }
    this->qOrvexAbstractModuleRepresentation::setKivoScene(scene);
  }

protected:
  void setup() override
  {
    ++this->SetupCount;
    this->HadSceneAtSetup = this->kivoScene() != nullptr;
  }
};

/// What a test module says about itself.
struct qOrvexTestModuleDescription
{
  QString Title = "Test module";
  QStringList Dependencies;
  QStringList AssociatedNodeTypes;
  bool HasLogic = true;
  bool HasRepresentation = true;
};

/// A module described by a qOrvexTestModuleDescription; counts what the module system does
/// with it. Loading order is written to an optional shared log.
class qOrvexTestModule : public qOrvexAbstractCoreModule
{
  Q_OBJECT
  Q_PROPERTY(int setupCount MEMBER SetupCount)

public:
  explicit qOrvexTestModule(const qOrvexTestModuleDescription& description = {},
                            QStringList* setupLog = nullptr)
    : Description(description)
    , SetupLog(setupLog)
  {
  }

  QString title() const override { return this->Description.Title; }
  QStringList dependencies() const override { return this->Description.Dependencies; }
  QStringList associatedNodeTypes() const override { return this->Description.AssociatedNodeTypes; }

  qOrvexTestModuleDescription Description;
  QStringList* SetupLog;
  int SetupCount = 0;
  int CreateLogicCount = 0;
  /// Whether the module logic had the application logic when setup ran.
  bool LogicHadAppLogicAtSetup = false;

protected:
  void setup() override
  {
    ++this->SetupCount;
    vtkKivoAbstractLogic* logic = this->logic();
    this->LogicHadAppLogicAtSetup = logic && logic->GetKivoApplicationLogic();
    if (this->SetupLog)
    {
      *this->SetupLog << this->name();
    }
  }
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override
  {
    return this->Description.HasRepresentation ? new qOrvexTestRepresentation : nullptr;
  }
  vtkKivoAbstractLogic* createLogic() override
  {
    ++this->CreateLogicCount;
    return this->Description.HasLogic ? vtkOrvexModuleLogic::New() : nullptr;
  }
};

/// A factory item that makes one test module from a description.
class qOrvexTestModuleItem : public ctkAbstractFactoryFileBasedItem<qOrvexAbstractCoreModule>
{
public:
  qOrvexTestModuleItem(const qOrvexTestModuleDescription& description, QStringList* setupLog,
                       bool loads = true)
    : Description(description)
    , SetupLog(setupLog)
    , Loads(loads)
  {
  }
  bool load() override { return this->Loads; }
  qOrvexAbstractCoreModule* instanciator() override
  {
    return new qOrvexTestModule(this->Description, this->SetupLog);
  }

private:
  qOrvexTestModuleDescription Description;
  QStringList* SetupLog;
  bool Loads;
};

/// A factory that knows its modules without files.
class qOrvexTestModuleFactory : public ctkAbstractFactory<qOrvexAbstractCoreModule>
{
public:
  explicit qOrvexTestModuleFactory(QStringList* setupLog = nullptr)
    : SetupLog(setupLog)
  {
  }
  void addModule(const QString& name, const qOrvexTestModuleDescription& description = {})
  {
    this->Descriptions.insert(name, description);
  }
  void registerItems() override
  {
    for (auto it = this->Descriptions.cbegin(); it != this->Descriptions.cend(); ++it)
    {
      if (!this->item(it.key()))
      {
        this->registerItem(it.key(),
                           QSharedPointer<ctkAbstractFactoryItem<qOrvexAbstractCoreModule>>(
                             new qOrvexTestModuleItem(it.value(), this->SetupLog)));
      }
    }
  }

private:
  QMap<QString, qOrvexTestModuleDescription> Descriptions;
  QStringList* SetupLog;
};

/// An item made from a text file: the module is titled with the file's content; a file whose
/// content is "unloadable" fails to load.
class qOrvexTestFileModuleItem : public ctkAbstractFactoryFileBasedItem<qOrvexAbstractCoreModule>
{
public:
  bool load() override
  {
    QFile file(this->path());
    if (!file.open(QIODevice::ReadOnly))
    {
      return false;
    }
    this->Title = QString::fromUtf8(file.readAll()).trimmed();
    return this->Title != "unloadable";
  }
  qOrvexAbstractCoreModule* instanciator() override
  {
    qOrvexTestModuleDescription description;
    description.Title = this->Title;
    return new qOrvexTestModule(description);
  }

private:
  QString Title;
};

/// A file-based factory of the files with one suffix, each module named after its file's base
/// name.
class qOrvexTestFileModuleFactory : public ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule>
{
public:
  explicit qOrvexTestFileModuleFactory(const QString& suffix)
    : Suffix(suffix)
  {
  }
  bool isValidFile(const QFileInfo& file) const override
  {
    return file.isFile() && file.suffix() == this->Suffix;
  }

protected:
  ctkAbstractFactoryItem<qOrvexAbstractCoreModule>* createFactoryFileBasedItem() override
  {
    return new qOrvexTestFileModuleItem;
  }

private:
  QString Suffix;
};

#endif
