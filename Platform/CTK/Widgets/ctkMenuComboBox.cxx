/*
 * Pairs a search button with a combo box whose drop-down is a QMenu. An action triggered in that
 * menu or a watched sub-menu arrives in onActionTriggered, which makes it the active action and
 * rebuilds the box's item from it. While the box is editable, typed text or a picked completion is
 * matched against the action texts and the match is triggered, so searching ends in the same slot
 * as clicking. The editable behavior decides when the box switches between fixed and editable, and
 * each switch shows the active action again.
 */
#include "ctkMenuComboBox.h"

#include "ctkComboBox.h"
#include "ctkWidgetsInternals_p.h"

#include <QAction>
#include <QActionEvent>
#include <QCompleter>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStringListModel>
#include <QToolButton>

namespace
{
/// The box itself: its drop-down opens the owner's menu instead of a list.
class ctkMenuComboBoxInternal : public ctkComboBox
{
public:
  explicit ctkMenuComboBoxInternal(ctkMenuComboBox* owner)
    : ctkComboBox(owner)
    , Owner(owner)
  {
  }
  void showPopup() override { this->Owner->showMenu(); }
  // The combo box's own list never opens, so there is nothing to hide; the menu closes by itself.
  void hidePopup() override {}

  ctkMenuComboBox* Owner;
};

// Turns an action text into the text a user sees: "Save && &Quit" becomes "Save & Quit".
QString withoutMnemonic(QString text)
{
  // A doubled ampersand is parked as a control character first; removing single ampersands
  // straight away would also take the literal one.
  text.replace("&&", QChar(0x1));
  text.remove('&');
  text.replace(QChar(0x1), '&');
  return text;
}
} // namespace

class ctkMenuComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkMenuComboBox);

public:
  explicit ctkMenuComboBoxPrivate(ctkMenuComboBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  // Follows a menu and, recursively, its sub-menus; a null menu is accepted.
  void watchMenu(QMenu* menu);
  void collectActions(QMenu* menu, QList<QAction*>& actions) const;
  QAction* actionWithText(const QString& text) const;
  void setEditable(bool editable);
  void showAction(QAction* action);

  ctkMenuComboBox* q_ptr;
  ctkMenuComboBoxInternal* ComboBox = nullptr;
  QToolButton* SearchButton = nullptr;
  QCompleter* Completer = nullptr;
  QStringListModel* CompletionModel = nullptr;
  // The menu is not owned, so this guarded pointer turns null when the menu is deleted elsewhere.
  QPointer<QMenu> Menu;
  // Guarded for the same reason: a deleted action reads as "no active action" instead of dangling.
  QPointer<QAction> ActiveAction;
  ctkMenuComboBox::EditableBehavior Behavior = ctkMenuComboBox::NotEditable;
};

void ctkMenuComboBoxPrivate::init()
{
  Q_Q(ctkMenuComboBox);
  this->SearchButton = new QToolButton(q);
  this->SearchButton->setObjectName("SearchButton");
  this->SearchButton->setIcon(ctkSearchIcon(q));
  this->SearchButton->setText(ctkMenuComboBox::tr("Search"));
  this->SearchButton->setToolTip(ctkMenuComboBox::tr("Search the menu"));
  this->SearchButton->setAutoRaise(true);

  this->ComboBox = new ctkMenuComboBoxInternal(q);
  this->ComboBox->setObjectName("MenuComboBox");
  this->ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Lets eventFilter see the focus events that drive EditableOnFocus.
  this->ComboBox->installEventFilter(q);

  this->CompletionModel = new QStringListModel(q);
  this->Completer = new QCompleter(this->CompletionModel, q);
  this->Completer->setCaseSensitivity(Qt::CaseInsensitive);
  // Matches anywhere in the text, so "as" offers both "Paste" and "Save As".
  this->Completer->setFilterMode(Qt::MatchContains);
  this->Completer->setCompletionMode(QCompleter::PopupCompletion);

  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(this->SearchButton);
  layout->addWidget(this->ComboBox, 1);
  // Focus given to the outer widget lands in the box, where the focus events are watched.
  q->setFocusProxy(this->ComboBox);
  q->setSizePolicy(this->ComboBox->sizePolicy());

  QObject::connect(this->SearchButton, SIGNAL(clicked()), q, SLOT(onSearchButtonClicked()));
  // A picked completion only triggers its action; the box is updated by the menu's triggered
  // signal, through onActionTriggered.
  QObject::connect(this->Completer, QOverload<const QString&>::of(&QCompleter::activated), q,
                   [this](const QString& text)
                   {
                     if (QAction* action = this->actionWithText(text))
                     {
                       action->trigger();
                     }
                   });
}

void ctkMenuComboBoxPrivate::watchMenu(QMenu* menu)
{
  Q_Q(ctkMenuComboBox);
  if (!menu)
  {
    return;
  }
  // The unique connection keeps a menu that is watched again from calling the slot twice per
  // signal.
  QObject::connect(menu, SIGNAL(triggered(QAction*)), q, SLOT(onActionTriggered(QAction*)),
                   Qt::UniqueConnection);
  // Needed to learn of actions added later; installing the same filter again does not duplicate
  // it.
  menu->installEventFilter(q);
  for (QAction* action : menu->actions())
  {
    this->watchMenu(action->menu());
  }
}

// Walks the menu depth first and appends the leaf actions in menu order. An action with a sub-menu
// is replaced by that sub-menu's content; separators, hidden actions and actions without text are
// left out.
void ctkMenuComboBoxPrivate::collectActions(QMenu* menu, QList<QAction*>& actions) const
{
  if (!menu)
  {
    return;
  }
  for (QAction* action : menu->actions())
  {
    if (action->menu())
    {
      this->collectActions(action->menu(), actions);
    }
    else if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
    {
      actions << action;
    }
  }
}

// Compares whole texts without mnemonics and ignoring case. When two sub-menus hold the same text,
// the first in menu order wins; null means no match.
QAction* ctkMenuComboBoxPrivate::actionWithText(const QString& text) const
{
  QList<QAction*> actions;
  this->collectActions(this->Menu, actions);
  for (QAction* action : actions)
  {
    if (withoutMnemonic(action->text()).compare(text, Qt::CaseInsensitive) == 0)
    {
      return action;
    }
  }
  return nullptr;
}

void ctkMenuComboBoxPrivate::setEditable(bool editable)
{
  // Without a real change the line edit stays, and with it the connection below, which is thus
  // made once per line edit.
  if (editable == this->ComboBox->isEditable())
  {
    return;
  }
  this->ComboBox->setEditable(editable);
  if (editable)
  {
    QList<QAction*> actions;
    this->collectActions(this->Menu, actions);
    QStringList texts;
    for (QAction* action : actions)
    {
      texts << withoutMnemonic(action->text());
    }
    this->CompletionModel->setStringList(texts);
    // The completer can only be set once the line edit exists, so this follows setEditable(true).
    this->ComboBox->setCompleter(this->Completer);
    this->ComboBox->lineEdit()->selectAll();
    Q_Q(ctkMenuComboBox);
    QObject::connect(this->ComboBox->lineEdit(), SIGNAL(editingFinished()), q,
                     SLOT(onEditingFinished()));
  }
  // Drops any typed text in favour of the active action, or empties the box when there is none.
  this->showAction(this->ActiveAction);
}

// Rebuilds the box so that it holds at most one item, the given action; null leaves it empty.
void ctkMenuComboBoxPrivate::showAction(QAction* action)
{
  this->ComboBox->clear();
  if (action)
  {
    this->ComboBox->addItem(action->icon(), withoutMnemonic(action->text()));
    this->ComboBox->setCurrentIndex(0);
  }
  else if (this->ComboBox->isEditable())
  {
    this->ComboBox->setEditText(QString());
  }
}

ctkMenuComboBox::ctkMenuComboBox(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkMenuComboBoxPrivate(*this))
{
  Q_D(ctkMenuComboBox);
  d->init();
}

ctkMenuComboBox::~ctkMenuComboBox() = default;

void ctkMenuComboBox::setMenu(QMenu* menu)
{
  Q_D(ctkMenuComboBox);
  if (menu == d->Menu)
  {
    return;
  }
  if (d->Menu)
  {
    // Stops listening to the old menu and the menus found below it, so their actions no longer
    // change this box.
    QList<QMenu*> menus{ d->Menu };
    menus << d->Menu->findChildren<QMenu*>();
    for (QMenu* old : menus)
    {
      disconnect(old, nullptr, this, nullptr);
      old->removeEventFilter(this);
    }
  }
  d->Menu = menu;
  d->watchMenu(menu);
  // The active action came from the previous menu, so it does not carry over.
  this->clearActiveAction();
}

QMenu* ctkMenuComboBox::menu() const
{
  Q_D(const ctkMenuComboBox);
  return d->Menu;
}

QString ctkMenuComboBox::defaultText() const
{
  Q_D(const ctkMenuComboBox);
  return d->ComboBox->defaultText();
}

void ctkMenuComboBox::setDefaultText(const QString& text)
{
  Q_D(ctkMenuComboBox);
  d->ComboBox->setDefaultText(text);
}

bool ctkMenuComboBox::isSearchIconVisible() const
{
  Q_D(const ctkMenuComboBox);
  // isVisible() would be false as long as the parent is not shown; isHidden() reflects only the
  // button's own setting.
  return !d->SearchButton->isHidden();
}

void ctkMenuComboBox::setSearchIconVisible(bool visible)
{
  Q_D(ctkMenuComboBox);
  d->SearchButton->setVisible(visible);
}

int ctkMenuComboBox::minimumContentsLength() const
{
  Q_D(const ctkMenuComboBox);
  return d->ComboBox->minimumContentsLength();
}

void ctkMenuComboBox::setMinimumContentsLength(int characters)
{
  Q_D(ctkMenuComboBox);
  d->ComboBox->setMinimumContentsLength(characters);
}

ctkMenuComboBox::EditableBehavior ctkMenuComboBox::editableBehavior() const
{
  Q_D(const ctkMenuComboBox);
  return d->Behavior;
}

void ctkMenuComboBox::setEditableBehavior(EditableBehavior behavior)
{
  Q_D(ctkMenuComboBox);
  d->Behavior = behavior;
  // Only Editable opens the box for typing at once. The other behaviors start out fixed; focus or
  // the search button switches two of them later.
  d->setEditable(behavior == Editable);
}

Qt::ToolButtonStyle ctkMenuComboBox::toolButtonStyle() const
{
  Q_D(const ctkMenuComboBox);
  return d->SearchButton->toolButtonStyle();
}

void ctkMenuComboBox::setToolButtonStyle(Qt::ToolButtonStyle style)
{
  Q_D(ctkMenuComboBox);
  d->SearchButton->setToolButtonStyle(style);
}

QAction* ctkMenuComboBox::activeAction() const
{
  Q_D(const ctkMenuComboBox);
  return d->ActiveAction;
}

void ctkMenuComboBox::clearActiveAction()
{
  Q_D(ctkMenuComboBox);
  d->ActiveAction = nullptr;
  d->showAction(nullptr);
}

void ctkMenuComboBox::showMenu()
{
  Q_D(ctkMenuComboBox);
  if (!d->Menu)
  {
    return;
  }
  // popup() returns at once; the choice comes back later through the triggered signal.
  d->Menu->popup(d->ComboBox->mapToGlobal(QPoint(0, d->ComboBox->height())));
}

void ctkMenuComboBox::onActionTriggered(QAction* action)
{
  Q_D(ctkMenuComboBox);
  if (!action || action->menu())
  {
    return;
  }
  // Set before the calls below, because setEditable shows whatever ActiveAction holds.
  d->ActiveAction = action;
  d->showAction(action);
  if (d->Behavior == EditableOnPopup)
  {
    // The search is over once an action is chosen, so the box goes back to fixed text.
    d->setEditable(false);
  }
}

// Runs on Return and when the line edit loses focus, so it must tolerate text that was never
// changed.
void ctkMenuComboBox::onEditingFinished()
{
  Q_D(ctkMenuComboBox);
  if (!d->ComboBox->isEditable())
  {
    return;
  }
  QAction* action = d->actionWithText(d->ComboBox->currentText());
  // With "Save" active, leaving the box untouched finds "Save" again; without the comparison that
  // would run the action a second time.
  if (action && action != d->ActiveAction)
  {
    action->trigger();
  }
  else
  {
    // Nothing matches: show the current action again.
    d->showAction(d->ActiveAction);
  }
}

void ctkMenuComboBox::onSearchButtonClicked()
{
  Q_D(ctkMenuComboBox);
  if (d->Behavior == NotEditable)
  {
    this->showMenu();
    return;
  }
  d->setEditable(true);
  d->ComboBox->setFocus();
  // Selected last, since switching to editable rewrites the text; the first key typed then
  // replaces it.
  d->ComboBox->lineEdit()->selectAll();
}

bool ctkMenuComboBox::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkMenuComboBox);
  if (watched == d->ComboBox && d->Behavior == EditableOnFocus)
  {
    if (event->type() == QEvent::FocusIn)
    {
      d->setEditable(true);
    }
    else if (event->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    {
      // Skipped when a popup takes the focus: the completion list or the menu opening must not end
      // the search.
      d->setEditable(false);
    }
  }
  else if (event->type() == QEvent::ActionAdded)
  {
    // Sub-menus added later are watched too.
    QAction* action = static_cast<QActionEvent*>(event)->action();
    // The new action may have no sub-menu; watchMenu then returns at once.
    d->watchMenu(action->menu());
  }
  return QWidget::eventFilter(watched, event);
}

#include "moc_ctkMenuComboBox.cpp"
