#ifndef qKivoMarkupsDisplayNodeWidget_h
#define qKivoMarkupsDisplayNodeWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include "vtkKivoDisplayNode.h" // ScalarRangeFlagType in a signal

#include <ctkVTKObject.h>

class QColor;
class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoSelectionNode;
class qKivoMarkupsDisplayNodeWidgetPrivate;

/// Edits one markups display node: visibility and opacity, the selected, unselected and active
/// colours, glyph type and size (relative or absolute), text size and style, line thickness or
/// diameter, fill and outline, labels, occluded drawing, placement mode, views, scalars, slice
/// projection and interaction handles. Each edit goes straight into the node; every change of
/// the node refreshes the controls, which writes nothing back. Disabled without a display node.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsDisplayNodeWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoMarkupsDisplayNodeWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsDisplayNodeWidget() override;

  /// The edited node, or null.
  vtkKivoMarkupsDisplayNode* kivoMarkupsDisplayNode() const;

  /// The checked states of the controls (not of the node).
  bool visibility() const;
  bool propertiesLabelVisibility() const;
  bool pointLabelsVisibility() const;
  bool glyphSizeIsAbsolute() const;
  bool curveLineSizeIsAbsolute() const;

public Q_SLOTS:
  /// Edits \a node and follows its changes; the current node again does nothing.
  void setKivoMarkupsDisplayNode(vtkKivoMarkupsDisplayNode* node);
  /// A node that is not a markups display node counts as null.
  void setKivoMarkupsDisplayNode(vtkKivoNode* node);
  /// Edits the first display node of \a node when it is a markups display node, else none.
  void setKivoMarkupsNode(vtkKivoMarkupsNode* node);
  void setKivoMarkupsNode(vtkKivoNode* node);

  /// Fills every control from the node (class defaults without one), writing nothing back.
  void updateWidgetFromKivo();

  /// Raise the maxima of the glyph and text scale sliders (glyph size slider) to the given
  /// value; a smaller value changes nothing.
  void setMaximumMarkupsScale(double maxScale);
  void setMaximumMarkupsSize(double maxSize);

  /// The scene's selection node, or null.
  vtkKivoSelectionNode* getSelectionNode(vtkKivoScene* kivoScene);

  void setVisibility(bool visible);
  void setGlyphSizeIsAbsolute(bool absolute);
  void setCurveLineSizeIsAbsolute(bool absolute);
  void setPropertiesLabelVisibility(bool visible);
  void setPointLabelsVisibility(bool visible);
  void setFillVisibility(bool visibility);
  void setOutlineVisibility(bool visibility);
  void onFillOpacitySliderWidgetChanged(double opacity);
  void onOutlineOpacitySliderWidgetChanged(double opacity);
  void setOccludedVisibility(bool visibility);
  void setOccludedOpacity(double opacity);
  void onSelectedColorPickerButtonChanged(QColor color);
  void onUnselectedColorPickerButtonChanged(QColor color);
  void onActiveColorPickerButtonChanged(QColor color);
  void onGlyphTypeComboBoxChanged(QString value);
  void onGlyphScaleSliderWidgetChanged(double value);
  void onGlyphSizeSliderWidgetChanged(double value);
  void onCurveLineThicknessSliderWidgetChanged(double percentValue);
  void onCurveLineDiameterSliderWidgetChanged(double value);
  void onTextScaleSliderWidgetChanged(double value);
  void onOpacitySliderWidgetChanged(double value);
  void onSnapModeWidgetChanged();
  /// Writes the font, bold, italic, shadow and background of the labels in one modification.
  void onTextPropertyWidgetsChanged();
  void onInteractionCheckBoxChanged(int state);

Q_SIGNALS:
  /// After every refresh, and when the embedded scalars editor refreshed.
  void displayNodeChanged();
  void scalarRangeModeValueChanged(vtkKivoDisplayNode::ScalarRangeFlagType value);

protected:
  QScopedPointer<qKivoMarkupsDisplayNodeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsDisplayNodeWidget);
  Q_DISABLE_COPY(qKivoMarkupsDisplayNodeWidget);
};

#endif
