#ifndef qKivoSortFilterHierarchyProxyModel_h
#define qKivoSortFilterHierarchyProxyModel_h

#include "qKivoSortFilterProxyModel.h"

/// A sort/filter proxy for hierarchy trees: a hierarchy node that stands for
/// another node (it has an associated node) and that the filters refuse is
/// still watched, so its row follows its changes.
class QKIVOWIDGETS_EXPORT qKivoSortFilterHierarchyProxyModel : public qKivoSortFilterProxyModel
{
  Q_OBJECT
public:
  explicit qKivoSortFilterHierarchyProxyModel(QObject* parent = nullptr);
  ~qKivoSortFilterHierarchyProxyModel() override;

protected:
  FilterAnswer filterAcceptsNode(vtkKivoNode* node) const override;

private:
  Q_DISABLE_COPY(qKivoSortFilterHierarchyProxyModel);
};

#endif
