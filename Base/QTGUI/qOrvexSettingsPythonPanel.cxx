/*
 * Connects a settings page to the Python console of the application, so that font and log level
 * act at once as well as being stored. The level combo box holds the current level, and the
 * consoleLogLevel property is a view of its text. A change of its index runs two handlers: the
 * first passes the level to the application, the second emits the signal that the settings listen
 * to. init() connects the first before registration and the second after it, and this order must
 * be kept.
 */
#include "qOrvexSettingsPythonPanel.h"

#include "qOrvexApplication.h"
#include "ui_qOrvexSettingsPythonPanel.h"

#include "ctkErrorLogLevel.h"
#include "ctkPythonConsole.h"

#include <QDebug>
#include <QPointer>

//-----------------------------------------------------------------------------
class qOrvexSettingsPythonPanelPrivate : public Ui_qOrvexSettingsPythonPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsPythonPanel);

protected:
  // Not owned: the panel owns this object and outlives it.
  qOrvexSettingsPythonPanel* const q_ptr;

public:
  explicit qOrvexSettingsPythonPanelPrivate(qOrvexSettingsPythonPanel& object)
    : q_ptr(&object)
  {
  }
  void init();

  /// The application's console; it may go before the page does.
  QPointer<ctkPythonConsole> PythonConsole;
};

void qOrvexSettingsPythonPanelPrivate::init()
{
  Q_Q(qOrvexSettingsPythonPanel);
  this->setupUi(q);
  // The main window takes an absent key as a console in a window of its own: the page starts
  // from that state, so that it shows what is in force.
  this->DockableWindowCheckBox->setChecked(false);

  qOrvexApplication* app = qOrvexApplication::application();
  this->PythonConsole = app ? app->pythonConsole() : nullptr;
  // Returning here leaves the form visible, but no key is registered, so nothing set on the page
  // is loaded or stored.
  if (!this->PythonConsole)
  {
    qWarning() << "qOrvexSettingsPythonPanelPrivate requires a python console";
    return;
  }

  // Shows the font in force when no font is stored. It is set before the connection below, so the
  // console is not given its own font back.
  this->ConsoleFontButton->setCurrentFont(this->PythonConsole->shellFont());
  // The texts serve as the stored values too, and consoleLogLevel looks them up by exact text. The
  // order gives the indexes: "None" is 0, "Warning" is 2 and "Debug" is 4.
  for (ctkErrorLogLevel::LogLevel level :
       { ctkErrorLogLevel::None, ctkErrorLogLevel::Error, ctkErrorLogLevel::Warning,
         ctkErrorLogLevel::Info, ctkErrorLogLevel::Debug })
  {
    this->ConsoleLogLevelComboBox->addItem(ctkErrorLogLevel::logLevelAsString(level));
  }
  // A combo box selects its first item as soon as it is added, which would leave "None" as the
  // default; this has to come before the registration that may load another level.
  q->setConsoleLogLevel(ctkErrorLogLevel::logLevelAsString(ctkErrorLogLevel::Warning));

  // Wired to the console before registration, so that stored values reach it at once.
  QObject::connect(this->ConsoleFontButton, &ctkFontButton::currentFontChanged, q,
                   &qOrvexSettingsPythonPanel::onFontChanged);
  // The overload is picked explicitly because currentIndexChanged may also exist with a text
  // argument. The receiver q ends the connection when the panel is destroyed.
  QObject::connect(this->ConsoleLogLevelComboBox,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   [this](int index)
                   {
                     Q_Q(qOrvexSettingsPythonPanel);
                     q->onConsoleLogLevelChanged(this->ConsoleLogLevelComboBox->itemText(index));
                   });

  q->registerProperty("Python/Editor", this->EditorPathLineEdit, "currentPath",
                      SIGNAL(currentPathChanged(QString)),
                      qOrvexSettingsPythonPanel::tr("Python editor."));
  q->registerProperty("Python/DockableWindow", this->DockableWindowCheckBox, "checked",
                      SIGNAL(toggled(bool)),
                      qOrvexSettingsPythonPanel::tr("Display Python console in a window that can "
                                                    "be placed inside the main window."),
                      ctkSettingsPanel::OptionRequireRestart);
  q->registerProperty("Python/Font", this->ConsoleFontButton, "currentFont",
                      SIGNAL(currentFontChanged(QFont)));
  // With "Debug" stored, registration calls setConsoleLogLevel("Debug"), the index goes from 2 to
  // 4, and the handler above passes the level to the application.
  q->registerProperty("Python/ConsoleLogLevel", q, "consoleLogLevel",
                      SIGNAL(consoleLogLevelChanged(QString)));

  // Connected last, so the level loaded above is not announced as a change. Later changes reach
  // the application first and then this signal, as slots run in the order they were connected.
  QObject::connect(this->ConsoleLogLevelComboBox,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   [this](int index)
                   {
                     Q_Q(qOrvexSettingsPythonPanel);
                     emit q->consoleLogLevelChanged(this->ConsoleLogLevelComboBox->itemText(index));
                   });
}

//-----------------------------------------------------------------------------
qOrvexSettingsPythonPanel::qOrvexSettingsPythonPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsPythonPanelPrivate(*this))
{
  Q_D(qOrvexSettingsPythonPanel);
  d->init();
}

qOrvexSettingsPythonPanel::~qOrvexSettingsPythonPanel() = default;

QString qOrvexSettingsPythonPanel::consoleLogLevel() const
{
  Q_D(const qOrvexSettingsPythonPanel);
  return d->ConsoleLogLevelComboBox->currentText();
}

void qOrvexSettingsPythonPanel::setConsoleLogLevel(const QString& levelStr)
{
  Q_D(qOrvexSettingsPythonPanel);
  int index =
    d->ConsoleLogLevelComboBox->findText(levelStr, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // The first search respects case, so "debug" is not found and "Warning" is selected instead. If
  // the combo box is empty, as when init() returned early, the second search also gives -1 and
  // nothing is selected.
  if (index < 0)
  {
    index = d->ConsoleLogLevelComboBox->findText(
      ctkErrorLogLevel::logLevelAsString(ctkErrorLogLevel::Warning));
  }
  d->ConsoleLogLevelComboBox->setCurrentIndex(index);
}

void qOrvexSettingsPythonPanel::applySettings()
{
  Q_D(qOrvexSettingsPythonPanel);
  // Runs only when the settings are applied, so paths that were merely tried on the page do not
  // fill the history.
  if (!d->EditorPathLineEdit->currentPath().isEmpty())
  {
    d->EditorPathLineEdit->addCurrentPathToHistory();
  }
  this->Superclass::applySettings();
}

void qOrvexSettingsPythonPanel::onFontChanged(const QFont& font)
{
  Q_D(qOrvexSettingsPythonPanel);
  // The QPointer turns null when the console is deleted, so a later font change is only stored.
  if (d->PythonConsole)
  {
    d->PythonConsole->setShellFont(font);
  }
}

void qOrvexSettingsPythonPanel::onConsoleLogLevelChanged(const QString& levelStr)
{
  qOrvexApplication* app = qOrvexApplication::application();
  const ctkErrorLogLevel::LogLevel level = ctkErrorLogLevel::logLevelFromString(levelStr);
  // The cast allows the comparison with zero; text that converts to a negative level is dropped
  // and the application keeps the level it had.
  if (app && static_cast<int>(level) >= 0)
  {
    app->setPythonConsoleLogLevel(level);
  }
}

#include "moc_qOrvexSettingsPythonPanel.cpp"
