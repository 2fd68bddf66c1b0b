#ifndef qOrvexObject_h
#define qOrvexObject_h

#include "qOrvexBaseQTCoreExport.h"

#include <QScopedPointer>

class qOrvexObjectPrivate;
class vtkKivoScene;

/// Mix-in (not a Qt object) holding a counted reference to a scene, so that holding the scene
/// keeps it alive. Subclasses override `setKivoScene` to observe the scene and call the base
/// to store it. Module representations inherit it virtually, so a class reaching it through
/// several bases holds one scene.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexObject
{
public:
  qOrvexObject();
  virtual ~qOrvexObject();

  /// Holds \a scene instead of the current one; the same scene again changes nothing.
  virtual void setKivoScene(vtkKivoScene* scene);
  /// Null until a scene is set.
  vtkKivoScene* kivoScene() const;

private:
  // Not named d_ptr: Qt classes that also derive from this mix-in have their own.
  QScopedPointer<qOrvexObjectPrivate> ObjectPrivate;
  Q_DISABLE_COPY(qOrvexObject);
};

#endif
