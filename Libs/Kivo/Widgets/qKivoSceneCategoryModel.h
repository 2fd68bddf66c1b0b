#ifndef qKivoSceneCategoryModel_h
#define qKivoSceneCategoryModel_h

#include "qKivoSceneModel.h"

class qKivoSceneCategoryModelPrivate;

/// A scene model that groups nodes under category rows: a node whose
/// "Category" attribute is not empty sits under the row of that name, created
/// with the category's first node, after the category rows created before it;
/// nodes without a category follow the category rows under the scene item.
/// Writing a row back stores the category it sits under in the node's
/// "Category" attribute.
class QKIVOWIDGETS_EXPORT qKivoSceneCategoryModel : public qKivoSceneModel
{
  Q_OBJECT
public:
  typedef qKivoSceneModel Superclass;
  explicit qKivoSceneCategoryModel(QObject* parent = nullptr);
  ~qKivoSceneCategoryModel() override;

  /// The category's row; the scene item for an empty category or one without
  /// a row.
  QStandardItem* itemFromCategory(const QString& category) const;
  /// Number of category rows.
  int categoryCount() const;

  /// False for category rows too.
  bool isANode(const QStandardItem* item) const override;

protected:
  qKivoSceneCategoryModel(qKivoSceneCategoryModelPrivate* pimpl, QObject* parent);

  /// Places every node as if it had been added, creating category rows.
  void populateScene() override;
  QStandardItem* insertNode(vtkKivoNode* node) override;
  using qKivoSceneModel::insertNode;
  void updateItemFromNode(QStandardItem* item, vtkKivoNode* node, int column) override;
  void updateNodeFromItem(vtkKivoNode* node, QStandardItem* item) override;

  virtual void updateItemFromCategory(QStandardItem* item, const QString& category);
  /// A new category row under the scene item at \a row.
  virtual QStandardItem* insertCategory(const QString& category, int row);

private:
  Q_DECLARE_PRIVATE(qKivoSceneCategoryModel);
  Q_DISABLE_COPY(qKivoSceneCategoryModel);
};

#endif
