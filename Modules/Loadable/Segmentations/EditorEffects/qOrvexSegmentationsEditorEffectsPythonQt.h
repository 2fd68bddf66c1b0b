#ifndef qOrvexSegmentationsEditorEffectsPythonQt_h
#define qOrvexSegmentationsEditorEffectsPythonQt_h

#include "qOrvexSegmentationsEditorEffectsExport.h"

/// Makes the effect factory (with its static instance()) and the effect base reachable as
/// PythonQt.qOrvexSegmentationsEditorEffects.<class name>. Runs by itself when the library is
/// loaded into a process whose interpreter already runs; false while no interpreter runs.
/// Calling it again is harmless. Plain C linkage, so a loader can find it by name.
extern "C" Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT bool
qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses();

#endif
