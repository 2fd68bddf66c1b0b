#ifndef qOrvexScalarVolumeDisplayWidget_h
#define qOrvexScalarVolumeDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexWidget.h"

class qOrvexScalarVolumeDisplayWidgetPrivate;
class vtkKivoNode;
class vtkKivoScalarVolumeDisplayNode;
class vtkKivoScalarVolumeNode;

/// Edits how one scalar volume is drawn in the slice views: display presets of the Volumes
/// logic, colour table, interpolation, window/level, threshold, and a histogram of the voxels
/// over the grey mapping of the current window/level and threshold.
///
/// The volume is the one its window/level editor holds; everything edited lives on the volume's
/// scalar volume display node. Refreshes from the node never write back to it. The histogram's
/// bins are counted only while the panel is shown with its histogram section expanded, and again
/// only when the voxel array, its modification time or the bin count changed.
/// Created disabled, with the histogram section collapsed.
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexScalarVolumeDisplayWidget : public qOrvexWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool enableColorTableComboBox READ isColorTableComboBoxEnabled WRITE
               setColorTableComboBoxEnabled)
  Q_PROPERTY(bool enableKivoWindowLevelWidget READ isKivoWindowLevelWidgetEnabled WRITE
               setKivoWindowLevelWidgetEnabled)

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexScalarVolumeDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexScalarVolumeDisplayWidget() override;

  /// The volume shown, or null (also once it is deleted).
  Q_INVOKABLE vtkKivoScalarVolumeNode* volumeNode() const;
  /// The volume's display node when it is a scalar volume display node, else null.
  Q_INVOKABLE vtkKivoScalarVolumeDisplayNode* volumeDisplayNode() const;

  bool isColorTableComboBoxEnabled() const;
  void setColorTableComboBoxEnabled(bool enable);
  bool isKivoWindowLevelWidgetEnabled() const;
  void setKivoWindowLevelWidgetEnabled(bool enable);

public Q_SLOTS:
  /// Shows \a volumeNode (null: none) and enables the panel while there is one.
  void setKivoVolumeNode(vtkKivoScalarVolumeNode* volumeNode);
  /// A node that is not a scalar volume counts as null.
  void setKivoVolumeNode(vtkKivoNode* node);
  /// The display node's interpolation flag.
  void setInterpolate(bool interpolate);
  /// The display node's colour node; null changes nothing.
  void setColorNode(vtkKivoNode* colorNode);
  /// Applies the Volumes logic's display preset of that identifier to the display node.
  void setPreset(const QString& presetName);

protected Q_SLOTS:
  /// Fills the controls from the display node (writing nothing), then the histogram.
  void updateWidgetFromKivo();
  /// Counts the bins when needed and redraws the grey mapping behind them.
  void updateHistogram();
  void onPresetButtonClicked();
  void onHistogramSectionExpanded(bool);

protected:
  void showEvent(QShowEvent* event) override;

  QScopedPointer<qOrvexScalarVolumeDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexScalarVolumeDisplayWidget);
  Q_DISABLE_COPY(qOrvexScalarVolumeDisplayWidget);
};

#endif
