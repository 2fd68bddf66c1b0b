#ifndef ctkTransferFunctionScene_h
#define ctkTransferFunctionScene_h

#include "CTKWidgetsExport.h"

#include <QGraphicsScene>

/// The scene of a transfer-function view: the items drawing functions are
/// added to it, and fill its rectangle, which follows the view's viewport.
class CTKWIDGETS_EXPORT ctkTransferFunctionScene : public QGraphicsScene
{
  Q_OBJECT

public:
  explicit ctkTransferFunctionScene(QObject* parent = nullptr);
  ~ctkTransferFunctionScene() override;

private:
  Q_DISABLE_COPY(ctkTransferFunctionScene);
};

#endif
