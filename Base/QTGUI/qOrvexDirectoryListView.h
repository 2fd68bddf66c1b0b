#ifndef qOrvexDirectoryListView_h
#define qOrvexDirectoryListView_h

#include "qOrvexBaseQTGUIExport.h"

#include <QStringList>
#include <QWidget>

class qOrvexDirectoryListViewPrivate;

/// An ordered list of directories, each listed once (compared by absolute path) and only when
/// something exists at that path. Rows show the path as it was given; their tool tip is the
/// absolute path. Folders dropped from a file manager are added, and a dropped file adds the
/// folder that holds it. Every change of the list, and every attempt to add, emits
/// directoryListChanged().
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexDirectoryListView : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QStringList directoryList READ directoryList WRITE setDirectoryList)

public:
  typedef QWidget Superclass;
  explicit qOrvexDirectoryListView(QWidget* parent = nullptr);
  ~qOrvexDirectoryListView() override;

  /// Every row in order: the paths as given, or their absolute form.
  QStringList directoryList(bool absolutePath = false) const;
  QStringList selectedDirectoryList(bool absolutePath = false) const;
  /// Whether a row's absolute path is the absolute path of \a path.
  bool hasDirectory(const QString& path) const;

public Q_SLOTS:
  void addDirectory(const QString& path);
  /// Replaces the list; the same directories in any order change nothing and emit nothing.
  void setDirectoryList(const QStringList& paths);
  /// Removes the one row shown as \a path; nothing when no row or several rows show it.
  void removeDirectory(const QString& path);
  void removeSelectedDirectories();
  void selectAllDirectories();
  void clearDirectorySelection();

Q_SIGNALS:
  void directoryListChanged();

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  QScopedPointer<qOrvexDirectoryListViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDirectoryListView);
  Q_DISABLE_COPY(qOrvexDirectoryListView);
};

#endif
