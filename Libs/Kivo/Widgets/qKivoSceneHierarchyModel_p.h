#ifndef qKivoSceneHierarchyModel_p_h
#define qKivoSceneHierarchyModel_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the hierarchy
// model and its subclasses and may change without notice.
//

#include "qKivoSceneHierarchyModel.h"
#include "qKivoSceneModel_p.h"

class vtkKivoHierarchyNode;

class QKIVOWIDGETS_EXPORT qKivoSceneHierarchyModelPrivate : public qKivoSceneModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoSceneHierarchyModel);

public:
  explicit qKivoSceneHierarchyModelPrivate(qKivoSceneHierarchyModel& object);
  ~qKivoSceneHierarchyModelPrivate() override;

  /// Set-up of the subclass, run once by its constructor.
  virtual void init();
  /// A new hierarchy node of the class this model makes, owned by the caller.
  virtual vtkKivoHierarchyNode* CreateHierarchyNode() const;

  int ExpandColumn = -1;
};

#endif
