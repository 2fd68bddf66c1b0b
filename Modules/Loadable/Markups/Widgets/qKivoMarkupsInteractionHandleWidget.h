#ifndef qKivoMarkupsInteractionHandleWidget_h
#define qKivoMarkupsInteractionHandleWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class vtkKivoMarkupsDisplayNode;
class qKivoMarkupsInteractionHandleWidgetPrivate;

/// Edits the interaction handles of a markups display node: shown at all, which kinds
/// (translation, rotation, scaling) and which of their components (X, Y, Z, view plane), and
/// their size. The per-component columns show after "More options..." is pressed. Only user
/// clicks and slider moves write the node; without a display node the widget is disabled.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsInteractionHandleWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoMarkupsInteractionHandleWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsInteractionHandleWidget() override;

  /// The edited display node, or null.
  vtkKivoMarkupsDisplayNode* kivoDisplayNode() const;

public Q_SLOTS:
  /// Edits \a node and follows its changes; refreshes even for the current node.
  void setKivoDisplayNode(vtkKivoMarkupsDisplayNode* node);
  /// Fills the controls from the node, writing nothing back.
  void updateWidgetFromKivo();
  /// Writes every control's value to the node in one modification.
  void updateKivoFromWidget();

protected:
  QScopedPointer<qKivoMarkupsInteractionHandleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsInteractionHandleWidget);
  Q_DISABLE_COPY(qKivoMarkupsInteractionHandleWidget);
};

#endif
