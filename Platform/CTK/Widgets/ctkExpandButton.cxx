/*
 * Derives the arrow of a tool button from its orientation, mirror option and checked state.
 * updateArrow() computes it afresh, so the setters and the toggled signal simply call it after a
 * change.
 */
#include "ctkExpandButton.h"

class ctkExpandButtonPrivate
{
public:
  explicit ctkExpandButtonPrivate(ctkExpandButton& object)
    : q_ptr(&object)
  {
  }

  void updateArrow()
  {
    Q_Q(ctkExpandButton);
    // An unchecked button is not mirrored. Horizontal gives a right arrow, and a left one when
    // checked with MirrorOnExpand set; Vertical gives down and up.
    const bool mirrored = this->MirrorOnExpand && q->isChecked();
    if (this->Orientation == Qt::Horizontal)
    {
      q->setArrowType(mirrored ? Qt::LeftArrow : Qt::RightArrow);
    }
    else
    {
      q->setArrowType(mirrored ? Qt::UpArrow : Qt::DownArrow);
    }
  }

  ctkExpandButton* q_ptr;
  Q_DECLARE_PUBLIC(ctkExpandButton);
  Qt::Orientation Orientation = Qt::Horizontal;
  bool MirrorOnExpand = false;
};

ctkExpandButton::ctkExpandButton(QWidget* parent)
  : QToolButton(parent)
  , d_ptr(new ctkExpandButtonPrivate(*this))
{
  Q_D(ctkExpandButton);
  this->setCheckable(true);
  this->setAutoRaise(true);
  d->updateArrow();
  // Using toggled also covers setChecked() calls from code, which emit no clicked signal.
  connect(this, &QAbstractButton::toggled, this, [d]() { d->updateArrow(); });
}

ctkExpandButton::~ctkExpandButton() = default;

Qt::Orientation ctkExpandButton::orientation() const
{
  Q_D(const ctkExpandButton);
  return d->Orientation;
}

void ctkExpandButton::setOrientation(Qt::Orientation orientation)
{
  Q_D(ctkExpandButton);
  d->Orientation = orientation;
  d->updateArrow();
}

bool ctkExpandButton::mirrorOnExpand() const
{
  Q_D(const ctkExpandButton);
  return d->MirrorOnExpand;
}

void ctkExpandButton::setMirrorOnExpand(bool mirror)
{
  Q_D(ctkExpandButton);
  d->MirrorOnExpand = mirror;
  d->updateArrow();
}

#include "moc_ctkExpandButton.cpp"
