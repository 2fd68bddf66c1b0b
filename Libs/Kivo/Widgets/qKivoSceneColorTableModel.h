#ifndef qKivoSceneColorTableModel_h
#define qKivoSceneColorTableModel_h

#include "qKivoSceneCategoryModel.h"

class vtkKivoColorNode;
class qKivoSceneColorTableModelPrivate;

/// A category model for colour nodes whose first cell shows a preview strip
/// of the node's colours. Previews are cached per node ID and remade only
/// when the colour map changed; a node named "UserDefined" gets none.
class QKIVOWIDGETS_EXPORT qKivoSceneColorTableModel : public qKivoSceneCategoryModel
{
  Q_OBJECT
public:
  typedef qKivoSceneCategoryModel Superclass;
  explicit qKivoSceneColorTableModel(QObject* parent = nullptr);
  ~qKivoSceneColorTableModel() override;

  /// Remakes the node's preview when its colour map is newer than the cached
  /// one; answers whether it did.
  bool updateGradientFromNode(vtkKivoColorNode* node) const;

protected:
  void updateItemFromNode(QStandardItem* item, vtkKivoNode* node, int column) override;

  QScopedPointer<qKivoSceneColorTableModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSceneColorTableModel);
  Q_DISABLE_COPY(qKivoSceneColorTableModel);
};

#endif
