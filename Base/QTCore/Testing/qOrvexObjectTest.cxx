/*
 * Checks that a holder object keeps a reference-counted VTK scene alive for as long as the scene
 * is set, and that setting the same scene twice takes a single reference.
 */
#include "qOrvexObject.h"

#include "vtkKivoScene.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QTest>

class qOrvexObjectTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void holdsTheSceneAlive();
  void sameSceneChangesNothing();
};

void qOrvexObjectTest::holdsTheSceneAlive()
{
  qOrvexObject holder;
  QVERIFY(!holder.kivoScene());
  vtkSmartPointer<vtkKivoScene> scene = vtkSmartPointer<vtkKivoScene>::New();
  holder.setKivoScene(scene);
  // The weak pointer adds no reference, so after the local smart pointer is cleared only the
  // holder can be keeping the scene alive.
  vtkWeakPointer<vtkKivoScene> watch = scene.GetPointer();
  scene = nullptr;
  QVERIFY(watch);
  QCOMPARE(holder.kivoScene(), watch.GetPointer());
  holder.setKivoScene(nullptr);
  QVERIFY(!watch);
  QVERIFY(!holder.kivoScene());
}

void qOrvexObjectTest::sameSceneChangesNothing()
{
  vtkNew<vtkKivoScene> scene;
  const int references = scene->GetReferenceCount();
  qOrvexObject holder;
  holder.setKivoScene(scene);
  holder.setKivoScene(scene);
  QCOMPARE(scene->GetReferenceCount(), references + 1);
  {
    qOrvexObject other;
    other.setKivoScene(scene);
    QCOMPARE(scene->GetReferenceCount(), references + 2);
  }
  // The inner holder's destructor has given back its reference.
  QCOMPARE(scene->GetReferenceCount(), references + 1);
}

QTEST_GUILESS_MAIN(qOrvexObjectTest)
#include "qOrvexObjectTest.moc"
