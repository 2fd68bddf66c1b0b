#ifndef ctkComboBox_h
#define ctkComboBox_h

#include "CTKWidgetsExport.h"

#include <QComboBox>
#include <QIcon>

class ctkComboBoxPrivate;

/// A combo box that shows a default text and icon while no item is current
/// (or always, with forceDefault), elides long item texts, can leave the
/// mouse wheel to the surrounding scroll area and selects items by their
/// user data. Qt's own pop-up container is kept, so subclasses can add to it.
class CTKWIDGETS_EXPORT ctkComboBox : public QComboBox
{
  Q_OBJECT
  Q_PROPERTY(QString defaultText READ defaultText WRITE setDefaultText)
  Q_PROPERTY(QIcon defaultIcon READ defaultIcon WRITE setDefaultIcon)
  Q_PROPERTY(bool forceDefault READ isDefaultForced WRITE setForceDefault)
  Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)
  Q_PROPERTY(ScrollEffect scrollWheelEffect READ scrollWheelEffect WRITE setScrollWheelEffect)
  Q_PROPERTY(
    QString currentUserDataAsString READ currentUserDataAsString WRITE setCurrentUserDataAsString)

public:
  /// When the mouse wheel changes the current item.
  enum ScrollEffect
  {
    NeverScrolls,            ///< the wheel goes to the parent (a scroll area)
    AlwaysScrolls,           ///< Qt's behaviour
    ScrollWithFocus,         ///< only while the box has the keyboard focus
    ScrollWithNoVerticalBar, ///< only when no scroll area around shows a vertical bar
  };
  Q_ENUM(ScrollEffect)

  explicit ctkComboBox(QWidget* parent = nullptr);
  ~ctkComboBox() override;

  QString defaultText() const;
  void setDefaultText(const QString& text);
  QIcon defaultIcon() const;
  void setDefaultIcon(const QIcon& icon);
  bool isDefaultForced() const;
  /// The closed box always shows the default text and icon.
  void setForceDefault(bool forced);

  Qt::TextElideMode elideMode() const;
  void setElideMode(Qt::TextElideMode mode);

  ScrollEffect scrollWheelEffect() const;
  void setScrollWheelEffect(ScrollEffect effect);

  /// The current item's Qt::UserRole data as a string.
  QString currentUserDataAsString() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  /// Makes the first item whose user data reads \a data current (-1 when none).
  void setCurrentUserDataAsString(const QString& data);

protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  QScopedPointer<ctkComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkComboBox);
  Q_DISABLE_COPY(ctkComboBox);
};

#endif
