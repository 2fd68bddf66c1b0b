#ifndef halvaneCommaDecimalLocale_h
#define halvaneCommaDecimalLocale_h

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

/// A decimal comma for C++ streams, where the system cannot make a C++ locale of the name (a
/// locale generated with its numeric part only).
class halvaneCommaDecimalPoint : public std::numpunct<char>
{
protected:
  char do_decimal_point() const override { return ','; }
};

/// Makes the locale the numeric locale of the process, when it exists and writes numbers with a
/// decimal comma: for C (as the LC_NUMERIC environment variable does for a program) and, with
/// streamsToo, for C++ streams as well.
inline bool halvaneUseNumericLocale(const std::string& name, bool streamsToo = true)
{
  if (!std::setlocale(LC_NUMERIC, name.c_str()))
  {
    return false;
  }
  char text[16];
  std::snprintf(text, sizeof(text), "%g", 0.5);
  if (std::string(text) != "0,5")
  {
    std::setlocale(LC_NUMERIC, "C");
    return false;
  }
  if (!streamsToo)
  {
    return true;
  }
  try
  {
    std::locale::global(std::locale(std::locale::classic(), name.c_str(), std::locale::numeric));
  }
  catch (const std::runtime_error&)
  {
    std::locale::global(std::locale(std::locale::classic(), new halvaneCommaDecimalPoint));
  }
  return true;
}

inline void halvaneUseCLocale()
{
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(std::locale::classic());
}

/// A locale with a decimal comma: de_DE.UTF-8 when installed, else one generated from the
/// system's locale sources into the folder (only its numeric part, which is quick), else any
/// installed locale with a decimal comma. Empty when there is none.
inline std::string halvaneFindCommaDecimalLocale(const QTemporaryDir& folder)
{
  std::string found;
  if (halvaneUseNumericLocale("de_DE.UTF-8"))
  {
    found = "de_DE.UTF-8";
  }
  const QString localedef =
    QStandardPaths::findExecutable("localedef", { "/usr/bin", "/usr/sbin", "/bin" });
  if (found.empty() && !localedef.isEmpty() && QFile::exists("/usr/share/i18n/locales/de_DE"))
  {
    const QString source = QDir(folder.path()).filePath("numeric.src");
    QFile file(source);
    if (file.open(QIODevice::WriteOnly))
    {
      file.write("LC_NUMERIC\ncopy \"de_DE\"\nEND LC_NUMERIC\n");
      file.close();
      // localedef warns of the categories left out; its output is not the test's.
      QProcess generate;
      generate.start(localedef, { "-c", "-i", source, "-f", "UTF-8",
                                  QDir(folder.path()).filePath("de_DE.UTF-8") });
      generate.waitForFinished(300000);
      qputenv("LOCPATH", folder.path().toLocal8Bit());
      if (halvaneUseNumericLocale("de_DE.UTF-8"))
      {
        found = "de_DE.UTF-8";
      }
      else
      {
        qunsetenv("LOCPATH");
      }
    }
  }
  if (found.empty())
  {
    QProcess list;
    list.start("locale", { "-a" });
    list.waitForFinished();
    for (const QString& name : QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n'))
    {
      if (!name.isEmpty() && halvaneUseNumericLocale(name.toStdString()))
      {
        found = name.toStdString();
        break;
      }
    }
  }
  halvaneUseCLocale();
  return found;
}
#endif
