#ifndef qKivoColorListView_h
#define qKivoColorListView_h

#include "qKivoWidgetsExport.h"

#include <QListView>

class QSortFilterProxyModel;
class vtkKivoColorNode;
class vtkKivoNode;
class qKivoColorModel;
class qKivoColorListViewPrivate;

/// The entries of one colour node, swatch and name in one column, read-only.
/// The entry the user makes current is reported as index, colour and name.
class QKIVOWIDGETS_EXPORT qKivoColorListView : public QListView
{
  Q_OBJECT
  Q_PROPERTY(bool showOnlyNamedColors READ showOnlyNamedColors WRITE setShowOnlyNamedColors)

public:
  typedef QListView Superclass;
  explicit qKivoColorListView(QWidget* parent = nullptr);
  ~qKivoColorListView() override;

  vtkKivoColorNode* kivoColorNode() const;
  qKivoColorModel* colorModel() const;
  QSortFilterProxyModel* sortFilterProxyModel() const;

  /// Whether entries without a name (or named "(none)") are hidden.
  bool showOnlyNamedColors() const;

public Q_SLOTS:
  /// Shows the node's entries with no current entry.
  void setKivoColorNode(vtkKivoColorNode* node);
  /// A node that is not a colour node counts as null.
  void setKivoColorNode(vtkKivoNode* node);
  void setShowOnlyNamedColors(bool onlyNamed);

Q_SIGNALS:
  /// The current entry, -1 for the "None" row; then its colour and name.
  void colorSelected(int index);
  void colorSelected(const QColor& color);
  void colorSelected(const QString& name);

protected Q_SLOTS:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

protected:
  QScopedPointer<qKivoColorListViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorListView);
  Q_DISABLE_COPY(qKivoColorListView);
};

#endif
