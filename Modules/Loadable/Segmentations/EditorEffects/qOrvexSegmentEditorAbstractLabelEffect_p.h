#ifndef qOrvexSegmentEditorAbstractLabelEffect_p_h
#define qOrvexSegmentEditorAbstractLabelEffect_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the effects' API: only the label effects of this library include
// it.
//

#include "qOrvexSegmentEditorAbstractLabelEffect.h"

#include <QObject>

/// What the label effects share; nothing yet but the way back to the effect.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorAbstractLabelEffectPrivate
  : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexSegmentEditorAbstractLabelEffect);

protected:
  qOrvexSegmentEditorAbstractLabelEffect* const q_ptr;

public:
  explicit qOrvexSegmentEditorAbstractLabelEffectPrivate(
    qOrvexSegmentEditorAbstractLabelEffect& object);
  ~qOrvexSegmentEditorAbstractLabelEffectPrivate() override;
};

#endif
