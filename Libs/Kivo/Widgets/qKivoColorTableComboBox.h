#ifndef qKivoColorTableComboBox_h
#define qKivoColorTableComboBox_h

#include "qKivoNodeComboBox.h"

class qKivoColorTableComboBoxPrivate;

/// Chooses a colour node of the scene: colour tables and procedural colour
/// nodes, hidden ones included, in a tree pop-up grouped under their
/// "Category" attribute, each with a preview of its colours. Offers no rows
/// to create or delete nodes.
class QKIVOWIDGETS_EXPORT qKivoColorTableComboBox : public qKivoNodeComboBox
{
  Q_OBJECT
public:
  typedef qKivoNodeComboBox Superclass;
  explicit qKivoColorTableComboBox(QWidget* parent = nullptr);
  ~qKivoColorTableComboBox() override;

  /// A new colour table scene model without parent.
  static QAbstractItemModel* createSceneModel();

public Q_SLOTS:
  /// The popup lists the categories and nodes under the scene item.
  void setKivoScene(vtkKivoScene* scene) override;

protected:
  QScopedPointer<qKivoColorTableComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorTableComboBox);
  Q_DISABLE_COPY(qKivoColorTableComboBox);
};

#endif
