#ifndef qOrvexSegmentEditorDebugOutput_h
#define qOrvexSegmentEditorDebugOutput_h

// Debug output of the effects: geometry an effect builds (the Scissors effect's cut model),
// written to a folder for inspection.

#include "qOrvexSegmentationsEditorEffectsExport.h"

#include <QString>

class vtkPolyData;

///@{
/// The folder the debug output goes into; empty (the default) writes nothing.
Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT QString qOrvexSegmentEditorDebugOutputFolder();
Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT void qOrvexSegmentEditorSetDebugOutputFolder(
  const QString& folder);
///@}

/// Writes the poly data, uncompressed and as text, to "DebugScissorBrush.vtp" in the debug
/// output folder, replacing the file there; does nothing while no folder is set.
Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT void DebugWritePolyData(vtkPolyData* polyData);

#endif
