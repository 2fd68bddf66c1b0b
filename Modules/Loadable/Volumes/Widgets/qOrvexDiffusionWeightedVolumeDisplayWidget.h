#ifndef qOrvexDiffusionWeightedVolumeDisplayWidget_h
#define qOrvexDiffusionWeightedVolumeDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexWidget.h"

class qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate;
class vtkKivoDiffusionWeightedVolumeDisplayNode;
class vtkKivoDiffusionWeightedVolumeNode;
class vtkKivoNode;

/// Edits the display of one diffusion-weighted volume: which of its components (one per
/// diffusion gradient) the slice views show, kept on the volume's diffusion-weighted display
/// node, and, through an embedded scalar volume display panel, how that component is drawn.
///
/// Refreshes from the nodes write nothing back, except that a stored component outside the
/// image's components is repaired to the nearest valid one. A display node of another class
/// leaves the component controls ranged from the image but unbound.
/// Created disabled.
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexDiffusionWeightedVolumeDisplayWidget
  : public qOrvexWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexDiffusionWeightedVolumeDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexDiffusionWeightedVolumeDisplayWidget() override;

  /// The volume shown, or null (also once it is deleted).
  vtkKivoDiffusionWeightedVolumeNode* volumeNode() const;
  /// The volume's display node when it is a diffusion-weighted display node, else null.
  vtkKivoDiffusionWeightedVolumeDisplayNode* volumeDisplayNode() const;

public Q_SLOTS:
  /// Shows \a volumeNode (null: none) and enables the panel while there is one.
  void setKivoVolumeNode(vtkKivoDiffusionWeightedVolumeNode* volumeNode);
  /// A node that is not a diffusion-weighted volume counts as null.
  void setKivoVolumeNode(vtkKivoNode* node);
  /// The display node's diffusion component.
  void setDWIComponent(int component);

protected Q_SLOTS:
  /// Enables the panel and ranges the component controls from the volume's image.
  void updateWidgetFromVolumeNode();
  /// Shows the display node's component.
  void updateWidgetFromDisplayNode();

protected:
  QScopedPointer<qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDiffusionWeightedVolumeDisplayWidget);
  Q_DISABLE_COPY(qOrvexDiffusionWeightedVolumeDisplayWidget);
};

#endif
