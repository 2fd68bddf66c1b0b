#ifndef qOrvexSegmentEditorAbstractEffect_p_h
#define qOrvexSegmentEditorAbstractEffect_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the effects' API: only the effects of this library include it, to
// reach the shared images, the options frame and the callback signals.
//

#include "qOrvexSegmentEditorAbstractEffect.h"

#include <QCursor>
#include <QObject>
#include <QPointer>

#include <vtkWeakPointer.h>

class QFormLayout;
class QFrame;
class vtkKivoSegmentEditorNode;
class vtkOrientedImageData;

/// State of an effect that subclasses share, and the three signals through which an effect
/// calls back into the editor.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorAbstractEffectPrivate
  : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexSegmentEditorAbstractEffect);

protected:
  qOrvexSegmentEditorAbstractEffect* const q_ptr;

public:
  explicit qOrvexSegmentEditorAbstractEffectPrivate(qOrvexSegmentEditorAbstractEffect& object);
  ~qOrvexSegmentEditorAbstractEffectPrivate() override;

  /// Emits updateVolumeSignal for \a image and returns it when the editor reports success.
  vtkOrientedImageData* requestVolume(vtkOrientedImageData* image);

Q_SIGNALS:
  void selectEffectSignal(QString effectName);
  /// The receiver refreshes the image at that address and writes whether it did.
  void updateVolumeSignal(void* volumeToUpdate, bool& success);
  void saveStateForUndoSignal();

public:
  vtkWeakPointer<vtkKivoSegmentEditorNode> ParameterSetNode;
  /// Written when the effect hides the view cursor, used to restore it.
  QCursor SavedCursor;
  /// Owned; guarded because the editor may destroy the widget it was added to first.
  QPointer<QFrame> OptionsFrame;
  QFormLayout* OptionsLayout = nullptr;

  vtkWeakPointer<vtkOrientedImageData> SourceVolumeImageData;
  vtkWeakPointer<vtkOrientedImageData> ModifierLabelmap;
  vtkWeakPointer<vtkOrientedImageData> MaskLabelmap;
  vtkWeakPointer<vtkOrientedImageData> SelectedSegmentLabelmap;
  vtkWeakPointer<vtkOrientedImageData> ReferenceGeometryImage;
};

#endif
