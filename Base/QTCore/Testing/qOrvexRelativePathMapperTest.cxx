/*
 * Tests a mapper that sits on a QObject's path property and exposes it both as an absolute path
 * and relative to the application's home folder. A small holder object plays the target, and
 * signal spies record what the mapper announces when the path is set through the mapper or on the
 * target itself. The tests cover single paths, lists, absent properties and an absent notify
 * signal. Expected paths are built from home(), so the application object must exist before a test
 * runs; main sees to that.
 */
#include "qOrvexRelativePathMapper.h"

#include "qOrvexCoreApplication.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Stands in for a directory button and a path list view: a path property and a path list
/// property, each announcing its changes.
class PathHolder : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged)
  Q_PROPERTY(
    QStringList directoryList READ directoryList WRITE setDirectoryList NOTIFY directoryListChanged)

public:
  QString directory() const { return this->Directory; }
  void setDirectory(const QString& directory)
  {
    // Only a real change is announced. The signal counts below rest on this: setting the value
    // already held emits nothing, so a test that wants a second signal must change the value in
    // between.
    if (directory != this->Directory)
    {
      this->Directory = directory;
      emit this->directoryChanged(directory);
    }
  }
  QStringList directoryList() const { return this->DirectoryList; }
  void setDirectoryList(const QStringList& list)
  {
    if (list != this->DirectoryList)
    {
      this->DirectoryList = list;
      emit this->directoryListChanged();
    }
  }

Q_SIGNALS:
  void directoryChanged(const QString&);
  void directoryListChanged();

private:
  QString Directory;
  QStringList DirectoryList;
};

QString home()
{
  return qOrvexCoreApplication::application()->orvexHome();
}
} // namespace

class qOrvexRelativePathMapperTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void mapperBelongsToItsTarget();
  void relativePath_data();
  void relativePath();
  void relativePaths();
  void samePathTwiceEmitsOnce();
  void targetChangesAreAnnounced();
  void listPropertyIsConnectedToTheListForm();
  void missingPropertyReadsEmpty();
};

void qOrvexRelativePathMapperTest::mapperBelongsToItsTarget()
{
  // The holder is on the heap so that the test can delete it. The QPointer turns null when the
  // mapper is destroyed, which shows that the mapper goes with its target; the other tests
  // therefore never delete the mappers they create.
  auto* holder = new PathHolder;
  QPointer<qOrvexRelativePathMapper> mapper =
    new qOrvexRelativePathMapper(holder, "directory", SIGNAL(directoryChanged(QString)));
  QCOMPARE(mapper->targetObject(), holder);
  QCOMPARE(mapper->propertyName(), QByteArray("directory"));
  QCOMPARE(mapper->property("propertyName").toByteArray(), QByteArray("directory"));
  delete holder;
  QVERIFY(mapper.isNull());
}

void qOrvexRelativePathMapperTest::relativePath_data()
{
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QString>("absolute");
  QTest::newRow("a folder inside home is stored relative to it")
    << "Scenes/Today" << home() + "/Scenes/Today";
  // Outside home there is nothing to strip, so the relative and the absolute form are the same
  // text.
  QTest::newRow("a folder outside home stays absolute") << "/srv/scenes"
                                                        << "/srv/scenes";
}

void qOrvexRelativePathMapperTest::relativePath()
{
  QFETCH(QString, relative);
  QFETCH(QString, absolute);
  PathHolder holder;
  auto* mapper =
    new qOrvexRelativePathMapper(&holder, "directory", SIGNAL(directoryChanged(QString)));
  QSignalSpy relativeSpy(mapper, SIGNAL(relativePathChanged(QString)));

  // As a settings panel restores its key.
  QVERIFY(mapper->setProperty("relativePath", relative));
  QCOMPARE(holder.directory(), absolute);
  QCOMPARE(mapper->path(), absolute);
  QCOMPARE(mapper->relativePath(), relative);
  QVERIFY(!relativeSpy.isEmpty());
  // Only the last emission is compared, because one write may be announced more than once: by the
  // target's signal and by the mapper's own setter.
  QCOMPARE(relativeSpy.last().first().toString(), relative);

  // As the user picks a folder in the widget.
  holder.setDirectory(QString());
  // The holder already had this path, so it was emptied first; without that step its equality
  // check would keep the signal silent and the spy would only show the earlier emission.
  holder.setDirectory(absolute);
  QCOMPARE(relativeSpy.last().first().toString(), relative);
}

void qOrvexRelativePathMapperTest::relativePaths()
{
  PathHolder holder;
  // The list is set before the mapper is made, because the mapper picks its list or single form
  // from the property's value at that moment.
  holder.setDirectoryList({ "/tmp/placeholder" });
  auto* mapper =
    new qOrvexRelativePathMapper(&holder, "directoryList", SIGNAL(directoryListChanged()));
  QSignalSpy pathsSpy(mapper, SIGNAL(pathsChanged(QStringList)));
  QSignalSpy relativeSpy(mapper, SIGNAL(relativePathsChanged(QStringList)));

  const QStringList relative{ "Modules/A", "/opt/modules/B" };
  // One entry of each kind: "Modules/A" gains the home folder in front, while "/opt/modules/B"
  // passes through unchanged. The order of the list is kept.
  const QStringList absolute{ home() + "/Modules/A", "/opt/modules/B" };
  mapper->setRelativePaths(relative);
  QCOMPARE(holder.directoryList(), absolute);
  QCOMPARE(mapper->paths(), absolute);
  QCOMPARE(mapper->relativePaths(), relative);
  // Once from the target's signal, once from the mapper's own setter.
  QCOMPARE(pathsSpy.count(), 2);
  QCOMPARE(relativeSpy.count(), 2);
  QCOMPARE(relativeSpy.last().first().toStringList(), relative);

  // The target already holds this list, so neither its signal nor the mapper's setter announces
  // anything and the count stays at 2.
  mapper->setPaths(absolute);
  QCOMPARE(pathsSpy.count(), 2);
}

void qOrvexRelativePathMapperTest::samePathTwiceEmitsOnce()
{
  PathHolder holder;
  // Without a signal the mapper announces only its own changes.
  auto* mapper = new qOrvexRelativePathMapper(&holder, "directory", QByteArray());
  QSignalSpy pathSpy(mapper, SIGNAL(pathChanged(QString)));
  QSignalSpy relativeSpy(mapper, SIGNAL(relativePathChanged(QString)));
  const QString path = home() + "/Scenes";
  mapper->setPath(path);
  mapper->setPath(path);
  // The first call changes the path and is announced once, by the setter alone; the second finds
  // the same path and stays silent.
  QCOMPARE(pathSpy.count(), 1);
  QCOMPARE(relativeSpy.count(), 1);
  QCOMPARE(pathSpy.first().first().toString(), path);
  QCOMPARE(relativeSpy.first().first().toString(), QString("Scenes"));

  // The target's own changes go unnoticed without the signal.
  holder.setDirectory("/elsewhere");
  QCOMPARE(pathSpy.count(), 1);
}

void qOrvexRelativePathMapperTest::targetChangesAreAnnounced()
{
  PathHolder holder;
  auto* mapper =
    new qOrvexRelativePathMapper(&holder, "directory", SIGNAL(directoryChanged(QString)));
  QStringList order;
  QObject::connect(mapper, &qOrvexRelativePathMapper::pathChanged,
                   [&](const QString& value) { order << "path " + value; });
  QObject::connect(mapper, &qOrvexRelativePathMapper::relativePathChanged,
                   [&](const QString& value) { order << "relative " + value; });

  mapper->setPath(home() + "/Scenes");
  // The pair expected from one announcement: the path first, then its relative form. Setting
  // through the mapper gives the pair twice, from the target's signal and from the setter, while a
  // change made on the target gives it once.
  const QString once[] = { "path " + home() + "/Scenes", "relative Scenes" };
  QCOMPARE(order, QStringList({ once[0], once[1], once[0], once[1] }));

  order.clear();
  holder.setDirectory("/srv/scenes");
  QCOMPARE(order, QStringList({ "path /srv/scenes", "relative /srv/scenes" }));
}

void qOrvexRelativePathMapperTest::listPropertyIsConnectedToTheListForm()
{
  // The form is chosen from the property's value when the mapper is made.
  PathHolder holder;
  holder.setDirectoryList({ "/a" });
  auto* listMapper =
    new qOrvexRelativePathMapper(&holder, "directoryList", SIGNAL(directoryListChanged()));
  QSignalSpy listSpy(listMapper, SIGNAL(pathsChanged(QStringList)));
  QSignalSpy singleSpy(listMapper, SIGNAL(pathChanged(QString)));
  // The holder's list signal carries no argument, so the mapper has to read the property again to
  // announce the new list.
  holder.setDirectoryList({ "/b" });
  QCOMPARE(listSpy.count(), 1);
  QCOMPARE(singleSpy.count(), 0);

  // A dynamic property not set yet has no type: the single form.
  auto* unsetMapper =
    new qOrvexRelativePathMapper(&holder, "unsetList", SIGNAL(directoryListChanged()));
  QSignalSpy unsetSingleSpy(unsetMapper, SIGNAL(pathChanged(QString)));
  QSignalSpy unsetListSpy(unsetMapper, SIGNAL(pathsChanged(QStringList)));
  holder.setDirectoryList({ "/c" });
  QCOMPARE(unsetSingleSpy.count(), 1);
  QCOMPARE(unsetListSpy.count(), 0);
}

void qOrvexRelativePathMapperTest::missingPropertyReadsEmpty()
{
  PathHolder holder;
  auto* mapper = new qOrvexRelativePathMapper(&holder, "folder", QByteArray());
  QCOMPARE(mapper->path(), QString());
  QCOMPARE(mapper->paths(), QStringList());
  // Writing creates it as a dynamic property of the target.
  mapper->setPath("/srv/data");
  QCOMPARE(holder.property("folder").toString(), QString("/srv/data"));

  // A signal the target lacks: Qt says so, the setters still work.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: No such signal"));
  // The warning had to be announced to QTest before this line, since the connection is attempted
  // while the mapper is made; QTest also fails the test if the expected message never comes.
  auto* noSignal = new qOrvexRelativePathMapper(&holder, "directory", SIGNAL(noSuchSignal()));
  noSignal->setRelativePath("Scenes");
  QCOMPARE(holder.directory(), home() + "/Scenes");
}

int main(int argc, char* argv[])
{
  // Declared before the application so that it is destroyed after it, and the home folder is there
  // for as long as the application runs. The variable is set before the application is
  // constructed, so that home() lies in this temporary folder and not in a user's own.
  QTemporaryDir homeDir;
  qputenv("ORVEX_HOME", homeDir.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexRelativePathMapperTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexRelativePathMapperTest.moc"
