/*
 * Stores two size policies and an active flag, and copies the matching policy into the widget's
 * own size policy, which a surrounding layout reads. The constructor applies the inactive policy,
 * in step with the flag's initial false.
 */
#include "ctkDynamicSpacer.h"

class ctkDynamicSpacerPrivate
{
public:
  bool Active = false;
  QSizePolicy ActiveSizePolicy{ QSizePolicy::Expanding, QSizePolicy::Expanding };
  QSizePolicy InactiveSizePolicy{ QSizePolicy::Fixed, QSizePolicy::Fixed };
};

ctkDynamicSpacer::ctkDynamicSpacer(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDynamicSpacerPrivate)
{
  Q_D(ctkDynamicSpacer);
  this->setSizePolicy(d->InactiveSizePolicy);
}

ctkDynamicSpacer::~ctkDynamicSpacer() = default;

bool ctkDynamicSpacer::isActive() const
{
  Q_D(const ctkDynamicSpacer);
  return d->Active;
}

QSizePolicy ctkDynamicSpacer::activeSizePolicy() const
{
  Q_D(const ctkDynamicSpacer);
  return d->ActiveSizePolicy;
}

void ctkDynamicSpacer::setActiveSizePolicy(QSizePolicy policy)
{
  Q_D(ctkDynamicSpacer);
  d->ActiveSizePolicy = policy;
  // An inactive spacer just stores the policy; setActive(true) applies it later.
  if (d->Active)
  {
    this->setSizePolicy(policy);
  }
}

QSizePolicy ctkDynamicSpacer::inactiveSizePolicy() const
{
  Q_D(const ctkDynamicSpacer);
  return d->InactiveSizePolicy;
}

void ctkDynamicSpacer::setInactiveSizePolicy(QSizePolicy policy)
{
  Q_D(ctkDynamicSpacer);
  d->InactiveSizePolicy = policy;
  if (!d->Active)
  {
    this->setSizePolicy(policy);
  }
}

void ctkDynamicSpacer::setActive(bool active)
{
  Q_D(ctkDynamicSpacer);
  d->Active = active;
  // Re-applies the stored policy even when the flag is unchanged, so it also overrides a policy
  // set directly through setSizePolicy().
  this->setSizePolicy(active ? d->ActiveSizePolicy : d->InactiveSizePolicy);
}

void ctkDynamicSpacer::setInactive(bool inactive)
{
  this->setActive(!inactive);
}

#include "moc_ctkDynamicSpacer.cpp"
