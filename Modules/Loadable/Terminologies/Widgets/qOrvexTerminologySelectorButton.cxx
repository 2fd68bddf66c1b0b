/*
 * Keeps a small colour swatch of a terminology bundle as a cached icon and paints it in place of
 * the button's own icon. A press checks the button, which runs the modal selector dialog on the
 * bundle held in the private object and then unchecks the button again. Code that changes the
 * bundle rebuilds the cached icon before asking for a repaint, because painting only reads the
 * cache.
 */
#include "qOrvexTerminologySelectorButton.h"

#include "qOrvexTerminologySelectorDialog.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

//-----------------------------------------------------------------------------
class qOrvexTerminologySelectorButtonPrivate
{
  Q_DECLARE_PUBLIC(qOrvexTerminologySelectorButton);

protected:
  qOrvexTerminologySelectorButton* const q_ptr;

public:
  explicit qOrvexTerminologySelectorButtonPrivate(qOrvexTerminologySelectorButton& object)
    : q_ptr(&object)
  {
  }
  void computeIcon();

  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle TerminologyInfo;
  QIcon Icon;
};

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButtonPrivate::computeIcon()
{
  Q_Q(qOrvexTerminologySelectorButton);
  const QColor color = this->TerminologyInfo.Color.isValid()
                         ? this->TerminologyInfo.Color
                         : qOrvexTerminologyNavigatorWidget::recommendedColorFromTerminology(
                             this->TerminologyInfo.GetTerminologyEntry());
  const int side = q->style()->pixelMetric(QStyle::PM_SmallIconSize);
  QPixmap pixmap(side, side);
  // A new QPixmap has undefined content, so it is filled first: the palette's button colour behind
  // a valid swatch, or transparent so that only the grey outline shows when neither the bundle nor
  // its entry gives a colour.
  pixmap.fill(color.isValid() ? q->palette().button().color() : QColor(Qt::transparent));
  {
    // The inner scope ends the painter before QIcon takes the pixmap. With a side of 16 the
    // outline covers pixels 2 to 12, leaving 2 free at the left and top and 3 at the right and
    // bottom.
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(Qt::gray)));
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush());
    // The outline runs from (2, 2) to (side - 4, side - 4), both included.
    painter.drawRect(2, 2, side - 6, side - 6);
  }
  this->Icon = QIcon(pixmap);
}

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorButton::qOrvexTerminologySelectorButton(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologySelectorButtonPrivate(*this))
{
  Q_D(qOrvexTerminologySelectorButton);
  this->setCheckable(true);
  connect(this, SIGNAL(toggled(bool)), this, SLOT(onToggled(bool)));
  d->computeIcon();
}

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorButton::~qOrvexTerminologySelectorButton() = default;

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButton::terminologyInfo(TerminologyInfoBundle& bundle)
{
  Q_D(qOrvexTerminologySelectorButton);
  bundle = d->TerminologyInfo;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButton::setTerminologyInfo(
  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle& bundle)
{
  Q_D(qOrvexTerminologySelectorButton);
  d->TerminologyInfo = bundle;
  d->computeIcon();
  this->update();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButton::changeTerminology()
{
  Q_D(qOrvexTerminologySelectorButton);
  // The dialog writes the choice into the button's own bundle, so the icon is rebuilt before
  // terminologyChanged() goes out and listeners find bundle and swatch in step.
  if (!qOrvexTerminologySelectorDialog::getTerminology(d->TerminologyInfo, this))
  {
    emit canceled();
    return;
  }
  d->computeIcon();
  this->update();
  emit terminologyChanged();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButton::onToggled(bool toggled)
{
  // The setChecked(false) below re-enters this slot with false; without this exit the dialog would
  // open a second time.
  if (!toggled)
  {
    return;
  }
  // Checked only while the dialog is open.
  this->changeTerminology();
  this->setChecked(false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorButton::paintEvent(QPaintEvent* event)
{
  Q_UNUSED(event);
  Q_D(qOrvexTerminologySelectorButton);
  QStylePainter painter(this);
  QStyleOptionButton option;
  this->initStyleOption(&option);
  // Only the style option receives the swatch; the icon property of QPushButton is not touched.
  option.icon = d->Icon;
  painter.drawControl(QStyle::CE_PushButton, option);
}

#include "moc_qOrvexTerminologySelectorButton.cpp"
