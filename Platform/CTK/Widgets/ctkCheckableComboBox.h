#ifndef ctkCheckableComboBox_h
#define ctkCheckableComboBox_h

#include "CTKWidgetsExport.h"

#include <QComboBox>
#include <QModelIndexList>

class ctkCheckableComboBoxPrivate;

/// A combo box whose rows carry check boxes (rows with Qt::ItemIsUserCheckable
/// can be toggled in the pop-up, which then stays open). Check states live in
/// Qt::CheckStateRole of column 0; the closed box lists the checked rows.
class CTKWIDGETS_EXPORT ctkCheckableComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit ctkCheckableComboBox(QWidget* parent = nullptr);
  ~ctkCheckableComboBox() override;

  /// The combo box shows \a model (not owned); other data of its rows is left alone.
  void setCheckableModel(QAbstractItemModel* model);
  QAbstractItemModel* checkableModel() const;

  /// The checked rows, in model order (parents before children).
  Q_INVOKABLE QModelIndexList checkedIndexes() const;
  /// True when no checkable row is left unchecked (also without checkable rows).
  Q_INVOKABLE bool allChecked() const;
  Q_INVOKABLE bool noneChecked() const;

  Q_INVOKABLE Qt::CheckState checkState(const QModelIndex& index) const;
  Q_INVOKABLE void setCheckState(const QModelIndex& index, Qt::CheckState state);

  /// The texts of the checked rows joined with ", ".
  QString checkedText() const;

Q_SIGNALS:
  /// Once per change of the set of checked rows.
  void checkedIndexesChanged();

protected Q_SLOTS:
  void onModelChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  QScopedPointer<ctkCheckableComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCheckableComboBox);
  Q_DISABLE_COPY(ctkCheckableComboBox);
};

#endif
