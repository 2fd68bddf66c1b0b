#ifndef qKivoScalarInvariantComboBox_h
#define qKivoScalarInvariantComboBox_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoDiffusionTensorDisplayPropertiesNode;
class vtkKivoNode;
class qKivoScalarInvariantComboBoxPrivate;

/// Picks one of the scalar invariants of a diffusion tensor (fractional anisotropy, trace,
/// ...), in the order the tensor display node lists them. Bound to a display properties node,
/// it shows the node's invariant and writes the user's choice to it; the node is held weakly,
/// so a deleted node reads as unbound.
/// Defaults: no node, the first invariant current.
class QKIVOWIDGETS_EXPORT qKivoScalarInvariantComboBox : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(int scalarInvariant READ scalarInvariant WRITE setScalarInvariant)

public:
  typedef QWidget Superclass;
  explicit qKivoScalarInvariantComboBox(QWidget* parent = nullptr);
  ~qKivoScalarInvariantComboBox() override;

  /// The bound node, or null.
  vtkKivoDiffusionTensorDisplayPropertiesNode* displayPropertiesNode() const;
  /// The current invariant's code; -1 when none is current.
  int scalarInvariant() const;

public Q_SLOTS:
  /// Binds \a node (null: none) and shows its invariant.
  void setDisplayPropertiesNode(vtkKivoDiffusionTensorDisplayPropertiesNode* node);
  /// A node that is not a display properties node counts as null.
  void setDisplayPropertiesNode(vtkKivoNode* node);
  /// Bound: writes \a code to the node, which the box then follows. Unbound: selects it.
  void setScalarInvariant(int code);

Q_SIGNALS:
  void scalarInvariantChanged(int scalarInvariant);

protected Q_SLOTS:
  void updateWidgetFromKivo();
  void onCurrentScalarInvariantChanged(int index);

protected:
  QScopedPointer<qKivoScalarInvariantComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoScalarInvariantComboBox);
  Q_DISABLE_COPY(qKivoScalarInvariantComboBox);
};

#endif
