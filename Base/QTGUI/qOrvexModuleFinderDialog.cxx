/*
 * Lets the user search the modules, read about the selected one and accept it as the module to
 * switch to. Typing and the check boxes change the list view's filter model, after which
 * makeCurrentRowVisible restores a selected row. Selection changes from typing, keys or the mouse
 * all arrive in onSelectionChanged, which alone sets CurrentModuleName, the description and the
 * state of the Ok button. An event filter lets navigation keys typed in the search box move
 * through the list, and a double click accept the dialog.
 */
#include "qOrvexModuleFinderDialog.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexModuleFactoryFilterModel.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModuleTexts.h"

#include "ui_qOrvexModuleFinderDialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QUrl>

class qOrvexModuleFinderDialogPrivate : public Ui_qOrvexModuleFinderDialog
{
  Q_DECLARE_PUBLIC(qOrvexModuleFinderDialog);

public:
  explicit qOrvexModuleFinderDialogPrivate(qOrvexModuleFinderDialog& object)
    : q_ptr(&object)
  {
  }
  void init();
  /// Makes row 0 current when there is none, then scrolls to the current row.
  void makeCurrentRowVisible();
  /// Moves the current row for a navigation key; false for other keys.
  bool moveCurrentRow(int key);
  /// The description of a loaded module, as HTML.
  QString description(qOrvexAbstractCoreModule* module) const;

  qOrvexModuleFinderDialog* const q_ptr;
  // Name of the selected row, empty when a selection change selects nothing. It is also set for a
  // listed module that is not loaded.
  QString CurrentModuleName;
};

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialogPrivate::init()
{
  Q_Q(qOrvexModuleFinderDialog);
  // Builds the widgets on the public dialog; everything below uses them.
  this->setupUi(q);
  qOrvexModuleFactoryFilterModel* filterModel = this->ModuleListView->filterModel();
  // No control in this dialog turns hidden modules on again, unlike testing modules, which have a
  // check box.
  filterModel->setShowHidden(false);
  filterModel->setShowTesting(false);
  // Without developer mode the box is only hidden; setShowTestingModules still works when called
  // from code.
  if (!QSettings().value("Developer/DeveloperMode", false).toBool())
  {
    this->ShowTestingCheckBox->hide();
  }
  // Starts by searching titles, the role that setSearchInAllText(false) returns to.
  filterModel->setFilterRole(qOrvexModuleFactoryFilterModel::TitleSearchRole);
  this->makeCurrentRowVisible();

  QObject::connect(this->SearchInAllTextCheckBox, &QCheckBox::toggled, q,
                   &qOrvexModuleFinderDialog::setSearchInAllText);
  QObject::connect(this->ShowBuiltInCheckBox, &QCheckBox::toggled, q,
                   &qOrvexModuleFinderDialog::setShowBuiltInModules);
  QObject::connect(this->ShowTestingCheckBox, &QCheckBox::toggled, q,
                   &qOrvexModuleFinderDialog::setShowTestingModules);
  QObject::connect(this->FilterTitleSearchBox, &QLineEdit::textChanged, q,
                   &qOrvexModuleFinderDialog::onModuleTitleFilterTextChanged);
  // QAbstractItemView creates a new selection model whenever a model is set on it, so this
  // connection holds only as long as the list keeps its present one.
  QObject::connect(this->ModuleListView->selectionModel(), &QItemSelectionModel::selectionChanged,
                   q, &qOrvexModuleFinderDialog::onSelectionChanged);

  this->FilterTitleSearchBox->installEventFilter(q);
  // Mouse events of an item view go to its viewport, so a filter on the list view itself would not
  // see the double click.
  this->ModuleListView->viewport()->installEventFilter(q);
  this->ButtonBox->button(QDialogButtonBox::Ok)
    ->setText(qOrvexModuleFinderDialog::tr("Switch to module"));

  if (filterModel->rowCount() > 0)
  {
    this->ModuleListView->setCurrentIndex(filterModel->index(0, 0));
  }
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialogPrivate::makeCurrentRowVisible()
{
  qOrvexModuleFactoryFilterModel* filterModel = this->ModuleListView->filterModel();
  const QModelIndex current = this->ModuleListView->currentIndex();
  // Happens when the filter had emptied the list and rows have come back. Setting the current
  // index also selects it, which leads to onSelectionChanged and a new description.
  if (!current.isValid() && filterModel->rowCount() > 0)
  {
    this->ModuleListView->setCurrentIndex(filterModel->index(0, 0));
  }
  else if (current.isValid() && !this->ModuleListView->selectionModel()->isSelected(current))
  {
    // The filter took the selected row away and the view moved on to a neighbour without
    // selecting it: the row the user sees as current is the one described.
    this->ModuleListView->setCurrentIndex(current);
  }
  // Asked again, as the branches above may have changed the current row; with every row filtered
  // out there is none to scroll to.
  if (this->ModuleListView->currentIndex().isValid())
  {
    this->ModuleListView->scrollTo(this->ModuleListView->currentIndex(),
                                   QAbstractItemView::EnsureVisible);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFinderDialogPrivate::moveCurrentRow(int key)
{
  // Rows to move by, negative upwards. Home and End use steps far larger than the list is expected
  // to be and rely on the bounding below to stop at the first or last row.
  int step = 0;
  switch (key)
  {
    case Qt::Key_Up:
      step = -1;
      break;
    case Qt::Key_Down:
      step = 1;
      break;
    case Qt::Key_PageUp:
      step = -5;
      break;
    case Qt::Key_PageDown:
      step = 5;
      break;
    case Qt::Key_Home:
      step = -10000;
      break;
    case Qt::Key_End:
      step = 10000;
      break;
    default:
      // Every other key is reported as not handled, so that typing still reaches the search box.
      return false;
  }
  qOrvexModuleFactoryFilterModel* filterModel = this->ModuleListView->filterModel();
  const int rowCount = filterModel->rowCount();
  const QModelIndex current = this->ModuleListView->currentIndex();
  // With no current row, -1 makes Down go to row 0, while Up is used up without moving.
  const int row = current.isValid() ? current.row() : -1;
  // At either end the key is used up, so the search box never moves its cursor instead.
  if ((step < 0 && row <= 0) || (step > 0 && row + 1 >= rowCount))
  {
    return true;
  }
  // In a list of 12 rows, PageDown from row 9 aims at 14 and lands on 11; PageUp from row 3 aims
  // at -2 and lands on 0.
  const QModelIndex next = filterModel->index(qBound(0, row + step, rowCount - 1), 0);
  this->ModuleListView->setCurrentIndex(next);
  this->ModuleListView->scrollTo(next, QAbstractItemView::EnsureVisible);
  return true;
}

//-----------------------------------------------------------------------------
QString qOrvexModuleFinderDialogPrivate::description(qOrvexAbstractCoreModule* module) const
{
  Q_Q(const qOrvexModuleFinderDialog);
  auto bold = [](const QString& label, const QString& value)
  { return QString("<p><b>%1</b> %2</p>").arg(label, value); };

  QString html = QString("<h2>%1</h2>").arg(module->title());

  QStringList categories;
  // Taken by value because replace changes the string in place. "Filtering.Denoising" becomes
  // "Filtering->Denoising", and an empty category is shown as [main].
  for (QString category : module->categories())
  {
    categories << (category.isEmpty() ? QString("[main]") : category.replace(".", "->"));
  }
  html += bold(qOrvexModuleFinderDialog::tr("Category:"), categories.join(", "));

  const QString help = qOrvexModuleTexts::helpHtml(module).trimmed();
  html += help;

  // Only modules derived from qOrvexAbstractModule have a logo; for others the cast gives null and
  // the image is left out.
  auto* guiModule = qobject_cast<qOrvexAbstractModule*>(module);
  if (guiModule && !guiModule->logo().isNull())
  {
    // The image has to be in the browser's document before the caller sets the HTML that names
    // this URL. All modules share the URL, so each logo replaces the one before. Though const,
    // this method thus changes the browser.
    this->ModuleDescriptionBrowser->document()->addResource(
      QTextDocument::ImageResource, QUrl("module://logo.png"), guiModule->logo());
    html += "<center><img src=\"module://logo.png\"/></center><br>";
  }

  QString acknowledgement = module->acknowledgementText();
  // Replaces the two characters backslash and n written out in the text, not real line breaks,
  // which HTML would show as spaces.
  acknowledgement = acknowledgement.replace("\\n", "<br>").trimmed();
  if (!acknowledgement.isEmpty())
  {
    html += "<p>" + acknowledgement;
  }
  if (!module->contributors().isEmpty())
  {
    html += bold(qOrvexModuleFinderDialog::tr("Contributors:"), module->contributors().join(", "));
  }
  // Shown only when it differs from the title, since it would otherwise repeat the heading.
  if (module->name() != module->title())
  {
    html += bold(qOrvexModuleFinderDialog::tr("Internal name:"), module->name());
  }

  QString type = qOrvexModuleFinderDialog::tr("Unknown type");
  // inherits is also true for base classes, and the scripted module derives from
  // qOrvexLoadableModule. It has to be tested first, or scripted modules would be described as C++
  // ones.
  if (module->inherits("qOrvexScriptedLoadableModule"))
  {
    type = qOrvexModuleFinderDialog::tr("Python Scripted Loadable");
  }
  else if (module->inherits("qOrvexLoadableModule"))
  {
    type = qOrvexModuleFinderDialog::tr("C++ Loadable");
  }
  else if (module->inherits("qOrvexCLIModule"))
  {
    type = qOrvexModuleFinderDialog::tr("Command-Line Interface (CLI)");
  }
  if (module->isBuiltIn())
  {
    // Added to whichever type was found, for example "C++ Loadable, built-in".
    type += ", " + qOrvexModuleFinderDialog::tr("built-in");
  }
  html += bold(qOrvexModuleFinderDialog::tr("Type:"), type);

  if (!module->dependencies().isEmpty())
  {
    html += bold(qOrvexModuleFinderDialog::tr("Require:"), module->dependencies().join(", "));
  }
  html += bold(qOrvexModuleFinderDialog::tr("Location:"), module->path());
  Q_UNUSED(q);
  return html;
}

//-----------------------------------------------------------------------------
qOrvexModuleFinderDialog::qOrvexModuleFinderDialog(QWidget* parent)
  : QDialog(parent)
  , d_ptr(new qOrvexModuleFinderDialogPrivate(*this))
{
  Q_D(qOrvexModuleFinderDialog);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexModuleFinderDialog::~qOrvexModuleFinderDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setFactoryManager(qOrvexAbstractModuleFactoryManager* manager)
{
  Q_D(qOrvexModuleFinderDialog);
  // Changes what the list shows; descriptions are still looked up in the application's module
  // manager.
  d->ModuleListView->setFactoryManager(manager);
}

//-----------------------------------------------------------------------------
QString qOrvexModuleFinderDialog::currentModuleName() const
{
  Q_D(const qOrvexModuleFinderDialog);
  return d->CurrentModuleName;
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setFocusToModuleTitleFilter()
{
  Q_D(qOrvexModuleFinderDialog);
  d->FilterTitleSearchBox->setFocus(Qt::OtherFocusReason);
  d->makeCurrentRowVisible();
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setModuleTitleFilterText(const QString& text)
{
  Q_D(qOrvexModuleFinderDialog);
  // A text that differs from the present one makes the search box emit textChanged, so filtering
  // runs through onModuleTitleFilterTextChanged just as for typed text.
  d->FilterTitleSearchBox->setText(text);
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::onModuleTitleFilterTextChanged()
{
  Q_D(qOrvexModuleFinderDialog);
  // The text is matched literally, so characters such as "." or "*" have no special meaning. It is
  // looked for in the role chosen by setSearchInAllText.
  d->ModuleListView->filterModel()->setFilterFixedString(d->FilterTitleSearchBox->text());
  d->makeCurrentRowVisible();
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setSearchInAllText(bool searchAll)
{
  Q_D(qOrvexModuleFinderDialog);
  // Changing the role filters again with the text already entered, so the search box need not be
  // touched.
  d->ModuleListView->filterModel()->setFilterRole(
    searchAll ? qOrvexModuleFactoryFilterModel::FullTextSearchRole
              : qOrvexModuleFactoryFilterModel::TitleSearchRole);
  d->makeCurrentRowVisible();
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setShowBuiltInModules(bool show)
{
  Q_D(qOrvexModuleFinderDialog);
  d->ModuleListView->filterModel()->setShowBuiltIn(show);
  d->makeCurrentRowVisible();
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::setShowTestingModules(bool show)
{
  Q_D(qOrvexModuleFinderDialog);
  d->ModuleListView->filterModel()->setShowTesting(show);
  d->makeCurrentRowVisible();
}

//-----------------------------------------------------------------------------
void qOrvexModuleFinderDialog::onSelectionChanged(const QItemSelection& selected,
                                                  const QItemSelection& deselected)
{
  Q_D(qOrvexModuleFinderDialog);
  Q_UNUSED(deselected);
  // The signal passes only newly selected indexes. When a selection is merely removed the name is
  // empty, which clears the description and disables the Ok button.
  const QString name = selected.indexes().isEmpty()
                         ? QString()
                         : selected.indexes().first().data(Qt::UserRole).toString();

  // The description is of the application's modules, as "Switch to module" selects among them.
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app ? app->moduleManager() : nullptr;
  qOrvexAbstractCoreModule* module = nullptr;
  // The list can hold modules that were not loaded; for them module stays null and the plain
  // notice below is shown instead.
  if (moduleManager && !name.isEmpty() && moduleManager->factoryManager()->isLoaded(name))
  {
    module = moduleManager->module(name);
  }
  d->CurrentModuleName = name;

  // Needed for an empty name, where neither branch below writes anything and the previous
  // description would remain.
  d->ModuleDescriptionBrowser->clear();
  if (module)
  {
    d->ModuleDescriptionBrowser->setHtml(d->description(module));
  }
  else if (!name.isEmpty())
  {
    d->ModuleDescriptionBrowser->setPlainText(tr("%1 module is not loaded").arg(name));
  }
  // Shows a new description from its top.
  d->ModuleDescriptionBrowser->moveCursor(QTextCursor::Start);
  d->ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(module != nullptr);
}

//-----------------------------------------------------------------------------
bool qOrvexModuleFinderDialog::eventFilter(QObject* object, QEvent* event)
{
  Q_D(qOrvexModuleFinderDialog);
  // With no rows to move through, keys are left to the search box. Otherwise Home and End move in
  // the list and not in the typed text.
  if (object == d->FilterTitleSearchBox && event->type() == QEvent::KeyPress &&
      d->ModuleListView->filterModel()->rowCount() > 0)
  {
    if (d->moveCurrentRow(static_cast<QKeyEvent*>(event)->key()))
    {
      return true;
    }
  }
  if (object == d->ModuleListView->viewport() && event->type() == QEvent::MouseButtonDblClick)
  {
    this->accept();
    // The event is used up here, so the list view does not act on the double click as well.
    return true;
  }
  return this->Superclass::eventFilter(object, event);
}

#include "moc_qOrvexModuleFinderDialog.cpp"
