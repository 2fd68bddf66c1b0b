#ifndef ctkTreeComboBox_h
#define ctkTreeComboBox_h

#include "CTKWidgetsExport.h"

#include "ctkComboBox.h"

class QTreeView;
class ctkTreeComboBoxPrivate;

/// A combo box whose pop-up is a tree (header hidden): clicking a row with
/// children unfolds or folds it and keeps the pop-up open, clicking a leaf
/// makes it current and closes the pop-up. With a root model index only the
/// rows under it are listed. The box's icon size applies to the rows.
/// visibleModelColumn: the one model column shown, -1 for all (default).
/// A leaf chosen below a row with children is current with currentText()
/// and currentData(); currentIndex() gives its row under that parent.
class CTKWIDGETS_EXPORT ctkTreeComboBox : public ctkComboBox
{
  Q_OBJECT
  Q_PROPERTY(int visibleModelColumn READ visibleModelColumn WRITE setVisibleModelColumn)

public:
  explicit ctkTreeComboBox(QWidget* parent = nullptr);
  ~ctkTreeComboBox() override;

  int visibleModelColumn() const;
  void setVisibleModelColumn(int column);

  QTreeView* treeView() const;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showPopup() override;
  void hidePopup() override;

Q_SIGNALS:
  void popupShow();
  void popupHide();

protected Q_SLOTS:
  /// Fits the open pop-up to the rows now visible.
  void resizePopup();

protected:
  QScopedPointer<ctkTreeComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkTreeComboBox);
  Q_DISABLE_COPY(ctkTreeComboBox);
};

#endif
