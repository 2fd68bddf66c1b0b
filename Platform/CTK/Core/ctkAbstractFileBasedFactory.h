#ifndef ctkAbstractFileBasedFactory_h
#define ctkAbstractFileBasedFactory_h

#include "ctkAbstractFactory.h"

#include <QDir>
#include <QFileInfo>

/// A factory whose items are files, keyed by file name.
template<typename BaseClassType>
class ctkAbstractFileBasedFactory : public ctkAbstractFactory<BaseClassType>
{
public:
  using ItemType = ctkAbstractFactoryItem<BaseClassType>;
  using FileBasedItemType = ctkAbstractFactoryFileBasedItem<BaseClassType>;

  /// Whether the factory makes an item of \a file; any regular file by default.
  virtual bool isValidFile(const QFileInfo& file) const { return file.isFile(); }

  /// The file's name without directory and without everything from the first
  /// "." on ("My.Module.py" gives "My").
  virtual QString fileNameToKey(const QString& fileName) const
  {
    return QFileInfo(fileName).baseName();
  }

  /// Creates, loads and registers the item of \a fileInfo; returns its key, or
  /// an empty string when the file was refused.
  QString registerFileItem(const QFileInfo& fileInfo)
  {
    const QString key = this->fileNameToKey(fileInfo.filePath());
    QSharedPointer<ItemType> item(this->createFactoryFileBasedItem());
    if (!item)
    {
      qWarning() << "ctkAbstractFileBasedFactory::registerFileItem - Failed to create an item for"
                 << fileInfo.filePath();
      return QString();
    }
    if (FileBasedItemType* fileItem = dynamic_cast<FileBasedItemType*>(item.data()))
    {
      fileItem->setPath(fileInfo.filePath());
    }
    this->initItem(item.data());
    return this->registerItem(key, item) ? key : QString();
  }

  /// Registers the valid files of each directory in order: not recursive,
  /// hidden files excluded, symbolic links replaced by their targets.
  void registerAllFileItems(const QStringList& directories)
  {
    for (const QString& directory : directories)
    {
      const QFileInfoList entries = QDir(directory).entryInfoList(QDir::Files, QDir::Name);
      for (QFileInfo entry : entries)
      {
        if (entry.isSymLink())
        {
          entry = QFileInfo(entry.symLinkTarget());
        }
        if (this->isValidFile(entry))
        {
          this->registerFileItem(entry);
        }
      }
    }
  }

  QString path(const QString& key) override
  {
    FileBasedItemType* fileItem = dynamic_cast<FileBasedItemType*>(this->item(key));
    return fileItem ? fileItem->path() : QString();
  }

protected:
  /// The item for a file; subclasses say which.
  virtual ItemType* createFactoryFileBasedItem() { return nullptr; }

  /// Prepares a new item before it is loaded.
  virtual void initItem(ItemType* item) { item->setVerbose(this->verbose()); }
};

#endif
