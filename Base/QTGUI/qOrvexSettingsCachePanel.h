#ifndef qOrvexSettingsCachePanel_h
#define qOrvexSettingsCachePanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"
#include "ctkVTKObject.h"

class qOrvexSettingsCachePanelPrivate;
class vtkCacheManager;

/// The "Cache" page of the settings dialog: the scene's cache of downloaded files (folder, size
/// limit and free buffer in MB, forced download), how much of it is used and which files it
/// holds, and a button that empties it. Edits go straight into the cache manager and into the
/// settings keys "Cache/Path" (relative to the application home when the folder lies inside),
/// "Cache/Size", "Cache/FreeBufferSize" and "Cache/ForceRedownload", bound when the first
/// manager is set; stored values then reach the manager.
///
/// The usage turns red over the limit and orange when less than the free buffer is left.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsCachePanel : public ctkSettingsPanel
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsCachePanel(QWidget* parent = nullptr);
  ~qOrvexSettingsCachePanel() override;

  /// Not owned; null until set, or once the manager is gone.
  vtkCacheManager* cacheManager() const;

public Q_SLOTS:
  /// Shows and edits \a manager from now on.
  virtual void setCacheManager(vtkCacheManager* manager);

  /// The setters hand a value to the manager only when it differs from the manager's own, so a
  /// refresh that writes the manager's values into the widgets never sets the manager again.
  void setCachePath(const QString& path);
  void setCacheSize(int sizeInMB);
  void setCacheFreeBufferSize(int sizeInMB);
  void setForceRedownload(bool force);
  /// Deletes every file in the cache.
  void clearCache();

  /// The widgets show the manager's values, usage and files.
  void updateFromCacheManager();

protected:
  QScopedPointer<qOrvexSettingsCachePanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsCachePanel);
  Q_DISABLE_COPY(qOrvexSettingsCachePanel);
};

#endif
