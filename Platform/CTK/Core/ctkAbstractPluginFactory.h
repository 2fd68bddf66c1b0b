#ifndef ctkAbstractPluginFactory_h
#define ctkAbstractPluginFactory_h

#include "ctkAbstractFileBasedFactory.h"
#include "ctkScopedCurrentDir.h"

#include <QLibrary>
#include <QPluginLoader>

/// An item made from a Qt plug-in. Loading opens the plug-in from its own
/// directory; the object is the plug-in's root object. Deleting the object
/// leaves the plug-in loaded, and the next instantiation gets a new root.
template<typename BaseClassType>
class ctkFactoryPluginItem : public ctkAbstractFactoryFileBasedItem<BaseClassType>
{
public:
  bool load() override
  {
    if (this->Loader.isLoaded())
    {
      return true;
    }
    const QFileInfo file(this->path());
    // Libraries beside the plug-in are found relative to it.
    ctkScopedCurrentDir currentDir(file.absolutePath());
    this->Loader.setFileName(file.absoluteFilePath());
    if (!this->Loader.load())
    {
      this->appendLoadErrorString(this->Loader.errorString());
      return false;
    }
    return true;
  }

  /// The plug-in's root object, loading the plug-in if needed.
  QObject* pluginInstance()
  {
    if (!this->Loader.isLoaded() && !this->load())
    {
      return nullptr;
    }
    return this->Loader.instance();
  }

  BaseClassType* instanciator() override
  {
    QObject* root = this->pluginInstance();
    BaseClassType* object = qobject_cast<BaseClassType*>(root);
    if (root && !object)
    {
      this->appendInstantiateErrorString(QString("The root object of %1 is a %2")
                                           .arg(this->path(), root->metaObject()->className()));
    }
    return object;
  }

private:
  QPluginLoader Loader;
};

/// A factory of Qt plug-ins: every shared library is a candidate.
template<typename BaseClassType>
class ctkAbstractPluginFactory : public ctkAbstractFileBasedFactory<BaseClassType>
{
public:
  bool isValidFile(const QFileInfo& file) const override
  {
    return file.isFile() && QLibrary::isLibrary(file.fileName());
  }

protected:
  ctkAbstractFactoryItem<BaseClassType>* createFactoryFileBasedItem() override
  {
    return new ctkFactoryPluginItem<BaseClassType>();
  }
};

#endif
