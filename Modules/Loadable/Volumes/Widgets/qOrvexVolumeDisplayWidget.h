#ifndef qOrvexVolumeDisplayWidget_h
#define qOrvexVolumeDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qKivoWidget.h"

class qOrvexVolumeDisplayWidgetPrivate;
class vtkKivoNode;
class vtkObject;

/// The display editor of the active volume: one display panel per kind of volume (scalar, label
/// map, diffusion-weighted, diffusion tensor), of which it shows the one that matches the class of
/// the volume given, filled with that volume. The other panels are hidden and hold neither volume
/// nor scene. A panel keeps its place on screen while volumes of its kind follow each other.
/// Shows no panel at first, and none for a node that is not a volume of one of those kinds (a
/// vector volume, for one).
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexVolumeDisplayWidget : public qKivoWidget
{
  Q_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qOrvexVolumeDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexVolumeDisplayWidget() override;

public Q_SLOTS:
  /// Hands \a node to the panel of its kind (emptying the panel shown before when that is another
  /// one) and shows that panel; null, or a node of no listed kind, leaves no panel shown.
  void setKivoVolumeNode(vtkKivoNode* node);

protected Q_SLOTS:
  /// setKivoVolumeNode with \a volume when it is a volume node, else with null.
  void updateFromKivo(vtkObject* volume);

protected:
  QScopedPointer<qOrvexVolumeDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexVolumeDisplayWidget);
  Q_DISABLE_COPY(qOrvexVolumeDisplayWidget);
};

#endif
