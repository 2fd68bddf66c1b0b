#ifndef qKivoDisplayNodeViewComboBox_h
#define qKivoDisplayNodeViewComboBox_h

#include "qKivoCheckableNodeComboBox.h"

#include <ctkVTKObject.h>

class vtkKivoAbstractViewNode;
class vtkKivoDisplayNode;
class qKivoDisplayNodeViewComboBoxPrivate;

/// Edits the views a display node is shown in: lists the scene's view nodes,
/// checks those the display node is shown in, and writes the user's checks
/// back to the display node's list of view node IDs. All views checked, or
/// none, mean "every view" (an empty list). The scene is the display node's.
class QKIVOWIDGETS_EXPORT qKivoDisplayNodeViewComboBox : public qKivoCheckableNodeComboBox
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef qKivoCheckableNodeComboBox Superclass;
  explicit qKivoDisplayNodeViewComboBox(QWidget* parent = nullptr);
  ~qKivoDisplayNodeViewComboBox() override;

  /// The edited display node, or null (also once it is deleted).
  vtkKivoDisplayNode* kivoDisplayNode() const;

  /// checkedNodes() and uncheckedNodes() as view nodes (null for other nodes).
  QList<vtkKivoAbstractViewNode*> checkedViewNodes() const;
  QList<vtkKivoAbstractViewNode*> uncheckedViewNodes() const;

public Q_SLOTS:
  /// Edits \a node (null: none; the scene is cleared then).
  void setKivoDisplayNode(vtkKivoDisplayNode* node);
  /// A node that is not a display node counts as null.
  void setKivoDisplayNode(vtkKivoNode* displayNode);

protected Q_SLOTS:
  /// Fills the check marks from the display node; writes nothing.
  void updateWidgetFromKivo();
  /// Writes the check marks to the display node, in one modification batch.
  void updateKivoFromWidget();

protected:
  QScopedPointer<qKivoDisplayNodeViewComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoDisplayNodeViewComboBox);
  Q_DISABLE_COPY(qKivoDisplayNodeViewComboBox);
};

#endif
