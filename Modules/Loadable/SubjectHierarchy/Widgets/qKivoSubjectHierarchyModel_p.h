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

class vtkCallbackCommand;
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

  /// The column-0 items whose item-ID role holds the ID, below the scene row (the scene row
  /// included), skipping the copies of a drop not applied yet.
  QList<QStandardItem*> findItems(vtkIdType itemID, bool firstOnly) const;
  void findItems(QStandardItem* parent, vtkIdType itemID, QList<QStandardItem*>& found,
                 bool firstOnly) const;
  bool isDroppedCopy(QStandardItem* item) const;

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
  mutable QHash<vtkIdType, QPersistentModelIndex> RowCache;
  /// The rows a drop inserted, until the drop is applied.
  QList<QPersistentModelIndex> DroppedCopies;

  qKivoSubjectHierarchyModel::QuestionAnswerer QuestionAnswerer;
};

#endif
