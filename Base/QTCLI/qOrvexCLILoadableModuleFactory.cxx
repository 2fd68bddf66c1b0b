/*
 * Turns shared libraries that hold command-line modules into module objects. The factory filters
 * the files in the module folders and makes an item for each, and the item works in one of two
 * ways. With an XML file beside the library, the description comes from that file and a callback
 * left in it loads the library later, when the target is asked for. Without one, load() opens the
 * library first and instanciator() reads text, entry point and logo from its symbols. Both ways
 * end in resolveSymbols(), which writes target and logo into the module's own description.
 */
#include "qOrvexCLILoadableModuleFactory.h"

#include "qOrvexCLIModule.h"
#include "qOrvexCLIModuleFactoryHelper.h"

#include "qOrvexUtils.h"

#include "ModuleDescription.h"
#include "ModuleLogo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstdint>
#include <cstdio>

namespace
{
QString tr(const char* text)
{
  // These messages are looked up under the fixed context "qOrvexCLIModule", the same one that
  // class's own tr() uses, so both share one set of translations.
  return QCoreApplication::translate("qOrvexCLIModule", text);
}

// Signature a library's "GetModuleLogo" must have: it returns the image data and writes the four
// sizes through the pointers. The address is cast to this type unchecked, so a change here breaks
// libraries already built.
typedef const char* (*GetModuleLogoFunction)(int* width, int* height, int* pixelSize,
                                             unsigned long* length);
} // namespace

//-----------------------------------------------------------------------------
// qOrvexCLILoadableModuleFactoryItem

qOrvexCLILoadableModuleFactoryItem::qOrvexCLILoadableModuleFactoryItem(
  const QString& newTempDirectory)
  : TempDirectory(newTempDirectory)
{
}

//-----------------------------------------------------------------------------
bool qOrvexCLILoadableModuleFactoryItem::load()
{
  if (QFile::exists(this->xmlModuleDescriptionFilePath()))
  {
    // Described by its file: the library is loaded only when a run needs its entry point.
    return true;
  }
  return this->ctkFactoryLibraryItem<qOrvexAbstractCoreModule>::load();
}

//-----------------------------------------------------------------------------
QString qOrvexCLILoadableModuleFactoryItem::xmlModuleDescriptionFilePath() const
{
  // baseName() stops at the first dot, so "libFooLib.so.1" is reduced to "libFooLib" before the
  // module name "Foo" is taken from it.
  const QFileInfo file(this->path());
  return file.dir().filePath(qOrvexUtils::extractModuleNameFromLibraryName(file.baseName()) +
                             ".xml");
}

//-----------------------------------------------------------------------------
qOrvexAbstractCoreModule* qOrvexCLILoadableModuleFactoryItem::instanciator()
{
  // The scoped pointer deletes the half-built module on each early return; take() at the end
  // passes ownership to the caller.
  QScopedPointer<qOrvexCLIModule> module(new qOrvexCLIModule);
  const QString xmlPath = this->xmlModuleDescriptionFilePath();
  QString xml;
  if (QFile::exists(xmlPath))
  {
    QFile file(xmlPath);
    // Bounded before it is read whole, as every description text is.
    if (file.size() > qint64(ModuleDescription::MaximumTextSize) ||
        !file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
      this->appendInstantiateErrorString(tr("CLI description: %1").arg(xmlPath));
      this->appendInstantiateErrorString(tr("Failed to read XML Description"));
      return nullptr;
    }
    xml = QString::fromUtf8(file.readAll());
    // The description keeps a plain pointer to this item, so the item must outlive any use of the
    // callback.
    module->moduleDescription().SetTargetCallback(
      this, &qOrvexCLILoadableModuleFactoryItem::loadLibraryAndResolveSymbols);
  }
  else
  {
    xml = this->resolveXMLModuleDescriptionSymbol();
    // The entry point is looked up before the text is tested, so a library lacking both symbols
    // gets both error messages.
    if (!this->resolveSymbols(module->moduleDescription()))
    {
      return nullptr;
    }
  }
  if (xml.isEmpty())
  {
    return nullptr;
  }

  // The type, like the target or its callback above, is set before the XML text because
  // setXmlModuleDescription() ends by registering the description as it stands then.
  module->setModuleType("SharedObjectModule");
  module->setXmlModuleDescription(xml);
  module->setTempDirectory(this->TempDirectory);
  module->setPath(this->path());
  module->setInstalled(qOrvexCLIModuleFactoryHelper::isInstalled(this->path()));
  module->setBuiltIn(qOrvexCLIModuleFactoryHelper::isBuiltIn(this->path()));
  return module.take();
}

//-----------------------------------------------------------------------------
QString qOrvexCLILoadableModuleFactoryItem::resolveXMLModuleDescriptionSymbol()
{
  const char* xml = static_cast<const char*>(this->symbolAddress("XMLModuleDescription"));
  if (!xml)
  {
    this->appendInstantiateErrorString(tr("CLI loadable: %1").arg(this->path()));
    this->appendInstantiateErrorString(tr("Failed to retrieve XML Description"));
    return QString();
  }
  return QString::fromUtf8(xml);
}

//-----------------------------------------------------------------------------
bool qOrvexCLILoadableModuleFactoryItem::resolveSymbols(ModuleDescription& description)
{
  void* entryPoint = this->symbolAddress("ModuleEntryPoint");
  if (!entryPoint)
  {
    this->appendInstantiateErrorString(tr("CLI loadable: %1").arg(this->path()));
    this->appendInstantiateErrorString(tr("Failed to retrieve Module Entry Point"));
    return false;
  }
  char target[64];
  // The description holds its target as text, so the address is printed into it. It has a meaning
  // only in this process and while the library stays loaded.
  std::snprintf(target, sizeof(target), "orvex:%p", entryPoint);
  description.SetTarget(target);

  ModuleLogo logo;
  // The logo is optional: a false result leaves the description's logo alone and the module is
  // still accepted.
  if (qOrvexCLILoadableModuleFactoryItem::updateLogo(this, logo))
  {
    description.SetLogo(logo);
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexCLILoadableModuleFactoryItem::loadLibraryAndResolveSymbols(
  void* data, ModuleDescription& description)
{
  auto* item = static_cast<qOrvexCLILoadableModuleFactoryItem*>(data);
  if (!item)
  {
    return;
  }
  // Held over both loading and symbol lookup, because a run on its own thread and
  // qOrvexCLIModule::logo() can both lead here. The mutex is not recursive, so nothing called
  // below may lock it again.
  QMutexLocker lock(&item->CallbackMutex);
  // The base class is named on purpose: this class's own load() returns true as soon as the XML
  // file exists, without opening the library, and no symbol could then be resolved.
  if (item->ctkFactoryLibraryItem<qOrvexAbstractCoreModule>::load())
  {
    item->resolveSymbols(description);
    return;
  }
  qWarning() << "Failed to load" << item->path();
  qWarning() << "QLibrary error message(s): ";
  qWarning() << item->loadErrorStrings();
}

//-----------------------------------------------------------------------------
bool qOrvexCLILoadableModuleFactoryItem::updateLogo(qOrvexCLILoadableModuleFactoryItem* item,
                                                    ModuleLogo& logo)
{
  if (!item)
  {
    return false;
  }
  int width = 0;
  int height = 0;
  int pixelSize = 0;
  unsigned long length = 0;
  // Two forms of export are supported. The function wins when present; otherwise the data symbols
  // are read, where the address of "ModuleLogoImage" is itself the start of the image bytes.
  auto getLogo = reinterpret_cast<GetModuleLogoFunction>(item->symbolAddress("GetModuleLogo"));
  const char* image = static_cast<const char*>(item->symbolAddress("ModuleLogoImage"));
  if (getLogo)
  {
    image = getLogo(&width, &height, &pixelSize, &length);
  }
  else if (!image)
  {
    return false;
  }
  else
  {
    const char* names[] = { "ModuleLogoWidth", "ModuleLogoHeight", "ModuleLogoPixelSize",
                            "ModuleLogoLength" };
    void* addresses[4] = {};
    bool resolved = true;
    for (int index = 0; index < 4; ++index)
    {
      addresses[index] = item->symbolAddress(names[index]);
      if (!addresses[index])
      {
        // The loop goes on after a missing symbol so that each absent name is reported, not just
        // the first.
        item->appendLoadErrorString(tr("Failed to resolve expected symbol '%1'").arg(names[index]));
        resolved = false;
      }
    }
    if (resolved)
    {
      // The sizes are read only when all four symbols exist. The library must export three ints
      // and a 64-bit length, as the casts cannot check the types.
      width = *static_cast<const int*>(addresses[0]);
      height = *static_cast<const int*>(addresses[1]);
      pixelSize = *static_cast<const int*>(addresses[2]);
      length = static_cast<unsigned long>(*static_cast<const std::uint64_t*>(addresses[3]));
    }
  }

  // The sizes say how many bytes are copied from the library: they are checked first. The
  // data is raw pixels or base64 text of their zlib stream, never much more than the pixels.
  if (image && length > 0)
  {
    const bool sizesValid = width >= 1 && width <= MaximumLogoSize && height >= 1 &&
                            height <= MaximumLogoSize && (pixelSize == 3 || pixelSize == 4);
    // Worked example: a 16 x 16 logo with 3 bytes per pixel has 768 pixel bytes, so up to 2 * 768
    // + 1024 = 2560 bytes are accepted. The largest one, 1024 x 1024 x 4, allows 8389632, which
    // still fits a 32-bit unsigned long.
    const unsigned long pixelBytes =
      sizesValid ? static_cast<unsigned long>(width) * height * pixelSize : 0;
    if (!sizesValid || length > 2 * pixelBytes + 1024)
    {
      item->appendLoadWarningString(
        tr("The logo of %1 is not used: %2 x %3 pixels of %4 bytes in %5 bytes are out of bounds")
          .arg(item->path())
          .arg(width)
          .arg(height)
          .arg(pixelSize)
          .arg(length));
      return false;
    }
  }
  logo.SetLogo(image, width, height, pixelSize, length, 0);
  return true;
}

//-----------------------------------------------------------------------------
// qOrvexCLILoadableModuleFactory

class qOrvexCLILoadableModuleFactoryPrivate
{
public:
  QString TempDirectory = QDir::tempPath();
};

//-----------------------------------------------------------------------------
qOrvexCLILoadableModuleFactory::qOrvexCLILoadableModuleFactory()
  : d_ptr(new qOrvexCLILoadableModuleFactoryPrivate)
{
  // Only the symbols a module cannot do without are listed. The logo names stay out, since a
  // library without a logo is valid.
  this->setSymbols(QStringList() << "XMLModuleDescription"
                                 << "ModuleEntryPoint");
}

//-----------------------------------------------------------------------------
qOrvexCLILoadableModuleFactory::~qOrvexCLILoadableModuleFactory() = default;

//-----------------------------------------------------------------------------
void qOrvexCLILoadableModuleFactory::registerItems()
{
  this->registerAllFileItems(qOrvexCLIModuleFactoryHelper::modulePaths());
}

//-----------------------------------------------------------------------------
bool qOrvexCLILoadableModuleFactory::isValidFile(const QFileInfo& file) const
{
  // The tests run from cheap to specific; QLibrary::isLibrary() judges by the file name's suffix
  // alone and opens nothing.
  return file.isFile() && QLibrary::isLibrary(file.fileName()) &&
         qOrvexUtils::isCLILoadableModule(file.absoluteFilePath());
}

//-----------------------------------------------------------------------------
QString qOrvexCLILoadableModuleFactory::fileNameToKey(const QString& fileName) const
{
  // Uses the same name extraction as xmlModuleDescriptionFilePath(), so the key "Foo" and the file
  // "Foo.xml" agree.
  return qOrvexUtils::extractModuleNameFromLibraryName(fileName);
}

//-----------------------------------------------------------------------------
void qOrvexCLILoadableModuleFactory::setTempDirectory(const QString& newTempDirectory)
{
  Q_D(qOrvexCLILoadableModuleFactory);
  d->TempDirectory = newTempDirectory;
}

//-----------------------------------------------------------------------------
ctkAbstractFactoryItem<qOrvexAbstractCoreModule>*
qOrvexCLILoadableModuleFactory::createFactoryFileBasedItem()
{
  Q_D(qOrvexCLILoadableModuleFactory);
  // The item has no path yet; it must be given one before load() or instanciator(), which both
  // depend on path().
  return new qOrvexCLILoadableModuleFactoryItem(d->TempDirectory);
}
