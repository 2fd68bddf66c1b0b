#ifndef qOrvexSegmentEditorAbstractEffect_h
#define qOrvexSegmentEditorAbstractEffect_h

#include "qOrvexSegmentationsEditorEffectsExport.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>    // For the invokable view conversions
#include <QVector3D> // For the invokable view conversions

#include <vtkWeakPointer.h> // For the confirmed hidden segment

class QFormLayout;
class QFrame;
class QLayout;
class QWidget;
class qKivoWidget;
class qOrvexSegmentEditorAbstractEffectPrivate;
class vtkKivoAbstractViewNode;
class vtkKivoInteractionNode;
class vtkKivoScene;
class vtkKivoSegmentEditorNode;
class vtkKivoSegmentationNode;
class vtkOrientedImageData;
class vtkRenderWindowInteractor;
class vtkSegment;

// For the view helpers.
class QCursor;
class qKivoSliceWidget;
class vtkActor2D;
class vtkKivoTransformNode;
class vtkProp3D;
class vtkRenderWindow;
class vtkRenderer;

/// Base of every segment editor effect. The segment editor holds one clone of each registered
/// effect, gives it the editor's parameter node and its five shared images, connects the three
/// callback signals to its own slots and activates one effect at a time. Effect parameters are
/// attributes of the parameter node: "<effect name>.<parameter>" per effect, the plain name for
/// parameters all effects share. The name and the per-segment flag are set by the derived
/// constructor only.
///
/// Defaults: not active, per segment, segments required, cursor shown in slice views only,
/// fill value 1, erase value 0.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorAbstractEffect : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName)
  Q_PROPERTY(QString title READ title WRITE setTitle)
  Q_PROPERTY(bool perSegment READ perSegment WRITE setPerSegment)
  Q_PROPERTY(bool requireSegments READ requireSegments WRITE setRequireSegments)
  Q_PROPERTY(bool showEffectCursorInSliceView READ showEffectCursorInSliceView WRITE
               setShowEffectCursorInSliceView)
  Q_PROPERTY(bool showEffectCursorInThreeDView READ showEffectCursorInThreeDView WRITE
               setShowEffectCursorInThreeDView)

public:
  enum ModificationMode
  {
    ModificationModeSet = 0,
    ModificationModeAdd = 1,
    ModificationModeRemove = 2,
    ModificationModeRemoveAll = 3
  };
  Q_ENUM(ModificationMode)

  enum ConfirmationResult
  {
    NotConfirmed = 0,
    ConfirmedWithoutDialog = 1,
    ConfirmedWithDialog = 2
  };
  Q_ENUM(ConfirmationResult)

  typedef QObject Superclass;
  qOrvexSegmentEditorAbstractEffect(QObject* parent = nullptr);
  ~qOrvexSegmentEditorAbstractEffect() override;

  /// Null by default.
  virtual QIcon icon();
  /// Empty by default.
  virtual QString helpText() const;
  /// A new, parentless instance of the same effect; the caller owns it.
  virtual qOrvexSegmentEditorAbstractEffect* clone() = 0;

  /// Shows the options frame, then refreshes it from the parameter node. Overrides call this
  /// first.
  virtual void activate();
  /// Hides the options frame; parameters are not written back.
  virtual void deactivate();
  virtual bool active();

  ///@{
  /// The one way effects change segments: the modifier's non-zero voxels are set into (Set),
  /// added to (Add) or removed from the segment (Remove; RemoveAll: from every segment), as the
  /// editor's mask mode, mask segment and source intensity range allow (bypassMasking ignores
  /// all but the intensity range), taking them from the other segments the overwrite mode
  /// names while segments sharing their layers keep theirs. An extent with a maximum below its
  /// minimum applies the whole modifier. The modifier itself is never changed; on refusal the
  /// editor's modifier labelmap is reset. No undo state is saved here.
  Q_INVOKABLE virtual void modifySelectedSegmentByLabelmap(vtkOrientedImageData* modifierLabelmap,
                                                           ModificationMode modificationMode,
                                                           const int modificationExtent[6],
                                                           bool bypassMasking = false);
  Q_INVOKABLE virtual void modifySelectedSegmentByLabelmap(vtkOrientedImageData* modifierLabelmap,
                                                           ModificationMode modificationMode,
                                                           bool bypassMasking = false);
  /// The extent as six values, for scripts.
  Q_INVOKABLE virtual void modifySelectedSegmentByLabelmap(vtkOrientedImageData* modifierLabelmap,
                                                           ModificationMode modificationMode,
                                                           QList<int> extent,
                                                           bool bypassMasking = false);
  Q_INVOKABLE virtual void modifySegmentByLabelmap(vtkKivoSegmentationNode* segmentationNode,
                                                   const char* segmentID,
                                                   vtkOrientedImageData* modifierLabelmap,
                                                   ModificationMode modificationMode,
                                                   bool bypassMasking = false);
  Q_INVOKABLE virtual void modifySegmentByLabelmap(vtkKivoSegmentationNode* segmentationNode,
                                                   const char* segmentID,
                                                   vtkOrientedImageData* modifierLabelmap,
                                                   ModificationMode modificationMode,
                                                   const int modificationExtent[6],
                                                   bool bypassMasking = false);
  /// Voxels of the input where the mask is 0 (with notMask: not 0) become fillValue.
  Q_INVOKABLE static void applyImageMask(vtkOrientedImageData* input, vtkOrientedImageData* mask,
                                         double fillValue, bool notMask = false);
  ///@}

  /// Called once by the editor, after the effect was given its node and images. Does nothing.
  virtual void setupOptionsFrame();

  /// True when the effect consumed the event (the view's other observers then do not get it).
  /// False by default.
  virtual bool processInteractionEvents(vtkRenderWindowInteractor* callerInteractor,
                                        unsigned long eid, qKivoWidget* viewWidget);
  /// Does nothing by default.
  virtual void processViewNodeEvents(vtkKivoAbstractViewNode* callerViewNode, unsigned long eid,
                                     qKivoWidget* viewWidget);

  /// Writes the effect's default parameters, normally through the set...Default calls.
  virtual void setKivoDefaults() = 0;

  ///@{
  /// Notifications of the editor; they do nothing by default.
  virtual void referenceGeometryChanged();
  virtual void sourceVolumeNodeChanged();
  virtual void masterVolumeNodeChanged();
  virtual void layoutChanged();
  ///@}

  /// Any interaction mode but view-transform (2) deselects the effect.
  virtual void interactionNodeModified(vtkKivoInteractionNode* interactionNode);

  // View helpers: feedback drawn into slice and 3D views, the cursor over them and the
  // conversions between slice view pixels (XY, with a third slice coordinate Z), RAS and voxel
  // indices (IJK). The helpers taking a qKivoWidget accept slice and 3D view widgets only.

  /// The effect's icon below the arrow, framed in white; the arrow alone without icon. Used by
  /// the editor for each view the effect shows its cursor in.
  virtual QCursor createCursor(qKivoWidget* viewWidget);
  /// Keeps the widget's current cursor and blanks its view's cursor; one kept cursor serves
  /// every view.
  Q_INVOKABLE void cursorOff(qKivoWidget* viewWidget);
  /// Gives the view the cursor kept by the last cursorOff.
  Q_INVOKABLE void cursorOn(qKivoWidget* viewWidget);

  Q_INVOKABLE static vtkRenderWindow* renderWindow(qKivoWidget* viewWidget);
  /// The first renderer of the view's render window.
  Q_INVOKABLE static vtkRenderer* renderer(qKivoWidget* viewWidget);
  /// The slice node of a slice view, the view node of a 3D view.
  Q_INVOKABLE static vtkKivoAbstractViewNode* viewNode(qKivoWidget* viewWidget);
  /// A render of the view at the next event-loop pass.
  Q_INVOKABLE static void scheduleRender(qKivoWidget* viewWidget);
  /// A render of the view now.
  Q_INVOKABLE static void forceRender(qKivoWidget* viewWidget);

  ///@{
  /// Add to or remove from the view's first renderer, then schedule a render (never render at
  /// once).
  Q_INVOKABLE void addActor2D(qKivoWidget* viewWidget, vtkActor2D* actor);
  Q_INVOKABLE void removeActor2D(qKivoWidget* viewWidget, vtkActor2D* actor);
  Q_INVOKABLE void addActor3D(qKivoWidget* viewWidget, vtkProp3D* actor);
  Q_INVOKABLE void removeActor3D(qKivoWidget* viewWidget, vtkProp3D* actor);
  ///@}

  ///@{
  /// Slice view XYZ to RAS through the slice node's XY-to-RAS matrix; (0, 0, 0) without slice
  /// node. The XY forms take Z = 0.
  static void xyzToRas(double inputXyz[3], double outputRas[3], qKivoSliceWidget* sliceWidget);
  Q_INVOKABLE static QVector3D xyzToRas(QVector3D inputXyz, qKivoSliceWidget* sliceWidget);
  static void xyToRas(QPoint xy, double outputRas[3], qKivoSliceWidget* sliceWidget);
  static void xyToRas(double xy[2], double outputRas[3], qKivoSliceWidget* sliceWidget);
  Q_INVOKABLE static QVector3D xyToRas(QPoint xy, qKivoSliceWidget* sliceWidget);
  ///@}

  ///@{
  /// RAS to slice view XY, truncated toward zero (display pixels of feedback); (0, 0) without
  /// slice node.
  static QPoint rasToXy(double ras[3], qKivoSliceWidget* sliceWidget);
  Q_INVOKABLE static QPoint rasToXy(QVector3D ras, qKivoSliceWidget* sliceWidget);
  ///@}

  ///@{
  /// Slice view XYZ to the index of the nearest voxel of the image, through the linear parent
  /// transform of the image's node when given (a non-linear one is reported and ignored).
  /// Positions more than half a voxel before the first voxel give negative indices, so that a
  /// point beside the image never maps onto its border. (0, 0, 0) without widget or image.
  static void xyzToIjk(double inputXyz[3], int outputIjk[3], qKivoSliceWidget* sliceWidget,
                       vtkOrientedImageData* image,
                       vtkKivoTransformNode* parentTransform = nullptr);
  Q_INVOKABLE static QVector3D xyzToIjk(QVector3D inputXyz, qKivoSliceWidget* sliceWidget,
                                        vtkOrientedImageData* image,
                                        vtkKivoTransformNode* parentTransform = nullptr);
  static void xyToIjk(QPoint xy, int outputIjk[3], qKivoSliceWidget* sliceWidget,
                      vtkOrientedImageData* image, vtkKivoTransformNode* parentTransform = nullptr);
  static void xyToIjk(double xy[2], int outputIjk[3], qKivoSliceWidget* sliceWidget,
                      vtkOrientedImageData* image, vtkKivoTransformNode* parentTransform = nullptr);
  Q_INVOKABLE static QVector3D xyToIjk(QPoint xy, qKivoSliceWidget* sliceWidget,
                                       vtkOrientedImageData* image,
                                       vtkKivoTransformNode* parentTransform = nullptr);
  ///@}

  /// Distance between slices of the view: the prescribed spacing's third component when the
  /// slice node prescribes one, else the smallest voxel spacing of its volumes along the normal.
  Q_INVOKABLE static double sliceSpacing(qKivoSliceWidget* sliceWidget);

public Q_SLOTS:
  virtual void updateGUIFromKivo() = 0;
  virtual void updateKivoFromGUI() = 0;

public:
  virtual QString name() const;
  /// Refused: the name is set by the derived constructor.
  virtual void setName(QString name);
  /// The title, else the name.
  virtual QString title() const;
  virtual void setTitle(QString title);
  virtual bool perSegment() const;
  /// Refused: the flag is set by the derived constructor.
  virtual void setPerSegment(bool perSegment);
  virtual bool requireSegments() const;
  virtual void setRequireSegments(bool requireSegments);

  bool showEffectCursorInSliceView() const;
  void setShowEffectCursorInSliceView(bool show);
  bool showEffectCursorInThreeDView() const;
  void setShowEffectCursorInThreeDView(bool show);

  ///@{
  /// The parameter node is referenced, never owned.
  Q_INVOKABLE vtkKivoSegmentEditorNode* parameterSetNode();
  Q_INVOKABLE void setParameterSetNode(vtkKivoSegmentEditorNode* node);
  /// The parameter node's scene, or null.
  Q_INVOKABLE vtkKivoScene* scene();
  ///@}

  /// The editor's images, in this order: aligned source volume, modifier labelmap, mask
  /// labelmap, selected segment labelmap, reference geometry image. Referenced, never owned.
  void setVolumes(vtkOrientedImageData* sourceVolume, vtkOrientedImageData* modifier,
                  vtkOrientedImageData* mask, vtkOrientedImageData* selectedSegment,
                  vtkOrientedImageData* referenceGeometry);
  /// The modifier labelmap as it is, without asking the editor.
  Q_INVOKABLE vtkOrientedImageData* modifierLabelmap();
  ///@{
  /// Ask the editor to bring the image up to date (the modifier labelmap: reset to empty) and
  /// return it; null when the editor does not answer or fails.
  Q_INVOKABLE vtkOrientedImageData* defaultModifierLabelmap();
  Q_INVOKABLE vtkOrientedImageData* maskLabelmap();
  Q_INVOKABLE vtkOrientedImageData* selectedSegmentLabelmap();
  Q_INVOKABLE vtkOrientedImageData* referenceGeometryImage();
  Q_INVOKABLE vtkOrientedImageData* sourceVolumeImageData();
  ///@}
  /// Old name of sourceVolumeImageData(); warns.
  Q_INVOKABLE vtkOrientedImageData* masterVolumeImageData();

  /// Connects the effect's select-effect, update-volume and save-state signals to the three
  /// slots of the receiver (SLOT() signatures), in that order.
  void setCallbackSlots(QObject* receiver, const char* selectEffectSlot,
                        const char* updateVolumeSlot, const char* saveStateForUndoSlot);
  /// Asks the editor to activate the named effect; an empty name deselects every effect.
  Q_INVOKABLE void selectEffect(QString effectName);
  /// Asks the editor to save the segmentation into its undo history.
  Q_INVOKABLE void saveStateForUndo();

  ///@{
  /// Parameters of this effect, falling back to the common parameter of the same name.
  /// Without parameter node reads give empty, 0 or 0.0 silently.
  Q_INVOKABLE QString parameter(QString name);
  Q_INVOKABLE int integerParameter(QString name);
  Q_INVOKABLE double doubleParameter(QString name);
  ///@}

  ///@{
  /// Writes fire the node's effect-parameter event (62200) once when the value changes, and
  /// nothing when it does not. Doubles are stored with six significant digits.
  Q_INVOKABLE void setParameter(QString name, QString value);
  Q_INVOKABLE void setParameter(QString name, int value);
  Q_INVOKABLE void setParameter(QString name, double value);
  Q_INVOKABLE void setCommonParameter(QString name, QString value);
  Q_INVOKABLE void setCommonParameter(QString name, int value);
  Q_INVOKABLE void setCommonParameter(QString name, double value);
  ///@}

  ///@{
  /// Write only when the parameter is not defined yet (absent or empty).
  Q_INVOKABLE void setParameterDefault(QString name, QString value);
  Q_INVOKABLE void setParameterDefault(QString name, int value);
  Q_INVOKABLE void setParameterDefault(QString name, double value);
  Q_INVOKABLE void setCommonParameterDefault(QString name, QString value);
  Q_INVOKABLE void setCommonParameterDefault(QString name, int value);
  Q_INVOKABLE void setCommonParameterDefault(QString name, double value);
  ///@}

  ///@{
  /// Stored with a non-empty value.
  Q_INVOKABLE bool parameterDefined(QString name);
  Q_INVOKABLE bool commonParameterDefined(QString name);
  ///@}

  ///@{
  /// The options frame the editor shows while the effect is active, and its form layout
  /// (margins and spacing 4).
  Q_INVOKABLE QFrame* optionsFrame();
  Q_INVOKABLE QFormLayout* optionsLayout();
  Q_INVOKABLE void addOptionsWidget(QWidget* newOptionsWidget);
  Q_INVOKABLE void addOptionsWidget(QLayout* newOptionsWidget);
  /// Returns the label made for the row.
  Q_INVOKABLE QWidget* addLabeledOptionsWidget(QString label, QWidget* newOptionsWidget);
  Q_INVOKABLE QWidget* addLabeledOptionsWidget(QString label, QLayout* newOptionsWidget);
  ///@}

  /// Whether the user means to edit the selected segment when it is hidden: asks (Yes makes it
  /// visible, No edits it hidden and is not asked again for that segment, Cancel refuses)
  /// unless an answer was remembered under "Segmentations/ConfirmEditHiddenSegment". A
  /// ConfirmationResult.
  Q_INVOKABLE int confirmCurrentSegmentVisible();

  /// Whether a display node of the edited segmentation can be shown in that view.
  Q_INVOKABLE bool segmentationDisplayableInView(vtkKivoAbstractViewNode* viewNode);

protected:
  /// For derived effects that set their own identity in their constructors.
  QString m_Name;
  bool m_Active = false;
  QString m_Title;
  bool m_PerSegment = true;
  bool m_RequireSegments = true;
  bool m_ShowEffectCursorInSliceView = true;
  bool m_ShowEffectCursorInThreeDView = false;
  /// Voxel values meaning inside and outside in the binary images effects build.
  double m_FillValue = 1.0;
  double m_EraseValue = 0.0;
  /// The hidden segment the user last chose to edit hidden.
  vtkWeakPointer<vtkSegment> m_ConfirmedHiddenSegment;

  QScopedPointer<qOrvexSegmentEditorAbstractEffectPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSegmentEditorAbstractEffect);
  Q_DISABLE_COPY(qOrvexSegmentEditorAbstractEffect);
};

#endif
