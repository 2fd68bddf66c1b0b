// The image IO registration library loaded after other code registered some of the factories
// itself (as the scene library's storage nodes do on their first read): those are left where
// they are, every other factory comes once, in order.

#include "ImageIORegistrationTesting.h"

#include <itkGDCMImageIOFactory.h>
#include <itkTxtTransformIOFactory.h>

#include <QLibrary>
#include <QTest>

class ImageIORegistrationLateLoadTest : public QObject
{
  Q_OBJECT

private slots:
  void factoriesRegisteredBeforeStayOnce();
};

void ImageIORegistrationLateLoadTest::factoriesRegisteredBeforeStayOnce()
{
  itk::GDCMImageIOFactory::RegisterOneFactory();
  itk::TxtTransformIOFactory::RegisterOneFactory();
  QCOMPARE(imageIORegistrationRegisteredIO(),
           QStringList({ "GDCMImageIOFactory", "TxtTransformIOFactory" }));

  QLibrary library(IMAGEIOREGISTRATION_LIBRARY);
  QVERIFY2(library.load(), qPrintable(library.errorString()));

  QStringList expected = imageIORegistrationOrder();
  expected.removeOne("GDCMImageIOFactory");
  expected.removeOne("TxtTransformIOFactory");
  expected.prepend("TxtTransformIOFactory");
  expected.prepend("GDCMImageIOFactory");
  QCOMPARE(imageIORegistrationRegisteredIO(), expected);
}

QTEST_GUILESS_MAIN(ImageIORegistrationLateLoadTest)
#include "ImageIORegistrationLateLoadTest.moc"
