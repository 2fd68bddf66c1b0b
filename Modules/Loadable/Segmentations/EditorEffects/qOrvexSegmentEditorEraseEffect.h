#ifndef qOrvexSegmentEditorEraseEffect_h
#define qOrvexSegmentEditorEraseEffect_h

#include "qOrvexSegmentEditorPaintEffect.h"

class qOrvexSegmentEditorEraseEffectPrivate;

/// Removes voxels from the selected segment with the paint brush, or from every segment when
/// its parameter EraseAllSegments is on. The brush is Paint's: both effects share its size,
/// sphere, 3D and pixel settings.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorEraseEffect
  : public qOrvexSegmentEditorPaintEffect
{
  Q_OBJECT

public:
  typedef qOrvexSegmentEditorPaintEffect Superclass;
  qOrvexSegmentEditorEraseEffect(QObject* parent = nullptr);
  ~qOrvexSegmentEditorEraseEffect() override;

  QIcon icon() override;
  Q_INVOKABLE QString helpText() const override;
  qOrvexSegmentEditorAbstractEffect* clone() override;

protected:
  QScopedPointer<qOrvexSegmentEditorEraseEffectPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSegmentEditorEraseEffect);
  Q_DISABLE_COPY(qOrvexSegmentEditorEraseEffect);
};

#endif
