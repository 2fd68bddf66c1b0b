/*
 * Fills a combo box with language codes found in the names of translation files and tracks which
 * one is selected. Changing the default language or the folders rebuilds the whole list through
 * populate(), which then selects the earlier language again. User clicks and calls from code both
 * end in onCurrentIndexChanged(), which compares with the stored code and emits only on a real
 * change.
 */
#include "ctkLanguageComboBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSignalBlocker>

class ctkLanguageComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkLanguageComboBox);

public:
  explicit ctkLanguageComboBoxPrivate(ctkLanguageComboBox& object)
    : q_ptr(&object)
  {
  }

  /// Lists the default language and every language of the folders.
  void populate();
  void addLanguage(const QString& code);

  ctkLanguageComboBox* q_ptr;
  QString DefaultLanguage;
  bool ShowCountryFlags = false;
  QStringList Directories;
  QString CurrentLanguage;
};

void ctkLanguageComboBoxPrivate::addLanguage(const QString& code)
{
  Q_Q(ctkLanguageComboBox);
  // The code is the item data, so a language found in several folders, or equal to the default, is
  // listed once.
  if (code.isEmpty() || q->findData(code) >= 0)
  {
    return;
  }
  QString name = QLocale(code).nativeLanguageName();
  // QLocale falls back to the C locale for codes it does not know; such an entry shows the bare
  // code.
  if (name.isEmpty() || QLocale(code).language() == QLocale::C)
  {
    name = code;
  }
  q->addItem(name, code);
}

void ctkLanguageComboBoxPrivate::populate()
{
  Q_Q(ctkLanguageComboBox);
  const QString current = this->CurrentLanguage;
  {
    // Clearing and refilling move the index; unblocked, each move would reach
    // onCurrentIndexChanged() and announce passing languages.
    QSignalBlocker blocker(q);
    q->clear();
    this->addLanguage(this->DefaultLanguage);
    QStringList codes;
    for (const QString& directory : this->Directories)
    {
      const QFileInfoList files =
        QDir(directory).entryInfoList(QStringList("*.qm"), QDir::Files, QDir::Name);
      for (const QFileInfo& file : files)
      {
        const QString base = file.completeBaseName();
        const int underscore = base.lastIndexOf('_');
        if (underscore >= 0)
        {
          codes << base.mid(underscore + 1);
        }
      }
    }
    codes.sort();
    for (const QString& code : codes)
    {
      this->addLanguage(code);
    }
    // Adding to an empty combo box selects its first item; this undoes that before the real choice
    // is made.
    q->setCurrentIndex(-1);
  }
  q->setCurrentLanguage(current.isEmpty() ? this->DefaultLanguage : current);
}

ctkLanguageComboBox::ctkLanguageComboBox(QWidget* parent)
  : QComboBox(parent)
  , d_ptr(new ctkLanguageComboBoxPrivate(*this))
{
  connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(onCurrentIndexChanged()));
}

ctkLanguageComboBox::~ctkLanguageComboBox() = default;

QString ctkLanguageComboBox::defaultLanguage() const
{
  Q_D(const ctkLanguageComboBox);
  return d->DefaultLanguage;
}

void ctkLanguageComboBox::setDefaultLanguage(const QString& language)
{
  Q_D(ctkLanguageComboBox);
  d->DefaultLanguage = language;
  d->populate();
}

bool ctkLanguageComboBox::showCountryFlags() const
{
  Q_D(const ctkLanguageComboBox);
  return d->ShowCountryFlags;
}

void ctkLanguageComboBox::setShowCountryFlags(bool show)
{
  Q_D(ctkLanguageComboBox);
  d->ShowCountryFlags = show;
}

QStringList ctkLanguageComboBox::directories() const
{
  Q_D(const ctkLanguageComboBox);
  return d->Directories;
}

void ctkLanguageComboBox::setDirectories(const QStringList& directories)
{
  Q_D(ctkLanguageComboBox);
  d->Directories = directories;
  d->populate();
}

QString ctkLanguageComboBox::currentLanguage() const
{
  Q_D(const ctkLanguageComboBox);
  return d->CurrentLanguage;
}

void ctkLanguageComboBox::setCurrentLanguage(const QString& language)
{
  int index = this->findData(language);
  if (index < 0)
  {
    Q_D(ctkLanguageComboBox);
    // When the default is not listed either, the index stays -1 and nothing is selected.
    index = this->findData(d->DefaultLanguage);
  }
  this->setCurrentIndex(index);
  // Needed when the index stays -1 after a rebuild: Qt then emits nothing, though the stored code
  // must still be emptied. Otherwise the signal has done the work and this call returns early.
  this->onCurrentIndexChanged();
}

void ctkLanguageComboBox::onCurrentIndexChanged()
{
  Q_D(ctkLanguageComboBox);
  const QString language = this->currentData().toString();
  if (language == d->CurrentLanguage)
  {
    return;
  }
  d->CurrentLanguage = language;
  emit currentLanguageNameChanged(language);
}

#include "moc_ctkLanguageComboBox.cpp"
