#ifndef qKivoMarkupsAbstractOptionsWidget_h
#define qKivoMarkupsAbstractOptionsWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include <QWidget>

#include <ctkVTKObject.h>

class vtkKivoMarkupsNode;
class vtkKivoNode;
class vtkKivoScene;
class qKivoMarkupsAbstractOptionsWidgetPrivate;

/// Base of the widgets that edit the settings of one markups type (plane size, ROI box, angle
/// mode, curve interpolation). The Markups panel creates them through the options-widgets factory
/// by class name, hands each the edited node and shows the ones that can manage it.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsAbstractOptionsWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString className READ className CONSTANT)

public:
  typedef QWidget Superclass;
  explicit qKivoMarkupsAbstractOptionsWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsAbstractOptionsWidget() override;

  /// The concrete class's own name, the key under which the factory files it.
  virtual QString className() const = 0;
  /// Whether the widget has settings for \a node; false for null.
  virtual bool canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const = 0;
  /// A new unparented instance of the concrete class, owned by the caller.
  virtual qKivoMarkupsAbstractOptionsWidget* createInstance() const = 0;

  /// The edited node (null once it is deleted), and the scene.
  vtkKivoMarkupsNode* kivoMarkupsNode() const;
  vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  /// Refreshes every control from the edited node.
  virtual void updateWidgetFromKivo() = 0;
  /// Adopts a node of any markups type, or null.
  virtual void setKivoMarkupsNode(vtkKivoMarkupsNode* node) = 0;
  /// A node that is not a markups node counts as null.
  void setKivoMarkupsNode(vtkKivoNode* node);
  virtual void setKivoScene(vtkKivoScene* scene);

protected:
  /// Stores \a node as the edited node; for subclasses.
  void setStoredKivoMarkupsNode(vtkKivoMarkupsNode* node);

  QScopedPointer<qKivoMarkupsAbstractOptionsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsAbstractOptionsWidget);
  Q_DISABLE_COPY(qKivoMarkupsAbstractOptionsWidget);
};

#endif
