#ifndef qKivoVolumeWidget_h
#define qKivoVolumeWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoNode;
class vtkKivoScalarVolumeDisplayNode;
class vtkKivoScalarVolumeNode;
class qKivoVolumeWidgetPrivate;

/// Base of the editors of how one scalar volume is displayed: follows a scalar volume node
/// and the scalar volume display node it uses, and owns the popup menu in which the user sets
/// the bounds of the editor's slider. The widget is enabled while it has both nodes.
class QKIVOWIDGETS_EXPORT qKivoVolumeWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoVolumeWidget(QWidget* parent = nullptr);
  ~qKivoVolumeWidget() override;

  /// The edited volume, or null (also once it is deleted).
  Q_INVOKABLE vtkKivoScalarVolumeNode* kivoVolumeNode() const;
  /// The volume's scalar volume display node, or null.
  vtkKivoScalarVolumeDisplayNode* kivoDisplayNode() const;

public Q_SLOTS:
  /// Edits \a node (null: none); nothing happens when it is the current one.
  void setKivoVolumeNode(vtkKivoScalarVolumeNode* node);
  /// A node that is not a scalar volume counts as null.
  void setKivoVolumeNode(vtkKivoNode* node);

protected Q_SLOTS:
  /// Adopts the volume's display node, then refreshes from it.
  virtual void updateWidgetFromKivoVolumeNode();
  /// Enabled state and display scalar range.
  virtual void updateWidgetFromKivoDisplayNode();

protected:
  /// For subclasses, which run their private part's init() afterwards.
  qKivoVolumeWidget(qKivoVolumeWidgetPrivate* pimpl, QWidget* parent);
  /// Follows \a displayNode instead of the current one and refreshes from it.
  void setKivoVolumeDisplayNode(vtkKivoScalarVolumeDisplayNode* displayNode);

  QScopedPointer<qKivoVolumeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoVolumeWidget);
  Q_DISABLE_COPY(qKivoVolumeWidget);
};

#endif
