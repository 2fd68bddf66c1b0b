/*
 * Keeps a page of widgets and a cache manager in step in both directions. A widget edit reaches a
 * setter that writes the value to the manager, and the manager's ModifiedEvent leads to
 * `updateFromCacheManager`, which writes the widgets again; the loop ends because the setters skip
 * equal values. The settings keys are bound only once the widgets show a first manager's values.
 */
#include "qOrvexSettingsCachePanel.h"

#include "qOrvexRelativePathMapper.h"
#include "ui_qOrvexSettingsCachePanel.h"

#include "vtkCacheManager.h"

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <QFileInfo>

//-----------------------------------------------------------------------------
class qOrvexSettingsCachePanelPrivate : public Ui_qOrvexSettingsCachePanel
{
public:
  // Holds no reference and turns null when the manager is deleted, so the slots test it before
  // use.
  vtkWeakPointer<vtkCacheManager> CacheManager;
  /// The keys are bound once, to the widgets, whatever manager they show.
  bool KeysRegistered = false;
};

//-----------------------------------------------------------------------------
qOrvexSettingsCachePanel::qOrvexSettingsCachePanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsCachePanelPrivate)
{
  Q_D(qOrvexSettingsCachePanel);
  d->setupUi(this);
  // Wired before a manager exists; until one is set, the setters find a null pointer and do
  // nothing.
  connect(d->CachePathButton, &ctkDirectoryButton::directoryChanged, this,
          &qOrvexSettingsCachePanel::setCachePath);
  connect(d->CacheSizeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &qOrvexSettingsCachePanel::setCacheSize);
  connect(d->CacheFreeBufferSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &qOrvexSettingsCachePanel::setCacheFreeBufferSize);
  connect(d->ForceRedownloadCheckBox, &QCheckBox::toggled, this,
          &qOrvexSettingsCachePanel::setForceRedownload);
  connect(d->ClearCachePushButton, &QPushButton::clicked, this,
          &qOrvexSettingsCachePanel::clearCache);
}

qOrvexSettingsCachePanel::~qOrvexSettingsCachePanel() = default;

vtkCacheManager* qOrvexSettingsCachePanel::cacheManager() const
{
  Q_D(const qOrvexSettingsCachePanel);
  return d->CacheManager;
}

void qOrvexSettingsCachePanel::setCacheManager(vtkCacheManager* manager)
{
  Q_D(qOrvexSettingsCachePanel);
  if (manager == d->CacheManager)
  {
    return;
  }
  // Needs the old pointer to stop observing it, so it must come before the member is overwritten.
  this->qvtkReconnect(d->CacheManager, manager, vtkCommand::ModifiedEvent,
                      SLOT(updateFromCacheManager()));
  d->CacheManager = manager;
  // Must stay ahead of the registrations below, which take the widgets' present values as
  // defaults. It also disables the page when the manager is null.
  this->updateFromCacheManager();
  // A null manager leaves the keys unbound, so the first real one can still supply the defaults.
  if (!manager || d->KeysRegistered)
  {
    return;
  }
  // The defaults are the first manager's values; stored values flow through the widgets' wiring
  // into the manager.
  d->KeysRegistered = true;
  auto* pathMapper = new qOrvexRelativePathMapper(d->CachePathButton, "directory",
                                                  SIGNAL(directoryChanged(QString)));
  this->registerProperty("Cache/Path", pathMapper, "relativePath",
                         SIGNAL(relativePathChanged(QString)));
  // Bound before the free buffer because that box's range ends at the limit. With a manager limit
  // of 200 and stored values of 1000 and 500, binding the buffer first would clamp 500 to 200.
  this->registerProperty("Cache/Size", d->CacheSizeSpinBox, "value", SIGNAL(valueChanged(int)));
  this->registerProperty("Cache/FreeBufferSize", d->CacheFreeBufferSpinBox, "value",
                         SIGNAL(valueChanged(int)));
  this->registerProperty("Cache/ForceRedownload", d->ForceRedownloadCheckBox, "checked",
                         SIGNAL(toggled(bool)));
}

//-----------------------------------------------------------------------------
void qOrvexSettingsCachePanel::setCachePath(const QString& path)
{
  Q_D(qOrvexSettingsCachePanel);
  const QByteArray directory = path.toUtf8();
  // `QByteArray` compares the bytes and not the pointers. The encoding matches the `fromUtf8` in
  // `updateFromCacheManager`, so a folder with non-ASCII letters still compares equal after a
  // refresh.
  if (d->CacheManager && directory != d->CacheManager->GetRemoteCacheDirectory())
  {
    d->CacheManager->SetRemoteCacheDirectory(directory.constData());
  }
}

void qOrvexSettingsCachePanel::setCacheSize(int sizeInMB)
{
  Q_D(qOrvexSettingsCachePanel);
  if (d->CacheManager && sizeInMB != d->CacheManager->GetRemoteCacheLimit())
  {
    d->CacheManager->SetRemoteCacheLimit(sizeInMB);
  }
}

void qOrvexSettingsCachePanel::setCacheFreeBufferSize(int sizeInMB)
{
  Q_D(qOrvexSettingsCachePanel);
  if (d->CacheManager && sizeInMB != d->CacheManager->GetRemoteCacheFreeBufferSize())
  {
    d->CacheManager->SetRemoteCacheFreeBufferSize(sizeInMB);
  }
}

void qOrvexSettingsCachePanel::setForceRedownload(bool force)
{
  Q_D(qOrvexSettingsCachePanel);
  // The manager keeps the flag as an int, so the bool becomes 1 or 0 before it is compared.
  const int flag = force ? 1 : 0;
  if (d->CacheManager && flag != d->CacheManager->GetEnableForceRedownload())
  {
    d->CacheManager->SetEnableForceRedownload(flag);
  }
}

void qOrvexSettingsCachePanel::clearCache()
{
  Q_D(qOrvexSettingsCachePanel);
  if (d->CacheManager)
  {
    // Nothing is refreshed here; the usage and the file list follow when the manager raises
    // ModifiedEvent.
    d->CacheManager->ClearCache();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSettingsCachePanel::updateFromCacheManager()
{
  Q_D(qOrvexSettingsCachePanel);
  vtkCacheManager* manager = d->CacheManager;
  this->setEnabled(manager != nullptr);
  if (!manager)
  {
    return;
  }
  // Writing a widget may call a setter, which may set the manager and refresh the page from
  // within: every value is read from the manager where it is shown.
  d->CachePathButton->setDirectory(QString::fromUtf8(manager->GetRemoteCacheDirectory()));
  d->CacheSizeSpinBox->setValue(manager->GetRemoteCacheLimit());

  manager->CacheSizeCheck();
  const float used = manager->GetCurrentCacheSize();
  // A negative size is shown as "0.00MB used", and 12.5 as "12.50MB used". The clamp is for the
  // label alone; the comparison below uses the raw value.
  d->UsedCacheSizeLabel->setText(tr("%1MB used").arg(qMax(0.f, used), 0, 'f', 2));
  manager->FreeCacheBufferCheck();
  const float remaining = manager->GetFreeCacheSpaceRemaining();
  d->FreeCacheSizeLabel->setText(tr("%1MB free").arg(remaining, 0, 'f', 2));

  // Starting from the page's own palette takes an earlier warning colour away.
  QPalette palette = this->palette();
  const QPalette::ColorRole role = d->UsedCacheSizeLabel->foregroundRole();
  // Red is tested first and wins over orange. With a limit of 200 and a buffer of 50, 210 used is
  // red, 160 used with 40 remaining is orange, and exactly 200 used with 50 remaining keeps the
  // page's colour.
  if (used > manager->GetRemoteCacheLimit())
  {
    palette.setColor(role, Qt::red);
  }
  else if (remaining < manager->GetRemoteCacheFreeBufferSize())
  {
    palette.setColor(role, QColor("orange"));
  }
  d->UsedCacheSizeLabel->setPalette(palette);
  d->FreeCacheSizeLabel->setPalette(palette);

  // The range has to be set before the value, as the box clamps what it is given. Narrowing it can
  // also change the value and fire the setter: when the limit drops to 30 under a buffer of 50,
  // the box goes to 30, the manager receives 30, and the next line reads that back.
  d->CacheFreeBufferSpinBox->setRange(0, manager->GetRemoteCacheLimit());
  d->CacheFreeBufferSpinBox->setValue(manager->GetRemoteCacheFreeBufferSize());
  d->ForceRedownloadCheckBox->setChecked(manager->GetEnableForceRedownload() == 1);

  // The list is rebuilt from empty, otherwise each refresh would add the same files again.
  d->FilesListWidget->clear();
  for (const std::string& file : manager->GetCachedFiles())
  {
    // Only the name without its folder is shown, so equal names from different folders look alike.
    d->FilesListWidget->addItem(QFileInfo(QString::fromStdString(file)).fileName());
  }
}

#include "moc_qOrvexSettingsCachePanel.cpp"
