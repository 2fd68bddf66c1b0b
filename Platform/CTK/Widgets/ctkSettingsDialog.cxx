/*
 * Shows settings pages in a stack steered by a tree, and passes load, apply, reset and restore
 * requests on to every page still alive. Each tree item carries the address of its page, so
 * choosing an item leads through onCurrentItemChanged() to the matching stack page. Accepting
 * first collects the labels of changes that need a restart, then lets the pages take their values
 * as the new baseline, then asks about the restart and closes. Rejecting puts the pages back to
 * their last baseline before closing.
 */
#include "ctkSettingsDialog.h"

#include "ctkSettingsPanel.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

class ctkSettingsDialogPrivate
{
  Q_DECLARE_PUBLIC(ctkSettingsDialog);

public:
  explicit ctkSettingsDialogPrivate(ctkSettingsDialog& object)
    : q_ptr(&object)
  {
  }

  void init();
  QTreeWidgetItem* item(ctkSettingsPanel* panel) const;
  ctkSettingsPanel* panel(QTreeWidgetItem* item) const;
  /// Labels of the changes since the last reload that need a restart.
  QStringList restartLabels() const;

  ctkSettingsDialog* q_ptr;
  QTreeWidget* Tree = nullptr;
  QStackedWidget* Stack = nullptr;
  QDialogButtonBox* Buttons = nullptr;
  // In the order of addPanel(). An entry turns null when its page is deleted, so loops over the
  // list have to test it.
  QList<QPointer<ctkSettingsPanel>> Panels;
  // Not owned. If the object is deleted this becomes null and settings() falls back to
  // OwnSettings.
  QPointer<QSettings> Settings;
  // Created on first need by the const settings(), hence mutable; the dialog is its QObject parent
  // and deletes it.
  mutable QSettings* OwnSettings = nullptr;
  // Labels carried over from earlier applies, since the pages no longer report those changes.
  // Cleared by reloadSettings().
  QStringList RestartLabels;
};

void ctkSettingsDialogPrivate::init()
{
  Q_Q(ctkSettingsDialog);
  q->setWindowTitle(ctkSettingsDialog::tr("Settings"));

  this->Tree = new QTreeWidget(q);
  this->Tree->setObjectName("SettingsTreeWidget");
  this->Tree->header()->hide();
  this->Tree->setRootIsDecorated(false);
  this->Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  this->Tree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  this->Tree->setFixedWidth(150);

  this->Stack = new QStackedWidget(q);
  this->Stack->setObjectName("SettingsStackedWidget");

  this->Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
  this->Buttons->setObjectName("SettingsButtonBox");

  QHBoxLayout* pages = new QHBoxLayout;
  pages->addWidget(this->Tree);
  pages->addWidget(this->Stack, 1);
  QVBoxLayout* layout = new QVBoxLayout(q);
  layout->addLayout(pages, 1);
  layout->addWidget(this->Buttons);

  // Connected before any page exists, so the selection made by the first addPanel() already
  // reaches the stack.
  QObject::connect(this->Tree, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), q,
                   SLOT(onCurrentItemChanged()));
  QObject::connect(this->Buttons, SIGNAL(accepted()), q, SLOT(accept()));
  QObject::connect(this->Buttons, SIGNAL(rejected()), q, SLOT(reject()));
}

QTreeWidgetItem* ctkSettingsDialogPrivate::item(ctkSettingsPanel* panel) const
{
  // The iterator walks nested items too, so child pages are found as well as top-level ones.
  for (QTreeWidgetItemIterator it(this->Tree); *it; ++it)
  {
    if (this->panel(*it) == panel)
    {
      return *it;
    }
  }
  return nullptr;
}

ctkSettingsPanel* ctkSettingsDialogPrivate::panel(QTreeWidgetItem* item) const
{
  // Reverses the cast made in addPanel(). A null item, as when the tree has no current item, gives
  // null.
  return item ? reinterpret_cast<ctkSettingsPanel*>(item->data(0, Qt::UserRole).value<quintptr>())
              : nullptr;
}

QStringList ctkSettingsDialogPrivate::restartLabels() const
{
  // Starts from the labels kept by earlier applies and adds the pages' unapplied changes. If
  // "Language" was applied earlier and "Theme" is changed now, both are returned.
  QStringList labels = this->RestartLabels;
  for (const QPointer<ctkSettingsPanel>& panel : this->Panels)
  {
    if (!panel)
    {
      continue;
    }
    for (const QString& key : panel->changedSettings())
    {
      if (!(panel->settingOptions(key) & ctkSettingsPanel::OptionRequireRestart))
      {
        continue;
      }
      // A key registered without a label is shown by its key. Keys that share a label are listed
      // once.
      const QString label = panel->settingLabel(key).isEmpty() ? key : panel->settingLabel(key);
      if (!labels.contains(label))
      {
        labels << label;
      }
    }
  }
  return labels;
}

ctkSettingsDialog::ctkSettingsDialog(QWidget* parent)
  : QDialog(parent)
  , d_ptr(new ctkSettingsDialogPrivate(*this))
{
  Q_D(ctkSettingsDialog);
  d->init();
}

ctkSettingsDialog::~ctkSettingsDialog() = default;

QSettings* ctkSettingsDialog::settings() const
{
  Q_D(const ctkSettingsDialog);
  // Passing null to setSettings() therefore brings back the dialog's own settings.
  if (d->Settings)
  {
    return d->Settings;
  }
  if (!d->OwnSettings)
  {
    d->OwnSettings = new QSettings(const_cast<ctkSettingsDialog*>(this));
  }
  return d->OwnSettings;
}

void ctkSettingsDialog::setSettings(QSettings* settings)
{
  Q_D(ctkSettingsDialog);
  d->Settings = settings;
}

void ctkSettingsDialog::addPanel(const QString& label, ctkSettingsPanel* panel,
                                 ctkSettingsPanel* parentPanel)
{
  Q_D(ctkSettingsDialog);
  if (!panel)
  {
    qWarning() << Q_FUNC_INFO << "failed: no panel given for" << label;
    return;
  }
  // Stays null for an unknown parent page as well; the page is then still added, at the top level.
  QTreeWidgetItem* parentItem = parentPanel ? d->item(parentPanel) : nullptr;
  if (parentPanel && !parentItem)
  {
    qWarning() << Q_FUNC_INFO << "failed: the parent panel of" << label
               << "is not in the dialog; adding it at the top level";
  }
  QTreeWidgetItem* item = new QTreeWidgetItem(QStringList(label));
  // Stored before the item can become current, because onCurrentItemChanged() reads it to find the
  // page.
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(panel)));
  if (parentItem)
  {
    parentItem->addChild(item);
    parentItem->setExpanded(true);
    // The tree starts without expand marks; they are switched on once there is a child page to
    // fold.
    d->Tree->setRootIsDecorated(true);
  }
  else
  {
    d->Tree->addTopLevelItem(item);
  }
  // This reparents the page into the dialog, which lets ctkSettingsPanel::settings() find the
  // dialog among its ancestors. It must come before setCurrentItem() below, as the stack can only
  // show a widget it holds.
  d->Stack->addWidget(panel);
  d->Panels.append(panel);
  // The first page added becomes the current one; later pages leave the selection alone.
  if (!d->Tree->currentItem())
  {
    d->Tree->setCurrentItem(item);
  }
}

ctkSettingsPanel* ctkSettingsDialog::panel(const QString& label) const
{
  Q_D(const ctkSettingsDialog);
  for (QTreeWidgetItemIterator it(d->Tree); *it; ++it)
  {
    // With duplicate labels the first one in tree order wins, which can differ from the order of
    // adding when pages are nested.
    if ((*it)->text(0) == label)
    {
      return d->panel(*it);
    }
  }
  return nullptr;
}

QList<ctkSettingsPanel*> ctkSettingsDialog::panels() const
{
  Q_D(const ctkSettingsDialog);
  QList<ctkSettingsPanel*> panels;
  for (const QPointer<ctkSettingsPanel>& panel : d->Panels)
  {
    if (panel)
    {
      panels << panel;
    }
  }
  return panels;
}

ctkSettingsPanel* ctkSettingsDialog::currentPanel() const
{
  Q_D(const ctkSettingsDialog);
  return qobject_cast<ctkSettingsPanel*>(d->Stack->currentWidget());
}

void ctkSettingsDialog::setCurrentPanel(ctkSettingsPanel* panel)
{
  Q_D(ctkSettingsDialog);
  QTreeWidgetItem* item = d->item(panel);
  if (!item)
  {
    qWarning() << Q_FUNC_INFO << "failed: the panel is not in the dialog";
    return;
  }
  // Only the tree is changed here; its signal switches the stack, so the two stay in step.
  d->Tree->setCurrentItem(item);
}

void ctkSettingsDialog::setCurrentPanel(const QString& label)
{
  ctkSettingsPanel* panel = this->panel(label);
  if (!panel)
  {
    qWarning() << Q_FUNC_INFO << "failed: no panel labelled" << label;
    return;
  }
  this->setCurrentPanel(panel);
}

void ctkSettingsDialog::onCurrentItemChanged()
{
  Q_D(ctkSettingsDialog);
  if (ctkSettingsPanel* panel = d->panel(d->Tree->currentItem()))
  {
    d->Stack->setCurrentWidget(panel);
  }
}

bool ctkSettingsDialog::resetButton() const
{
  Q_D(const ctkSettingsDialog);
  // The presence of the button is the state, so there is no flag to keep in sync.
  return d->Buttons->button(QDialogButtonBox::Reset) != nullptr;
}

void ctkSettingsDialog::setResetButton(bool show)
{
  Q_D(ctkSettingsDialog);
  QPushButton* reset = d->Buttons->button(QDialogButtonBox::Reset);
  if (show && !reset)
  {
    reset = d->Buttons->addButton(QDialogButtonBox::Reset);
    connect(reset, SIGNAL(clicked()), this, SLOT(resetSettings()));
  }
  else if (!show && reset)
  {
    d->Buttons->removeButton(reset);
    // removeButton() takes the button out of the box without deleting it.
    delete reset;
  }
}

void ctkSettingsDialog::reloadSettings()
{
  Q_D(ctkSettingsDialog);
  for (ctkSettingsPanel* panel : this->panels())
  {
    panel->reloadSettings();
  }
  // The pages now match the stored values, so labels kept from earlier applies no longer count.
  d->RestartLabels.clear();
}

void ctkSettingsDialog::applySettings()
{
  Q_D(ctkSettingsDialog);
  // Applying forgets what changed: keep the restart needs until the next reload.
  d->RestartLabels = d->restartLabels();
  // Each page takes its current values as its new baseline here, so changedSettings() is empty
  // afterwards. Applying twice loses no label, as restartLabels() starts from the kept ones.
  for (ctkSettingsPanel* panel : this->panels())
  {
    panel->applySettings();
  }
}

void ctkSettingsDialog::resetSettings()
{
  // Goes back to the last apply or reload. Labels of changes already applied are kept, since those
  // still need their restart.
  for (ctkSettingsPanel* panel : this->panels())
  {
    panel->resetSettings();
  }
}

void ctkSettingsDialog::restoreDefaultSettings()
{
  // The pages' baselines stay as they are, so a later reset or Cancel undoes the restore.
  for (ctkSettingsPanel* panel : this->panels())
  {
    panel->restoreDefaultSettings();
  }
}

void ctkSettingsDialog::accept()
{
  Q_D(ctkSettingsDialog);
  // Has to run first: it fills RestartLabels, which is read next.
  this->applySettings();
  const QStringList labels = d->RestartLabels;
  if (!labels.isEmpty() && this->askRestart(labels))
  {
    // Emitted before QDialog::accept(), so directly connected slots run while the dialog is still
    // open.
    emit restartRequested();
  }
  QDialog::accept();
}

void ctkSettingsDialog::reject()
{
  // Edits reach the settings as they are made, so cancelling has to write the earlier values back,
  // not just close. QDialog also comes here for the Escape key.
  this->resetSettings();
  QDialog::reject();
}

bool ctkSettingsDialog::askRestart(const QStringList& labels)
{
  QString text = tr("The following changes take effect after a restart:") + "\n\n";
  for (const QString& label : labels)
  {
    text += QString::fromUtf8("\xe2\x80\xa2 ") + label + "\n";
  }
  text += "\n" + tr("Restart now?");
  // Any answer other than Yes counts as no; the changes stay applied either way.
  return QMessageBox::question(this, tr("Restart required"), text,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

#include "moc_ctkSettingsDialog.cpp"
