#ifndef qOrvexSegmentEditorPaintEffect_h
#define qOrvexSegmentEditorPaintEffect_h

#include "qOrvexSegmentEditorAbstractLabelEffect.h"

class QFrame;
class qOrvexSegmentEditorPaintEffectPrivate;
class vtkOrientedImageData;

/// Paints into the selected segment with a round brush: a disc one slice thick in slice views,
/// or a sphere. The brush parameters are common to every effect, so that Paint, Erase and
/// scripted paint effects share one brush; ColorSmudge and EraseAllSegments are the effect's
/// own. The brush diameter is kept in millimetres (BrushAbsoluteDiameter); in relative mode it
/// follows the active view so that the brush keeps its size as a percentage of the screen
/// height. The brush outline follows the mouse in every view showing the segmentation.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorPaintEffect
  : public qOrvexSegmentEditorAbstractLabelEffect
{
  Q_OBJECT

public:
  typedef qOrvexSegmentEditorAbstractLabelEffect Superclass;
  qOrvexSegmentEditorPaintEffect(QObject* parent = nullptr);
  ~qOrvexSegmentEditorPaintEffect() override;

  QIcon icon() override;
  QString helpText() const override;
  qOrvexSegmentEditorAbstractEffect* clone() override;

  /// Also drops a stroke not yet applied, removes every brush from the views and forgets the
  /// view under the mouse.
  void deactivate() override;

  void setupOptionsFrame() override;
  /// Strokes of the left button, brush tracking, and the brush size from Shift + wheel and the
  /// "+" and "-" keys. True when the event was used, so that the view does not act on it too.
  bool processInteractionEvents(vtkRenderWindowInteractor* callerInteractor, unsigned long eid,
                                qKivoWidget* viewWidget) override;
  /// Keeps the brush of the view whose view node changed in step with the view.
  void processViewNodeEvents(vtkKivoAbstractViewNode* callerViewNode, unsigned long eid,
                             qKivoWidget* viewWidget) override;
  void setKivoDefaults() override;
  /// Diameter limits from the reference geometry: half the smallest voxel spacing up to half
  /// the largest image side; the absolute diameter is reset between them.
  void referenceGeometryChanged() override;

  ///@{
  /// Smallest distance in view pixels between two painted stroke points; 0 by default.
  Q_INVOKABLE double minimumPaintPointDistance();
  Q_INVOKABLE void setMinimumPaintPointDistance(double dist);
  ///@}

  ///@{
  /// Whether a stroke is painted when it ends rather than point by point; true by default.
  Q_INVOKABLE bool delayedPaint();
  Q_INVOKABLE void setDelayedPaint(bool delayed);
  ///@}

  /// The options panel, for scripted effects that add their own widgets.
  Q_INVOKABLE QFrame* paintOptionsFrame();
  Q_INVOKABLE void setColorSmudgeCheckboxVisible(bool show);

  /// Removes the brushes from every view and forgets the stroke.
  Q_INVOKABLE void clearBrushes();
  /// Stamps the brush at every point of the current stroke into the labelmap and returns the
  /// stamped extent (imin, imax, jmin, jmax, kmin, kmax; empty: 0, -1, 0, -1, 0, -1). Segments,
  /// masks and the undo history are not touched.
  Q_INVOKABLE QList<int> paintBrushesIntoLabelmap(vtkOrientedImageData* labelmap,
                                                  qKivoWidget* viewWidget);

  /// Writes the current stroke into the selected segment (added, or removed when the stroke
  /// erases) and starts a new one; one undo state is saved first. Scripted paint effects
  /// override it.
  Q_INVOKABLE virtual void paintApply(qKivoWidget* viewWidget);

public Q_SLOTS:
  void updateGUIFromKivo() override;
  void updateKivoFromGUI() override;

protected:
  /// The effect erases with every stroke (the Erase effect).
  bool eraseEffect = false;
  /// The current stroke erases.
  bool erasing = false;

  QScopedPointer<qOrvexSegmentEditorPaintEffectPrivate> d_ptr;
  Q_DECLARE_PRIVATE(qOrvexSegmentEditorPaintEffect);

private:
  Q_DISABLE_COPY(qOrvexSegmentEditorPaintEffect);
};

#endif
