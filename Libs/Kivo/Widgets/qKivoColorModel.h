#ifndef qKivoColorModel_h
#define qKivoColorModel_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QStandardItemModel>

class vtkKivoColorNode;
class vtkObject;
class qKivoColorModelPrivate;

/// The entries of one colour node as rows: a colour swatch, the entry's name,
/// its opacity written with two decimals and, when wanted, a check box, after
/// an optional leading "None" row. Edits made in a view are written into the
/// node when it is a colour table node; other colour nodes are never written.
/// Every item of an entry row carries the entry index under ColorEntryRole.
///
/// Defaults: no node, no "None" row, colour column 0, label column 1,
/// opacity column 2, no check box column (-1). Two roles may share a column.
class QKIVOWIDGETS_EXPORT qKivoColorModel : public QStandardItemModel
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(int colorColumn READ colorColumn WRITE setColorColumn)
  Q_PROPERTY(int labelColumn READ labelColumn WRITE setLabelColumn)
  Q_PROPERTY(int opacityColumn READ opacityColumn WRITE setOpacityColumn)
  Q_PROPERTY(int checkableColumn READ checkableColumn WRITE setCheckableColumn)

public:
  typedef QStandardItemModel Superclass;
  explicit qKivoColorModel(QObject* parent = nullptr);
  ~qKivoColorModel() override;

  enum ItemDataRole
  {
    ColorEntryRole = Qt::UserRole,
    PointerRole,
    ColorRole
  };
  Q_ENUM(ItemDataRole)

  void setKivoColorNode(vtkKivoColorNode* node);
  vtkKivoColorNode* kivoColorNode() const;

  void setNoneEnabled(bool enable);
  bool noneEnabled() const;

  ///@{
  /// Column of each role, -1 for none; the rows are refilled at the next
  /// rebuild only.
  int colorColumn() const;
  void setColorColumn(int column);
  int labelColumn() const;
  void setLabelColumn(int column);
  int opacityColumn() const;
  void setOpacityColumn(int column);
  int checkableColumn() const;
  void setCheckableColumn(int column);
  ///@}

  /// The entry of the item's row; -1 for the "None" row, a null item or no node.
  int colorFromItem(QStandardItem* item) const;
  /// The item in \a column of the row of \a entry, or null.
  QStandardItem* itemFromColor(int entry, int column = 0) const;
  /// The column-0 indexes of the rows of \a entry.
  QModelIndexList indexes(int entry) const;
  /// The entry's colour with its opacity as alpha; invalid for -1 or no node.
  QColor qcolorFromColor(int entry) const;
  /// The entry's name (empty when it has none); a null string for -1 or no node.
  QString nameFromColor(int entry) const;
  /// The entry named \a name, or -1.
  int colorFromName(const QString& name) const;

  /// Vertical headers count rows from 0.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  /// The VTK callback of the node's modified event: rebuilds the model passed
  /// as client data.
  static void onKivoNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);

protected Q_SLOTS:
  void onKivoColorNodeModified(vtkObject* node);
  void onItemChanged(QStandardItem* item);

protected:
  qKivoColorModel(qKivoColorModelPrivate* pimpl, QObject* parent);

  virtual void updateItemFromColor(QStandardItem* item, int entry, int column);
  virtual void updateColorFromItem(int entry, QStandardItem* item);
  /// Refills every row from the node (not re-entrant).
  virtual void updateNode();

  QScopedPointer<qKivoColorModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorModel);
  Q_DISABLE_COPY(qKivoColorModel);
};

#endif
