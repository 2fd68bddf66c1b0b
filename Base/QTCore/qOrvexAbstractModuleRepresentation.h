#ifndef qOrvexAbstractModuleRepresentation_h
#define qOrvexAbstractModuleRepresentation_h

#include "qOrvexBaseQTCoreExport.h"
#include "qOrvexObject.h"

#include <QScopedPointer>
#include <QString>

class qOrvexAbstractCoreModule;
class qOrvexAbstractModuleRepresentationPrivate;
class vtkKivoAbstractLogic;
class vtkKivoNode;

/// Base of everything that stands for a module in the user interface, in practice the module
/// panels. It knows the module that created it and that module's logic, tells how well it can
/// edit a node, and is set up once when the module adopts it (`setModule`).
///
/// Not a Qt object; panels derive from it and from a widget class. The scene-holding base is
/// inherited virtually, so a panel reaching it through several bases holds one scene.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexAbstractModuleRepresentation : virtual public qOrvexObject
{
public:
  typedef qOrvexObject Superclass;
  qOrvexAbstractModuleRepresentation();
  /// Tells the module, so that it forgets this representation.
  ~qOrvexAbstractModuleRepresentation() override;

  /// Shows \a node, qualified by \a role and \a context; the base edits nothing and answers
  /// false.
  virtual bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                             QString context = QString());
  /// Confidence that this panel can edit \a node: 0.5 for every node in the base.
  virtual double nodeEditable(vtkKivoNode* node);

  /// Stores the module and its logic (created if needed), then runs `setup`. The module calls
  /// it once, before it hands over its scene.
  void setModule(qOrvexAbstractCoreModule* module);
  qOrvexAbstractCoreModule* module() const;
  /// The module's name; empty without a module.
  QString moduleName() const;
  /// The module's logic; null without one or once it has been destroyed.
  vtkKivoAbstractLogic* logic() const;

protected:
  /// Builds the panel; runs once, when the module is set.
  virtual void setup() = 0;

private:
  // Not named d_ptr: the Qt widget classes that panels also derive from have their own.
  QScopedPointer<qOrvexAbstractModuleRepresentationPrivate> RepresentationPrivate;
  Q_DISABLE_COPY(qOrvexAbstractModuleRepresentation);
};

#endif
