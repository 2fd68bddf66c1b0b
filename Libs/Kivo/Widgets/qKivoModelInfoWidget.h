#ifndef qKivoModelInfoWidget_h
#define qKivoModelInfoWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoModelNode;
class vtkKivoNode;
class qKivoModelInfoWidgetPrivate;

/// Read-only facts about a model and its mesh: surface or volumetric mesh, surface area and
/// volume, points and cells with the cells broken down by kind, the largest cell, the point and
/// cell data components, and the file the model is stored in. Area and volume take a pass over
/// the whole mesh, so the widget works only while it is shown and catches up when shown again.
/// The model is not owned; once it is deleted the widget shows none.
class QKIVOWIDGETS_EXPORT qKivoModelInfoWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoModelInfoWidget(QWidget* parent = nullptr);
  ~qKivoModelInfoWidget() override;

  vtkKivoModelNode* kivoModelNode() const;

public Q_SLOTS:
  /// A node that is not a model counts as null.
  void setKivoModelNode(vtkKivoNode* node);
  void setKivoModelNode(vtkKivoModelNode* modelNode);

protected Q_SLOTS:
  void updateWidgetFromKivo();
  /// The model is going away: show none.
  void onModelNodeDeleted();

protected:
  void showEvent(QShowEvent* event) override;
  QScopedPointer<qKivoModelInfoWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoModelInfoWidget);
  Q_DISABLE_COPY(qKivoModelInfoWidget);
};

#endif
