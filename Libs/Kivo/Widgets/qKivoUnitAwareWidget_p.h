#ifndef qKivoUnitAwareWidget_p_h
#define qKivoUnitAwareWidget_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It holds what the unit-aware
// spin box, slider widget and coordinates widget share and may change
// without notice.
//

#include <QString>

#include <vtkWeakPointer.h>

class QObject;
class ctkLinearValueProxy;
class ctkVTKObjectEventsObserver;
class vtkKivoScene;
class vtkKivoSelectionNode;
class vtkKivoUnitNode;

/// The scene side of a unit-aware value widget: the quantity, the scene, the
/// scene's selection node (whose unit-modified event is forwarded to the
/// widget's updateWidgetFromUnitNode() slot), the unit-aware property flags
/// and the value proxy that carries the unit's display scaling.
class qKivoUnitAwareWidgetPrivate
{
public:
  /// \a widget receives the unit-modified event and owns the proxy and the
  /// events observer.
  qKivoUnitAwareWidgetPrivate(QObject& widget, int properties);
  virtual ~qKivoUnitAwareWidgetPrivate();

  /// Stores \a quantity; false, and nothing done, when it is the stored one.
  bool setQuantity(const QString& quantity);

  /// Stores \a scene and moves the unit observation to its selection node;
  /// false, and nothing done, when it is the stored scene.
  bool setScene(vtkKivoScene* scene);

  /// The held scene, or null once it was deleted.
  vtkKivoScene* scene() const;

  /// The unit node the selection node maps the quantity to, or null when
  /// there is no selection node, no mapping, or the ID names no unit node.
  vtkKivoUnitNode* unitNode() const;

  bool has(int property) const { return (this->Properties & property) != 0; }

  QString Quantity;
  /// Weak: a scene deleted before the widget is given another one reads as none.
  vtkWeakPointer<vtkKivoScene> Scene;
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  int Properties = 0;
  ctkLinearValueProxy* Proxy = nullptr;
  ctkVTKObjectEventsObserver* Observer = nullptr;
  /// Set while the widget applies its unit, so that setters it calls and
  /// that update again do not recurse.
  bool Updating = false;

private:
  QObject& Widget;
};

/// Defines the accessors that every unit-aware widget class shares; its
/// private class derives from qKivoUnitAwareWidgetPrivate.
#define qKivoUnitAwareWidget_accessors_macro(CLASS)                                                \
  vtkKivoScene* CLASS::kivoScene() const                                                           \
  {                                                                                                \
    Q_D(const CLASS);                                                                              \
    return d->scene();                                                                             \
  }                                                                                                \
  QString CLASS::quantity() const                                                                  \
  {                                                                                                \
    Q_D(const CLASS);                                                                              \
    return d->Quantity;                                                                            \
  }                                                                                                \
  CLASS::UnitAwareProperties CLASS::unitAwareProperties() const                                    \
  {                                                                                                \
    Q_D(const CLASS);                                                                              \
    return UnitAwareProperties(d->Properties);                                                     \
  }                                                                                                \
  void CLASS::setUnitAwareProperties(UnitAwareProperties properties)                               \
  {                                                                                                \
    Q_D(CLASS);                                                                                    \
    d->Properties = int(properties);                                                               \
  }

#endif
