/*
 * Presents one command-line module to the application by answering its questions from a single
 * ModuleDescription held in the private object. A factory fills that description first (type,
 * target or target callback, then the XML text), and the getters read it afresh on each call,
 * translating the texts meant for users. Asking for the target, or for the logo of a library
 * module that has none yet, may load the library and so change the description even from const
 * methods. When the logic is first needed, createLogic() hands it the description and applies the
 * settings for temporary files and in-memory transfer.
 */
#include "qOrvexCLIModule.h"

#include "qOrvexCLIModuleWidget.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "ModuleLogo.h"
#include "vtkKivoCommandLineModuleNode.h"

#include "ctkUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

namespace
{
// The length is passed explicitly, so the text is not cut at an embedded null character.
QString fromUtf8(const std::string& text)
{
  return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}
} // namespace

class qOrvexCLIModulePrivate
{
public:
  QString TempDirectory;
  // The one state shared by the getters, the factories and the logic; moduleDescription() gives
  // out a reference to it, valid as long as the module lives.
  ModuleDescription Description;
};

//-----------------------------------------------------------------------------
qOrvexCLIModule::qOrvexCLIModule(QWidget* parent)
  : Superclass(parent)
  , CLIModulePrivate(new qOrvexCLIModulePrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexCLIModule::~qOrvexCLIModule() = default;

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::translate(const std::string& sourceText) const
{
  // The module name must be set before texts are translated: a module named "Foo" uses the context
  // "CLI_Foo". The byte array is a named variable because translate() reads its data through a raw
  // pointer. A text without translation comes back unchanged.
  const QByteArray context = QString("CLI_%1").arg(this->name()).toUtf8();
  return QCoreApplication::translate(context.constData(), sourceText.c_str());
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::title() const
{
  Q_D(const qOrvexCLIModule);
  return this->translate(d->Description.GetTitle());
}

//-----------------------------------------------------------------------------
QStringList qOrvexCLIModule::categories() const
{
  Q_D(const qOrvexCLIModule);
  QStringList categories;
  // Empty parts stay: "A;;C" is three categories, the second one empty.
  for (const QString& category : fromUtf8(d->Description.GetCategory()).split(';'))
  {
    // Each level is translated by itself in a context common to all modules: "Filtering.Denoising"
    // is looked up as "Filtering" and "Denoising", then joined with the dot again. A translation
    // must therefore contain no dot, or it would add a level.
    QStringList levels;
    for (const QString& level : category.split('.'))
    {
      levels << QCoreApplication::translate("qOrvexAbstractCoreModule", level.toUtf8().constData());
    }
    categories << levels.join('.');
  }
  return categories;
}

//-----------------------------------------------------------------------------
int qOrvexCLIModule::index() const
{
  Q_D(const qOrvexCLIModule);
  bool ok = false;
  const int index = fromUtf8(d->Description.GetIndex()).toInt(&ok, 10);
  // "12" gives 12, while an empty text, "abc" or "3.5" gives -1.
  return ok ? index : -1;
}

//-----------------------------------------------------------------------------
QStringList qOrvexCLIModule::contributors() const
{
  Q_D(const qOrvexCLIModule);
  // The contributor text is one entry, even when it names several people.
  return QStringList() << fromUtf8(d->Description.GetContributor());
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::helpText() const
{
  Q_D(const qOrvexCLIModule);
  QString help = this->translate(d->Description.GetDescription());
  const std::string& address = d->Description.GetDocumentationURL();
  if (!address.empty())
  {
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a percent-encoded address containing "%20" could be mistaken for a marker.
    const QString link =
      QString("<a href=\"%1\">%2</a>").arg(fromUtf8(address), tr("online documentation"));
    help += QString("<p>%1</p>").arg(tr("For more information see the %1.").arg(link));
  }
  return help;
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::acknowledgementText() const
{
  Q_D(const qOrvexCLIModule);
  return this->translate(d->Description.GetAcknowledgements());
}

//-----------------------------------------------------------------------------
QStringList qOrvexCLIModule::associatedNodeTypes() const
{
  return QStringList() << "vtkKivoCommandLineModuleNode";
}

//-----------------------------------------------------------------------------
QImage qOrvexCLIModule::logo() const
{
  Q_D(const qOrvexCLIModule);
  // A library described by its file gives its logo with its entry point: asked for when the
  // module is shown, never at start-up.
  if (d->Description.GetLogo().GetBufferLength() == 0 &&
      d->Description.GetType() == "SharedObjectModule")
  {
    // Called for its side effect, so the result is dropped: the target callback also stores the
    // library's logo in this same description, which is read again below. The cast is needed
    // because GetTarget() is not const.
    const_cast<ModuleDescription&>(d->Description).GetTarget();
  }
  return qOrvexCLIModule::moduleLogoToImage(d->Description.GetLogo());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setXmlModuleDescription(const QString& xml)
{
  Q_D(qOrvexCLIModule);
  ModuleDescriptionParser parser;
  // Zero means success. After a failure the description is not registered with the node class, and
  // the caller is not told.
  if (parser.Parse(xml.toUtf8().toStdString(), d->Description) != 0)
  {
    qWarning().noquote() << "Failed to parse xml module description:\n" + xml;
    return;
  }
  // Registers the description as it stands now, so whatever the registration needs besides the XML
  // content has to be set before this method is called.
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(d->Description);
}

//-----------------------------------------------------------------------------
ModuleDescription& qOrvexCLIModule::moduleDescription()
{
  Q_D(qOrvexCLIModule);
  return d->Description;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setTempDirectory(const QString& directory)
{
  Q_D(qOrvexCLIModule);
  d->TempDirectory = directory;
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::tempDirectory() const
{
  Q_D(const qOrvexCLIModule);
  return d->TempDirectory;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setEntryPoint(const QString& entryPoint)
{
  Q_D(qOrvexCLIModule);
  d->Description.SetTarget(entryPoint.toUtf8().toStdString());
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::entryPoint() const
{
  Q_D(const qOrvexCLIModule);
  // GetTarget may load a library described by its file: only a run asks for that.
  return fromUtf8(const_cast<ModuleDescription&>(d->Description).GetTarget());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setModuleType(const QString& type)
{
  Q_D(qOrvexCLIModule);
  d->Description.SetType(type.toUtf8().toStdString());
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModule::moduleType() const
{
  Q_D(const qOrvexCLIModule);
  return fromUtf8(d->Description.GetType());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setLogo(const ModuleLogo& logo)
{
  Q_D(qOrvexCLIModule);
  d->Description.SetLogo(logo);
}

//-----------------------------------------------------------------------------
QImage qOrvexCLIModule::moduleLogoToImage(const ModuleLogo& logo)
{
  if (logo.GetBufferLength() == 0)
  {
    return QImage();
  }
  // The sizes are used as the logo carries them; for a logo read from a library, updateLogo() has
  // already checked them against its bounds.
  return ctk::kwIconToQImage(reinterpret_cast<const unsigned char*>(logo.GetLogo()),
                             logo.GetWidth(), logo.GetHeight(), logo.GetPixelSize(),
                             logo.GetBufferLength(), logo.GetOptions());
}

//-----------------------------------------------------------------------------
vtkOrvexCLIModuleLogic* qOrvexCLIModule::cliModuleLogic()
{
  return vtkOrvexCLIModuleLogic::SafeDownCast(this->logic());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModule::setup() {}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleRepresentation* qOrvexCLIModule::createWidgetRepresentation()
{
  return new qOrvexCLIModuleWidget;
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexCLIModule::createLogic()
{
  Q_D(qOrvexCLIModule);
  vtkOrvexCLIModuleLogic* logic = vtkOrvexCLIModuleLogic::New();
  // The description has to be complete by now: type, XML text and target or callback are set
  // before the logic is first asked for.
  logic->SetDefaultModuleDescription(d->Description);
  // Read once, when the logic is made; changing the setting later does not reach a logic that
  // exists already.
  if (QSettings().value("Developer/PreserveCLIModuleDataFiles", false).toBool())
  {
    logic->DeleteTemporaryFilesOff();
  }
  // Exactly "false": other spellings leave in-memory transfer on.
  if (d->Description.GetParameterValue("AllowInMemoryTransfer") == "false")
  {
    logic->SetAllowInMemoryTransfer(0);
  }
  // New() gives an object with one reference, which passes to the caller.
  return logic;
}

#include "moc_qOrvexCLIModule.cpp"
