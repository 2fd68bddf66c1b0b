#ifndef qKivoLayoutTableViewFactory_h
#define qKivoLayoutTableViewFactory_h

#include "qKivoLayoutViewFactory.h"

/// The layout manager's factory of table views: a qKivoTableWidget, named
/// "qKivoTableWidget<layout name>", for every top-level table view node of the scene.
class QKIVOWIDGETS_EXPORT qKivoLayoutTableViewFactory : public qKivoLayoutViewFactory
{
  Q_OBJECT

public:
  typedef qKivoLayoutViewFactory Superclass;
  explicit qKivoLayoutTableViewFactory(QObject* parent = nullptr);
  ~qKivoLayoutTableViewFactory() override;

  QString viewClassName() const override;

protected:
  /// Null without a layout manager and its main viewport, which is the widget's parent.
  QWidget* createViewFromNode(vtkKivoAbstractViewNode* node) override;

private:
  Q_DISABLE_COPY(qKivoLayoutTableViewFactory);
};

#endif
