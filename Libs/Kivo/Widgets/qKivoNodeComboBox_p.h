#ifndef qKivoNodeComboBox_p_h
#define qKivoNodeComboBox_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the node combo
// box and its subclasses and may change without notice.
//

#include "qKivoNodeComboBox.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class QAction;
class vtkCallbackCommand;
class vtkObject;

class QKIVOWIDGETS_EXPORT qKivoNodeComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoNodeComboBox);

protected:
  qKivoNodeComboBox* const q_ptr;

public:
  explicit qKivoNodeComboBoxPrivate(qKivoNodeComboBox& object);
  /// Shows \a model in the inner combo box and follows its rows (each model
  /// is connected once).
  virtual void setModel(QAbstractItemModel* model);
  virtual ~qKivoNodeComboBoxPrivate();
  virtual void init(QAbstractItemModel* model);

  /// The index of \a row of the inner combo box: under its root index for a
  /// list popup, under the parent of the popup's current index otherwise.
  QModelIndex rowIndex(int row) const;
  vtkKivoNode* kivoNodeFromIndex(const QModelIndex& index) const;
  vtkKivoNode* kivoNode(int row) const;
  /// The first row, at any depth, whose node ID is \a nodeID.
  QModelIndexList indexesFromKivoNodeID(const QString& nodeID) const;
  /// Whether the popup is a tree, whose node rows may lie under group rows.
  bool treePopup() const;
  /// The rows of the nodes in a tree popup, at any depth, in the order they are shown.
  QModelIndexList treeNodeIndexes() const;
  /// The node of the combo box's current row. In a tree popup that row may lie under a group
  /// row, where the combo box's current row number alone names a row under its root.
  vtkKivoNode* currentKivoNode() const;

  void updateDefaultText();
  void updateNoneItem();
  void updateActionItems();
  /// Installs the list or the menu delegate according to the style.
  void updateDelegate(bool force);
  /// Whether a current action row starts with \a prefix.
  bool hasPostItem(const QString& prefix) const;
  /// Enables an action row unless a caller action already uses its prefix.
  bool setActionEnabled(bool& flag, bool enable, const QString& prefix, const char* setterName);

  static void onKivoSceneEvent(vtkObject* caller, unsigned long event, void* clientData,
                               void* callData);

  ///@{
  /// Translated texts of the action rows; also used to recognise them.
  static QString createPrefix();
  static QString createAsSuffix();
  static QString deletePrefix();
  static QString editPrefix();
  static QString renamePrefix();
  ///@}

  QComboBox* ComboBox = nullptr;
  qKivoNodeFactory* NodeFactory = nullptr;
  qKivoSceneModel* SceneModel = nullptr;
  bool NoneEnabled = false;
  bool AddEnabled = true;
  bool RemoveEnabled = true;
  bool EditEnabled = false;
  bool RenameEnabled = false;
  QString InteractionNodeSingletonTag;
  vtkWeakPointer<vtkKivoScene> ObservedScene;
  vtkSmartPointer<vtkCallbackCommand> CallBack;
  QHash<QString, QString> NodeTypeLabels;
  bool SelectNodeUponCreation = true;
  QString NoneDisplay;
  QString RequestedNodeID;
  QList<QPointer<QAction>> UserMenuActions;
  /// Models already connected by setModel().
  QList<QPointer<QAbstractItemModel>> ConnectedModels;
};

#endif
