#ifndef qKivoMarkupsToolBar_h
#define qKivoMarkupsToolBar_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include <ctkVTKObject.h> // For QVTK_OBJECT

#include <QToolBar>

class qKivoMarkupsToolBarPrivate;
class vtkKivoInteractionNode;
class vtkKivoMarkupsNode;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoSelectionNode;
class vtkOrvexApplicationLogic;

/// The main window's markups tool bar: a create button per registered markups type, the
/// active markups node's selector, a place widget, and a button that opens the Markups module.
///
/// A created node becomes the active place node and is placed into at once. Ctrl+Shift+A
/// creates a node (of the selected node's class, else a point list), Ctrl+Shift+T toggles
/// repeated placement and Ctrl+Shift+Space toggles placing. The active node is always read back
/// from the selection node. The tool bar is disabled without scene, interaction or selection
/// node and during scene batch processing. Its owner names it "MarkupsToolBar" and calls
/// initializeToolBarLayout() once it is in the main window.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsToolBar : public QToolBar
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef QToolBar Superclass;
  qKivoMarkupsToolBar(const QString& title, QWidget* parent = nullptr);
  explicit qKivoMarkupsToolBar(QWidget* parent = nullptr);
  ~qKivoMarkupsToolBar() override;

  /// Adds the place widget, the module button and the create buttons, and follows the types
  /// the Markups logic registers.
  Q_INVOKABLE void initializeToolBarLayout();
  Q_INVOKABLE void addCreateNodeShortcut(QString keySequence);
  Q_INVOKABLE void addTogglePersistenceShortcut(QString keySequence);
  Q_INVOKABLE void addPlacePointShortcut(QString keySequence);

  Q_INVOKABLE vtkKivoInteractionNode* interactionNode() const;
  Q_INVOKABLE vtkKivoSelectionNode* selectionNode() const;
  /// The selector's current node when it is a markups node, else null.
  Q_INVOKABLE vtkKivoMarkupsNode* activeMarkupsNode();

public Q_SLOTS:
  /// Nothing is read from the new logic before the next scene change, batch end or layout call.
  void setApplicationLogic(vtkOrvexApplicationLogic* logic);
  virtual void setKivoScene(vtkKivoScene* newScene);
  /// One create button per registered type that asks for one, in registration order; buttons
  /// of types no longer registered go.
  void updateToolBarLayout();
  /// Makes the node (or none) the selection node's active place node.
  void setActiveMarkupsNode(vtkKivoMarkupsNode* newActiveMarkupsNode);
  void setPersistence(bool persistent);
  void setInteractionNode(vtkKivoInteractionNode* interactionNode);
  void setSelectionNode(vtkKivoSelectionNode* selectionNode);
  /// For checkable actions whose data is an interaction mode.
  void interactionModeActionTriggered(bool toggled);
  /// Creates a node of the class through the Markups logic and starts placing into it.
  void onAddNewMarkupsNodeByClass(const QString& className);
  void onCreateNodeShortcut();
  void onTogglePersistenceShortcut();
  void onPlacePointShortcut();

Q_SIGNALS:
  void activeMarkupsNodeChanged(vtkKivoNode* activeMarkupsNode);
  void activeMarkupsPlaceModeChanged(bool enabled);
  void kivoSceneChanged(vtkKivoScene* scene);

protected Q_SLOTS:
  void onMarkupsNodeChanged(vtkKivoNode* node);

protected:
  QScopedPointer<qKivoMarkupsToolBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsToolBar);
  Q_DISABLE_COPY(qKivoMarkupsToolBar);
};

#endif
