/*
 * Checks that VTK objects keep their identity when they pass between C++ and Python through the
 * wrapper factory. A holder object is published to Python as `holder`; scripts call its invokable
 * methods, and the tests then compare the pointers it received with those in its scene. Most
 * checks on the Python side are `assert` statements, whose failure reaches C++ as a counted Python
 * error. Manager, holder and scene are shared by all tests, and some tests use nodes or imported
 * names left by earlier ones, so the declared order matters.
 */
#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQtPythonInclude.h"

#include "PythonQt.h"
#include "ctkAbstractPythonManager.h"

#include <vtkKivoNode.h>
#include <vtkNew.h>
#include <vtkKivoScene.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QCoreApplication>
#include <QTest>

/// A node class that only C++ knows: Python sees it as its nearest wrapped
/// base, vtkKivoNode.
class vtkScriptingTestNode : public vtkKivoNode
{
public:
  // The caller owns the one reference the new object starts with.
  static vtkScriptingTestNode* New() { VTK_STANDARD_NEW_BODY(vtkScriptingTestNode); }
  vtkTypeMacro(vtkScriptingTestNode, vtkKivoNode);
  // Lets code that holds only a base pointer make another object of this class. The new reference
  // passes to the caller.
  vtkKivoNode* CreateNodeInstance() override { return vtkScriptingTestNode::New(); }
  const char* GetNodeTagName() override { return "ScriptingTest"; }
};

/// Hands VTK objects to Python and takes them back, as the system's
/// QObjects do through their invokable methods.
class ctkVTKPythonQtWrapperFactoryTestHolder : public QObject
{
  Q_OBJECT
public:
  vtkSmartPointer<vtkKivoScene> Scene = vtkSmartPointer<vtkKivoScene>::New();
  // Weak, so the holder does not keep a node alive and the pointer turns null when the node is
  // deleted. `Object` below is a strong reference, which the test of Python-made objects relies
  // on.
  vtkWeakPointer<vtkKivoNode> Node;
  vtkSmartPointer<vtkObject> Object;

  Q_INVOKABLE vtkKivoScene* scene() const { return this->Scene; }
  Q_INVOKABLE void setNode(vtkKivoNode* node) { this->Node = node; }
  Q_INVOKABLE void setObject(vtkObject* object) { this->Object = object; }
  Q_INVOKABLE vtkObject* object() const { return this->Object; }
  Q_INVOKABLE vtkIdType nextItemID(vtkIdType itemID) const { return itemID + 1; }
};

/// Registers the factory while initialising, as the core manager does.
class ctkVTKPythonQtWrapperFactoryTestManager : public ctkAbstractPythonManager
{
public:
  ctkVTKPythonQtWrapperFactory Factory;

protected:
  // Called from inside `initialize`, when PythonQt already exists, so the factory is registered at
  // once and is in place before any script runs.
  void preInitialization() override { this->addWrapperFactory(&this->Factory); }
};

class ctkVTKPythonQtWrapperFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void sceneFromCppGetsANodeAddedByClassName();
  void classWithoutPythonTypeComesAsItsBase();
  void vtkObjectFromPythonIsTheSameCppObject();
  void itemIDsCrossAsIntegers();
  void otherObjectsAreNotTheFactorys();

private:
  bool run(const QString& code);
  ctkVTKPythonQtWrapperFactoryTestManager Manager;
  ctkVTKPythonQtWrapperFactoryTestHolder Holder;
};

// Resets the flag first, so the result speaks for this code alone: a failed assertion or any other
// uncaught exception gives false.
bool ctkVTKPythonQtWrapperFactoryTest::run(const QString& code)
{
  this->Manager.resetErrorFlag();
  this->Manager.executeString(code);
  return !this->Manager.pythonErrorOccured();
}

void ctkVTKPythonQtWrapperFactoryTest::initTestCase()
{
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
  // Publishes the holder once; the scripts in the tests below reach C++ through this name.
  this->Manager.addObjectToPythonMain("holder", &this->Holder);
}

void ctkVTKPythonQtWrapperFactoryTest::init()
{
  this->Manager.resetErrorFlag();
}

void ctkVTKPythonQtWrapperFactoryTest::sceneFromCppGetsANodeAddedByClassName()
{
  // The `is` check demands one Python object for repeated returns of the same scene, not merely an
  // equal wrapper. The last line hands the new node back for the pointer comparison below.
  QVERIFY(this->run("scene = holder.scene()\n"
                    "assert scene.GetClassName() == 'vtkKivoScene'\n"
                    "assert type(scene).__module__.startswith('halvane.')\n"
                    "assert holder.scene() is scene\n"
                    "node = scene.AddNewNodeByClass('vtkKivoCameraNode', 'Added from Python')\n"
                    "assert type(node).__name__ == 'vtkKivoCameraNode'\n"
                    "nodeID = node.GetID()\n"
                    "holder.setNode(node)\n"));
  vtkKivoNode* node = this->Holder.Scene->GetFirstNodeByClass("vtkKivoCameraNode");
  QVERIFY(node);
  QCOMPARE(this->Holder.Node.GetPointer(), node);
  // Only the beginning is compared, which leaves room for the scene to append something to the
  // requested name.
  QVERIFY(QString(node->GetName()).startsWith("Added from Python"));
  QCOMPARE(this->Manager.mainContext().getVariable("nodeID").toString(), QString(node->GetID()));
}

void ctkVTKPythonQtWrapperFactoryTest::classWithoutPythonTypeComesAsItsBase()
{
  vtkNew<vtkScriptingTestNode> prototype;
  // The script below asks the scene for this class by name, so the scene has to be given a
  // prototype first.
  this->Holder.Scene->RegisterNodeClass(prototype);
  // `GetClassName` is a virtual C++ call and reports the real class, while the Python type is that
  // of the wrapped base. Both answers are expected for the same object.
  QVERIFY(this->run("node = holder.scene().AddNewNodeByClass('vtkScriptingTestNode')\n"
                    "assert node.GetClassName() == 'vtkScriptingTestNode'\n"
                    "assert type(node).__name__ == 'vtkKivoNode'\n"
                    "holder.setNode(node)\n"));
  QCOMPARE(this->Holder.Node.GetPointer(),
           this->Holder.Scene->GetFirstNodeByClass("vtkScriptingTestNode"));
}

void ctkVTKPythonQtWrapperFactoryTest::vtkObjectFromPythonIsTheSameCppObject()
{
  // Uses the camera node that the first test added to the shared scene.
  vtkKivoNode* node = this->Holder.Scene->GetFirstNodeByClass("vtkKivoCameraNode");
  QVERIFY(node);
  QVERIFY(this->run("def firstNode():\n"
                    "  return holder.scene().GetFirstNodeByClass('vtkKivoCameraNode')\n"));
  // The definition above is a statement and runs in the default file mode. Evaluation mode is
  // needed here because it hands the value of the expression back to C++.
  const QVariant returned =
    this->Manager.executeString("firstNode()", ctkAbstractPythonManager::EvalInput);
  PythonQtObjectPtr object = returned.value<PythonQtObjectPtr>();
  QVERIFY(!object.isNull());
  QCOMPARE(this->Manager.Factory.unwrap("vtkKivoNode", object), static_cast<void*>(node));

  // An object made in Python crosses to C++ and back as itself.
  QVERIFY(this->run("from vtkmodules.vtkCommonDataModel import vtkPolyData\n"
                    "made = vtkPolyData()\n"
                    "holder.setObject(made)\n"
                    "assert holder.object() is made\n"
                    "del made\n"));
  // The Python name is gone by now, so the holder's strong reference is what keeps the poly data
  // alive for the calls that follow.
  QVERIFY(this->Holder.Object);
  QCOMPARE(QString(this->Holder.Object->GetClassName()), QString("vtkPolyData"));
  QVERIFY(this->run("assert holder.object().GetNumberOfPoints() == 0\n"));
}

void ctkVTKPythonQtWrapperFactoryTest::itemIDsCrossAsIntegers()
{
  // 2**40 does not fit in 32 bits, so an ID cut down to an int on the way in or out would fail
  // this comparison.
  QVERIFY(this->run("assert holder.nextItemID(2**40) == 2**40 + 1\n"));
}

void ctkVTKPythonQtWrapperFactoryTest::otherObjectsAreNotTheFactorys()
{
  // If the call were accepted, the `AssertionError` would slip past `except TypeError` and make
  // `run` return false. `vtkPolyData` is the name imported by an earlier test.
  QVERIFY(this->run("try:\n"
                    "  holder.setNode(vtkPolyData())\n"
                    "  raise AssertionError('a poly data was taken for a node')\n"
                    "except TypeError:\n"
                    "  pass\n"
                    "holder.setNode(None)\n"));
  // The holder still pointed at a node from an earlier test, so null here shows that None arrived
  // as a null pointer.
  QVERIFY(!this->Holder.Node);

  ctkVTKPythonQtWrapperFactory& factory = this->Manager.Factory;
  QObject notVtk;
  QCOMPARE(factory.wrap("QObject", &notVtk), static_cast<PyObject*>(nullptr));
  QCOMPARE(factory.wrap("vtkObject", nullptr), static_cast<PyObject*>(nullptr));
  PythonQtObjectPtr number;
  // `PyLong_FromLong` returns a new reference, which the pointer object takes over and releases.
  number.setNewRef(PyLong_FromLong(3));
  QCOMPARE(factory.unwrap("vtkObject", number), static_cast<void*>(nullptr));
  QCOMPARE(factory.unwrap("QObject", number), static_cast<void*>(nullptr));
  // Declining an object must not leave an exception pending, since it would surface in some later,
  // unrelated Python call.
  QVERIFY(!PyErr_Occurred());
}

// No widgets are involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(ctkVTKPythonQtWrapperFactoryTest)
#include "ctkVTKPythonQtWrapperFactoryTest.moc"
