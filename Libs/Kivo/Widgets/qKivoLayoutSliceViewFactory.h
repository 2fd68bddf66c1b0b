#ifndef qKivoLayoutSliceViewFactory_h
#define qKivoLayoutSliceViewFactory_h

#include "qKivoLayoutViewFactory.h"

class QButtonGroup;
class vtkCollection;

/// The layout manager's factory of slice views: a qKivoSliceWidget, named
/// "qKivoSliceWidget<layout name>", for every top-level slice node of the scene. It keeps the
/// slice logics of its widgets in one collection, which every widget sees for linked edits,
/// and gives every slice controller bar the same non-exclusive button group.
class QKIVOWIDGETS_EXPORT qKivoLayoutSliceViewFactory : public qKivoLayoutViewFactory
{
  Q_OBJECT

public:
  typedef qKivoLayoutViewFactory Superclass;
  explicit qKivoLayoutSliceViewFactory(QObject* parent = nullptr);
  ~qKivoLayoutSliceViewFactory() override;

  QString viewClassName() const override;

  /// The slice logic of every slice widget held, in creation order; never null.
  vtkCollection* sliceLogics() const;

protected:
  /// Null without a layout manager and its main viewport, which is the widget's parent.
  QWidget* createViewFromNode(vtkKivoAbstractViewNode* node) override;
  /// Takes the widget's slice logic out of the collection first.
  void deleteView(vtkKivoAbstractViewNode* node) override;

private:
  QButtonGroup* ControllerButtonGroup;
  vtkCollection* SliceLogics;

  Q_DISABLE_COPY(qKivoLayoutSliceViewFactory);
};

#endif
