#ifndef ctkCommandLineParser_h
#define ctkCommandLineParser_h

#include "CTKCoreExport.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QSettings;
class ctkCommandLineParserPrivate;

/// Parses a program's arguments against declared options.
///
/// Flags (QVariant::Bool) take no value, string options take the next
/// argument verbatim (also "--name=value"), string-list options take every
/// following argument up to the next declared option. Arguments that match no
/// option are kept, in order, as unparsed arguments; they are never an error.
/// With settings enabled, options not given are read from the settings under
/// their long name. Prefixes default to "--" and "-".
class CTKCORE_EXPORT ctkCommandLineParser : public QObject
{
  Q_OBJECT
public:
  explicit ctkCommandLineParser(QObject* parent = nullptr);
  /// Uses \a settings (not owned) instead of the default user settings.
  explicit ctkCommandLineParser(QSettings* settings, QObject* parent = nullptr);
  ~ctkCommandLineParser() override;

  void setArgumentPrefix(const QString& longPrefix, const QString& shortPrefix);

  /// Declares an option; the result map uses \a longarg as key, or \a shortarg
  /// when \a longarg is empty. After an option with \a ignoreRest, every
  /// argument is left unparsed. Deprecated options are missing from the help.
  void addArgument(const QString& longarg, const QString& shortarg, QVariant::Type type,
                   const QString& argHelp = QString(), const QVariant& defaultValue = QVariant(),
                   bool ignoreRest = false, bool deprecated = false);

  /// Options declared between the two calls are listed under \a description
  /// in the help text.
  void beginGroup(const QString& description);
  void endGroup();

  /// Settings fill the options the command line does not give, unless one of
  /// the given arguments (without prefix) is on the command line.
  void enableSettings(const QString& disableLongArg = QString(),
                      const QString& disableShortArg = QString());
  bool settingsEnabled() const;

  /// The first argument (program path) is skipped. \a ok tells success; the
  /// map is returned also on failure.
  QHash<QString, QVariant> parseArguments(const QStringList& arguments, bool* ok = nullptr);
  QHash<QString, QVariant> parseArguments(int argc, const char* const* argv, bool* ok = nullptr);

  QStringList unparsedArguments() const;
  QString errorString() const;

  /// One line per option in declaration order: short and long form padded
  /// with \a charPad to a common column, then the help text.
  QString helpText(const char charPad = ' ') const;

  bool argumentAdded(const QString& argument) const;
  bool argumentParsed(const QString& argument) const;

protected:
  QScopedPointer<ctkCommandLineParserPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCommandLineParser);
  Q_DISABLE_COPY(ctkCommandLineParser);
};

#endif
