/*
 * Shows a list of directories that can be filled from code or by dropping files and folders. A row
 * keeps two texts: the path as it was given, for display, and its absolute form, by which
 * duplicates are found. The private class owns the model and changes it silently; the public
 * methods emit directoryListChanged() afterwards, which lets setDirectoryList() replace many rows
 * with a single signal.
 */
#include "qOrvexDirectoryListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>

namespace
{
/// The role that holds a row's absolute path, by which rows are compared.
constexpr int AbsolutePathRole = Qt::UserRole + 1;
} // namespace

//-----------------------------------------------------------------------------
class qOrvexDirectoryListViewPrivate
{
public:
  // Must run once before anything else is called, since it sets the two pointers below and
  // connects the view with the model.
  void init(qOrvexDirectoryListView* widget);
  /// Appends \a path unless nothing exists there or it is listed already; emits nothing.
  void addDirectory(const QString& path);
  // Reads one text per index: the stored absolute path, or the path as displayed.
  QStringList values(const QModelIndexList& indexes, bool absolutePath) const;

  qOrvexDirectoryListView* Widget = nullptr;
  QListView* ListView = nullptr;
  QStandardItemModel DirectoryListModel;
};

void qOrvexDirectoryListViewPrivate::init(qOrvexDirectoryListView* widget)
{
  this->Widget = widget;
  this->ListView = new QListView(widget);
  this->ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  this->ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  this->ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not take ownership of the model. This call also creates the selection model that
  // the selection methods rely on.
  this->ListView->setModel(&this->DirectoryListModel);
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->ListView);
  // Drops are handled by the outer widget, in dragEnterEvent() and dropEvent() below.
  widget->setAcceptDrops(true);
}

void qOrvexDirectoryListViewPrivate::addDirectory(const QString& path)
{
  // Made absolute without resolving links, so a link and its target count as two directories.
  const QString absolutePath = QFileInfo(path).absoluteFilePath();
  if (!QFileInfo::exists(absolutePath) || this->Widget->hasDirectory(absolutePath))
  {
    return;
  }
  // The text stays as the caller wrote it, relative or not, and removeDirectory() searches for
  // exactly this text.
  auto* item = new QStandardItem(path);
  item->setData(absolutePath, Qt::ToolTipRole);
  item->setData(absolutePath, AbsolutePathRole);
  this->DirectoryListModel.appendRow(item);
}

QStringList qOrvexDirectoryListViewPrivate::values(const QModelIndexList& indexes,
                                                   bool absolutePath) const
{
  QStringList list;
  for (const QModelIndex& index : indexes)
  {
    list << index.data(absolutePath ? AbsolutePathRole : Qt::DisplayRole).toString();
  }
  return list;
}

//-----------------------------------------------------------------------------
qOrvexDirectoryListView::qOrvexDirectoryListView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDirectoryListViewPrivate)
{
  Q_D(qOrvexDirectoryListView);
  d->init(this);
}

qOrvexDirectoryListView::~qOrvexDirectoryListView() = default;

QStringList qOrvexDirectoryListView::directoryList(bool absolutePath) const
{
  Q_D(const qOrvexDirectoryListView);
  QModelIndexList indexes;
  for (int row = 0; row < d->DirectoryListModel.rowCount(); ++row)
  {
    indexes << d->DirectoryListModel.index(row, 0);
  }
  return d->values(indexes, absolutePath);
}

QStringList qOrvexDirectoryListView::selectedDirectoryList(bool absolutePath) const
{
  Q_D(const qOrvexDirectoryListView);
  return d->values(d->ListView->selectionModel()->selectedRows(0), absolutePath);
}

bool qOrvexDirectoryListView::hasDirectory(const QString& path) const
{
  Q_D(const qOrvexDirectoryListView);
  const QString absolutePath = QFileInfo(path).absoluteFilePath();
  // One hit is enough, hence the limit of 1. On an empty model the start index is invalid and
  // nothing matches.
  return !d->DirectoryListModel
            .match(d->DirectoryListModel.index(0, 0), AbsolutePathRole, absolutePath, 1,
                   Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchWrap)
            .isEmpty();
}

//-----------------------------------------------------------------------------
void qOrvexDirectoryListView::addDirectory(const QString& path)
{
  Q_D(qOrvexDirectoryListView);
  d->addDirectory(path);
  emit this->directoryListChanged();
}

void qOrvexDirectoryListView::setDirectoryList(const QStringList& paths)
{
  Q_D(qOrvexDirectoryListView);
  // The same directories in another order change nothing. Every row must be asked for too:
  // a list that repeats one directory and leaves out another is not the same list.
  QStringList absolutePaths;
  for (const QString& path : paths)
  {
    absolutePaths << QFileInfo(path).absoluteFilePath();
  }
  const QStringList listed = this->directoryList(true);
  // With /a and /b listed, a request for /a, /a has the right size and both its paths are listed,
  // but /b is not among those requested, so the list is rebuilt.
  if (paths.size() == listed.size() &&
      std::all_of(paths.begin(), paths.end(),
                  [this](const QString& path) { return this->hasDirectory(path); }) &&
      std::all_of(listed.begin(), listed.end(),
                  [&absolutePaths](const QString& path) { return absolutePaths.contains(path); }))
  {
    return;
  }
  // The selection goes with the old rows. Repeated or non-existing paths are dropped while adding,
  // so the new list may be shorter than the one passed in.
  d->DirectoryListModel.removeRows(0, d->DirectoryListModel.rowCount());
  for (const QString& path : paths)
  {
    d->addDirectory(path);
  }
  emit this->directoryListChanged();
}

void qOrvexDirectoryListView::removeDirectory(const QString& path)
{
  Q_D(qOrvexDirectoryListView);
  // Compares the displayed text, not the absolute path: a directory added as "data" is found by
  // "data" only.
  const QList<QStandardItem*> items =
    d->DirectoryListModel.findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Two rows can show the same text if a relative path was added under different current
  // directories. As with no match, nothing is removed and no signal is sent.
  if (items.size() != 1)
  {
    return;
  }
  d->DirectoryListModel.removeRow(items.first()->row());
  emit this->directoryListChanged();
}

void qOrvexDirectoryListView::removeSelectedDirectories()
{
  Q_D(qOrvexDirectoryListView);
  QItemSelectionModel* selection = d->ListView->selectionModel();
  // Returns before the signal, so listeners are not told of a change when nothing was selected.
  if (!selection->hasSelection())
  {
    return;
  }
  // Rows shift as they go, so the selection is asked again after each removal.
  while (selection->hasSelection() && !selection->selectedRows().isEmpty())
  {
    d->DirectoryListModel.removeRow(selection->selectedRows().first().row());
  }
  emit this->directoryListChanged();
}

void qOrvexDirectoryListView::selectAllDirectories()
{
  Q_D(qOrvexDirectoryListView);
  d->ListView->selectAll();
}

void qOrvexDirectoryListView::clearDirectorySelection()
{
  Q_D(qOrvexDirectoryListView);
  d->ListView->clearSelection();
}

//-----------------------------------------------------------------------------
void qOrvexDirectoryListView::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData()->hasFormat("text/uri-list"))
  {
    // Without accepting the drag here, Qt would not deliver the drop.
    event->accept();
    return;
  }
  event->ignore();
}

void qOrvexDirectoryListView::dropEvent(QDropEvent* event)
{
  Q_D(qOrvexDirectoryListView);
  for (const QUrl& url : event->mimeData()->urls())
  {
    if (!url.isValid() || url.isEmpty())
    {
      continue;
    }
    // A URL that is not a local file gives an empty path, which is neither a folder nor a file and
    // is skipped below.
    const QFileInfo info(url.toLocalFile());
    if (info.isDir())
    {
      d->addDirectory(info.filePath());
    }
    else if (info.isFile())
    {
      // A file stands for its folder: dropping /data/a.txt lists /data, and a second file from
      // there adds no further row.
      d->addDirectory(info.absolutePath());
    }
    else
    {
      continue;
    }
    // Sent per handled URL, so dropping three folders emits it three times.
    emit this->directoryListChanged();
  }
}
