#include "ctkButtonGroup.h"

#include <QAbstractButton>
#include <QPointer>

class ctkButtonGroupPrivate
{
public:
  /// The button pressed while it was checked: its click unchecks it.
  QPointer<QAbstractButton> CheckedWhenPressed;
};

ctkButtonGroup::ctkButtonGroup(QObject* parent)
  : QButtonGroup(parent)
  , d_ptr(new ctkButtonGroupPrivate)
{
  Q_D(ctkButtonGroup);
  this->setExclusive(true);
  // Connected first, so the button is unchecked before anybody else hears of the click.
  connect(this, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonPressed), this,
          [d](QAbstractButton* button)
          { d->CheckedWhenPressed = button->isChecked() ? button : nullptr; });
  connect(this, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          [this, d](QAbstractButton* button)
          {
            if (button != d->CheckedWhenPressed || !button->isChecked())
            {
              d->CheckedWhenPressed = nullptr;
              return;
            }
            d->CheckedWhenPressed = nullptr;
            // An exclusive group keeps its checked button checked: lift that for this one.
            this->setExclusive(false);
            button->setChecked(false);
            this->setExclusive(true);
          });
}

ctkButtonGroup::~ctkButtonGroup() = default;

#include "moc_ctkButtonGroup.cpp"
