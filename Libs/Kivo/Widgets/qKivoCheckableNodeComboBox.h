#ifndef qKivoCheckableNodeComboBox_h
#define qKivoCheckableNodeComboBox_h

#include "qKivoNodeComboBox.h"

class qKivoCheckableNodeComboBoxPrivate;

/// A node combo box whose node rows carry check boxes: it reports which nodes
/// are checked instead of one current node. New node rows start unchecked
/// and user-checkable. It starts without action rows (add, remove, edit and
/// rename off); a caller may switch them on.
class QKIVOWIDGETS_EXPORT qKivoCheckableNodeComboBox : public qKivoNodeComboBox
{
  Q_OBJECT
public:
  typedef qKivoNodeComboBox Superclass;
  explicit qKivoCheckableNodeComboBox(QWidget* parent = nullptr);
  ~qKivoCheckableNodeComboBox() override;

  /// The nodes of the checked rows, in row order.
  Q_INVOKABLE QList<vtkKivoNode*> checkedNodes() const;
  /// The listed nodes that are not checked, in list order.
  Q_INVOKABLE QList<vtkKivoNode*> uncheckedNodes() const;
  /// True when no checkable row is unchecked.
  Q_INVOKABLE bool allChecked() const;
  Q_INVOKABLE bool noneChecked() const;
  /// Qt::Unchecked for a node without row.
  Q_INVOKABLE Qt::CheckState checkState(vtkKivoNode* node) const;
  /// Nothing for a node without row.
  Q_INVOKABLE void setCheckState(vtkKivoNode* node, Qt::CheckState check);
  /// Whether the user may toggle the node's check box (nothing for a node
  /// without row).
  Q_INVOKABLE void setUserCheckable(vtkKivoNode* node, bool userCheckable);

public Q_SLOTS:
  void check(vtkKivoNode* node);
  void uncheck(vtkKivoNode* node);

Q_SIGNALS:
  /// The set of checked rows changed.
  void checkedNodesChanged();

protected:
  qKivoCheckableNodeComboBox(qKivoCheckableNodeComboBoxPrivate* pimpl, QWidget* parent);

private:
  Q_DECLARE_PRIVATE(qKivoCheckableNodeComboBox);
  Q_DISABLE_COPY(qKivoCheckableNodeComboBox);
};

#endif
