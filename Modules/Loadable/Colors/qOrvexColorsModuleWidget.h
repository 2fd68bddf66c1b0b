#ifndef qOrvexColorsModuleWidget_h
#define qOrvexColorsModuleWidget_h

#include "qOrvexColorsModuleExport.h"

#include "qOrvexAbstractModuleWidget.h"

#include <functional>

class vtkKivoNode;
class qOrvexColorsModuleWidgetPrivate;

/// The panel of the Colors module: the entries (a discrete table) or the transfer function (a
/// continuous scale) of a colour node, the number of colours and scalar range of user tables,
/// copies of colour nodes under a new name, and the colour legend of a volume or model with its
/// editor.
class Q_ORVEX_COLORS_MODULE_EXPORT qOrvexColorsModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexColorsModuleWidget(QWidget* parent = nullptr);
  ~qOrvexColorsModuleWidget() override;

  /// Holds the scene, then selects the default colour node when none is selected.
  void setKivoScene(vtkKivoScene* scene) override;
  /// Selects a colour node; false, changing nothing, for any other node.
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;

  /// Test seam: while set, the copy asks this function for the name instead of showing the
  /// name dialog (argument: the proposed name; an empty answer cancels).
  static void setCopyNameAnswer(const std::function<QString(const QString&)>& answer);

public Q_SLOTS:
  void setCurrentColorNode(vtkKivoNode* colorNode);
  /// The number of colours of the current user table from the spin box.
  void updateNumberOfColors();
  /// The lookup table range of the current colour node.
  void setLookupTableRange(double min, double max);
  /// Copies the current colour node under a name the user gives and selects the copy.
  void copyCurrentColorNode();
  void onDisplayableNodeChanged(vtkKivoNode* displayableNode);
  void createColorLegend();
  void deleteColorLegend();
  void useCurrentColorsForColorLegend();
  void onKivoColorNodeChanged(vtkKivoNode* newColorNode);
  /// Legend buttons and editor for the chosen displayable node.
  void updateColorLegendFromKivo();

protected:
  void setup() override;

  QScopedPointer<qOrvexColorsModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexColorsModuleWidget);
  Q_DISABLE_COPY(qOrvexColorsModuleWidget);
};

#endif
