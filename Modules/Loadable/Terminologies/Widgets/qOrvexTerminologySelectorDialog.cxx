/*
 * Lets the user edit a terminology bundle or entry in a modal window, working on a copy until the
 * window is accepted. The private object is both the window and the holder of that copy; exec()
 * loads the copy into the navigator, blocks in run() and reads the navigator back only after
 * acceptance. The static getTerminology() functions wrap this sequence in a short-lived dialog and
 * differ in how the result returns to the caller. One runner is shared by the whole process, so
 * setting it affects every dialog run afterwards.
 */
#include "qOrvexTerminologySelectorDialog.h"

#include "vtkOrvexTerminologyEntry.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The function-local static is built on first use, so a runner can be set or queried at any point
// of start-up. Returning a reference lets setRunner() assign to the same object that run() calls.
qOrvexTerminologySelectorDialog::Runner& runner()
{
  static qOrvexTerminologySelectorDialog::Runner instance;
  return instance;
}
} // namespace

//-----------------------------------------------------------------------------
/// The window itself.
class qOrvexTerminologySelectorDialogPrivate : public QDialog
{
  // This class has no Q_OBJECT and so cannot declare slots of its own: the validity slot sits on
  // the public object, while accept() and reject() come from QDialog.
  Q_DECLARE_PUBLIC(qOrvexTerminologySelectorDialog);

protected:
  qOrvexTerminologySelectorDialog* const q_ptr;

public:
  explicit qOrvexTerminologySelectorDialogPrivate(qOrvexTerminologySelectorDialog& object);
  void init();
  /// Runs the window modally, through the runner when one is set.
  int run();

  qOrvexTerminologyNavigatorWidget* NavigatorWidget = nullptr;
  QPushButton* SelectButton = nullptr;
  QPushButton* CancelButton = nullptr;
  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle TerminologyInfo;
};

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorDialogPrivate::qOrvexTerminologySelectorDialogPrivate(
  qOrvexTerminologySelectorDialog& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorDialogPrivate::init()
{
  Q_Q(qOrvexTerminologySelectorDialog);
  this->setObjectName("TerminologySelectorDialog");
  this->setWindowTitle("Terminology");

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(0, 0, 0, 0);
  // Created without a parent; adding it to the layout makes it a child of the window, which then
  // deletes it. The two buttons are adopted in the same way once their row is added to the
  // window's layout.
  this->NavigatorWidget = new qOrvexTerminologyNavigatorWidget;
  this->NavigatorWidget->setObjectName("TerminologyNavigatorWidget");
  layout->addWidget(this->NavigatorWidget);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  buttons->setContentsMargins(4, 4, 4, 4);
  this->SelectButton = new QPushButton(qOrvexTerminologySelectorDialog::tr("Select"));
  this->SelectButton->setObjectName("SelectButton");
  this->SelectButton->setDefault(true);
  this->SelectButton->setEnabled(false);
  // The stretch factors 2 and 1 give Select about twice the width of Cancel.
  buttons->addWidget(this->SelectButton, 2);
  this->CancelButton = new QPushButton(qOrvexTerminologySelectorDialog::tr("Cancel"));
  this->CancelButton->setObjectName("CancelButton");
  buttons->addWidget(this->CancelButton, 1);
  layout->addLayout(buttons);

  // Validity signals sent while the navigator was built are not seen: Select follows the first
  // one sent from here on.
  QObject::connect(this->NavigatorWidget, SIGNAL(selectionValidityChanged(bool)), q,
                   SLOT(setSelectButtonEnabled(bool)));
  QObject::connect(this->NavigatorWidget, SIGNAL(typeDoubleClicked()), this, SLOT(accept()));
  QObject::connect(this->SelectButton, SIGNAL(clicked()), this, SLOT(accept()));
  QObject::connect(this->CancelButton, SIGNAL(clicked()), this, SLOT(reject()));
}

//-----------------------------------------------------------------------------
int qOrvexTerminologySelectorDialogPrivate::run()
{
  // An empty std::function tests false, which selects the normal QDialog loop. Otherwise the first
  // call fetches the runner and the second invokes it on this window.
  if (runner())
  {
    return runner()(this);
  }
  return this->QDialog::exec();
}

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorDialog::qOrvexTerminologySelectorDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologySelectorDialogPrivate(*this))
{
  Q_D(qOrvexTerminologySelectorDialog);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorDialog::qOrvexTerminologySelectorDialog(TerminologyInfoBundle& bundle,
                                                                 QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologySelectorDialogPrivate(*this))
{
  Q_D(qOrvexTerminologySelectorDialog);
  d->TerminologyInfo = bundle;
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexTerminologySelectorDialog::~qOrvexTerminologySelectorDialog() = default;

//-----------------------------------------------------------------------------
bool qOrvexTerminologySelectorDialog::exec()
{
  Q_D(qOrvexTerminologySelectorDialog);
  // Setting the bundle normally sends a validity signal, which enables Select for a bundle
  // naming a type, or an empty one.
  d->NavigatorWidget->setTerminologyInfo(d->TerminologyInfo);
  // Any result other than Accepted counts as a cancel, including an unusual code from a runner.
  // The navigator is then not read back, so the stored bundle keeps its earlier value and the next
  // exec() starts from it again.
  if (d->run() != QDialog::Accepted)
  {
    return false;
  }
  d->NavigatorWidget->terminologyInfo(d->TerminologyInfo);
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologySelectorDialog::execDialog()
{
  // Goes through the virtual exec(), so a subclass's override is honoured; being invokable, this
  // wrapper can also be called by name through the meta-object system.
  return this->exec();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorDialog::terminologyInfo(TerminologyInfoBundle& bundle)
{
  Q_D(qOrvexTerminologySelectorDialog);
  bundle = d->TerminologyInfo;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologySelectorDialog::getTerminology(TerminologyInfoBundle& bundle, QObject* parent)
{
  // The dialog lives on the stack and takes its own copy of the bundle, so the caller's bundle is
  // not touched while the window is open.
  qOrvexTerminologySelectorDialog dialog(bundle, parent);
  const bool accepted = dialog.exec();
  // Unchanged when the user cancelled.
  dialog.terminologyInfo(bundle);
  return accepted;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologySelectorDialog::getTerminology(vtkOrvexTerminologyEntry* entry,
                                                     QObject* parent)
{
  // A null entry returns false just as a cancel does; only the logged message tells the two apart.
  if (!entry)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology entry object";
    return false;
  }
  TerminologyInfoBundle bundle;
  // The choice is made on a local bundle, which keeps the caller's entry out of the dialog until
  // the final copy after acceptance.
  bundle.GetTerminologyEntry()->Copy(entry);
  qOrvexTerminologySelectorDialog dialog(bundle, parent);
  // Only the entry is copied back at the end, so name and colour overrides made here would be
  // lost; the section for them is hidden.
  dialog.setOverrideSectionVisible(false);
  if (!dialog.exec())
  {
    return false;
  }
  dialog.terminologyInfo(bundle);
  entry->Copy(bundle.GetTerminologyEntry());
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorDialog::setRunner(const Runner& newRunner)
{
  // Stores a copy that stays in force until the next call, so anything the runner captures by
  // reference must live that long.
  runner() = newRunner;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorDialog::setSelectButtonEnabled(bool enabled)
{
  Q_D(qOrvexTerminologySelectorDialog);
  d->SelectButton->setEnabled(enabled);
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologySelectorDialog::overrideSectionVisible() const
{
  Q_D(const qOrvexTerminologySelectorDialog);
  return d->NavigatorWidget->overrideSectionVisible();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorDialog::setOverrideSectionVisible(bool visible)
{
  // The navigator alone holds this setting; the dialog keeps no second copy that could drift from
  // it.
  Q_D(qOrvexTerminologySelectorDialog);
  d->NavigatorWidget->setOverrideSectionVisible(visible);
}

#include "moc_qOrvexTerminologySelectorDialog.cpp"
