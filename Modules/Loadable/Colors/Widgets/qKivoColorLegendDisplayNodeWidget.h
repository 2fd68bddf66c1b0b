#ifndef qKivoColorLegendDisplayNodeWidget_h
#define qKivoColorLegendDisplayNodeWidget_h

#include "qOrvexColorsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class QAbstractButton;
class vtkKivoColorLegendDisplayNode;
class vtkKivoNode;
class qKivoColorLegendDisplayNodeWidgetPrivate;

/// Edits one colour legend display node: visibility, views, title, label text (values or colour
/// names), label and colour counts, orientation, position and size within the view, and the
/// text properties of title and labels. The controls follow every change of the node; each
/// user edit is written straight into it. Without node the widget is disabled.
class Q_ORVEX_COLORS_MODULE_WIDGETS_EXPORT qKivoColorLegendDisplayNodeWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoColorLegendDisplayNodeWidget(QWidget* parent = nullptr);
  ~qKivoColorLegendDisplayNodeWidget() override;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene) override;
  /// Shows \a node (null allowed) and follows its changes.
  void setKivoColorLegendDisplayNode(vtkKivoColorLegendDisplayNode* node);
  /// The edited node, or null.
  vtkKivoColorLegendDisplayNode* kivoColorLegendDisplayNode();
  /// The same for a generic node: a node that is not a colour legend counts as null.
  void setKivoColorLegendDisplayNode(vtkKivoNode* node);

  void onColorLegendVisibilityToggled(bool visible);
  void onTitleTextChanged(const QString& text);
  void onLabelFormatChanged(const QString& format);
  void onMaximumNumberOfColorsChanged(int count);
  void onNumberOfLabelsChanged(int count);
  /// Fills the controls from the node, writing nothing back.
  void updateWidgetFromKivo();
  void onColorLegendOrientationButtonClicked(QAbstractButton* button);
  /// Colour names or values as label text, with the node's default format of that kind.
  void onLabelTextButtonClicked(QAbstractButton* button);
  /// Both position values at once.
  void onPositionChanged();
  /// Both size values at once.
  void onSizeChanged();

protected:
  QScopedPointer<qKivoColorLegendDisplayNodeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorLegendDisplayNodeWidget);
  Q_DISABLE_COPY(qKivoColorLegendDisplayNodeWidget);
};

#endif
