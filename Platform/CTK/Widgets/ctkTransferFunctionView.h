#ifndef ctkTransferFunctionView_h
#define ctkTransferFunctionView_h

#include "CTKWidgetsExport.h"

#include <QGraphicsView>

/// A view of transfer functions (a colour map, a histogram...) drawn by
/// items of its own ctkTransferFunctionScene, which scene() returns. The
/// scene rectangle is the viewport: items fill the view at any size and no
/// scroll bar is ever shown.
class CTKWIDGETS_EXPORT ctkTransferFunctionView : public QGraphicsView
{
  Q_OBJECT

public:
  explicit ctkTransferFunctionView(QWidget* parent = nullptr);
  ~ctkTransferFunctionView() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  Q_DISABLE_COPY(ctkTransferFunctionView);
};

#endif
