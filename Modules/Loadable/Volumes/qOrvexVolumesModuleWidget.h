#ifndef qOrvexVolumesModuleWidget_h
#define qOrvexVolumesModuleWidget_h

#include "qOrvexVolumesModuleExport.h"

#include "qOrvexAbstractModuleWidget.h"

class qOrvexVolumesModuleWidgetPrivate;
class vtkKivoNode;

/// The panel of the Volumes module: the active volume with its information, the conversion of a
/// scalar volume into a label map volume and back (into a chosen volume, or replacing the
/// volume), the display panel of the volume's kind, and the editor of the volume's colour legend.
/// Follows changes of the active volume only; the volume node itself is not observed.
class Q_ORVEX_VOLUMES_MODULE_EXPORT qOrvexVolumesModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexVolumesModuleWidget(QWidget* parent = nullptr);
  ~qOrvexVolumesModuleWidget() override;

  /// Makes a volume, or the volume of a volume display node, the active volume; false, changing
  /// nothing, for any other node.
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;

public Q_SLOTS:
  void nodeSelectionChanged(vtkKivoNode* node);
  /// Sections, conversion offer and legend editor for the active volume.
  void updateWidgetFromKivo();
  /// Converts the active volume into the chosen target, or into a new volume of the other kind
  /// that takes the active volume's place.
  void convertVolume();
  /// Expanding the legend section gives a volume without legend an invisible one.
  void colorLegendCollapsibleButtonCollapsed(bool state);

protected:
  void setup() override;

  QScopedPointer<qOrvexVolumesModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexVolumesModuleWidget);
  Q_DISABLE_COPY(qOrvexVolumesModuleWidget);
};

#endif
