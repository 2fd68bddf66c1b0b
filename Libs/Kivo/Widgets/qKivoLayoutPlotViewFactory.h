#ifndef qKivoLayoutPlotViewFactory_h
#define qKivoLayoutPlotViewFactory_h

#include "qKivoLayoutViewFactory.h"

#include <vtkWeakPointer.h> // For the colour logic member

class vtkKivoColorLogic;

/// The layout manager's factory of plot views: a qKivoPlotWidget, named
/// "qKivoPlotWidget<layout name>", for every top-level plot view node of the scene. It also
/// keeps the application's colour logic for whoever asks the layout manager: null until set,
/// not referenced, and null again once the logic is deleted.
class QKIVOWIDGETS_EXPORT qKivoLayoutPlotViewFactory : public qKivoLayoutViewFactory
{
  Q_OBJECT

public:
  typedef qKivoLayoutViewFactory Superclass;
  explicit qKivoLayoutPlotViewFactory(QObject* parent = nullptr);
  ~qKivoLayoutPlotViewFactory() override;

  QString viewClassName() const override;

  vtkKivoColorLogic* colorLogic() const;
  void setColorLogic(vtkKivoColorLogic* colorLogic);

protected:
  /// Null without a layout manager and its main viewport, which is the widget's parent.
  QWidget* createViewFromNode(vtkKivoAbstractViewNode* node) override;

private:
  vtkWeakPointer<vtkKivoColorLogic> ColorLogic;

  Q_DISABLE_COPY(qKivoLayoutPlotViewFactory);
};

#endif
