/*
 * Applies look-and-feel settings to the running application and fills the style list from
 * plug-ins. Data runs in one direction: additional folders become library paths, the plug-ins
 * found there supply the names in the combo box, and the selected name is turned into the
 * application style. init() therefore restores the folders before the stored style.
 * AdditionalPaths remembers the folders from the last update so that the next one can take them
 * out. Only a style that could be created is announced, and so stored.
 */
#include "qOrvexSettingsStylesPanel.h"

#include "qOrvexApplication.h"
#include "qOrvexRelativePathMapper.h"
#include "ui_qOrvexSettingsStylesPanel.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QFileDialog>
#include <QMainWindow>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

//-----------------------------------------------------------------------------
class qOrvexSettingsStylesPanelPrivate : public Ui_qOrvexSettingsStylesPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsStylesPanel);

public:
  explicit qOrvexSettingsStylesPanelPrivate(qOrvexSettingsStylesPanel& object)
    : q_ptr(&object)
  {
  }
  void init();
  void populateStyles();
  int styleIndex(const QString& name) const;
  static QStringList qtStyles();
  static bool isQtStyle(const QString& name);
  /// The keys that the style plug-ins in the "styles" folders of the library paths declare.
  static QStringList pluginStyleKeys();

  /// The folders this page added to the application's library paths.
  QStringList AdditionalPaths;

protected:
  qOrvexSettingsStylesPanel* const q_ptr;
};

void qOrvexSettingsStylesPanelPrivate::init()
{
  Q_Q(qOrvexSettingsStylesPanel);
  this->setupUi(q);
  this->FontButton->setCurrentFont(QApplication::font());

  // These three slots are connected before the registrations below, so stored values that differ
  // from the widgets take effect while the page is built.
  QObject::connect(this->FontButton, SIGNAL(currentFontChanged(QFont)), q,
                   SLOT(onFontChanged(QFont)));
  QObject::connect(this->ShowToolTipsCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(onShowToolTipsToggled(bool)));
  QObject::connect(this->ShowToolButtonTextCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(onShowToolButtonTextToggled(bool)));

  // The state is stored without inversion: a ticked box means "no-tooltip" is true, and the slot
  // turns tooltips off.
  q->registerProperty("no-tooltip", this->ShowToolTipsCheckBox, "checked", SIGNAL(toggled(bool)));
  q->registerProperty("font", this->FontButton, "currentFont", SIGNAL(currentFontChanged(QFont)));
  q->registerProperty("MainWindow/ShowToolButtonText", this->ShowToolButtonTextCheckBox, "checked",
                      SIGNAL(toggled(bool)));
  // No slot on this page reacts to this choice; it is only stored here.
  q->registerProperty("MainWindow/RestoreGeometry", this->RestoreUICheckBox, "checked",
                      SIGNAL(toggled(bool)));

  QObject::connect(this->AdditionalStylePathMoreButton, SIGNAL(toggled(bool)), this->groupBox,
                   SLOT(setVisible(bool)));
  this->AdditionalStylePathMoreButton->setChecked(false);

  // Needed before the registration below: loading the stored folders then puts them in the library
  // paths, where their styles can be found.
  QObject::connect(this->AdditionalStylePathsView, SIGNAL(directoryListChanged()), q,
                   SLOT(onAdditionalStylePathsChanged()));
  auto* pathsMapper = new qOrvexRelativePathMapper(this->AdditionalStylePathsView, "directoryList",
                                                   SIGNAL(directoryListChanged()));
  q->registerProperty("Styles/AdditionalPaths", pathsMapper, "relativePaths",
                      SIGNAL(relativePathsChanged(QStringList)),
                      qOrvexSettingsStylesPanel::tr("Additional style paths"),
                      ctkSettingsPanel::OptionRequireRestart);

  // Covers the case without stored folders, in which no change signal has filled the combo box.
  this->populateStyles();
  // Selected before the connection below, so choosing the default in the combo box does not
  // replace the application style.
  this->StyleComboBox->setCurrentIndex(this->styleIndex("Orvex"));
  QObject::connect(this->StyleComboBox, SIGNAL(currentIndexChanged(QString)), q,
                   SLOT(onStyleChanged(QString)));
  // Has to follow the registration of the folders. A stored style from one of them would otherwise
  // be missing from the combo box, and setCurrentStyle() would select "Orvex" in its place.
  q->registerProperty("Styles/Style", q, "currentStyle", SIGNAL(currentStyleChanged(QString)),
                      qOrvexSettingsStylesPanel::tr("Current style"));

  QObject::connect(this->AddAdditionalStylePathButton, SIGNAL(clicked()), q,
                   SLOT(onAddStyleAdditionalPathClicked()));
  QObject::connect(this->RemoveAdditionalStylePathButton, SIGNAL(clicked()), q,
                   SLOT(onRemoveStyleAdditionalPathClicked()));
}

void qOrvexSettingsStylesPanelPrivate::populateStyles()
{
  const QString currentText = this->StyleComboBox->currentText();
  // Clearing the list and adding the first item both change the index, and onStyleChanged() would
  // apply a style for each. The former state is kept and restored so that a block set by a caller
  // stays in force.
  const bool wasBlocked = this->StyleComboBox->blockSignals(true);
  this->StyleComboBox->clear();
  for (QString name : qOrvexSettingsStylesPanel::availableOrvexStyles())
  {
    // "my style" shows as "My Style".
    for (int i = 0; i < name.size(); ++i)
    {
      // The test for the first character comes first, so name[i - 1] is not read at index 0.
      // Changing the case does no harm, as QStyleFactory::create() ignores case.
      if (i == 0 || name[i - 1] == ' ')
      {
        name[i] = name[i].toUpper();
      }
    }
    this->StyleComboBox->addItem(name);
  }
  const int index = this->styleIndex(currentText);
  this->StyleComboBox->blockSignals(wasBlocked);
  this->StyleComboBox->setCurrentIndex(index);
}

int qOrvexSettingsStylesPanelPrivate::styleIndex(const QString& name) const
{
  // Qt::MatchFixedString ignores case unless told otherwise, so "orvex" finds "Orvex". The result
  // is -1 only when "Orvex" is missing as well, and the combo box then has no selection.
  const int index = this->StyleComboBox->findText(name, Qt::MatchFixedString);
  return index != -1 ? index : this->StyleComboBox->findText("Orvex", Qt::MatchFixedString);
}

// Names to keep out of the combo box, whether or not the platform provides them.
QStringList qOrvexSettingsStylesPanelPrivate::qtStyles()
{
  return { "Windows",   "WindowsCE",  "WindowsXP", "WindowsVista",     "Motif", "CDE",
           "Plastique", "Cleanlooks", "Macintosh", "Macintosh (aqua)", "GTK+",  "Fusion" };
}

bool qOrvexSettingsStylesPanelPrivate::isQtStyle(const QString& name)
{
  // Case is ignored because the factory may spell a key differently: "windowsvista" has to match
  // "WindowsVista".
  return qtStyles().contains(name, Qt::CaseInsensitive);
}

//-----------------------------------------------------------------------------
qOrvexSettingsStylesPanel::qOrvexSettingsStylesPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsStylesPanelPrivate(*this))
{
  Q_D(qOrvexSettingsStylesPanel);
  d->init();
}

qOrvexSettingsStylesPanel::~qOrvexSettingsStylesPanel() = default;

QStringList qOrvexSettingsStylesPanelPrivate::pluginStyleKeys()
{
  QStringList keys;
  for (const QString& libraryPath : QCoreApplication::libraryPaths())
  {
    // A library path without such a folder gives an empty file list and adds nothing.
    const QDir stylesDir(QDir(libraryPath).filePath("styles"));
    for (const QString& fileName : stylesDir.entryList(QDir::Files))
    {
      // Judges by the file name alone, without opening the file.
      if (!QLibrary::isLibrary(fileName))
      {
        continue;
      }
      // Reads the data embedded in the plug-in without loading its code. A library that is no Qt
      // plug-in gives an empty object, and the lookups below then end in an empty array.
      const QJsonObject metaData = QPluginLoader(stylesDir.filePath(fileName)).metaData();
      for (const QJsonValue& key : metaData.value("MetaData").toObject().value("Keys").toArray())
      {
        keys << key.toString();
      }
    }
  }
  return keys;
}

QStringList qOrvexSettingsStylesPanel::availableOrvexStyles()
{
  // Qt's plug-in loader keeps the keys of folders that left the library paths; only the
  // plug-ins now in those paths count.
  const QStringList pluginKeys = qOrvexSettingsStylesPanelPrivate::pluginStyleKeys();
  QStringList styles;
  for (const QString& key : QStyleFactory::keys())
  {
    // A key has to pass both tests: "Fusion" is dropped as one of Qt's own, and a key whose folder
    // has been removed is dropped because no plug-in declares it any more.
    if (!qOrvexSettingsStylesPanelPrivate::isQtStyle(key) &&
        pluginKeys.contains(key, Qt::CaseInsensitive))
    {
      styles << key;
    }
  }
  return styles;
}

QString qOrvexSettingsStylesPanel::currentStyle() const
{
  Q_D(const qOrvexSettingsStylesPanel);
  return d->StyleComboBox->currentText();
}

void qOrvexSettingsStylesPanel::setCurrentStyle(const QString& name)
{
  Q_D(qOrvexSettingsStylesPanel);
  // An unknown name selects "Orvex". If the index does not change, no signal follows and the style
  // is not created again.
  d->StyleComboBox->setCurrentIndex(d->styleIndex(name));
}

void qOrvexSettingsStylesPanel::onStyleChanged(const QString& name)
{
  Q_D(qOrvexSettingsStylesPanel);
  QStyle* style = QStyleFactory::create(name);
  if (!style)
  {
    // The style in force stays, with its event filter.
    qWarning() << "Style named " << name << " not found !"
               << " Defaulting to Orvex's style.";
    // If this changes the index, the function is entered again for "Orvex". If "Orvex" is the
    // style that failed, the index is already there, no signal comes and the recursion ends. The
    // failed name is not announced.
    d->StyleComboBox->setCurrentIndex(d->styleIndex("Orvex"));
    return;
  }
  // Has to precede setStyle(), which deletes the old style; afterwards style() returns the new
  // one, which gets the filter in its turn.
  qApp->removeEventFilter(QApplication::style());
  QApplication::setStyle(style);
  qApp->installEventFilter(QApplication::style());
  // Replaces the colours of the previous style, since a palette set explicitly would outlive the
  // change of style.
  QApplication::setPalette(QApplication::style()->standardPalette());
  emit this->currentStyleChanged(name);
}

void qOrvexSettingsStylesPanel::onFontChanged(const QFont& font)
{
  QApplication::setFont(font);
}

void qOrvexSettingsStylesPanel::onShowToolTipsToggled(bool disable)
{
  if (qOrvexApplication* app = qOrvexApplication::application())
  {
    // The argument is the state of the "no-tooltip" box, hence the negation.
    app->setToolTipsEnabled(!disable);
  }
}

void qOrvexSettingsStylesPanel::onShowToolButtonTextToggled(bool enable)
{
  qOrvexApplication* app = qOrvexApplication::application();
  QMainWindow* mainWindow = app ? app->mainWindow() : nullptr;
  if (!mainWindow)
  {
    return;
  }
  mainWindow->setToolButtonStyle(enable ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void qOrvexSettingsStylesPanel::onAdditionalStylePathsChanged()
{
  Q_D(qOrvexSettingsStylesPanel);
  // The old folders go first, while the member still lists them. Going from "A, B" to "B" removes
  // both and adds "B" again, so "A" does not linger.
  for (const QString& path : d->AdditionalPaths)
  {
    QCoreApplication::removeLibraryPath(path);
  }
  d->AdditionalPaths = d->AdditionalStylePathsView->directoryList(true);
  for (const QString& path : d->AdditionalPaths)
  {
    // Each path is put at the front, so the last folder in the list is searched first.
    QCoreApplication::addLibraryPath(path);
  }
  // Must follow the update of the library paths, which decide the styles on offer; the selection
  // is kept if its style is still there.
  d->populateStyles();
}

void qOrvexSettingsStylesPanel::onAddStyleAdditionalPathClicked()
{
  Q_D(qOrvexSettingsStylesPanel);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString startFolder = app->toOrvexHomeAbsolutePath(
    app->revisionUserSettings()->value("Extensions/InstallPath").toString());
  // The folder to pick is the parent of "styles", since the search appends that name: for "/opt/x"
  // the plug-ins are looked up in "/opt/x/styles".
  const QString path = QFileDialog::getExistingDirectory(
    this, tr("Select a path containing a \"styles\" plugin directory"), startFolder);
  // Empty after a cancelled dialog. Otherwise adding the folder is enough: the list's change
  // signal updates the library paths, the combo box and the setting.
  if (!path.isEmpty())
  {
    d->AdditionalStylePathsView->addDirectory(path);
  }
}

void qOrvexSettingsStylesPanel::onRemoveStyleAdditionalPathClicked()
{
  Q_D(qOrvexSettingsStylesPanel);
  // Taking folders out of the library paths is left to onAdditionalStylePathsChanged(), which the
  // list's change signal calls.
  d->AdditionalStylePathsView->removeSelectedDirectories();
}
