/*
 * Turns a list of command-line arguments into a hash of converted values, using a table of options
 * declared beforehand. Parsing walks the arguments once, matching each against the table and
 * taking the values that belong to it, then fills in the options that were not given. The error
 * text, the leftover arguments and the set of given options are kept from the latest parse for the
 * query methods. Prefixes are joined to the names only when matching or printing, so they can be
 * set before or after the options are declared.
 */
#include "ctkCommandLineParser.h"

#include <QDebug>
#include <QSettings>

namespace
{
struct Argument
{
  QString LongName;
  QString ShortName;
  QVariant::Type Type = QVariant::Invalid;
  QString Help;
  QVariant DefaultValue;
  bool IgnoreRest = false;
  bool Deprecated = false;
  QString Group;

  // The name a result is stored under: an option declared as "help" and "h" is found under "help"
  // even when given as -h.
  QString key() const { return this->LongName.isEmpty() ? this->ShortName : this->LongName; }
  // A boolean option is a plain flag, so "--flag=true" does not match it.
  bool takesValue() const { return this->Type != QVariant::Bool; }
};
} // namespace

class ctkCommandLineParserPrivate
{
public:
  QList<Argument> Arguments;
  QString LongPrefix = "--";
  QString ShortPrefix = "-";
  QString CurrentGroup;
  bool SettingsEnabled = false;
  QString DisableSettingsLongArg;
  QString DisableSettingsShortArg;
  // Not owned: it is never deleted here, so the caller must keep it alive for as long as arguments
  // are parsed.
  QSettings* Settings = nullptr;
  QString ErrorString;
  QStringList UnparsedArguments;
  QStringList ParsedArguments; // keys of the options given on the command line

  /// The option of that long name, else of that short name.
  const Argument* findByKey(const QString& name) const
  {
    for (const Argument& argument : this->Arguments)
    {
      if (!argument.LongName.isEmpty() && argument.LongName == name)
      {
        return &argument;
      }
    }
    for (const Argument& argument : this->Arguments)
    {
      if (!argument.ShortName.isEmpty() && argument.ShortName == name)
      {
        return &argument;
      }
    }
    return nullptr;
  }

  // Comparing keys as well catches an option with only the short name "x" against a new long name
  // "x"; both would store their result under "x".
  bool isDeclared(const QString& longName, const QString& shortName) const
  {
    const QString key = longName.isEmpty() ? shortName : longName;
    for (const Argument& argument : this->Arguments)
    {
      if ((!longName.isEmpty() && argument.LongName == longName) ||
          (!shortName.isEmpty() && argument.ShortName == shortName) || argument.key() == key)
      {
        return true;
      }
    }
    return false;
  }

  /// The option an argument names; \a inlineValue receives the value of a
  /// "--name=value" argument (\a hasInlineValue tells whether there was one).
  const Argument* match(const QString& text, QString* inlineValue = nullptr,
                        bool* hasInlineValue = nullptr) const
  {
    if (hasInlineValue)
    {
      *hasInlineValue = false;
    }
    for (const Argument& argument : this->Arguments)
    {
      // A missing name stays empty instead of becoming a bare prefix; otherwise a lone "-" would
      // match an option that has no short name.
      const QStringList names = {
        argument.LongName.isEmpty() ? QString() : this->LongPrefix + argument.LongName,
        argument.ShortName.isEmpty() ? QString() : this->ShortPrefix + argument.ShortName
      };
      for (const QString& name : names)
      {
        if (name.isEmpty())
        {
          continue;
        }
        if (text == name)
        {
          return &argument;
        }
        // Only the first "=" after the name separates, so "--define=A=1" gives the value "A=1".
        // The short form "-d=5" works the same way.
        if (hasInlineValue && argument.takesValue() && text.startsWith(name + '='))
        {
          *inlineValue = text.mid(name.size() + 1);
          *hasInlineValue = true;
          return &argument;
        }
      }
    }
    return nullptr;
  }

  QString displayName(const Argument& argument) const
  {
    return argument.LongName.isEmpty() ? this->ShortPrefix + argument.ShortName
                                       : this->LongPrefix + argument.LongName;
  }

  // Converts in place, so after a failure the variant no longer holds what was passed in.
  bool convert(const Argument& argument, QVariant& value) const
  {
    return value.convert(static_cast<int>(argument.Type));
  }
};

ctkCommandLineParser::ctkCommandLineParser(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkCommandLineParserPrivate)
{
}

ctkCommandLineParser::ctkCommandLineParser(QSettings* settings, QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkCommandLineParserPrivate)
{
  Q_D(ctkCommandLineParser);
  d->Settings = settings;
}

ctkCommandLineParser::~ctkCommandLineParser() = default;

void ctkCommandLineParser::setArgumentPrefix(const QString& longPrefix, const QString& shortPrefix)
{
  Q_D(ctkCommandLineParser);
  d->LongPrefix = longPrefix;
  d->ShortPrefix = shortPrefix;
}

void ctkCommandLineParser::addArgument(const QString& longarg, const QString& shortarg,
                                       QVariant::Type type, const QString& argHelp,
                                       const QVariant& defaultValue, bool ignoreRest,
                                       bool deprecated)
{
  Q_D(ctkCommandLineParser);
  if (longarg.isEmpty() && shortarg.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << "failed: an option needs a long or a short name";
    return;
  }
  if (d->isDeclared(longarg, shortarg))
  {
    qWarning() << Q_FUNC_INFO << "failed: option" << (longarg.isEmpty() ? shortarg : longarg)
               << "is already declared";
    return;
  }
  Argument argument;
  argument.LongName = longarg;
  argument.ShortName = shortarg;
  argument.Type = type;
  argument.Help = argHelp;
  argument.DefaultValue = defaultValue;
  argument.IgnoreRest = ignoreRest;
  argument.Deprecated = deprecated;
  argument.Group = d->CurrentGroup;
  // The default is converted once here, so parsing can copy it unchecked. An invalid variant means
  // no default, and such an option is absent from the result when nothing else supplies a value.
  if (argument.DefaultValue.isValid() && !d->convert(argument, argument.DefaultValue))
  {
    qWarning() << Q_FUNC_INFO << "failed: the default value of" << argument.key()
               << "does not fit the option's type; it has no default";
    argument.DefaultValue = QVariant();
  }
  d->Arguments.append(argument);
}

void ctkCommandLineParser::beginGroup(const QString& description)
{
  Q_D(ctkCommandLineParser);
  // Applies to the options added from now on. Groups do not nest: a second call replaces the
  // description, and endGroup() then leaves no group at all.
  d->CurrentGroup = description;
}

void ctkCommandLineParser::endGroup()
{
  Q_D(ctkCommandLineParser);
  d->CurrentGroup.clear();
}

void ctkCommandLineParser::enableSettings(const QString& disableLongArg,
                                          const QString& disableShortArg)
{
  Q_D(ctkCommandLineParser);
  // Stored values are consulted only after this call, even when the constructor was given a
  // settings object.
  d->SettingsEnabled = true;
  d->DisableSettingsLongArg = disableLongArg;
  d->DisableSettingsShortArg = disableShortArg;
}

bool ctkCommandLineParser::settingsEnabled() const
{
  Q_D(const ctkCommandLineParser);
  return d->SettingsEnabled;
}

QHash<QString, QVariant> ctkCommandLineParser::parseArguments(const QStringList& arguments,
                                                              bool* ok)
{
  Q_D(ctkCommandLineParser);
  d->ErrorString.clear();
  d->UnparsedArguments.clear();
  d->ParsedArguments.clear();
  QHash<QString, QVariant> result;
  bool success = true;
  bool disableSettings = false;

  // Index 0 is skipped because it holds the program name, as in argv.
  for (int i = 1; i < arguments.size(); ++i)
  {
    const QString& text = arguments.at(i);
    if ((!d->DisableSettingsLongArg.isEmpty() &&
         text == d->LongPrefix + d->DisableSettingsLongArg) ||
        (!d->DisableSettingsShortArg.isEmpty() &&
         text == d->ShortPrefix + d->DisableSettingsShortArg))
    {
      // There is no continue here: the argument still goes through the matching below and ends up
      // unparsed unless it is declared as an option as well. It has no effect when an earlier
      // option took it as its value or when it follows an option that ignores the rest.
      disableSettings = true;
    }
    QString inlineValue;
    bool hasInlineValue = false;
    const Argument* argument = d->match(text, &inlineValue, &hasInlineValue);
    if (!argument)
    {
      d->UnparsedArguments << text;
      continue;
    }
    const QString key = argument->key();
    if (!d->ParsedArguments.contains(key))
    {
      d->ParsedArguments << key;
    }
    if (argument->Type == QVariant::Bool)
    {
      result[key] = true;
    }
    else if (argument->Type == QVariant::StringList)
    {
      // A repeated option extends its list.
      QStringList values = result.value(key).toStringList();
      if (hasInlineValue)
      {
        values << inlineValue;
      }
      // Looks one ahead and advances only when the argument is taken, so the option name that ends
      // the list is left for the outer loop. With a list option "files", "--files=a b --files c"
      // gives a, b, c.
      while (i + 1 < arguments.size() && !d->match(arguments.at(i + 1)))
      {
        values << arguments.at(++i);
      }
      result[key] = values;
    }
    else
    {
      QVariant value;
      if (hasInlineValue)
      {
        value = inlineValue;
      }
      else if (i + 1 < arguments.size())
      {
        // The next argument is taken whatever it looks like, so "--offset -5" works without
        // quoting, and an option name in that place becomes the value.
        value = arguments.at(++i);
      }
      else
      {
        d->ErrorString = QString("Missing argument for %1").arg(d->displayName(*argument));
        success = false;
        // Leaves the argument loop, not the method: values read so far stay in the result and
        // missing ones are still filled in, so a caller has to check ok rather than an empty hash.
        break;
      }
      if (!d->convert(*argument, value))
      {
        // The text is fetched from the list again because the failed conversion has already
        // changed value.
        d->ErrorString =
          QString("Invalid value for %1: %2").arg(d->displayName(*argument), arguments.at(i));
        success = false;
        break;
      }
      result[key] = value;
    }
    if (argument->IgnoreRest)
    {
      // By now i stands on the last argument this option used. For "prog --run script a b", where
      // --run takes one value, i is 2 and "a b" is left over.
      d->UnparsedArguments << arguments.mid(i + 1);
      break;
    }
  }

  // Options not given: from the settings when enabled, else their default.
  QScopedPointer<QSettings> defaultSettings;
  QSettings* settings = d->Settings;
  if (d->SettingsEnabled && !disableSettings && !settings)
  {
    // Created only when settings are wanted and none were supplied. The scoped pointer is declared
    // outside this block because the loop below still uses the object.
    defaultSettings.reset(new QSettings());
    settings = defaultSettings.data();
  }
  for (const Argument& argument : qAsConst(d->Arguments))
  {
    const QString key = argument.key();
    if (result.contains(key))
    {
      continue;
    }
    // Stored values are looked up by long name, so an option with only a short name goes straight
    // to its default.
    if (d->SettingsEnabled && !disableSettings && settings && !argument.LongName.isEmpty() &&
        settings->contains(argument.LongName))
    {
      QVariant value = settings->value(argument.LongName);
      // An INI file gives a list of one element back as a plain string.
      if (argument.Type == QVariant::StringList && value.type() == QVariant::String)
      {
        value = QStringList(value.toString());
      }
      if (d->convert(argument, value))
      {
        result[key] = value;
        continue;
      }
      qWarning() << Q_FUNC_INFO << "ignoring the stored value of" << argument.LongName
                 << "that does not fit the option's type";
    }
    // Also reached when a stored value did not fit, so a bad setting falls back to the default.
    if (argument.DefaultValue.isValid())
    {
      result[key] = argument.DefaultValue;
    }
  }

  if (ok)
  {
    *ok = success;
  }
  return result;
}

QHash<QString, QVariant> ctkCommandLineParser::parseArguments(int argc, const char* const* argv,
                                                              bool* ok)
{
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
  {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  return this->parseArguments(arguments, ok);
}

QStringList ctkCommandLineParser::unparsedArguments() const
{
  Q_D(const ctkCommandLineParser);
  return d->UnparsedArguments;
}

QString ctkCommandLineParser::errorString() const
{
  Q_D(const ctkCommandLineParser);
  return d->ErrorString;
}

QString ctkCommandLineParser::helpText(const char charPad) const
{
  Q_D(const ctkCommandLineParser);
  QList<QPair<QString, const Argument*>> rows;
  int width = 0;
  for (const Argument& argument : d->Arguments)
  {
    // Deprecated options are hidden from the help but are still parsed.
    if (argument.Deprecated)
    {
      continue;
    }
    QString names = "  ";
    if (!argument.ShortName.isEmpty())
    {
      names += d->ShortPrefix + argument.ShortName;
      if (!argument.LongName.isEmpty())
      {
        names += ", ";
      }
    }
    if (!argument.LongName.isEmpty())
    {
      names += d->LongPrefix + argument.LongName;
    }
    // The widest name column must be known before a row can be padded, hence two passes. "  -h,
    // --help" is 12 characters, so if it is the widest, the help texts start after 14.
    width = qMax(width, names.size());
    rows.append(qMakePair(names, &argument));
  }
  QString text;
  QString group;
  for (const auto& row : rows)
  {
    // A heading is printed whenever the group differs from the previous row's, so a group that is
    // interrupted and resumed gets its heading twice.
    if (row.second->Group != group)
    {
      group = row.second->Group;
      if (!group.isEmpty())
      {
        text += group + "\n";
      }
    }
    text += row.first.leftJustified(width + 2, QLatin1Char(charPad)) + row.second->Help + "\n";
  }
  return text;
}

bool ctkCommandLineParser::argumentAdded(const QString& argument) const
{
  Q_D(const ctkCommandLineParser);
  // The name is given without prefix, and either the long or the short one will do.
  return d->findByKey(argument) != nullptr;
}

bool ctkCommandLineParser::argumentParsed(const QString& argument) const
{
  Q_D(const ctkCommandLineParser);
  const Argument* declared = d->findByKey(argument);
  // Translating to the key lets "h" answer for an option given as --help. Values from settings or
  // defaults do not count, but an option whose value was missing or invalid does, since it is
  // recorded before its value is read.
  return declared && d->ParsedArguments.contains(declared->key());
}

#include "moc_ctkCommandLineParser.cpp"
