#ifndef qKivoCheckableNodeComboBox_p_h
#define qKivoCheckableNodeComboBox_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the checkable
// node combo box and its subclasses and may change without notice.
//

#include "qKivoCheckableNodeComboBox.h"
#include "qKivoNodeComboBox_p.h"

class ctkCheckableComboBox;

class QKIVOWIDGETS_EXPORT qKivoCheckableNodeComboBoxPrivate : public qKivoNodeComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoCheckableNodeComboBox);

public:
  explicit qKivoCheckableNodeComboBoxPrivate(qKivoCheckableNodeComboBox& object);
  void setModel(QAbstractItemModel* model) override;
  void init(QAbstractItemModel* model) override;

  ctkCheckableComboBox* checkableComboBox() const;
  /// Gives the node rows among \a start..\a end under \a parent a check box
  /// the user can toggle, unchecked, unless they have a check state already.
  void prepareNodeRows(QAbstractItemModel* model, const QModelIndex& parent, int start, int end);

  /// Models whose new rows are prepared already.
  QList<QPointer<QAbstractItemModel>> PreparedModels;
};

#endif
