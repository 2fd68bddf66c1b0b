#ifndef qKivoSliceControllerWidget_p_h
#define qKivoSliceControllerWidget_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the slice controller, the
// widgets that show slice nodes as it does and controllers derived from it, and may change
// without notice. The controller's bar is in qKivoSliceControllerWidget.cxx, its layer rows in
// qKivoSliceControllerLayerRows.cxx and its option menus in qKivoSliceControllerOptionMenus.cxx.
//

#include "qKivoSliceControllerWidget.h"
#include "qKivoViewControllerBar_p.h"

#include "ui_qKivoSliceControllerWidget.h"

#include <ctkVTKObject.h>

#include <QHash>
#include <QPointer>
#include <QSize>

#include <vtkCollection.h> // For forEachNode
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <vector>

class QActionGroup;
class QComboBox;
class QMenu;
class QSpinBox;
class ctkDoubleSpinBox;
class ctkDynamicSpacer;
class ctkSignalMapper;
class ctkSliderWidget;
class vtkAlgorithmOutput;
class vtkKivoApplicationLogic;
class vtkKivoSegmentationDisplayNode;
class qKivoSliderWidget;
class vtkKivoScene;
class vtkKivoSelectionNode;
class vtkKivoSliceCompositeNode;
class vtkKivoSliceLogic;
class vtkKivoSliceNode;
class vtkKivoVolumeDisplayNode;
class vtkObject;

/// What the layer rows of the pop-up keep (qKivoSliceControllerLayerRows.cxx).
struct qKivoSliceControllerLayerRows
{
  /// The opacities a hidden layer gets back when it is shown again.
  double LastLabelMapOpacity = 1.0;
  double LastForegroundOpacity = 1.0;
  double LastBackgroundOpacity = 1.0;
  QMenu* CompositingMenu = nullptr;
  QActionGroup* CompositingGroup = nullptr;
  QMenu* SegmentationMenu = nullptr;
  QMenu* LabelMapMenu = nullptr;
  /// The display nodes whose interpolate flag the interpolation actions show.
  vtkWeakPointer<vtkKivoVolumeDisplayNode> ForegroundDisplayNode;
  vtkWeakPointer<vtkKivoVolumeDisplayNode> BackgroundDisplayNode;
};

/// What the option menus of the pop-up keep (qKivoSliceControllerOptionMenus.cxx).
struct qKivoSliceControllerOptionMenus
{
  QMenu* LightboxMenu = nullptr;
  QSpinBox* LightBoxRowsSpinBox = nullptr;
  QSpinBox* LightBoxColumnsSpinBox = nullptr;
  QMenu* SliceSpacingMenu = nullptr;
  ctkDoubleSpinBox* SliceSpacingSpinBox = nullptr;
  ctkDoubleSpinBox* SliceFOVSpinBox = nullptr;
  QMenu* SliceModelMenu = nullptr;
  ctkDoubleSpinBox* SliceModelFOVXSpinBox = nullptr;
  ctkDoubleSpinBox* SliceModelFOVYSpinBox = nullptr;
  QSpinBox* SliceModelDimensionXSpinBox = nullptr;
  QSpinBox* SliceModelDimensionYSpinBox = nullptr;
  ctkDoubleSpinBox* SliceModelOriginXSpinBox = nullptr;
  ctkDoubleSpinBox* SliceModelOriginYSpinBox = nullptr;
  QMenu* OrientationMarkerMenu = nullptr;
  ctkSignalMapper* OrientationMarkerTypesMapper = nullptr;
  ctkSignalMapper* OrientationMarkerSizesMapper = nullptr;
  QMenu* RulerMenu = nullptr;
  ctkSignalMapper* RulerTypesMapper = nullptr;
  ctkSignalMapper* RulerColorMapper = nullptr;
  QMenu* SlabReconstructionMenu = nullptr;
  QMenu* SlabReconstructionThicknessMenu = nullptr;
  ctkDoubleSpinBox* SlabReconstructionThicknessSpinBox = nullptr;
  ctkSignalMapper* SlabReconstructionTypesMapper = nullptr;
  QActionGroup* SlabReconstructionTypesGroup = nullptr;
  /// The exclusive group of the actions of each choice mapper.
  QHash<ctkSignalMapper*, QActionGroup*> ChoiceGroups;
};

class QKIVOWIDGETS_EXPORT qKivoSliceControllerWidgetPrivate
  : public qKivoViewControllerBarPrivate
  , public Ui_qKivoSliceControllerWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoSliceControllerWidget);

public:
  typedef qKivoViewControllerBarPrivate Superclass;
  explicit qKivoSliceControllerWidgetPrivate(qKivoSliceControllerWidget& object);
  ~qKivoSliceControllerWidgetPrivate() override;

  void init() override;
  void setColor(QColor barColor) override;
  void setupPopupUi() override;

  /// Fills \a selector with the slice node's orientation presets, plus "Reformat" when that
  /// is the node's orientation, and selects the node's orientation (no item when none
  /// matches); the selector's signals are blocked meanwhile.
  static void updateSliceOrientationSelector(vtkKivoSliceNode* sliceNode, QComboBox* selector);

  /// The scene's nodes of \a className (a new collection) after one undo state is saved;
  /// null, and nothing saved, without a scene. \a saveState false lists without saving.
  vtkSmartPointer<vtkCollection> saveNodesForUndo(const QString& className, bool saveState = true);
  /// Whether an edit for this view reaches \a node: always the view's own node, others
  /// while linked.
  bool isOwnOrLinked(vtkObject* node, vtkObject* ownNode) const;

  void setAndObserveSelectionNode();
  /// Enables the visibility, opacity, outline and interpolation controls of the layers the
  /// composite node names.
  void enableLayerWidgets();
  /// Names \a node in the composite node's layer through \a setVolumeID, inside a composite
  /// interaction of \a flag; nothing without a composite node.
  void setLayerVolume(unsigned int flag,
                      void (vtkKivoSliceCompositeNode::*setVolumeID)(const char*),
                      vtkKivoNode* node);
  void setupLinkedMenu();
  void setupReformatMenu();
  /// Value boxes, slider orientations and places of the layer rows' opacity sliders.
  void adjustLayerRows();
  /// Connects the layer rows' controls and actions, and their buttons to their actions.
  void wireLayerRows();
  void setupCompositingMenu();
  void setupSegmentationMenu();
  void setupLabelMapMenu();
  void setupLightboxMenu();
  void setupSliceSpacingMenu();
  void setupSliceModelMenu();
  void setupOrientationMarkerMenu();
  void setupRulerMenu();
  void setupSlabReconstructionMenu();
  /// A mapper of the actions of a new exclusive group (parent \a parent) to \a values, in
  /// order; a choice calls \a slot of the controller with the action's value.
  ctkSignalMapper* mapChoices(QObject* parent, const QList<QAction*>& actions,
                              const QList<int>& values, const char* slot);
  /// Checks the action \a mapper maps \a value to; none when no action has that value.
  void showChoice(ctkSignalMapper* mapper, int value);
  /// The option menus' part of the refresh from \a sliceNode.
  void updateMenusFromKivoSliceNode(vtkKivoSliceNode* sliceNode);
  /// Sets a field of this view's slice node and, while linked, the other views' ones, after
  /// one undo state is saved.
  void setSliceNodesField(void (vtkKivoSliceNode::*set)(int), int value);
  /// Writes the interpolate flag of the layer's scalar display node through \a logic.
  void setForegroundInterpolation(vtkKivoSliceLogic* logic, bool interpolate);
  void setBackgroundInterpolation(vtkKivoSliceLogic* logic, bool interpolate);
  /// Shows an opacity in its slider and the matching visibility check, as the opacity
  /// commands leave them, without writing a node.
  void showLabelMapOpacity(double opacity);
  void showForegroundOpacity(double opacity);
  /// Whether the user is dragging the slider part of \a slider.
  static bool isDragging(ctkSliderWidget* slider);
  /// Moves the slice of \a logic to \a offset inside an offset interaction, which is closed
  /// when \a end; rendering of all slice views pauses meanwhile. Nothing without a logic.
  static void moveSlice(vtkKivoSliceLogic* logic, double offset, bool end);
  /// The application logic shared by the slice views; may be null.
  static vtkKivoApplicationLogic* sliceViewsApplicationLogic();
  /// Whether the layout name of \a sliceNode starts with "Compare"; false without a node.
  static bool isCompareNode(vtkKivoSliceNode* sliceNode);
  /// Calls \a edit with every object of \a nodes of type T, in collection order.
  template<class T, class Edit>
  static void forEachNode(vtkCollection* nodes, Edit edit)
  {
    for (int i = 0; nodes && i < nodes->GetNumberOfItems(); ++i)
    {
      if (T* node = T::SafeDownCast(nodes->GetItemAsObject(i)))
      {
        edit(node);
      }
    }
  }
  /// The logics an edit of this view reaches: its own one without the layout's slice logics;
  /// with them, its own and, while linked, every other, in the layout's order.
  std::vector<vtkKivoSliceLogic*> ownOrLinkedLogics() const;
  /// Steps \a slider by \a resolution (at least 1e-8) times the display coefficient of the
  /// length unit that \a selectionNode names in \a scene (1 without one).
  static void setSliderStep(qKivoSliderWidget* slider, vtkKivoScene* scene,
                            vtkKivoSelectionNode* selectionNode, double resolution);

  vtkWeakPointer<vtkKivoSliceCompositeNode> SliceCompositeNode;
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  vtkSmartPointer<vtkKivoSliceLogic> SliceLogic;
  vtkWeakPointer<vtkCollection> SliceLogics;
  vtkWeakPointer<vtkAlgorithmOutput> ImageDataConnection;
  QPointer<QButtonGroup> ControllerButtonGroup;
  QToolButton* FitToWindowToolButton = nullptr;
  qKivoSliderWidget* SliceOffsetSlider = nullptr;
  ctkDynamicSpacer* BarSpacer = nullptr;
  double SliceOffsetResolution = 1.0;
  QMenu* LinkedMenu = nullptr;
  QMenu* ReformatMenu = nullptr;
  qKivoSliceControllerLayerRows LayerRows;
  qKivoSliceControllerOptionMenus OptionMenus;
  QSize ViewSize = QSize(-1, -1);
  bool ShowSliceOffsetSlider = true;

public Q_SLOTS:
  void onSliceLogicModifiedEvent();
  void updateFromKivoScene();
  void updateWidgetFromKivoSliceNode();
  void updateWidgetFromUnitNode();
  void updateSliceOffsetSliderVisibility();
  void onSliceOrientationIndexChanged(int index);
  void updateWidgetFromKivoSliceCompositeNode();
  void onForegroundLayerNodeSelected(vtkKivoNode* node);
  void onBackgroundLayerNodeSelected(vtkKivoNode* node);
  void onLabelMapNodeSelected(vtkKivoNode* node);
  void onSegmentationNodeSelected(vtkKivoNode* node);
  void onSegmentationNodeDisplayModifiedEvent(vtkObject* nodeObject);
  void onSegmentVisibilitySelectionChanged(QStringList selectedSegmentIDs);
  void updateSegmentationOutlineFillButton();
  vtkKivoSegmentationDisplayNode* currentSegmentationDisplayNode();
  void updateFromForegroundDisplayNode(vtkObject* displayNode);
  void updateFromBackgroundDisplayNode(vtkObject* displayNode);
  void updateFromForegroundVolumeNode(vtkObject* volumeNode);
  void updateFromBackgroundVolumeNode(vtkObject* volumeNode);
  /// The start of an opacity drag saves the one undo state of the gesture.
  void onCompositeOpacityDragStarted();
  /// The light box grid of the custom submenu's rows and columns boxes.
  void applyCustomLightbox();
};

#endif
