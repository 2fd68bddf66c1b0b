#ifndef qKivoNodeComboBox_h
#define qKivoNodeComboBox_h

#include "qKivoWidgetsExport.h"

// For the SizeAdjustPolicy property type.
#include <QComboBox>
#include <QVariant>

class QAbstractItemModel;
class QAction;
class vtkKivoNode;
class vtkKivoScene;
class qKivoNodeFactory;
class qKivoSceneModel;
class qKivoSortFilterProxyModel;
class qKivoNodeComboBoxPrivate;

/// Node selector: a drop-down list of the scene's nodes of chosen classes,
/// optionally headed by a "None" row and followed by action rows (create,
/// rename, edit, delete and caller actions). The list follows the scene
/// through a scene model behind a sort/filter proxy; new nodes are made by a
/// node factory.
///
/// Without a scene the box is disabled and lists nothing; node IDs asked for
/// meanwhile are applied once a scene is set. Defaults: None row off, create
/// and delete rows on, edit and rename rows off, new nodes become current.
class QKIVOWIDGETS_EXPORT qKivoNodeComboBox : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString currentNodeID READ currentNodeID WRITE setCurrentNodeID NOTIFY
               currentNodeIDChanged DESIGNABLE false)
  Q_PROPERTY(QString currentNodeId READ currentNodeId WRITE setCurrentNode DESIGNABLE false)
  Q_PROPERTY(QStringList nodeTypes READ nodeTypes WRITE setNodeTypes)
  Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden)
  Q_PROPERTY(bool showChildNodeTypes READ showChildNodeTypes WRITE setShowChildNodeTypes)
  Q_PROPERTY(QStringList hideChildNodeTypes READ hideChildNodeTypes WRITE setHideChildNodeTypes)
  Q_PROPERTY(QString baseName READ baseName WRITE setBaseName)
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(bool addEnabled READ addEnabled WRITE setAddEnabled)
  Q_PROPERTY(bool removeEnabled READ removeEnabled WRITE setRemoveEnabled)
  Q_PROPERTY(bool editEnabled READ editEnabled WRITE setEditEnabled)
  Q_PROPERTY(bool renameEnabled READ renameEnabled WRITE setRenameEnabled)
  Q_PROPERTY(QString interactionNodeSingletonTag READ interactionNodeSingletonTag WRITE
               setInteractionNodeSingletonTag)
  Q_PROPERTY(
    bool selectNodeUponCreation READ selectNodeUponCreation WRITE setSelectNodeUponCreation)
  Q_PROPERTY(QString noneDisplay READ noneDisplay WRITE setNoneDisplay)
  Q_PROPERTY(
    QComboBox::SizeAdjustPolicy sizeAdjustPolicy READ sizeAdjustPolicy WRITE setSizeAdjustPolicy)

public:
  typedef QWidget Superclass;
  explicit qKivoNodeComboBox(QWidget* parent = nullptr);
  /// Lists the nodes of \a sceneModel: a scene model, or a chain of proxies
  /// ending in one. The model is not re-parented.
  qKivoNodeComboBox(QAbstractItemModel* sceneModel, QWidget* parent);
  ~qKivoNodeComboBox() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  ///@{
  /// The node of the current row; null for the None row, an action row or
  /// no row. The ID is empty then.
  Q_INVOKABLE vtkKivoNode* currentNode() const;
  QString currentNodeID() const;
  /// Deprecated: currentNodeID().
  Q_INVOKABLE QString currentNodeId() const;
  ///@}

  /// Node classes listed (empty strings are dropped).
  QStringList nodeTypes() const;
  void setNodeTypes(const QStringList& nodeTypes);

  ///@{
  /// Forwarded to the sort/filter proxy.
  bool showHidden() const;
  void setShowHidden(bool show);
  bool showChildNodeTypes() const;
  void setShowChildNodeTypes(bool show);
  QStringList hideChildNodeTypes() const;
  void setHideChildNodeTypes(const QStringList& nodeTypes);
  ///@}

  ///@{
  /// Base name of new nodes of \a nodeType; an empty type means every
  /// listed type (reading: the first one).
  void setBaseName(const QString& baseName, const QString& nodeType = QString());
  QString baseName(const QString& nodeType = QString()) const;
  ///@}

  ///@{
  /// The None row before the nodes, and its text (default "None").
  bool noneEnabled() const;
  void setNoneEnabled(bool enable);
  QString noneDisplay() const;
  void setNoneDisplay(const QString& displayName);
  ///@}

  ///@{
  /// Action rows. Enabling a row whose text prefix a caller action already
  /// uses is refused.
  bool addEnabled() const;
  void setAddEnabled(bool enable);
  bool removeEnabled() const;
  void setRemoveEnabled(bool enable);
  bool editEnabled() const;
  void setEditEnabled(bool enable);
  bool renameEnabled() const;
  void setRenameEnabled(bool enable);
  ///@}

  /// Singleton tag of the interaction node asked to edit a node (default
  /// "Singleton").
  virtual QString interactionNodeSingletonTag() const;
  virtual void setInteractionNodeSingletonTag(const QString& tag);

  /// A node created through the box becomes current (default true).
  bool selectNodeUponCreation() const;
  void setSelectNodeUponCreation(bool select);

  QComboBox::SizeAdjustPolicy sizeAdjustPolicy() const;
  void setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy);

  ///@{
  /// Attribute filter on listed nodes of \a nodeType (a null value: any
  /// value); the attribute is also stamped on every node the box creates.
  Q_INVOKABLE void addAttribute(const QString& nodeType, const QString& attributeName,
                                const QVariant& attributeValue = QVariant());
  Q_INVOKABLE void removeAttribute(const QString& nodeType, const QString& attributeName);
  ///@}

  ///@{
  /// Display label of a node class: the one set here, else the scene's
  /// display name of the class, else "node". An empty label removes it.
  Q_INVOKABLE void setNodeTypeLabel(const QString& label, const QString& nodeType);
  Q_INVOKABLE QString nodeTypeLabel(const QString& nodeType) const;
  ///@}

  /// Number of node rows (the None and action rows do not count).
  Q_INVOKABLE int nodeCount() const;
  /// The node of the \a index-th node row; null outside the node rows.
  Q_INVOKABLE vtkKivoNode* nodeFromIndex(int index) const;
  /// The nodes of all node rows, top to bottom.
  QList<vtkKivoNode*> nodes() const;

  /// Adds a caller action row; refused for a duplicate text or a text that
  /// starts like an enabled action row. The action is not owned.
  Q_INVOKABLE virtual void addMenuAction(QAction* newAction);

  ///@{
  /// The model chain: the inner combo box's model (the proxy), the scene
  /// model directly behind it (null if another proxy is there), the scene
  /// model at the root of the chain.
  QAbstractItemModel* model() const;
  Q_INVOKABLE qKivoSortFilterProxyModel* sortFilterProxyModel() const;
  qKivoSceneModel* sceneModel() const;
  QAbstractItemModel* rootModel() const;
  ///@}

  qKivoNodeFactory* nodeFactory() const;

  /// The inner combo box. Replacing it deletes the previous one; null is not
  /// supported.
  QComboBox* comboBox() const;
  void setComboBox(QComboBox* comboBox);

public Q_SLOTS:
  /// Lists the nodes of \a scene (null: nothing); keeps the current node by
  /// ID when the new scene has it. Subclasses call this implementation.
  virtual void setKivoScene(vtkKivoScene* scene);

  void setCurrentNode(vtkKivoNode* node);
  /// Deprecated: setCurrentNodeID().
  void setCurrentNode(const QString& nodeID);
  /// Selects the node's row; an ID without row selects the None row (or no
  /// row).
  void setCurrentNodeID(const QString& nodeID);
  /// -1 or an index past the last node selects the None row (or no row).
  void setCurrentNodeIndex(int index);

  /// Creates a node of \a nodeType (one of the node types) with the node
  /// factory; null on failure.
  virtual vtkKivoNode* addNode(QString nodeType);
  /// addNode() of the first node type.
  virtual vtkKivoNode* addNode();
  /// Removes the current node from the scene, without question.
  virtual void removeCurrentNode();
  /// Asks the application, through the interaction node, to edit the current node.
  virtual void editCurrentNode();
  /// Asks the user for a new name of the current node.
  virtual void renameCurrentNode();

Q_SIGNALS:
  /// The current row changed: its node, or null (None row or no row).
  void currentNodeChanged(vtkKivoNode* node);
  void currentNodeIDChanged(const QString& id);
  /// The user picked a row (also the current one): its node, or null for the None row.
  void nodeActivated(vtkKivoNode* node);
  /// Right after currentNodeChanged(vtkKivoNode*): whether a node is current.
  void currentNodeChanged(bool validNode);
  /// A node row entered the list.
  void nodeAdded(vtkKivoNode* node);
  /// After a node was created through the box.
  void nodeAddedByUser(vtkKivoNode* node);
  /// A node row is about to leave the list.
  void nodeAboutToBeRemoved(vtkKivoNode* node);
  void currentNodeRenamed(const QString& newName);
  void nodeAboutToBeEdited(vtkKivoNode* node);

protected Q_SLOTS:
  /// Runs the action of a clicked action row.
  void activateExtraItem(const QModelIndex& index);
  void emitCurrentNodeChanged();
  void emitNodeActivated(int currentIndex);
  void emitNodesAdded(const QModelIndex& parent, int start, int end);
  void emitNodesAboutToBeRemoved(const QModelIndex& parent, int start, int end);
  void refreshIfCurrentNodeHidden();

protected:
  /// For subclasses: takes ownership of \a pimpl and runs its init().
  qKivoNodeComboBox(qKivoNodeComboBoxPrivate* pimpl, QWidget* parent);

  void changeEvent(QEvent* event) override;

  /// Asks for a node name in a modal dialog; false when cancelled. Tests and
  /// subclasses override it to answer without a dialog.
  virtual bool askNodeName(const QString& windowTitle, const QString& label, QString& name);

  QScopedPointer<qKivoNodeComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoNodeComboBox);
  Q_DISABLE_COPY(qKivoNodeComboBox);
};

#endif
