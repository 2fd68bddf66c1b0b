// The effect registry as scripts use it: scripted effects are registered, listed and copied
// from the embedded interpreter through the factory's invokables.

#include "qOrvexSegmentEditorEffectFactory.h"

#include "qOrvexSegmentEditorTestingEffect.h"
#include "qOrvexSegmentationsEditorEffectsPythonQt.h"

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

// Drives the effect factory and a testing effect from Python snippets and turns script failures
// into test failures. The interpreter is started once, before the first test, and the wrapper
// classes can be registered only after that. Each test puts C++ objects into the interpreter's
// main module under plain names, lets a snippet work on them through run(), and then checks the
// outcome from C++ where the script cannot. The factory is one object for the whole process, so it
// is torn down after each test.
class qOrvexSegmentEditorEffectFactoryPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanup();
  void scriptsRegisterListAndCopyEffects();
  void scriptsReachTheSegmentWrites();

private:
  // Returns false when the snippet raised, which includes a failed Python assert.
  bool run(const char* code);
  ctkAbstractPythonManager Manager;
};

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorEffectFactoryPythonTest::run(const char* code)
{
  // The error count runs on over the whole process, so only its change across this snippet counts;
  // an earlier error does not fail a later snippet.
  const quint64 errorsBefore = PythonQt::self()->errorCount();
  this->Manager.executeString(QString::fromUtf8(code));
  return PythonQt::self()->errorCount() == errorsBefore;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryPythonTest::initTestCase()
{
  // Before the interpreter is up the registration has to report failure; the same call succeeds
  // below, after initialize().
  QVERIFY(!qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses());
  // Has to precede initialize(), which starts the interpreter with these flags.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
  QVERIFY(qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryPythonTest::cleanup()
{
  qOrvexSegmentEditorEffectFactory::cleanup();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryPythonTest::scriptsRegisterListAndCopyEffects()
{
  // Effects made elsewhere (by a scripted effect's bridge, in the application) reach the
  // script as objects; the factory takes the registered ones over.
  auto* paint = new qOrvexSegmentEditorTestingEffect("Paint");
  auto* erase = new qOrvexSegmentEditorTestingEffect("Erase");
  // Has the name of the first effect so that the script can see a refusal; being refused, it stays
  // with this test.
  auto* secondPaint = new qOrvexSegmentEditorTestingEffect("Paint");
  // Plays the effect an editor already has. It is never registered, so it can live on the stack.
  qOrvexSegmentEditorTestingEffect editorPaint("Paint");
  PythonQtObjectPtr main = PythonQt::self()->getMainModule();
  PythonQt::self()->addObject(main, "paint", paint);
  PythonQt::self()->addObject(main, "erase", erase);
  PythonQt::self()->addObject(main, "secondPaint", secondPaint);
  PythonQt::self()->addObject(main, "editorPaint", &editorPaint);

  // The list's append serves as the signal's slot, so 'announced' also shows that the refused
  // duplicate emitted nothing. The second copyEffects() call must change the Python list passed
  // in: ['Paint'] becomes ['Paint', 'Erase'], while only the new Erase is returned.
  QVERIFY(this->run(R"(
import PythonQt
Factory = PythonQt.qOrvexSegmentationsEditorEffects.qOrvexSegmentEditorEffectFactory
factory = Factory.instance()
assert factory is Factory.instance()
announced = []
factory.effectRegistered.connect(announced.append)

assert factory.registerEffect(paint)
assert not factory.registerEffect(secondPaint)
assert factory.registerEffect(erase)
assert announced == ['Paint', 'Erase'], announced
assert [effect.name for effect in factory.registeredEffects()] == ['Paint', 'Erase']

clones = factory.copyEffects([])
assert [clone.name for clone in clones] == ['Paint', 'Erase'], clones
assert clones[0] is not paint

editorEffects = [editorPaint]
newcomers = factory.copyEffects(editorEffects)
assert [effect.name for effect in newcomers] == ['Erase'], newcomers
assert [effect.name for effect in editorEffects] == ['Paint', 'Erase'], editorEffects
assert editorEffects[0] is editorPaint
for effect in clones + newcomers:
    effect.deleteLater()
)"));
  // No event loop runs here, so the script's deleteLater() calls, two clones and one newcomer,
  // take effect only when the posted events are flushed by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Compares pointers, not names: the prototypes themselves must still be registered after their
  // clones are gone.
  QCOMPARE(qOrvexSegmentEditorEffectFactory::instance()->registeredEffects(),
           QList<qOrvexSegmentEditorAbstractEffect*>({ paint, erase }));
  delete secondPaint;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactoryPythonTest::scriptsReachTheSegmentWrites()
{
  // The extent as a list of six values is the scripts' form; it goes on to the full write,
  // which here refuses for want of an editor node.
  qOrvexSegmentEditorTestingEffect effect("Paint");
  PythonQt::self()->addObject(PythonQt::self()->getMainModule(), "effect", &effect);
  // An announced message that does not arrive fails the test, so this proves the refusal although
  // run() returns true: the error is logged, not raised in Python. The list below has five values.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(" failed: extent must have 6 int values$"));
  QVERIFY(this->run("effect.modifySelectedSegmentByLabelmap(None, effect.ModificationModeAdd, "
                    "[0, -1, 0, -1, 0])\n"));
  // With six values the length check is passed, and the next obstacle, the missing node, is what
  // gets reported.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Invalid segment editor parameter set node$"));
  QVERIFY(this->run("effect.modifySelectedSegmentByLabelmap(None, effect.ModificationModeAdd, "
                    "[0, -1, 0, -1, 0, -1])\n"));
  // Each announcement covers one message, so it is repeated for the write that names its segment.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Invalid segment editor parameter set node$"));
  QVERIFY(this->run("effect.modifySegmentByLabelmap(None, 'A', None, "
                    "effect.ModificationModeRemoveAll)\n"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Declared before the test object, so the application exists before any widget and outlives the
  // test and its Python manager.
  QApplication application(argc, argv);
  qOrvexSegmentEditorEffectFactoryPythonTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSegmentEditorEffectFactoryPythonTest.moc"
