// The registry of effect prototypes: order, unique names, clones per editor, clean-up. A
// program that registers effects and quits must end cleanly: the prototypes own widgets, which
// once were deleted after the application was gone.

#include "qOrvexSegmentEditorEffectFactory.h"

#include "qOrvexSegmentEditorTestingEffect.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace
{
using EffectList = QList<qOrvexSegmentEditorAbstractEffect*>;

// Keeps the list's order, so comparing the result checks order as well as content.
QStringList namesOf(const EffectList& effects)
{
  QStringList names;
  for (qOrvexSegmentEditorAbstractEffect* effect : effects)
  {
    names << effect->name();
  }
  return names;
}

/// Registers effects of these names, in order; false when one is refused.
bool registerEffects(const QStringList& names)
{
  for (const QString& name : names)
  {
    // Held by a smart pointer until the factory accepts it; a refused effect is destroyed on
    // return. Effects registered earlier in the loop stay registered.
    auto effect = std::make_unique<qOrvexSegmentEditorTestingEffect>(name);
    if (!qOrvexSegmentEditorEffectFactory::instance()->registerEffect(effect.get()))
    {
      return false;
    }
    // The factory owns the effect from here on; without the release it would be deleted twice.
    effect.release();
  }
  return true;
}

// Matches a message that ends in exactly this text, whatever stands before it. The text is escaped
// so that its punctuation is not read as pattern syntax.
QRegularExpression critical(const QString& text)
{
  return QRegularExpression("^.*" + QRegularExpression::escape(text) + "$");
}
} // namespace

// Tests the factory through its process-wide instance, which cleanup() destroys after each test so
// that the next starts with an empty registry. The recurring theme is ownership: accepted effects
// belong to the factory, refused ones and clones to the caller, and QPointers show which objects
// survive the factory. The last test is different: it starts this same executable again and judges
// the shutdown of that second process from its exit status and output.
class qOrvexSegmentEditorEffectFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cleanup();
  void effectsAreListedInRegistrationOrder();
  void aSecondEffectOfTheSameNameIsRefused();
  void invalidEffectsAreRefused_data();
  void invalidEffectsAreRefused();
  void copiesCloneOnlyTheMissingEffects();
  void aFailedCloneIsReportedAndTheOthersStillCome();
  void cleanupDestroysThePrototypes();
  void aProgramThatRegistersEffectsQuitsCleanly();
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::cleanup()
{
  qOrvexSegmentEditorEffectFactory::cleanup();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::effectsAreListedInRegistrationOrder()
{
  qOrvexSegmentEditorEffectFactory* factory = qOrvexSegmentEditorEffectFactory::instance();
  QCOMPARE(qOrvexSegmentEditorEffectFactory::instance(), factory);
  // A spy records only what is emitted after its construction, so it has to exist before the
  // registrations. Below, at(i).at(0) is the first argument of emission i.
  QSignalSpy registered(factory, &qOrvexSegmentEditorEffectFactory::effectRegistered);
  QVERIFY(registerEffects({ "Paint", "Erase", "Scissors" }));
  QCOMPARE(namesOf(factory->registeredEffects()), QStringList({ "Paint", "Erase", "Scissors" }));
  QCOMPARE(registered.count(), 3);
  QCOMPARE(registered.at(0).at(0).toString(), QString("Paint"));
  QCOMPARE(registered.at(1).at(0).toString(), QString("Erase"));
  QCOMPARE(registered.at(2).at(0).toString(), QString("Scissors"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::aSecondEffectOfTheSameNameIsRefused()
{
  qOrvexSegmentEditorEffectFactory* factory = qOrvexSegmentEditorEffectFactory::instance();
  QVERIFY(registerEffects({ "Paint" }));
  // Made after the first Paint is registered, so a count of 0 speaks of the refused one alone.
  QSignalSpy registered(factory, &qOrvexSegmentEditorEffectFactory::effectRegistered);

  // The QPointer turns null if the object is destroyed, which lets the check after the factory's
  // end tell whether it survived.
  QPointer<qOrvexSegmentEditorTestingEffect> second = new qOrvexSegmentEditorTestingEffect("Paint");
  QVERIFY(!factory->registerEffect(second));
  QCOMPARE(registered.count(), 0);
  QCOMPARE(factory->registeredEffects().count(), 1);
  QVERIFY(!factory->registeredEffects().contains(second.data()));

  // Names differ by letter case: another effect.
  QVERIFY(registerEffects({ "paint" }));
  QCOMPARE(namesOf(factory->registeredEffects()), QStringList({ "Paint", "paint" }));

  // The refused object is still the caller's: the factory's end does not take it along.
  qOrvexSegmentEditorEffectFactory::cleanup();
  QVERIFY(second);
  delete second;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::invalidEffectsAreRefused_data()
{
  // The flag selects a null pointer or an unnamed effect; the list holds the critical messages
  // which that single registration has to log.
  QTest::addColumn<bool>("null");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("null effect") << true << QStringList({ ": Invalid effect to register!" });
  QTest::newRow("effect without name")
    << false
    << QStringList({ ": Empty effect name!",
                     ": Segment editor effect cannot be registered with empty name!" });
}

void qOrvexSegmentEditorEffectFactoryTest::invalidEffectsAreRefused()
{
  QFETCH(bool, null);
  QFETCH(QStringList, messages);
  qOrvexSegmentEditorEffectFactory* factory = qOrvexSegmentEditorEffectFactory::instance();
  QSignalSpy registered(factory, &qOrvexSegmentEditorEffectFactory::effectRegistered);
  // Can live on the stack because registration is expected to refuse it, so no ownership passes to
  // the factory.
  qOrvexSegmentEditorTestingEffect unnamed;
  for (const QString& message : messages)
  {
    // Has to be announced before the call. QtTest fails the test if an announced message is
    // missing, so the unnamed effect must produce both of its messages.
    QTest::ignoreMessage(QtCriticalMsg, critical(message));
  }
  QVERIFY(!factory->registerEffect(null ? nullptr : &unnamed));
  QVERIFY(factory->registeredEffects().isEmpty());
  QCOMPARE(registered.count(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::copiesCloneOnlyTheMissingEffects()
{
  qOrvexSegmentEditorEffectFactory* factory = qOrvexSegmentEditorEffectFactory::instance();
  QVERIFY(registerEffects({ "Paint", "Erase", "Scissors" }));
  const EffectList prototypes = factory->registeredEffects();

  EffectList effects;
  // The new clones are both returned and appended to the list passed in; as that list starts
  // empty, the two end up equal.
  const EffectList copies = factory->copyEffects(effects);
  QCOMPARE(namesOf(copies), QStringList({ "Paint", "Erase", "Scissors" }));
  QCOMPARE(effects, copies);
  for (qOrvexSegmentEditorAbstractEffect* copy : copies)
  {
    QVERIFY(!prototypes.contains(copy));
    // Without a parent nothing else deletes a clone, hence the qDeleteAll() calls at the end.
    QVERIFY(!copy->parent());
  }
  // The list now holds all three names, so a second call finds nothing to clone and leaves it as
  // it is.
  QVERIFY(factory->copyEffects(effects).isEmpty());
  QCOMPARE(effects, copies);

  // An editor with a Paint of its own gets the others only.
  qOrvexSegmentEditorTestingEffect ownPaint("Paint");
  EffectList editorEffects{ &ownPaint };
  // Starting from {Paint}, the call returns {Erase, Scissors} and extends the list to {Paint,
  // Erase, Scissors}. Only the returned list may be deleted later, since the editor's own Paint is
  // on the stack.
  const EffectList others = factory->copyEffects(editorEffects);
  QCOMPARE(namesOf(others), QStringList({ "Erase", "Scissors" }));
  QCOMPARE(namesOf(editorEffects), QStringList({ "Paint", "Erase", "Scissors" }));
  QCOMPARE(editorEffects.first(), &ownPaint);

  // Clones outlive the factory: they are their caller's.
  QPointer<qOrvexSegmentEditorAbstractEffect> clone = copies.first();
  qOrvexSegmentEditorEffectFactory::cleanup();
  QVERIFY(clone);
  qDeleteAll(copies);
  qDeleteAll(others);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::aFailedCloneIsReportedAndTheOthersStillCome()
{
  qOrvexSegmentEditorEffectFactory* factory = qOrvexSegmentEditorEffectFactory::instance();
  QVERIFY(registerEffects({ "Paint", "Erase", "Scissors" }));
  // The cast holds because registerEffects() creates testing effects only; index 1 is Erase, the
  // second one registered.
  static_cast<qOrvexSegmentEditorTestingEffect*>(factory->registeredEffects().at(1))->CloneFails =
    true;
  EffectList effects;
  QTest::ignoreMessage(QtCriticalMsg, critical(" failed to clone effect: Erase"));
  const EffectList copies = factory->copyEffects(effects);
  // The failed clone leaves no null entry in either list; both hold just Paint and Scissors, still
  // in registration order.
  QCOMPARE(namesOf(copies), QStringList({ "Paint", "Scissors" }));
  QCOMPARE(effects, copies);
  qDeleteAll(copies);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::cleanupDestroysThePrototypes()
{
  // Watches the factory object itself, which has to go together with its prototypes.
  QPointer<qOrvexSegmentEditorEffectFactory> factory = qOrvexSegmentEditorEffectFactory::instance();
  QVERIFY(registerEffects({ "Paint", "Erase" }));
  QList<QPointer<qOrvexSegmentEditorAbstractEffect>> prototypes;
  QList<QPointer<QFrame>> frames;
  for (qOrvexSegmentEditorAbstractEffect* prototype : factory->registeredEffects())
  {
    prototypes << prototype;
    // The frames are fetched while the prototypes live and tracked separately, so a widget left
    // behind by its effect would be noticed.
    frames << prototype->optionsFrame();
  }

  qOrvexSegmentEditorEffectFactory::cleanup();
  QVERIFY(!factory);
  for (int i = 0; i < prototypes.count(); ++i)
  {
    QVERIFY(!prototypes.at(i));
    QVERIFY(!frames.at(i));
  }
  // Asking for the instance after the clean-up creates a new, empty factory that accepts
  // registrations again.
  QVERIFY(qOrvexSegmentEditorEffectFactory::instance()->registeredEffects().isEmpty());
  QVERIFY(registerEffects({ "Paint" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryTest::aProgramThatRegistersEffectsQuitsCleanly()
{
  // A runtime folder of its own, so that Qt has nothing to say about the environment.
  QTemporaryDir runtime;
  // Qt warns about a runtime folder that others can access, and any output on the standard error
  // stream fails this test; so only the owner gets rights.
  QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
  // The child starts from the full environment and differs in one variable, so it finds its
  // libraries and display as this process does.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  QProcess program;
  program.setProcessEnvironment(environment);
  // Runs this same executable; main() recognises the argument and takes the register-and-quit path
  // instead of running the tests.
  program.start(QCoreApplication::applicationFilePath(), { "--register-and-quit" });
  // Waits up to two minutes; a program that cannot start or hangs fails here.
  QVERIFY(program.waitForFinished(120000));
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  // Checked before the exit code, which means nothing after a crash.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QVERIFY2(errors.trimmed().isEmpty(), qPrintable(errors));
  QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(),
           QString("registered=Paint,Erase,Scissors"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Handled before QtTest sees the arguments, as it would reject an option it does not know.
  if (argc > 1 && qstrcmp(argv[1], "--register-and-quit") == 0)
  {
    // What a module does at set-up, then the user quits: the prototypes and their widgets go
    // as the application ends.
    QApplication application(argc, argv);
    if (!registerEffects({ "Paint", "Erase", "Scissors" }))
    {
      // The parent process sees this as an exit code other than 0.
      return 1;
    }
    // Options that were shown have a window of their own: deleted once the application is
    // gone, they ended the program with a crash.
    qOrvexSegmentEditorEffectFactory::instance()->registeredEffects().first()->activate();
    printf("registered=%s\n",
           qPrintable(
             namesOf(qOrvexSegmentEditorEffectFactory::instance()->registeredEffects()).join(',')));
    // Output to a pipe is buffered, so it is flushed now; the line then reaches the parent even if
    // the shutdown crashes.
    fflush(stdout);
    // A quit() before the event loop runs would have no effect. The zero timer fires once exec()
    // has started, so the program ends the way a user's quit does.
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
  }
  QApplication application(argc, argv);
  qOrvexSegmentEditorEffectFactoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSegmentEditorEffectFactoryTest.moc"
