#ifndef qKivoColorTableView_h
#define qKivoColorTableView_h

#include "qKivoWidgetsExport.h"

#include <QTableView>

class QSortFilterProxyModel;
class vtkKivoColorNode;
class vtkKivoNode;
class qKivoColorModel;
class qKivoColorTableViewPrivate;

/// The entries of one colour node in three columns: swatch, name and opacity.
/// Entries of user colour tables (type 13) are edited in place: the colour
/// with a colour button, the opacity with a slider, the name as text.
class QKIVOWIDGETS_EXPORT qKivoColorTableView : public QTableView
{
  Q_OBJECT
  Q_PROPERTY(bool showOnlyNamedColors READ showOnlyNamedColors WRITE setShowOnlyNamedColors)

public:
  typedef QTableView Superclass;
  explicit qKivoColorTableView(QWidget* parent = nullptr);
  ~qKivoColorTableView() override;

  Q_INVOKABLE vtkKivoColorNode* kivoColorNode() const;
  Q_INVOKABLE qKivoColorModel* colorModel() const;
  Q_INVOKABLE QSortFilterProxyModel* sortFilterProxyModel() const;

  /// The view row of the entry; -1 when the node has no such entry or the
  /// filter hides it.
  Q_INVOKABLE int rowFromColorIndex(int colorIndex) const;
  Q_INVOKABLE int rowFromColorName(const QString& colorName) const;

  /// Whether entries without a name (or named "(none)") are hidden.
  bool showOnlyNamedColors() const;

public Q_SLOTS:
  void setKivoColorNode(vtkKivoColorNode* node);
  /// A node that is not a colour node counts as null.
  void setKivoColorNode(vtkKivoNode* node);
  void setShowOnlyNamedColors(bool onlyNamed);

protected:
  QScopedPointer<qKivoColorTableViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorTableView);
  Q_DISABLE_COPY(qKivoColorTableView);
};

#endif
