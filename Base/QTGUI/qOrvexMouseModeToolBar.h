#ifndef qOrvexMouseModeToolBar_h
#define qOrvexMouseModeToolBar_h

#include "qOrvexBaseQTGUIExport.h"

#include <QCursor>
#include <QToolBar>

class QAction;
class QMenu;
class qOrvexMouseModeToolBarPrivate;
class vtkKivoInteractionNode;
class vtkKivoScene;
class vtkOrvexApplicationLogic;

/// The tool bar that chooses what a mouse drag does in the views: it mirrors and sets the
/// interaction mode of the scene's interaction node (view transform, window/level with three
/// sub-modes kept in the node's attribute "AdjustWindowLevelMode", place), shows a place action
/// for the selection node's active place class, sets the cursor of the views that use that
/// interaction node and toggles the Markups module's tool bar ("MarkupsToolBar").
///
/// Give the application logic before the scene. The tool bar is enabled while it has an
/// interaction node, and disabled during scene batch processing.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexMouseModeToolBar : public QToolBar
{
  Q_OBJECT
  /// The place class made active when place mode starts with none active;
  /// "vtkKivoMarkupsFiducialNode" by default.
  Q_PROPERTY(
    QString defaultPlaceClassName READ defaultPlaceClassName WRITE setDefaultPlaceClassName)

public:
  typedef QToolBar Superclass;
  qOrvexMouseModeToolBar(const QString& title, QWidget* parent = nullptr);
  explicit qOrvexMouseModeToolBar(QWidget* parent = nullptr);
  ~qOrvexMouseModeToolBar() override;

  /// The observed interaction node, or null.
  Q_INVOKABLE vtkKivoInteractionNode* interactionNode() const;

  QString defaultPlaceClassName() const;
  void setDefaultPlaceClassName(const QString& className);

  /// The first action of \a menu whose object name is \a className, or null.
  QAction* actionFromPlaceNodeClassName(QString className, QMenu* menu);

public Q_SLOTS:
  /// Stores the logic, which hands out the interaction and selection nodes; refreshes nothing.
  void setApplicationLogic(vtkOrvexApplicationLogic* logic);
  void setKivoScene(vtkKivoScene* scene);
  void switchToViewTransformMode();
  /// Sets \a cursor on the 3D and slice views whose view node uses the observed interaction
  /// node.
  void changeCursorTo(QCursor cursor);
  void switchPlaceMode();
  void setPersistence(bool persistent);
  void setInteractionNode(vtkKivoInteractionNode* interactionNode);
  /// Sets the interaction mode of the action that sent the signal.
  void interactionModeActionTriggered(bool checked);
  /// Writes the window/level sub-mode (0 adjust, 1 region, 2 centred region) and switches to
  /// window/level mode.
  void setAdjustWindowLevelMode(int adjustWindowLevelMode);
  /// Shows the hidden and hides the shown tool bars "MarkupsToolBar" of the main window.
  void toggleMarkupsToolBar();

protected:
  QScopedPointer<qOrvexMouseModeToolBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexMouseModeToolBar);
  Q_DISABLE_COPY(qOrvexMouseModeToolBar);
};

#endif
