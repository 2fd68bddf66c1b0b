#ifndef ctkMenuComboBox_h
#define ctkMenuComboBox_h

#include "CTKWidgetsExport.h"

#include <QWidget>

class QAction;
class QMenu;
class ctkMenuComboBoxPrivate;

/// A combo-box-like widget whose drop-down is a menu: it shows the text and
/// icon of the menu action triggered last (sub-menus included). It may be
/// edited to search the menu's actions by text, and has a search button.
/// Defaults: not editable, search icon visible, empty default text.
class CTKWIDGETS_EXPORT ctkMenuComboBox : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString defaultText READ defaultText WRITE setDefaultText)
  Q_PROPERTY(bool searchIconVisible READ isSearchIconVisible WRITE setSearchIconVisible)
  Q_PROPERTY(int minimumContentsLength READ minimumContentsLength WRITE setMinimumContentsLength)
  Q_PROPERTY(EditableBehavior editableBehavior READ editableBehavior WRITE setEditableBehavior)
  Q_PROPERTY(Qt::ToolButtonStyle toolButtonStyle READ toolButtonStyle WRITE setToolButtonStyle)

public:
  enum EditableBehavior
  {
    NotEditable = 0,
    Editable,        ///< always editable
    EditableOnFocus, ///< editable while it has the focus
    EditableOnPopup  ///< editable once the search button was clicked
  };
  Q_ENUM(EditableBehavior)

  explicit ctkMenuComboBox(QWidget* parent = nullptr);
  ~ctkMenuComboBox() override;

  /// The menu is not owned.
  void setMenu(QMenu* menu);
  QMenu* menu() const;

  QString defaultText() const;
  void setDefaultText(const QString& text);
  bool isSearchIconVisible() const;
  void setSearchIconVisible(bool visible);
  int minimumContentsLength() const;
  void setMinimumContentsLength(int characters);
  EditableBehavior editableBehavior() const;
  void setEditableBehavior(EditableBehavior behavior);
  Qt::ToolButtonStyle toolButtonStyle() const;

  /// The action shown, or null.
  QAction* activeAction() const;
  /// Shows no action (the default text).
  void clearActiveAction();

public Q_SLOTS:
  void setToolButtonStyle(Qt::ToolButtonStyle style);
  /// Opens the menu under the box.
  void showMenu();

protected Q_SLOTS:
  void onActionTriggered(QAction* action);
  void onEditingFinished();
  void onSearchButtonClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QScopedPointer<ctkMenuComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkMenuComboBox);
  Q_DISABLE_COPY(ctkMenuComboBox);
};

#endif
