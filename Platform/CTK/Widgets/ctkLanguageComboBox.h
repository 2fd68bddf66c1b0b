#ifndef ctkLanguageComboBox_h
#define ctkLanguageComboBox_h

#include "CTKWidgetsExport.h"

#include <QComboBox>

class ctkLanguageComboBoxPrivate;

/// Lists the languages there are translations for: every "*.qm" file of the
/// translation folders adds the code after the last "_" of its name
/// ("Halvane_fr.qm" gives "fr"), shown in its own language. The default
/// language comes first and is what an unknown language selects.
class CTKWIDGETS_EXPORT ctkLanguageComboBox : public QComboBox
{
  Q_OBJECT
  Q_PROPERTY(QString defaultLanguage READ defaultLanguage WRITE setDefaultLanguage)
  Q_PROPERTY(bool showCountryFlags READ showCountryFlags WRITE setShowCountryFlags)
  Q_PROPERTY(QStringList directories READ directories WRITE setDirectories)
  Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY
               currentLanguageNameChanged USER true)

public:
  explicit ctkLanguageComboBox(QWidget* parent = nullptr);
  ~ctkLanguageComboBox() override;

  QString defaultLanguage() const;
  void setDefaultLanguage(const QString& language);
  /// Stored only: the list shows no flags.
  bool showCountryFlags() const;
  void setShowCountryFlags(bool show);
  QStringList directories() const;
  void setDirectories(const QStringList& directories);

  /// The code of the selected language ("fr"), empty when none.
  QString currentLanguage() const;

public Q_SLOTS:
  void setCurrentLanguage(const QString& language);

Q_SIGNALS:
  void currentLanguageNameChanged(const QString& language);

protected Q_SLOTS:
  void onCurrentIndexChanged();

protected:
  QScopedPointer<ctkLanguageComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkLanguageComboBox);
  Q_DISABLE_COPY(ctkLanguageComboBox);
};

#endif
