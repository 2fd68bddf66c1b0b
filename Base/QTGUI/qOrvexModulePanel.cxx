/*
 * Hosts one module's widget at a time in a scrolling form, together with that module's help and
 * acknowledgement. setModule looks the name up in the module manager, takes the shown module out
 * through removeModule and puts the new one in through addModule; these two call the widget's exit
 * and enter and emit moduleRemoved and moduleAdded. No pointer to the current module is kept:
 * currentModule reads it from index 1 of verticalLayout_4, so inserting and finding must agree on
 * that index. The widgets are borrowed and have to be detached before the form is destroyed.
 */
#include "qOrvexModulePanel.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModuleTexts.h"

#include "ui_qOrvexModulePanel.h"

#include <QDebug>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>

namespace
{
/// The name under which the acknowledgement browser holds the module's logo.
const char* const LogoUrl = "module://logo.png";
} // namespace

class qOrvexModulePanelPrivate : public Ui_qOrvexModulePanel
{
public:
  /// The widget shown for \a module; null when it has no module widget.
  static qOrvexAbstractModuleWidget* moduleWidget(qOrvexAbstractCoreModule* module)
  {
    // A null module gives null as well, and so does a representation of another type, so callers
    // need to test just the result.
    return module ? dynamic_cast<qOrvexAbstractModuleWidget*>(module->widgetRepresentation())
                  : nullptr;
  }

  /// Puts the module's logo, acknowledgement and contributors into the acknowledgement tab.
  void showAcknowledgement(qOrvexAbstractCoreModule* module);
  // Combines the two flags below, so it has to run after either of them changes.
  void updateHelpVisibility();

  bool HelpAndAcknowledgmentVisible = true;
  /// Whether the module added last has help.
  bool HasHelp = false;
};

//-----------------------------------------------------------------------------
void qOrvexModulePanelPrivate::showAcknowledgement(qOrvexAbstractCoreModule* module)
{
  // The text is built up piece by piece from here, so the previous module's text has to go first.
  // The module must not be null, which addModule checks.
  this->AcknowledgementLabel->clear();
  qOrvexAbstractModule* guiModule = qobject_cast<qOrvexAbstractModule*>(module);
  const QImage logo = guiModule ? guiModule->logo() : QImage();
  if (!logo.isNull())
  {
    // The image must be in the document under this name before the HTML that refers to it is
    // appended, or the img tag finds nothing to draw.
    this->AcknowledgementLabel->document()->addResource(QTextDocument::ImageResource, QUrl(LogoUrl),
                                                        logo);
    this->AcknowledgementLabel->append(
      QString("<center><img src=\"%1\"/></center><br>").arg(LogoUrl));
  }
  this->AcknowledgementLabel->insertHtml(module->acknowledgementText());
  const QStringList contributors = module->contributors();
  if (!contributors.isEmpty())
  {
    // arg fills in the heading before the names are joined on, so a percent sign in a name is left
    // alone. Contributors A and B read "Contributors: A, B", the heading underlined and the names
    // in italics.
    this->AcknowledgementLabel->append(
      QString("<br/><u>%1</u> <i>").arg(qOrvexModulePanel::tr("Contributors:")) +
      contributors.join(", ") + "</i><br/>");
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelPrivate::updateHelpVisibility()
{
  this->HelpCollapsibleButton->setVisible(this->HelpAndAcknowledgmentVisible && this->HasHelp);
}

//-----------------------------------------------------------------------------
qOrvexModulePanel::qOrvexModulePanel(QWidget* parent, Qt::WindowFlags flags)
  : Superclass(parent, flags)
  , d_ptr(new qOrvexModulePanelPrivate)
{
  Q_D(qOrvexModulePanel);
  d->setupUi(this);
}

//-----------------------------------------------------------------------------
qOrvexModulePanel::~qOrvexModulePanel()
{
  // The module keeps its widget: take it out before the form goes.
  if (qOrvexAbstractCoreModule* module = this->currentModule())
  {
    // This still emits moduleRemoved, so connected slots can run while the panel is being
    // destroyed.
    this->removeModule(module);
  }
}

//-----------------------------------------------------------------------------
qOrvexAbstractCoreModule* qOrvexModulePanel::currentModule() const
{
  Q_D(const qOrvexModulePanel);
  // itemAt gives null when the layout has no second item, and the cast gives null for an item that
  // is not a module widget; both mean that no module is shown.
  QLayoutItem* item = d->verticalLayout_4->itemAt(1);
  qOrvexAbstractModuleWidget* widget =
    item ? qobject_cast<qOrvexAbstractModuleWidget*>(item->widget()) : nullptr;
  return widget ? widget->module() : nullptr;
}

//-----------------------------------------------------------------------------
QString qOrvexModulePanel::currentModuleName() const
{
  qOrvexAbstractCoreModule* module = this->currentModule();
  return module ? module->name() : QString();
}

//-----------------------------------------------------------------------------
bool qOrvexModulePanel::isHelpAndAcknowledgmentVisible() const
{
  Q_D(const qOrvexModulePanel);
  return d->HelpAndAcknowledgmentVisible;
}

//-----------------------------------------------------------------------------
void qOrvexModulePanel::setHelpAndAcknowledgmentVisible(bool visible)
{
  Q_D(qOrvexModulePanel);
  d->HelpAndAcknowledgmentVisible = visible;
  d->updateHelpVisibility();
}

//-----------------------------------------------------------------------------
void qOrvexModulePanel::setModule(const QString& moduleName)
{
  if (!this->moduleManager())
  {
    return;
  }
  qDebug() << "Switch to module: " << moduleName;
  qOrvexAbstractCoreModule* requested =
    moduleName.isEmpty() ? nullptr : this->moduleManager()->module(moduleName);
  qOrvexAbstractCoreModule* current = this->currentModule();
  // Compared before anything is removed, so choosing the shown module again does not run its exit
  // and enter.
  if (requested == current)
  {
    return;
  }
  if (current)
  {
    // The old widget leaves first, which frees index 1 for the new one.
    this->removeModule(current);
  }
  if (requested)
  {
    this->addModule(requested);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModulePanel::addModule(qOrvexAbstractCoreModule* module)
{
  Q_D(qOrvexModulePanel);
  if (!module)
  {
    return;
  }
  qOrvexAbstractModuleWidget* widget = d->moduleWidget(module);
  if (!widget)
  {
    qDebug() << "Warning, there is no UI for the module" << module->name();
    // Listeners are told even though nothing is shown; currentModule does not report such a
    // module.
    emit this->moduleAdded(module->name());
    return;
  }
  if (QLayout* layout = widget->layout())
  {
    layout->setContentsMargins(0, 0, 0, 0);
  }
  else
  {
    qWarning() << module->name() << "widget doesn't have a top-level layout.";
  }
  // Inserting makes the widget a child of the form. The stretch of 1 lets it take up spare height.
  d->verticalLayout_4->insertWidget(1, widget, 1);
  // Minimum makes the width hint a lower bound that may still grow; the module's own vertical
  // policy is kept.
  widget->setSizePolicy(QSizePolicy::Minimum, widget->sizePolicy().verticalPolicy());
  // Needed on a return visit, because removeModule hid the widget explicitly.
  widget->show();

  const QString help = qOrvexModuleTexts::helpHtml(module);
  d->HasHelp = !help.isEmpty();
  d->updateHelpVisibility();
  d->HelpLabel->setHtml(help);
  d->showAcknowledgement(module);

  widget->installEventFilter(this);
  this->updateGeometry();
  // The widget is entered once it is in place with its help filled in, and moduleAdded follows, so
  // listeners find an entered module.
  widget->enter();
  emit this->moduleAdded(module->name());
}

//-----------------------------------------------------------------------------
void qOrvexModulePanel::removeModule(qOrvexAbstractCoreModule* module)
{
  Q_D(qOrvexModulePanel);
  qOrvexAbstractModuleWidget* widget = d->moduleWidget(module);
  // A module that is not in this layout is left alone: no exit call and no signal.
  if (!widget || d->verticalLayout_4->indexOf(widget) == -1)
  {
    return;
  }
  // exit runs while the widget is still in the panel, before any of the detaching.
  widget->exit();
  widget->removeEventFilter(this);
  d->verticalLayout_4->removeWidget(widget);
  widget->hide();
  // Taking a widget out of a layout leaves its parent unchanged, so without this the form would
  // delete the module's widget along with itself.
  widget->setParent(nullptr);
  emit this->moduleRemoved(module->name());
}

//-----------------------------------------------------------------------------
void qOrvexModulePanel::removeAllModules()
{
  this->setModule(QString());
}

//-----------------------------------------------------------------------------
bool qOrvexModulePanel::eventFilter(QObject* watched, QEvent* event)
{
  Q_UNUSED(watched);
  if (event->type() == QEvent::Resize)
  {
    // A resized module widget may need another minimum width, so the layout around the panel is
    // asked to read minimumSizeHint again.
    this->updateGeometry();
  }
  // The event is only observed; returning true would keep it from the module widget.
  return false;
}

//-----------------------------------------------------------------------------
QSize qOrvexModulePanel::minimumSizeHint() const
{
  Q_D(const qOrvexModulePanel);
  return QSize(d->ScrollArea->widget()->minimumSizeHint().width() +
                 d->ScrollArea->horizontalScrollBar()->sizeHint().width(),
               this->QWidget::minimumSizeHint().height());
}

#include "moc_qOrvexModulePanel.cpp"
