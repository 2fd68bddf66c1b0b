#ifndef qOrvexTerminologySelectorButton_h
#define qOrvexTerminologySelectorButton_h

#include "qOrvexTerminologiesModuleWidgetsExport.h"
#include "qOrvexTerminologyNavigatorWidget.h"

#include <QPushButton>
#include <QScopedPointer>

class qOrvexTerminologySelectorButtonPrivate;

/// A push button showing the colour of its terminology info bundle as a small swatch (the
/// bundle's colour, else the one its entry recommends); pressing it opens the terminology
/// selector dialog on the bundle. Every opening ends in exactly one of terminologyChanged()
/// and canceled().
class Q_ORVEX_TERMINOLOGIES_MODULE_WIDGETS_EXPORT qOrvexTerminologySelectorButton
  : public QPushButton
{
  Q_OBJECT

public:
  typedef QPushButton Superclass;
  typedef qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle TerminologyInfoBundle;

  explicit qOrvexTerminologySelectorButton(QWidget* parent = nullptr);
  ~qOrvexTerminologySelectorButton() override;

  /// Copies the button's bundle into \a bundle.
  void terminologyInfo(TerminologyInfoBundle& bundle);

public Q_SLOTS:
  /// The button takes a copy of \a bundle and shows its colour.
  void setTerminologyInfo(qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle& bundle);
  /// Opens the selector dialog on the button's bundle.
  void changeTerminology();

Q_SIGNALS:
  /// The user accepted the dialog; the button's bundle holds the choice.
  void terminologyChanged();
  /// The user closed the dialog without choosing.
  void canceled();

protected Q_SLOTS:
  void onToggled(bool toggled = true);

protected:
  void paintEvent(QPaintEvent* event) override;

  QScopedPointer<qOrvexTerminologySelectorButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexTerminologySelectorButton);
  Q_DISABLE_COPY(qOrvexTerminologySelectorButton);
};

#endif
