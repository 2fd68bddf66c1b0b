#ifndef qKivoLayoutThreeDViewFactory_h
#define qKivoLayoutThreeDViewFactory_h

#include "qKivoLayoutViewFactory.h"

class vtkCollection;

/// The layout manager's factory of 3D views: a qKivoThreeDWidget, named
/// "ThreeDWidget<layout name>", for every top-level 3D view node of the scene. It keeps the view
/// logics of its widgets in one collection, which the application logic is given.
class QKIVOWIDGETS_EXPORT qKivoLayoutThreeDViewFactory : public qKivoLayoutViewFactory
{
  Q_OBJECT

public:
  typedef qKivoLayoutViewFactory Superclass;
  explicit qKivoLayoutThreeDViewFactory(QObject* parent = nullptr);
  ~qKivoLayoutThreeDViewFactory() override;

  QString viewClassName() const override;

  /// The view logic of every 3D widget held, in creation order; never null.
  vtkCollection* viewLogics() const;

protected:
  /// Null without a layout manager and its main viewport, which is the widget's parent.
  QWidget* createViewFromNode(vtkKivoAbstractViewNode* node) override;
  /// Takes the widget's view logic out of the collection first.
  void deleteView(vtkKivoAbstractViewNode* node) override;

private:
  vtkCollection* ViewLogics;

  Q_DISABLE_COPY(qKivoLayoutThreeDViewFactory);
};

#endif
