#ifndef ctkAbstractLibraryFactory_h
#define ctkAbstractLibraryFactory_h

#include "ctkAbstractFileBasedFactory.h"

#include <QHash>
#include <QLibrary>

/// An item made from a shared library that must export the given symbols.
/// Subclasses create the object from the symbols in instanciator().
template<typename BaseClassType>
class ctkFactoryLibraryItem : public ctkAbstractFactoryFileBasedItem<BaseClassType>
{
public:
  void setSymbols(const QStringList& symbols) { this->Symbols = symbols; }
  QStringList symbols() const { return this->Symbols; }

  /// Loads the library and resolves every mandatory symbol.
  bool load() override
  {
    if (!this->Library.isLoaded())
    {
      this->Library.setFileName(this->path());
    }
    bool success = this->Library.load();
    if (success)
    {
      for (const QString& symbol : qAsConst(this->Symbols))
      {
        void* address = reinterpret_cast<void*>(this->Library.resolve(symbol.toLatin1()));
        if (!address)
        {
          this->appendLoadErrorString(
            QString("Failed to resolve mandatory symbol '%1'").arg(symbol));
          success = false;
          continue;
        }
        this->ResolvedSymbols.insert(symbol, address);
      }
    }
    if (!success)
    {
      this->appendLoadErrorString(this->Library.errorString());
    }
    return success;
  }

  /// The address of \a symbol, null when the library does not export it.
  void* symbolAddress(const QString& symbol) const
  {
    if (this->ResolvedSymbols.contains(symbol))
    {
      return this->ResolvedSymbols.value(symbol);
    }
    return reinterpret_cast<void*>(this->Library.resolve(symbol.toLatin1()));
  }

private:
  mutable QLibrary Library;
  QStringList Symbols;
  QHash<QString, void*> ResolvedSymbols;
};

/// A factory of shared libraries; each item must resolve the factory's
/// mandatory symbols to be registered.
template<typename BaseClassType>
class ctkAbstractLibraryFactory : public ctkAbstractFileBasedFactory<BaseClassType>
{
public:
  void setSymbols(const QStringList& symbols) { this->Symbols = symbols; }
  QStringList symbols() const { return this->Symbols; }

  bool isValidFile(const QFileInfo& file) const override
  {
    return file.isFile() && QLibrary::isLibrary(file.fileName());
  }

protected:
  void initItem(ctkAbstractFactoryItem<BaseClassType>* item) override
  {
    ctkAbstractFileBasedFactory<BaseClassType>::initItem(item);
    if (auto* libraryItem = dynamic_cast<ctkFactoryLibraryItem<BaseClassType>*>(item))
    {
      libraryItem->setSymbols(this->Symbols);
    }
  }

private:
  QStringList Symbols;
};

#endif
