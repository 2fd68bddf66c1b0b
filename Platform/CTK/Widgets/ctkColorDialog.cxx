/*
 * Extends Qt's own colour dialog with extra tabs that the application registers once for the whole
 * process. The dialog's normal content moves onto the first page, and registered pages are only
 * borrowed: takePages() inserts and connects them, releasePages() disconnects and unparents them
 * on hiding, finishing or destruction. A page reports colours and names through signals given as
 * strings, which lead to setColor() and setColorName(). The page list, default tab, last colour
 * name and automatic answer are shared by all dialogs and have no locking, so use them from the
 * GUI thread.
 */
#include "ctkColorDialog.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDialogButtonBox>
#include <QPointer>
#include <QShowEvent>
#include <QTabWidget>

namespace
{
/// A page given to the dialogs, with the signals it reports colours by.
struct ctkColorDialogPage
{
  // A negative index appends the page after the existing tabs.
  int Index = -1;
  // Becomes null when the page is deleted elsewhere, which is how init(), takePages() and
  // releasePages() notice it.
  QPointer<QWidget> Widget;
  QString Label;
  QByteArray ColorSignal;
  QByteArray NameSignal;
};

QList<ctkColorDialogPage>& defaultPages()
{
  static QList<ctkColorDialogPage> pages;
  return pages;
}

int DefaultTab = 0;
// Kept outside the dialog because getColorName() is asked after getColor() has destroyed it.
QString LastColorName;
// When set, exec() calls this instead of waiting for the user, and its return value becomes the
// dialog's result.
std::function<int(ctkColorDialog*)> AutoAnswer;
} // namespace

class ctkColorDialogPrivate
{
  Q_DECLARE_PUBLIC(ctkColorDialog);

public:
  explicit ctkColorDialogPrivate(ctkColorDialog& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// Puts Qt's content on page 0 of the tab widget, the buttons below it.
  void buildTabs();
  /// Brings the borrowed pages (back) into this dialog.
  void takePages();
  /// Lets the borrowed pages go, without a parent.
  void releasePages();

  ctkColorDialog* q_ptr;
  QTabWidget* TabWidget = nullptr;
  QList<ctkColorDialogPage> Pages;
  QString ColorName;
  /// Set while a page's colour becomes current, so that its name stays.
  bool SettingColorFromPage = false;
};

void ctkColorDialogPrivate::init()
{
  Q_Q(ctkColorDialog);
  // Extra tabs need the dialog made of Qt widgets, so the platform's native one is ruled out
  // before the tabs are built.
  q->setOption(QColorDialog::DontUseNativeDialog);
  this->buildTabs();
  QObject::connect(q, SIGNAL(currentColorChanged(QColor)), q, SLOT(onCurrentColorChanged()));

  // Pages whose owner deleted them are gone for good.
  QList<ctkColorDialogPage>& pages = defaultPages();
  // Runs backwards so that a removal does not shift entries still to be checked.
  for (int i = pages.size() - 1; i >= 0; --i)
  {
    if (!pages[i].Widget)
    {
      pages.removeAt(i);
    }
  }
  // A copy: pages registered later appear in dialogs created after that, not in this one.
  this->Pages = pages;
  this->takePages();
}

void ctkColorDialogPrivate::buildTabs()
{
  Q_Q(ctkColorDialog);
  this->TabWidget = new QTabWidget(q);
  this->TabWidget->setObjectName("ColorDialogTabWidget");
  QWidget* standardPage = new QWidget;
  QVBoxLayout* pageLayout = new QVBoxLayout(standardPage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  this->TabWidget->addTab(standardPage, ctkColorDialog::tr("Standard"));

  QBoxLayout* mainLayout = qobject_cast<QBoxLayout*>(q->layout());
  if (!mainLayout)
  {
    // TabWidget already exists at this point, so the other methods can use it without a null check
    // even though it is in no layout.
    qWarning() << Q_FUNC_INFO << "failed: the colour dialog has no box layout; pages are not shown";
    return;
  }
  QDialogButtonBox* buttons =
    q->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  int i = 0;
  // takeAt() moves the following items up, so the index advances only past the button box. With
  // two items before the buttons, both are taken at index 0; then the buttons are skipped and the
  // loop ends.
  while (i < mainLayout->count())
  {
    QLayoutItem* item = mainLayout->itemAt(i);
    if (buttons && item->widget() == buttons)
    {
      ++i;
      continue;
    }
    item = mainLayout->takeAt(i);
    if (QWidget* widget = item->widget())
    {
      // Deletes just the layout's wrapper, not the widget; addWidget() makes a new one and moves
      // the widget to the page.
      delete item;
      pageLayout->addWidget(widget);
    }
    else if (QLayout* layout = item->layout())
    {
      // Moves the layout's widgets onto the page too.
      pageLayout->addLayout(layout);
    }
    else
    {
      pageLayout->addItem(item);
    }
  }
  mainLayout->insertWidget(0, this->TabWidget);
}

// Can be called repeatedly, as from init() and then showEvent(), because pages already in the tab
// widget are skipped. It selects the default tab again on each call.
void ctkColorDialogPrivate::takePages()
{
  Q_Q(ctkColorDialog);
  for (const ctkColorDialogPage& page : this->Pages)
  {
    QWidget* widget = page.Widget;
    if (!widget || this->TabWidget->indexOf(widget) >= 0)
    {
      continue;
    }
    // Index 0 puts the page before the standard one, and -1 puts it last.
    this->TabWidget->insertTab(page.Index < 0 ? this->TabWidget->count() : page.Index, widget,
                               page.Label);
    if (!page.ColorSignal.isEmpty() &&
        !QObject::connect(widget, page.ColorSignal.constData(), q, SLOT(setColor(QColor)),
                          Qt::UniqueConnection))
    {
      qWarning() << Q_FUNC_INFO << "failed: the page" << page.Label << "gives no colour by"
                 << page.ColorSignal;
    }
    if (!page.NameSignal.isEmpty() &&
        !QObject::connect(widget, page.NameSignal.constData(), q, SLOT(setColorName(QString)),
                          Qt::UniqueConnection))
    {
      qWarning() << Q_FUNC_INFO << "failed: the page" << page.Label << "gives no colour name by"
                 << page.NameSignal;
    }
  }
  // The default tab is checked here because the number of tabs is not known earlier: with 3 tabs,
  // an index of 3 falls back to 0.
  const int tab = DefaultTab < this->TabWidget->count() ? DefaultTab : 0;
  this->TabWidget->setCurrentIndex(tab);
}

// Skips pages that are deleted or not in this tab widget, so a second call does nothing.
void ctkColorDialogPrivate::releasePages()
{
  Q_Q(ctkColorDialog);
  for (const ctkColorDialogPage& page : this->Pages)
  {
    QWidget* widget = page.Widget;
    const int index = widget ? this->TabWidget->indexOf(widget) : -1;
    if (index < 0)
    {
      continue;
    }
    // Without this, a page later shown in another dialog would still set the colour of this one.
    QObject::disconnect(widget, nullptr, q, nullptr);
    this->TabWidget->removeTab(index);
    // removeTab() does not delete the page but leaves it parented inside the dialog, which would
    // delete it along with its own children.
    widget->setParent(nullptr);
  }
}

ctkColorDialog::ctkColorDialog(QWidget* parent)
  : QColorDialog(parent)
  , d_ptr(new ctkColorDialogPrivate(*this))
{
  Q_D(ctkColorDialog);
  d->init();
}

ctkColorDialog::ctkColorDialog(const QColor& initial, QWidget* parent)
  : QColorDialog(initial, parent)
  , d_ptr(new ctkColorDialogPrivate(*this))
{
  Q_D(ctkColorDialog);
  d->init();
}

ctkColorDialog::~ctkColorDialog()
{
  Q_D(ctkColorDialog);
  // Before the children go: the pages are not ours to delete.
  d->releasePages();
}

QTabWidget* ctkColorDialog::tabWidget() const
{
  Q_D(const ctkColorDialog);
  return d->TabWidget;
}

QString ctkColorDialog::colorName() const
{
  Q_D(const ctkColorDialog);
  return d->ColorName;
}

void ctkColorDialog::setColorName(const QString& name)
{
  Q_D(ctkColorDialog);
  d->ColorName = name;
}

// setCurrentColor() emits currentColorChanged() before it returns, so the flag is up exactly while
// onCurrentColorChanged() runs. The page's name therefore survives, whether it arrives before or
// after the colour.
void ctkColorDialog::setColor(const QColor& color)
{
  Q_D(ctkColorDialog);
  d->SettingColorFromPage = true;
  this->setCurrentColor(color);
  d->SettingColorFromPage = false;
}

// A colour chosen outside the pages has no name, so the previous one is dropped.
void ctkColorDialog::onCurrentColorChanged()
{
  Q_D(ctkColorDialog);
  if (!d->SettingColorFromPage)
  {
    d->ColorName.clear();
  }
}

// Registering a widget again replaces its earlier entry. The signals must be in SIGNAL() form, and
// a null one is stored as an empty array, for which takePages() makes no connection. The caller
// keeps ownership of the widget.
void ctkColorDialog::insertDefaultTab(int tabIndex, QWidget* widget, const QString& label,
                                      const char* colorSignal, const char* nameSignal)
{
  if (!widget)
  {
    qWarning() << Q_FUNC_INFO << "failed: no page widget for" << label;
    return;
  }
  QList<ctkColorDialogPage>& pages = defaultPages();
  for (int i = pages.size() - 1; i >= 0; --i)
  {
    if (pages[i].Widget == widget)
    {
      pages.removeAt(i);
    }
  }
  ctkColorDialogPage page;
  page.Index = tabIndex;
  page.Widget = widget;
  page.Label = label;
  page.ColorSignal = colorSignal;
  page.NameSignal = nameSignal;
  pages.append(page);
}

void ctkColorDialog::setDefaultTab(int index)
{
  DefaultTab = qMax(0, index);
}

int ctkColorDialog::defaultTab()
{
  return DefaultTab;
}

QColor ctkColorDialog::getColor(const QColor& initial, QWidget* parent, const QString& title,
                                QColorDialog::ColorDialogOptions options)
{
  // Cleared up front, so after a cancelled dialog getColorName() returns an empty string rather
  // than an older name.
  LastColorName.clear();
  ctkColorDialog dialog(initial, parent);
  if (!title.isEmpty())
  {
    dialog.setWindowTitle(title);
  }
  // setOptions() replaces the whole set, so the non-native option from init() has to be added
  // again.
  dialog.setOptions(options | QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted)
  {
    return QColor();
  }
  LastColorName = dialog.colorName();
  return dialog.selectedColor();
}

QString ctkColorDialog::getColorName()
{
  return LastColorName;
}

void ctkColorDialog::setAutoAnswer(const std::function<int(ctkColorDialog*)>& answer)
{
  AutoAnswer = answer;
}

void ctkColorDialog::clearAutoAnswer()
{
  AutoAnswer = nullptr;
}

int ctkColorDialog::exec()
{
  Q_D(ctkColorDialog);
  if (!AutoAnswer)
  {
    return QColorDialog::exec();
  }
  // An earlier done() may have released the pages, and no show event follows here to bring them
  // back.
  d->takePages();
  const int result = AutoAnswer(this);
  // Finishes as a user's choice would: on Accepted, QColorDialog stores the current colour as the
  // selected one.
  this->done(result);
  return result;
}

void ctkColorDialog::done(int result)
{
  Q_D(ctkColorDialog);
  QColorDialog::done(result);
  // Also when the dialog never showed (answered by the test seam).
  d->releasePages();
}

void ctkColorDialog::showEvent(QShowEvent* event)
{
  Q_D(ctkColorDialog);
  // Spontaneous events come from the window system, such as restoring a minimised window; the
  // pages have stayed in place then.
  if (!event->spontaneous())
  {
    d->takePages();
  }
  QColorDialog::showEvent(event);
}

void ctkColorDialog::hideEvent(QHideEvent* event)
{
  Q_D(ctkColorDialog);
  if (!event->spontaneous())
  {
    d->releasePages();
  }
  QColorDialog::hideEvent(event);
}

#include "moc_ctkColorDialog.cpp"
