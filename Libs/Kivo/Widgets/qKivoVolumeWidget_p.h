#ifndef qKivoVolumeWidget_p_h
#define qKivoVolumeWidget_p_h

//
// This file is not part of the library's API: it is shared by the volume display editors
// and may change from one version to the next.
//

#include "qKivoVolumeWidget.h"

#include <QObject>

#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkWeakPointer.h>

class QMenu;
class qKivoSpinBox;

/// Node references, the range popup and the decimals/step rule the volume editors share.
/// Subclasses override the virtual operations and call the base version first.
class QKIVOWIDGETS_EXPORT qKivoVolumeWidgetPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoVolumeWidget);

protected:
  qKivoVolumeWidget* const q_ptr;

public:
  explicit qKivoVolumeWidgetPrivate(qKivoVolumeWidget& object);
  ~qKivoVolumeWidgetPrivate() override;

  /// Parents itself to the widget, disables it and builds the range popup.
  virtual void init();
  /// Blocks the signals of the bound spin boxes (subclasses: of their own controls too);
  /// returns the previous state of the lower-bound spin box for the caller to hand back.
  virtual bool blockSignals(bool block);

  /// Decimals and steps for a slider spanning [min, max]: fewer decimals and larger steps for
  /// wider spans.
  void updateSingleStep(double min, double max);

public Q_SLOTS:
  /// New slider bounds: decimals and steps, then the bound spin boxes show them.
  virtual void setRange(double min, double max);
  virtual void setDecimals(int decimals);
  virtual void setSingleStep(double singleStep);
  /// The bounds typed in the popup.
  virtual void updateRangeFromSpinBox();

public:
  vtkWeakPointer<vtkKivoScalarVolumeNode> VolumeNode;
  vtkWeakPointer<vtkKivoScalarVolumeDisplayNode> VolumeDisplayNode;
  QMenu* RangeMenu = nullptr;
  qKivoSpinBox* MinRangeSpinBox = nullptr;
  qKivoSpinBox* MaxRangeSpinBox = nullptr;
  double DisplayScalarRange[2] = { 0.0, 0.0 };
};

#endif
