/*
 * Puts a search action and a clear action inside a line edit and keeps the clear glyph in step
 * with the text. Each text change goes through updateClearAction(), and a click on the clear glyph
 * empties the text, which leads back there through textChanged.
 */
#include "ctkSearchBox.h"

#include "ctkWidgetsInternals_p.h"

#include <QAction>
#include <QStyle>

class ctkSearchBoxPrivate
{
public:
  QAction* SearchAction = nullptr;
  QAction* ClearAction = nullptr;
  bool AlwaysShowClearIcon = false;
};

ctkSearchBox::ctkSearchBox(QWidget* parent)
  : QLineEdit(parent)
  , d_ptr(new ctkSearchBoxPrivate)
{
  Q_D(ctkSearchBox);
  d->SearchAction = new QAction(ctkSearchIcon(this), tr("Search"), this);
  d->SearchAction->setObjectName("SearchAction");
  d->SearchAction->setVisible(false);
  this->addAction(d->SearchAction, QLineEdit::LeadingPosition);

  d->ClearAction = new QAction(
    this->style()->standardIcon(QStyle::SP_LineEditClearButton, nullptr, this), tr("Clear"), this);
  d->ClearAction->setObjectName("ClearAction");
  d->ClearAction->setToolTip(tr("Clear"));
  this->addAction(d->ClearAction, QLineEdit::TrailingPosition);

  connect(d->ClearAction, SIGNAL(triggered()), this, SLOT(onClearTriggered()));
  connect(this, SIGNAL(textChanged(QString)), this, SLOT(updateClearAction()));
  // No textChanged has fired yet, so the first visibility has to be set by hand.
  this->updateClearAction();
}

ctkSearchBox::~ctkSearchBox() = default;

bool ctkSearchBox::showSearchIcon() const
{
  Q_D(const ctkSearchBox);
  // The action's own visibility is the state; no separate flag is kept.
  return d->SearchAction->isVisible();
}

void ctkSearchBox::setShowSearchIcon(bool show)
{
  Q_D(ctkSearchBox);
  d->SearchAction->setVisible(show);
}

bool ctkSearchBox::alwaysShowClearIcon() const
{
  Q_D(const ctkSearchBox);
  return d->AlwaysShowClearIcon;
}

void ctkSearchBox::setAlwaysShowClearIcon(bool show)
{
  Q_D(ctkSearchBox);
  d->AlwaysShowClearIcon = show;
  this->updateClearAction();
}

QAction* ctkSearchBox::searchAction() const
{
  Q_D(const ctkSearchBox);
  return d->SearchAction;
}

QAction* ctkSearchBox::clearAction() const
{
  Q_D(const ctkSearchBox);
  return d->ClearAction;
}

void ctkSearchBox::onClearTriggered()
{
  // With the glyph always shown, a click can arrive on an empty box; it then emits nothing.
  if (this->text().isEmpty())
  {
    return;
  }
  // clear() emits textChanged but not textEdited, hence the explicit emit for listeners that
  // follow user edits.
  this->clear();
  // A click is a user edit, like typing.
  emit textEdited(QString());
}

void ctkSearchBox::updateClearAction()
{
  Q_D(ctkSearchBox);
  d->ClearAction->setVisible(d->AlwaysShowClearIcon || !this->text().isEmpty());
}

#include "moc_ctkSearchBox.cpp"
