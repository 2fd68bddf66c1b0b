#ifndef qOrvexUtils_h
#define qOrvexUtils_h

#include "qOrvexBaseQTCoreExport.h"

#include <QFileDevice>
#include <QString>

class qOrvexAbstractCoreModule;

/// The stateless rules of the module system: which files are modules, module names from file
/// and class names, built-in and installed plug-ins, intermediate build directories,
/// permissions of a tree and the version in documentation links.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexUtils
{
public:
  /// Whether \a name ends, in any case, with an executable or script extension.
  static bool isExecutableName(const QString& name);

  /// A command-line module executable: a Python script starting with "#!", or a file name
  /// without any ".".
  static bool isCLIExecutable(const QString& filePath);
  /// A ".py" file (any case) whose first two characters are "#!".
  static bool isCLIScriptedExecutable(const QString& filePath);
  /// The file name is that of a command-line module built as a shared library.
  static bool isCLILoadableModule(const QString& filePath);
  /// The file name is that of a loadable module plug-in library.
  static bool isLoadableModule(const QString& filePath);

  /// True when every category of \a module is "Testing" or starts with "Testing." (and for a
  /// module without categories); false for a null module.
  static bool isTestingModule(qOrvexAbstractCoreModule* module);

  /// The directory unchanged: this platform's build trees have no intermediate directories.
  static QString searchTargetInIntDir(const QString& directory, const QString& target);
  /// The executable file extension; empty on this platform.
  static QString executableExtension();

  /// "libqOrvexVolumesModule.so" gives "Volumes", "libSeriesFromVolumeLib.so" gives
  /// "SeriesFromVolume".
  static QString extractModuleNameFromLibraryName(const QString& libraryName);
  /// "qOrvexEventBrokerModule" gives "EventBroker".
  static QString extractModuleNameFromClassName(const QString& className);

  /// Whether the plug-in at \a filePath lies in an installed tree at \a applicationHomeDir.
  static bool isPluginInstalled(const QString& filePath, const QString& applicationHomeDir);
  /// Whether the plug-in at \a filePath ships with the application.
  static bool isPluginBuiltIn(const QString& filePath, const QString& applicationHomeDir,
                              const QString& applicationRevision);

  /// \a path without an intermediate directory below \a subDirWithoutIntDir; \a intDir receives
  /// the intermediate directory's name (left alone when \a path already ends with the
  /// sub-directory, cleared when neither \a path nor its parent does).
  static QString pathWithoutIntDir(const QString& path, const QString& subDirWithoutIntDir,
                                   QString& intDir);
  static QString pathWithoutIntDir(const QString& path, const QString& subDirWithoutIntDir);
  /// Whether the cleaned \a inputPath ends with the cleaned \a path, as a plain suffix.
  static bool pathEndsWith(const QString& inputPath, const QString& path);

  /// Gives every directory below \a path \a directoryPermissions and every file
  /// \a filePermissions; \a path itself keeps its own. Symbolic links are neither changed nor
  /// followed, so the walk stays inside the tree. Stops with false at the first failure.
  static bool setPermissionsRecursively(const QString& path,
                                        QFileDevice::Permissions directoryPermissions,
                                        QFileDevice::Permissions filePermissions);

  /// Replaces "Documentation/<version>" in every URL of \a text with \a version.
  static QString replaceWikiUrlVersion(const QString& text, const QString& version);
  /// Replaces the version segment ("/5.1/", "/latest/", "/stable/", else "/v5.1/") of every
  /// URL of \a text that contains \a hostname with "/<version>/".
  static QString replaceDocumentationUrlVersion(const QString& text, const QString& hostname,
                                                const QString& version);

private:
  qOrvexUtils() = delete;
};

#endif
