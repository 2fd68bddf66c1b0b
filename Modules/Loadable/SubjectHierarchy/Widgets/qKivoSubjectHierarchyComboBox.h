/*
 * Declares a combo box whose choice is a subject hierarchy item ID (vtkIdType), not a row number.
 * A scene is given through setKivoScene(), after which the current and root items are read and set
 * by ID, and changes are reported through the two signals that carry such an ID. Further setters
 * describe which items are offered: filters on item and node attributes, levels, node types and
 * owner plug-ins. The popup and mouse handlers of the base combo box are overridden, and the
 * widget's state is kept behind d_ptr, so this header needs no more than forward declarations of
 * the model, scene and node classes.
 */
#ifndef qKivoSubjectHierarchyComboBox_h
#define qKivoSubjectHierarchyComboBox_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include <ctkComboBox.h>
#include <ctkVTKObject.h>

#include <vtkType.h>

#include <QScopedPointer>
#include <QVariant>

// Pointers to these types are passed around here without being used, so forward declarations are
// enough. Code that calls methods on the returned model, scene or node must include the matching
// header itself.
class qKivoSortFilterSubjectHierarchyProxyModel;
class qKivoSubjectHierarchyComboBoxPrivate;
class qKivoSubjectHierarchyModel;
class vtkKivoScene;
class vtkKivoSubjectHierarchyNode;
class vtkObject;

/// Picks one subject-hierarchy item from a drop-down whose popup holds the hierarchy tree (or a
/// one-line message when the tree has nothing to show). The closed box shows the current item's
/// name, optionally after its ancestors' names, with its owner plug-in's icon.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qKivoSubjectHierarchyComboBox
  : public ctkComboBox
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool showRootItem READ showRootItem WRITE setShowRootItem)
  Q_PROPERTY(
    bool highlightReferencedItems READ highlightReferencedItems WRITE setHighlightReferencedItems)
  Q_PROPERTY(
    int maximumNumberOfShownItems READ maximumNumberOfShownItems WRITE setMaximumNumberOfShownItems)
  Q_PROPERTY(bool alignPopupVertically READ alignPopupVertically WRITE setAlignPopupVertically)
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(QString noneDisplay READ noneDisplay WRITE setNoneDisplay)
  Q_PROPERTY(
    bool showCurrentItemParents READ showCurrentItemParents WRITE setShowCurrentItemParents)
  Q_PROPERTY(
    bool showEmptyHierarchyItems READ showEmptyHierarchyItems WRITE setShowEmptyHierarchyItems)
  Q_PROPERTY(QStringList includeItemAttributeNamesFilter READ includeItemAttributeNamesFilter WRITE
               setIncludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList includeNodeAttributeNamesFilter READ includeNodeAttributeNamesFilter WRITE
               setIncludeNodeAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeItemAttributeNamesFilter READ excludeItemAttributeNamesFilter WRITE
               setExcludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeNodeAttributeNamesFilter READ excludeNodeAttributeNamesFilter WRITE
               setExcludeNodeAttributeNamesFilter)
  Q_PROPERTY(QString attributeNameFilter READ attributeNameFilter WRITE setAttributeNameFilter)
  Q_PROPERTY(QString attributeValueFilter READ attributeValueFilter WRITE setAttributeValueFilter)

public:
  typedef ctkComboBox Superclass;
  qKivoSubjectHierarchyComboBox(QWidget* parent = nullptr);
  ~qKivoSubjectHierarchyComboBox() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  Q_INVOKABLE vtkKivoSubjectHierarchyNode* subjectHierarchyNode() const;
  // An item ID has meaning within one hierarchy node. A caller that stores the result must drop it
  // when the scene is replaced, as the same number may then stand for another item or for none.
  Q_INVOKABLE vtkIdType currentItem() const;
  Q_INVOKABLE vtkIdType rootItem() const;
  Q_INVOKABLE qKivoSortFilterSubjectHierarchyProxyModel* sortFilterProxyModel() const;
  Q_INVOKABLE qKivoSubjectHierarchyModel* model() const;

  /// Clears the tree's selection and shows the empty-selection title.
  Q_INVOKABLE void clearSelection();

  Q_INVOKABLE void addItemAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true);
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include);
  // A separate overload, not a default argument: the form above has no defaults, so a call with a
  // name and a bool resolves here and gives no attribute value. Adding a default to the
  // three-argument form would make room for ambiguous calls.
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, bool include);
  Q_INVOKABLE void addNodeAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true,
                                          QString className = QString());
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include, QString className);
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, bool include);
  // Taken by non-const reference, so the caller needs a named, modifiable list. A temporary such
  // as a braced list or a function's return value does not bind and fails to compile.
  Q_INVOKABLE void setLevelFilter(QStringList& levelFilter);
  Q_INVOKABLE void setNodeTypes(QStringList types);
  Q_INVOKABLE void setHideChildNodeTypes(QStringList types);

  bool showRootItem() const;
  void setShowRootItem(bool show);
  bool highlightReferencedItems() const;
  void setHighlightReferencedItems(bool highlight);
  int maximumNumberOfShownItems() const;
  void setMaximumNumberOfShownItems(int maxNumberOfShownItems);
  bool alignPopupVertically() const;
  void setAlignPopupVertically(bool align);
  bool noneEnabled() const;
  void setNoneEnabled(bool enable);
  QString noneDisplay() const;
  void setNoneDisplay(const QString& displayName);
  bool showCurrentItemParents() const;
  void setShowCurrentItemParents(bool show);
  bool showEmptyHierarchyItems() const;
  void setShowEmptyHierarchyItems(bool show);
  QStringList includeItemAttributeNamesFilter() const;
  QStringList includeNodeAttributeNamesFilter() const;
  QStringList excludeItemAttributeNamesFilter() const;
  QStringList excludeNodeAttributeNamesFilter() const;
  QString attributeNameFilter() const;
  QString attributeValueFilter() const;

public Q_SLOTS:
  // This and the next two slots are virtual, so a subclass can extend them; calls made through the
  // base pointer or through a connection then reach its version.
  virtual void setKivoScene(vtkKivoScene* scene);
  virtual void setCurrentItem(vtkIdType itemID);
  virtual void setRootItem(vtkIdType itemID);

  void setPluginAllowlist(QStringList allowlist);
  void setPluginBlocklist(QStringList blocklist);
  void disablePlugin(QString plugin);
  /// Deprecated names of setPluginAllowlist and setPluginBlocklist.
  void setPluginWhitelist(QStringList allowlist);
  void setPluginBlacklist(QStringList blocklist);

  void setIncludeItemAttributeNamesFilter(QStringList filter);
  void setIncludeNodeAttributeNamesFilter(QStringList filter);
  void setExcludeItemAttributeNamesFilter(QStringList filter);
  void setExcludeNodeAttributeNamesFilter(QStringList filter);
  // Unlike the list filters above, this and the next setter take a non-const reference: a string
  // literal or temporary cannot be passed. The property system still works, since moc's generated
  // write call hands over a modifiable string.
  void setAttributeNameFilter(QString& filter);
  void setAttributeValueFilter(QString& filter);

Q_SIGNALS:
  void currentItemChanged(vtkIdType itemID);
  void currentItemModified(vtkIdType itemID);

protected Q_SLOTS:
  void updateComboBoxTitleAndIcon(vtkIdType selectedShItemID);
  // The base class's virtual is redeclared under slots, so a signal can be connected to it by name
  // as well as the base class calling it.
  void hidePopup() override;
  virtual void onKivoSceneCloseEnded(vtkObject* sceneObject);

protected:
  void showPopup() override;
  void mousePressEvent(QMouseEvent* event) override;

  // The private class is incomplete in this header, and QScopedPointer needs the complete type to
  // delete it. The destructor must therefore stay defined in a source file that sees the full
  // class; an inline or implicit one would not compile in other files.
  QScopedPointer<qKivoSubjectHierarchyComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSubjectHierarchyComboBox);
  Q_DISABLE_COPY(qKivoSubjectHierarchyComboBox);
};

#endif
