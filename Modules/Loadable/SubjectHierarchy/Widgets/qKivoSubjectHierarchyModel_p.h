#ifndef qKivoSubjectHierarchyModel_p_h
#define qKivoSubjectHierarchyModel_p_h

// The state of qKivoSubjectHierarchyModel, for classes that derive from it.

#include "qKivoSubjectHierarchyModel.h"

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QHash>
#include <QIcon>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QSet>

class vtkCallbackCommand;
class QTimer;
class vtkOrvexTerminologiesModuleLogic;

class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qKivoSubjectHierarchyModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoSubjectHierarchyModel);

protected:
  qKivoSubjectHierarchyModel* const q_ptr;

public:
  qKivoSubjectHierarchyModelPrivate(qKivoSubjectHierarchyModel& object);
  virtual ~qKivoSubjectHierarchyModelPrivate();
  void init();

  /// Inserts the item's row at \a row under its parent's row, inserting the parent's row first
  /// when it has none; the existing row when the item has one.
  virtual QStandardItem* insertSubjectHierarchyItem(vtkIdType itemID, int row);
  QString subjectHierarchyItemName(vtkIdType itemID) const;
  vtkOrvexTerminologiesModuleLogic* terminologiesLogic();
  bool isBatchProcessing() const;

  /// Keeps the map of item IDs to rows up to date with the rows inserted into the model or
  /// about to leave it, their descendants included; a drop's copies join it when the drop is
  /// applied.
  void addRows(const QModelIndex& parent, int first, int last);
  void removeRows(const QModelIndex& parent, int first, int last);
  void addBranch(QStandardItem* item);
  void removeBranch(QStandardItem* item);
  /// Moves the item's row under its parent's row at the item's position; true when moved.
  bool moveRow(vtkIdType itemID, QStandardItem* item);
  /// Asks the views to expand or collapse the item's row as the item stores it; held back
  /// while a row is refreshed with the model's signals held.
  void requestExpansion(vtkIdType itemID);

  /// Asks whether transforms already applied in the branch are to be hardened first.
  QMessageBox::StandardButton askHardenQuestion();

  vtkSmartPointer<vtkCallbackCommand> CallBack;
  int PendingItemModified = -1;
  int NameColumn = -1;
  int IDColumn = -1;
  int VisibilityColumn = -1;
  int ColorColumn = -1;
  int TransformColumn = -1;
  int DescriptionColumn = -1;
  bool NoneEnabled = false;
  QString NoneDisplay;

  QIcon VisibleIcon;
  QIcon HiddenIcon;
  QIcon PartiallyVisibleIcon;
  QIcon NoOwnerIcon;
  QIcon WarningIcon;
  QIcon NoTransformIcon;
  QIcon FolderTransformIcon;
  QIcon LinearTransformIcon;
  QIcon DeformableTransformIcon;

  vtkWeakPointer<vtkKivoSubjectHierarchyNode> SubjectHierarchyNode;
  vtkWeakPointer<vtkKivoScene> KivoScene;
  vtkWeakPointer<vtkOrvexTerminologiesModuleLogic> TerminologiesLogic;

  mutable QList<vtkIdType> DraggedSubjectHierarchyItems;
  bool DelayedItemChangedInvoked = false;
  mutable bool DroppedHere = false;
  QList<QList<QStandardItem*>> Orphans;
  /// The column-0 item of each item's row: rows are found without searching the tree.
  QHash<vtkIdType, QStandardItem*> Rows;
  /// The rows a drop inserted, until the drop is applied; until then they are not the items'
  /// rows, so look-ups and row updates keep going to the original rows.
  QList<QPersistentModelIndex> DroppedCopies;
  bool InsertingDroppedCopies = false;
  /// Set while the cells of one row are refreshed with the model's signals held: the cells'
  /// changes go out as one change of the row.
  bool RefreshingRow = false;
  QList<vtkIdType> HeldExpansionRequests;
  /// Items whose display changed since the last pass of the event loop, and the timer of the
  /// pass that refreshes their rows.
  QSet<vtkIdType> DisplayModifiedItems;
  QTimer* DisplayUpdateTimer = nullptr;

  qKivoSubjectHierarchyModel::QuestionAnswerer QuestionAnswerer;
};

#endif
