#ifndef qOrvexMarkupsPlaceWidget_h
#define qOrvexMarkupsPlaceWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include "qOrvexWidget.h"

#include <QColor>

class QToolButton;
class vtkKivoInteractionNode;
class vtkKivoMarkupsFiducialNode;
class vtkKivoMarkupsNode;
class vtkKivoNode;
class vtkKivoSelectionNode;
class qOrvexMarkupsPlaceWidgetPrivate;

/// A strip of tool buttons that places control points into one markups node (the current
/// node) and edits its colour, visibility, locks and points.
///
/// Placing is the application's shared state: the interaction node's mode (1 place, 2 view
/// transform) and persistence, the selection node's active place class and the Markups logic's
/// active list. The widget never adds a point: it makes its node the active place target and
/// switches to place mode, and it mirrors changes made elsewhere. Every change of
/// placeModeEnabled() is reported once by activeMarkupsFiducialPlaceModeChanged, then
/// activeMarkupsPlaceModeChanged. The default node colour is green (0, 255, 0).
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qOrvexMarkupsPlaceWidget : public qOrvexWidget
{
  Q_OBJECT
  Q_PROPERTY(bool buttonsVisible READ buttonsVisible WRITE setButtonsVisible)
  Q_PROPERTY(bool deleteAllControlPointsOptionVisible READ deleteAllControlPointsOptionVisible WRITE
               setDeleteAllControlPointsOptionVisible)
  Q_PROPERTY(bool unsetLastControlPointOptionVisible READ unsetLastControlPointOptionVisible WRITE
               setUnsetLastControlPointOptionVisible)
  Q_PROPERTY(bool unsetAllControlPointsOptionVisible READ unsetAllControlPointsOptionVisible WRITE
               setUnsetAllControlPointsOptionVisible)
  Q_PROPERTY(PlaceMultipleMarkupsType placeMultipleMarkups READ placeMultipleMarkups WRITE
               setPlaceMultipleMarkups)
  Q_PROPERTY(QColor nodeColor READ nodeColor WRITE setNodeColor)
  Q_PROPERTY(QColor defaultNodeColor READ defaultNodeColor WRITE setDefaultNodeColor)
  Q_PROPERTY(bool currentNodeActive READ currentNodeActive WRITE setCurrentNodeActive)
  Q_PROPERTY(bool placeModeEnabled READ placeModeEnabled WRITE setPlaceModeEnabled)
  Q_PROPERTY(bool placeModePersistency READ placeModePersistency WRITE setPlaceModePersistency)
  Q_PROPERTY(bool deleteAllMarkupsOptionVisible READ deleteAllMarkupsOptionVisible WRITE
               setDeleteAllMarkupsOptionVisible)

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexMarkupsPlaceWidget(QWidget* parent = nullptr);
  ~qOrvexMarkupsPlaceWidget() override;

  /// How repeated placement is offered and whether entering place mode forces persistence.
  enum PlaceMultipleMarkupsType
  {
    /// The place button's menu offers "Place multiple control points"; persistence is kept.
    ShowPlaceMultipleMarkupsOption = 0,
    /// No menu; persistence is kept.
    HidePlaceMultipleMarkupsOption = 1,
    /// No menu; entering place mode turns persistence off.
    ForcePlaceSingleMarkup = 2,
    /// No menu; entering place mode turns persistence on.
    ForcePlaceMultipleMarkups = 3
  };
  Q_ENUM(PlaceMultipleMarkupsType)

  Q_INVOKABLE vtkKivoNode* currentNode() const;
  Q_INVOKABLE vtkKivoMarkupsNode* currentMarkupsNode() const;
  /// The current node when it is a point list, else null.
  Q_INVOKABLE vtkKivoMarkupsFiducialNode* currentMarkupsFiducialNode() const;
  Q_INVOKABLE vtkKivoInteractionNode* interactionNode() const;
  Q_INVOKABLE vtkKivoSelectionNode* selectionNode() const;
  Q_INVOKABLE QToolButton* placeButton() const;
  Q_INVOKABLE QToolButton* deleteButton() const;

  /// True when every option button is visible on screen.
  bool buttonsVisible() const;
  bool deleteAllControlPointsOptionVisible() const;
  bool unsetLastControlPointOptionVisible() const;
  bool unsetAllControlPointsOptionVisible() const;
  PlaceMultipleMarkupsType placeMultipleMarkups() const;
  /// The selected colour of the current node's display node; the default colour without one.
  QColor nodeColor() const;
  QColor defaultNodeColor() const;
  /// Whether the current node is the active list and the active place class is its class.
  bool currentNodeActive() const;
  /// Whether the current node is active and the interaction node is in place mode.
  bool placeModeEnabled() const;
  /// The interaction node's persistence; false, with a message, without interaction node.
  bool placeModePersistency() const;
  /// Deprecated: deleteAllControlPointsOptionVisible().
  bool deleteAllMarkupsOptionVisible() const;

public Q_SLOTS:
  /// Holds the scene and follows the selection and interaction nodes of the Markups logic's
  /// scene.
  void setKivoScene(vtkKivoScene* scene) override;
  /// A node that is not a markups node counts as null.
  void setCurrentNode(vtkKivoNode* node);
  void setCurrentNodeActive(bool active);
  void setInteractionNode(vtkKivoInteractionNode* interactionNode);
  void setSelectionNode(vtkKivoSelectionNode* selectionNode);
  void setDefaultNodeColor(QColor color);
  /// Both the unselected and the selected colour of the current node's display node.
  void setNodeColor(QColor color);
  void setPlaceModeEnabled(bool enable);
  void setPlaceMultipleMarkups(PlaceMultipleMarkupsType option);
  void setButtonsVisible(bool visible);
  void setDeleteAllControlPointsOptionVisible(bool visible);
  void setUnsetLastControlPointOptionVisible(bool visible);
  void setUnsetAllControlPointsOptionVisible(bool visible);
  void setPlaceModePersistency(bool persistent);

  /// The delete button's click: with a fixed number of control points the last placed point
  /// loses its position, otherwise the last point is removed.
  void modifyLastPoint();
  void deleteLastPoint();
  void deleteAllPoints();
  /// Clears the position of the last point that has one.
  void unsetLastDefinedPoint();
  void unsetAllPoints();

  /// Deprecated: deleteLastPoint().
  void deleteLastMarkup();
  /// Deprecated: deleteAllPoints().
  void deleteAllMarkups();
  /// Deprecated: setDeleteAllControlPointsOptionVisible().
  void setDeleteAllMarkupsOptionVisible(bool visible);

Q_SIGNALS:
  void activeMarkupsFiducialPlaceModeChanged(bool enabled);
  void activeMarkupsPlaceModeChanged(bool enabled);

protected Q_SLOTS:
  void updateWidget();
  void updateDeleteButton();
  void onColorButtonChanged(QColor color);
  void onVisibilityButtonClicked();
  void onLockedButtonClicked();
  void onFixedNumberOfControlPointsButtonClicked();
  void onPlacePersistentPoint(bool enable);

protected:
  /// Builds the form and its menus; called once by the constructor.
  virtual void setup();

  QScopedPointer<qOrvexMarkupsPlaceWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexMarkupsPlaceWidget);
  Q_DISABLE_COPY(qOrvexMarkupsPlaceWidget);
};

#endif
