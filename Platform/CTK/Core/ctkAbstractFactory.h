#ifndef ctkAbstractFactory_h
#define ctkAbstractFactory_h

#include <QDebug>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

/// One thing a factory can create: prepared once by load(), created by
/// instanciator() and owned until uninstantiate(). Keeps the messages of
/// loading and instantiating for the factory to report.
template<typename BaseClassType>
class ctkAbstractFactoryItem
{
public:
  ctkAbstractFactoryItem() = default;
  virtual ~ctkAbstractFactoryItem() { this->uninstantiate(); }

  /// Prepares the item (opens a library, resolves symbols, ...).
  virtual bool load() = 0;

  /// The existing instance, else a new one from instanciator().
  BaseClassType* instantiate()
  {
    if (this->Instance)
    {
      return this->Instance;
    }
    this->InstantiateErrorStrings.clear();
    this->InstantiateWarningStrings.clear();
    this->Instance = this->instanciator();
    return this->Instance;
  }
  bool isInstantiated() const { return this->Instance != nullptr; }
  BaseClassType* instance() const { return this->Instance; }

  /// Deletes the instance.
  virtual void uninstantiate()
  {
    delete this->Instance;
    this->Instance = nullptr;
  }

  QStringList loadErrorStrings() const { return this->LoadErrorStrings; }
  void appendLoadErrorString(const QString& text) { this->LoadErrorStrings << text; }
  QString loadErrorString() const { return this->LoadErrorStrings.join(" "); }
  QStringList loadWarningStrings() const { return this->LoadWarningStrings; }
  void appendLoadWarningString(const QString& text) { this->LoadWarningStrings << text; }
  QStringList instantiateErrorStrings() const { return this->InstantiateErrorStrings; }
  void appendInstantiateErrorString(const QString& text) { this->InstantiateErrorStrings << text; }
  QStringList instantiateWarningStrings() const { return this->InstantiateWarningStrings; }
  void appendInstantiateWarningString(const QString& text)
  {
    this->InstantiateWarningStrings << text;
  }

  void setVerbose(bool value) { this->Verbose = value; }
  bool verbose() const { return this->Verbose; }

  /// Creates the object; null when it cannot be made.
  virtual BaseClassType* instanciator() = 0;

protected:
  BaseClassType* Instance = nullptr;

private:
  Q_DISABLE_COPY(ctkAbstractFactoryItem);
  bool Verbose = false;
  QStringList LoadErrorStrings;
  QStringList LoadWarningStrings;
  QStringList InstantiateErrorStrings;
  QStringList InstantiateWarningStrings;
};

/// An item made from a file.
template<typename BaseClassType>
class ctkAbstractFactoryFileBasedItem : public ctkAbstractFactoryItem<BaseClassType>
{
public:
  void setPath(const QString& path) { this->Path = path; }
  QString path() const { return this->Path; }

private:
  QString Path;
};

/// Items by key: registers items, creates each item's object once on demand
/// and deletes it on request or with the factory.
template<typename BaseClassType>
class ctkAbstractFactory
{
public:
  using ItemType = ctkAbstractFactoryItem<BaseClassType>;

  ctkAbstractFactory() = default;
  virtual ~ctkAbstractFactory()
  {
    for (const QSharedPointer<ItemType>& item : qAsConst(this->Items))
    {
      item->uninstantiate();
    }
    this->Items.clear();
  }

  /// Registers the items the factory knows by itself; nothing by default.
  virtual void registerItems() {}

  QStringList itemKeys() const { return this->Items.keys(); }

  /// The object of \a key, created on the first call (null when it cannot be).
  virtual BaseClassType* instantiate(const QString& key)
  {
    ItemType* item = this->item(key);
    if (!item)
    {
      if (this->Verbose)
      {
        qDebug() << "ctkAbstractFactory::instantiate - Failed to find item with key" << key;
      }
      return nullptr;
    }
    if (item->isInstantiated())
    {
      return item->instance();
    }
    if (this->Verbose)
    {
      qDebug() << "ctkAbstractFactory::instantiate - Instantiating" << key;
    }
    // Preparing again is cheap (items load once) and lets an item refresh what
    // it needs, such as the Python path of a scripted module.
    if (!item->load())
    {
      qDebug() << "ctkAbstractFactory::instantiate - Failed to load" << key << ":"
               << item->loadErrorStrings();
      return nullptr;
    }
    BaseClassType* object = item->instantiate();
    if (!item->instantiateErrorStrings().isEmpty())
    {
      qDebug() << "ctkAbstractFactory::instantiate - Errors while instantiating" << key << ":"
               << item->instantiateErrorStrings();
    }
    if (!item->instantiateWarningStrings().isEmpty())
    {
      qDebug() << "ctkAbstractFactory::instantiate - Warnings while instantiating" << key << ":"
               << item->instantiateWarningStrings();
    }
    if (!object)
    {
      qDebug() << "ctkAbstractFactory::instantiate -" << key << "is not available";
    }
    return object;
  }

  /// The existing object of \a key or null; never creates one.
  virtual BaseClassType* instance(const QString& key)
  {
    ItemType* item = this->item(key);
    return item ? item->instance() : nullptr;
  }

  /// Deletes the object of \a key.
  virtual void uninstantiate(const QString& key)
  {
    ItemType* item = this->item(key);
    if (item)
    {
      item->uninstantiate();
    }
  }

  /// The file an item was made from; empty for items without file.
  virtual QString path(const QString& key)
  {
    Q_UNUSED(key);
    return QString();
  }

  void setVerbose(bool value)
  {
    this->Verbose = value;
    for (const QSharedPointer<ItemType>& item : qAsConst(this->Items))
    {
      item->setVerbose(value);
    }
  }
  bool verbose() const { return this->Verbose; }

  virtual void printAdditionalInfo()
  {
    qDebug().nospace() << "ctkAbstractFactory (" << static_cast<const void*>(this) << ")";
    qDebug() << "Registered items:";
    for (const QString& key : this->itemKeys())
    {
      qDebug().noquote() << "  " << key;
    }
  }

protected:
  /// Registers \a item under \a key after a successful load(). An empty key,
  /// a key already taken (the earlier item stays) or a failed load refuse it.
  bool registerItem(const QString& key, const QSharedPointer<ItemType>& item)
  {
    if (key.isEmpty())
    {
      if (this->Verbose)
      {
        qDebug() << "ctkAbstractFactory::registerItem - Failed to register an item without key";
      }
      return false;
    }
    if (!item)
    {
      if (this->Verbose)
      {
        qDebug() << "ctkAbstractFactory::registerItem - Failed to register" << key << ": no item";
      }
      return false;
    }
    if (this->Items.contains(key))
    {
      if (this->Verbose)
      {
        qDebug() << "ctkAbstractFactory::registerItem - Failed to register" << key
                 << ": the key is already registered";
      }
      return false;
    }
    item->setVerbose(this->Verbose);
    if (!item->load())
    {
      if (this->Verbose)
      {
        qDebug() << "ctkAbstractFactory::registerItem - Failed to load" << key << ":"
                 << item->loadErrorStrings();
      }
      return false;
    }
    if (this->Verbose)
    {
      qDebug() << "ctkAbstractFactory::registerItem - Registered" << key;
    }
    this->Items.insert(key, item);
    return true;
  }

  ItemType* item(const QString& key) const { return this->Items.value(key).data(); }

private:
  Q_DISABLE_COPY(ctkAbstractFactory);
  QMap<QString, QSharedPointer<ItemType>> Items;
  bool Verbose = false;
};

#endif
