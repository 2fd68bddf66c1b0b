/*
 * Classifies files by name, derives module names, trims build folders from paths, sets permissions
 * in a tree and rewrites versions in links. The functions keep no state between calls apart from
 * compiled regular expressions. Most of them look only at the text of a name or path; the script
 * check, pathWithoutIntDir and setPermissionsRecursively also consult the file system. The two
 * link functions share rewriteUrls, which finds the URLs and leaves the change of each one to a
 * function passed in.
 */
#include "qOrvexUtils.h"

#include "qOrvexAbstractCoreModule.h"

#include "vtkOrvexApplicationLogic.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{
// Anchoring makes the pattern cover the entire text, alternatives included. Without it
// "libqOrvexVolumesModule.so.bak" would count as a module because it contains a matching part.
bool matchesWhole(const QString& pattern, const QString& text)
{
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
  return expression.match(text).hasMatch();
}

QString cleanedPath(const QString& path)
{
  // Brings separators, doubled slashes, "." parts and trailing slashes into one form, so that
  // "/b//lib/" and "/b/lib" compare as equal.
  return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

const char* const UrlPattern =
  "http[s]?\\:\\/\\/[a-zA-Z0-9\\-\\._\\?\\,\\'\\/\\\\\\+&amp;%\\$#\\=~]*";

/// Calls \a rewrite on every URL of \a text, scanning on after each (possibly rewritten) URL.
template<typename Rewrite>
QString rewriteUrls(const QString& text, Rewrite rewrite)
{
  static const QRegularExpression urlExpression(UrlPattern);
  QString result = text;
  int position = 0;
  for (QRegularExpressionMatch match = urlExpression.match(result, position); match.hasMatch();
       match = urlExpression.match(result, position))
  {
    const QString url = match.captured(0);
    const QString rewritten = rewrite(url);
    if (rewritten != url)
    {
      result.replace(match.capturedStart(), match.capturedLength(), rewritten);
    }
    position = match.capturedStart() + rewritten.length();
  }
  return result;
}

/// \a text with the first match of \a expression replaced by \a replacement, taken literally;
/// \a replaced tells whether there was a match.
QString replaceFirst(const QString& text, const QRegularExpression& expression,
                     const QString& replacement, bool& replaced)
{
  const QRegularExpressionMatch match = expression.match(text);
  replaced = match.hasMatch();
  if (!replaced)
  {
    return text;
  }
  QString result = text;
  // Replaces by position and length instead of by expression, because QString would read a
  // sequence such as "\1" in the replacement as a reference to a captured group.
  return result.replace(match.capturedStart(), match.capturedLength(), replacement);
}

bool hasExecutePermission(QFileDevice::Permissions permissions)
{
  // One execute bit of any kind is enough: owner, user, group or other.
  return permissions & (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
                        QFileDevice::ExeOther);
}
} // namespace

bool qOrvexUtils::isExecutableName(const QString& name)
{
  // Only the end of the name is compared and the file itself is not looked at, so "run.SH" passes
  // whether or not it exists.
  for (const char* extension :
       { ".bat", ".com", ".sh", ".csh", ".tcsh", ".pl", ".py", ".tcl", ".m", ".exe" })
  {
    if (name.endsWith(extension, Qt::CaseInsensitive))
    {
      return true;
    }
  }
  return false;
}

// The script test comes first because a script's name contains a dot and would fail the second
// test. "Threshold" passes the second test, "Threshold.exe" does not. Only the file name counts,
// so dots in folder names do no harm, and neither existence nor execute permission is checked for
// names without a dot.
bool qOrvexUtils::isCLIExecutable(const QString& filePath)
{
  return qOrvexUtils::isCLIScriptedExecutable(filePath) ||
         !QFileInfo(filePath).fileName().contains('.');
}

bool qOrvexUtils::isCLIScriptedExecutable(const QString& filePath)
{
  if (!filePath.endsWith(".py", Qt::CaseInsensitive))
  {
    return false;
  }
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
  {
    return false;
  }
  // A file shorter than two bytes yields fewer characters and so compares as different.
  return file.read(2) == "#!";
}

bool qOrvexUtils::isCLILoadableModule(const QString& filePath)
{
  // The "lib" prefix goes with .so and .dylib and must be absent for .dll: "libFooLib.so" and
  // "FooLib.dll" match, "FooLib.so" and "libFooLib.dll" do not. The match is case-sensitive.
  return matchesWhole("(lib.+Lib\\.(so|dylib))|((?!lib).+Lib\\.(dll|DLL))",
                      QFileInfo(filePath).fileName());
}

bool qOrvexUtils::isLoadableModule(const QString& filePath)
{
  // At least one character is needed between "qOrvex" and "Module", so "libqOrvexModule.so" is not
  // a module.
  return matchesWhole("(libqOrvex.+Module\\.(so|dylib))|((?!lib)qOrvex.+Module\\.(dll|DLL))",
                      QFileInfo(filePath).fileName());
}

bool qOrvexUtils::isTestingModule(qOrvexAbstractCoreModule* module)
{
  if (!module)
  {
    return false;
  }
  for (const QString& category : module->categories())
  {
    // Compares the whole first segment: "Testing.Core" gives "Testing" and passes, while
    // "TestingTools" does not. One category outside Testing is enough to reject the module.
    if (category.split('.').first() != "Testing")
    {
      return false;
    }
  }
  return true;
}

QString qOrvexUtils::searchTargetInIntDir(const QString& directory, const QString& target)
{
  Q_UNUSED(target);
  return directory;
}

QString qOrvexUtils::executableExtension()
{
  return QString();
}

QString qOrvexUtils::extractModuleNameFromLibraryName(const QString& libraryName)
{
  // The steps depend on their order, since "qOrvex" is at the front only once "lib" is gone.
  // "libqOrvexVolumesModule.so" goes through "libqOrvexVolumesModule", "qOrvexVolumesModule" and
  // "VolumesModule" to "Volumes".
  QString moduleName = QFileInfo(libraryName).baseName();
  if (moduleName.startsWith("lib"))
  {
    moduleName.remove(0, 3);
  }
  if (moduleName.startsWith("qOrvex"))
  {
    moduleName.remove(0, 6);
  }
  // Removes the last "Module" wherever it stands and keeps what follows: "VolumesModulePythonQt"
  // becomes "VolumesPythonQt". Taking the last one keeps a name such as "ModuleMaker" whole when
  // "ModuleMakerModule" is shortened.
  const int module = moduleName.lastIndexOf("Module");
  if (module != -1)
  {
    moduleName.remove(module, 6);
  }
  if (moduleName.endsWith("Lib"))
  {
    moduleName.chop(3);
  }
  return moduleName;
}

QString qOrvexUtils::extractModuleNameFromClassName(const QString& className)
{
  QString moduleName = className;
  if (moduleName.startsWith("qOrvex"))
  {
    moduleName.remove(0, 6);
  }
  // Unlike the library version, this drops "Module" only at the very end, so "ModuleMakerModule"
  // gives "ModuleMaker" and "ModuleMaker" stays as it is.
  if (moduleName.endsWith("Module"))
  {
    moduleName.chop(6);
  }
  return moduleName;
}

bool qOrvexUtils::isPluginInstalled(const QString& filePath, const QString& applicationHomeDir)
{
  // The application logic makes the decision; the paths are only converted to UTF-8 strings for
  // it.
  return vtkOrvexApplicationLogic::IsPluginInstalled(filePath.toStdString(),
                                                     applicationHomeDir.toStdString());
}

bool qOrvexUtils::isPluginBuiltIn(const QString& filePath, const QString& applicationHomeDir,
                                  const QString& applicationRevision)
{
  return vtkOrvexApplicationLogic::IsPluginBuiltIn(
    filePath.toStdString(), applicationHomeDir.toStdString(), applicationRevision.toStdString());
}

QString qOrvexUtils::pathWithoutIntDir(const QString& path, const QString& subDirWithoutIntDir,
                                       QString& intDir)
{
  QDir directory(path);
  if (qOrvexUtils::pathEndsWith(path, subDirWithoutIntDir))
  {
    return directory.path();
  }
  // Assumes that the last folder is the intermediate one and then tests the parent. With
  // "/b/lib/Orvex/Release" and "lib/Orvex", intDir becomes "Release" and "/b/lib/Orvex" is
  // returned.
  intDir = directory.dirName();
  // QDir moves up only if the parent exists. Otherwise the path stays the same, the next test
  // fails again and the original path is returned.
  directory.cdUp();
  if (qOrvexUtils::pathEndsWith(directory.path(), subDirWithoutIntDir))
  {
    return directory.path();
  }
  // The assumption was wrong, so the name stored above is withdrawn and the path is returned as it
  // was given.
  intDir.clear();
  return path;
}

QString qOrvexUtils::pathWithoutIntDir(const QString& path, const QString& subDirWithoutIntDir)
{
  QString intDir;
  return qOrvexUtils::pathWithoutIntDir(path, subDirWithoutIntDir, intDir);
}

bool qOrvexUtils::pathEndsWith(const QString& inputPath, const QString& path)
{
  // Folder boundaries are not respected: "/b/mylib/Orvex" also ends with "lib/Orvex".
  return cleanedPath(inputPath).endsWith(cleanedPath(path));
}

bool qOrvexUtils::setPermissionsRecursively(const QString& path,
                                            QFileDevice::Permissions directoryPermissions,
                                            QFileDevice::Permissions filePermissions)
{
  if (!QFileInfo::exists(path))
  {
    qCritical() << "qOrvexUtils::setPermissionsRecursively: Failed to set permissions of "
                   "nonexistent file"
                << path;
    return false;
  }
  // Links are left out: following one could leave the tree or walk round a loop for ever.
  const QFileInfoList entries = QDir(path).entryInfoList(
    QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
  for (const QFileInfo& entry : entries)
  {
    const QString entryPath = entry.filePath();
    if (entry.isDir())
    {
      // Without execute permission the directory could no longer be entered: change it last.
      const bool enterFirst = !hasExecutePermission(directoryPermissions);
      if (enterFirst &&
          !qOrvexUtils::setPermissionsRecursively(entryPath, directoryPermissions, filePermissions))
      {
        return false;
      }
      if (!QFile::setPermissions(entryPath, directoryPermissions))
      {
        // Changes already made to other entries are not undone when a failure ends the walk.
        qCritical() << "qOrvexUtils::setPermissionsRecursively: Failed to set permissions on "
                       "directory"
                    << entryPath;
        return false;
      }
      if (!enterFirst &&
          !qOrvexUtils::setPermissionsRecursively(entryPath, directoryPermissions, filePermissions))
      {
        return false;
      }
    }
    else if (entry.isFile())
    {
      if (!QFile::setPermissions(entryPath, filePermissions))
      {
        qCritical() << "qOrvexUtils::setPermissionsRecursively: Failed to set permissions on file"
                    << entryPath;
        return false;
      }
    }
    else
    {
      // An entry that is neither folder nor file is only reported; it does not make the walk fail.
      qWarning() << "qOrvexUtils::setPermissionsRecursively: Unhandled item" << entryPath;
    }
  }
  return true;
}

QString qOrvexUtils::replaceWikiUrlVersion(const QString& text, const QString& version)
{
  // The version may contain letters, digits and dots, so "Documentation/Nightly" matches as well
  // as "Documentation/4.0". The match ends at the next slash.
  static const QRegularExpression versionExpression("Documentation\\/[a-zA-Z0-9\\.]+");
  const QString replacement = "Documentation/" + version;
  return rewriteUrls(text,
                     [&](const QString& url)
                     {
                       QString rewritten;
                       int last = 0;
                       // Rebuilds the URL from the pieces between matches, with last marking the
                       // end of the part already copied. The matches refer to the unchanged url,
                       // so their offsets stay valid. With no match, last stays 0 and the URL
                       // comes back whole.
                       for (auto it = versionExpression.globalMatch(url); it.hasNext();)
                       {
                         const QRegularExpressionMatch match = it.next();
                         rewritten += url.midRef(last, match.capturedStart() - last) + replacement;
                         last = match.capturedEnd();
                       }
                       return rewritten + url.midRef(last);
                     });
}

QString qOrvexUtils::replaceDocumentationUrlVersion(const QString& text, const QString& hostname,
                                                    const QString& version)
{
  // Both slashes belong to the match, which is why the replacement carries them too.
  // "/en/latest/user" becomes "/en/5.2/user" for version "5.2", while a URL ending in "/en/latest"
  // is left alone.
  static const QRegularExpression versionExpression("\\/[0-9\\.]+\\/|/latest\\/|/stable\\/");
  static const QRegularExpression vVersionExpression("\\/v[0-9\\.]+\\/");
  const QString replacement = "/" + version + "/";
  return rewriteUrls(
    text,
    [&](const QString& url)
    {
      // The host name is searched for anywhere in the URL, not just in its host part.
      if (!url.contains(hostname))
      {
        return url;
      }
      bool replaced = false;
      const QString rewritten = replaceFirst(url, versionExpression, replacement, replaced);
      // The form with "v" is tried only when the first expression found nothing, so at most one
      // segment of a URL changes.
      return replaced ? rewritten : replaceFirst(url, vVersionExpression, replacement, replaced);
    });
}
