#ifndef qOrvexIOManager_h
#define qOrvexIOManager_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileDialog.h"

#include <QList>
#include <QUrl>

class QDragEnterEvent;
class QDropEvent;
class qOrvexIOManagerPrivate;

/// The IO manager of the GUI application: the core IO manager with its user interface.
///
/// It keeps one registered file dialog per file type and action (the latest registration
/// wins) and opens them on request, a temporary standard dialog serving a type without one;
/// decides which dialog takes files dropped on the main window; shows the progress of every
/// load, with Cancel for a list of files, and the outcome in a result box; keeps the browsing
/// history and the favourite places of the file choosers (saved in the settings as paths,
/// relative to the application home when under it); opens the screenshot and scene views
/// dialogs.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexIOManager : public qOrvexCoreIOManager
{
  Q_OBJECT

public:
  typedef qOrvexCoreIOManager Superclass;
  explicit qOrvexIOManager(QObject* parent = nullptr);
  /// Writes the favourites to the settings.
  ~qOrvexIOManager() override;

  /// Registers the dialog for its file type and action, first in the list of its action; a
  /// dialog registered before for the same type and action is dropped and deleted later.
  /// The manager becomes the dialog's parent.
  void registerDialog(qOrvexFileDialog* dialog);
  Q_INVOKABLE bool isDialogRegistered(const QString& fileType,
                                      qOrvexFileDialog::IOAction action) const;

  /// Runs the dialog of the file type and action (a temporary standard dialog when none is
  /// registered) with the properties, "objectName" defaulting to "Add<type>Dialog",
  /// "Add<type>sDialog" for "multipleFiles", or "Save<type>Dialog"; the scene nodes the
  /// dialog loaded are added to \a loadedNodes when given. Returns the dialog's result.
  Q_INVOKABLE bool openDialog(const QString& fileType, qOrvexFileDialog::IOAction action,
                              qOrvexIO::IOProperties properties = qOrvexIO::IOProperties(),
                              vtkCollection* loadedNodes = nullptr);

  /// Drags and drops on the main window: the registered load dialogs are asked whether they
  /// take the data; a dropped load runs from the event loop once the drop has returned.
  void dragEnterEvent(QDragEnterEvent* event);
  void dropEvent(QDropEvent* event);

  /// Loads with rendering paused, under a progress dialog that follows the nodes added to the
  /// scene; a load inside a running list load only names its file in that dialog.
  bool loadNodes(const qOrvexIO::IOFileType& fileType, const qOrvexIO::IOProperties& parameters,
                 vtkCollection* loadedNodes = nullptr,
                 vtkKivoMessageCollection* userMessages = nullptr) override;
  /// Loads the maps one by one under a progress dialog with Cancel (for more than one map);
  /// true when every file loaded and the user did not cancel, which leaves the rest unloaded.
  bool loadNodes(const QList<qOrvexIO::IOProperties>& files, vtkCollection* loadedNodes = nullptr,
                 vtkKivoMessageCollection* userMessages = nullptr) override;

  /// The result box of a load: shown for a failure, and for a success with warnings or
  /// errors in the messages; never in testing mode.
  Q_INVOKABLE static void showLoadNodesResultDialog(bool success,
                                                    vtkKivoMessageCollection* userMessages);

  /// Favourite places of the file choosers, in their order.
  QList<QUrl> favorites() const;
  void setFavorites(const QList<QUrl>& urls);

  /// Folders visited in the file choosers during this session.
  void addHistory(const QString& path);
  QStringList history() const;

public Q_SLOTS:
  bool openAddDataDialog();
  bool openAddDataDialog(QString fileName);
  bool openAddVolumeDialog();
  bool openAddVolumesDialog();
  bool openAddModelDialog();
  bool openAddScalarOverlayDialog();
  bool openAddTransformDialog();
  bool openAddColorTableDialog();
  bool openAddFiducialDialog();
  bool openAddMarkupsDialog();
  bool openAddFiberBundleDialog();
  bool openSaveDataDialog();
  /// Replaces the scene with the scene file chosen.
  bool openLoadSceneDialog();
  /// Adds the scene file chosen to the scene.
  bool openAddSceneDialog();

  /// The screenshot dialog of the Annotations module, else a screenshot dialog of the view
  /// layout.
  void openScreenshotDialog();
  void openSceneViewsDialog();

protected Q_SLOTS:
  /// One step of the progress bar, never to its end.
  void updateProgressDialog();
  /// Runs the dialog that took the last drop.
  void execDelayedFileDialog();

protected:
  QScopedPointer<qOrvexIOManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexIOManager);
  Q_DISABLE_COPY(qOrvexIOManager);
};

#endif
