/*
 * Checks the helpers of namespace ctk and ctkScopedCurrentDir against worked results: file name
 * filters, paths relative to a base, decimal sizes of numbers and icon buffers. Most tests are
 * table driven: the slot ending in _data() fills the rows, and the slot with the same name without
 * it runs once for each row. QFETCH finds a column by name and type, so both must match the
 * addColumn() call. The slots share no data, but the last one changes the current directory of the
 * process and has to find it restored.
 */
#include "ctkUtils.h"
#include "ctkScopedCurrentDir.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class ctkUtilsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void nameFilterToExtensions_data();
  void nameFilterToExtensions();
  void nameFiltersToExtensionsKeepsOrder();
  void internalPathFromAbsolute_data();
  void internalPathFromAbsolute();
  void absolutePathFromInternal_data();
  void absolutePathFromInternal();
  void orderOfMagnitude_data();
  void orderOfMagnitude();
  void closestPowerOfTen_data();
  void closestPowerOfTen();
  void significantDecimals_data();
  void significantDecimals();
  void kwIconDecodesRawAndCompressedPixels();
  void kwIconRefusesBadInput();
  void scopedCurrentDirRestores();
};

void ctkUtilsTest::nameFilterToExtensions_data()
{
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("extensions");
  QTest::newRow("patterns inside the parentheses")
    << "Volume (*.nrrd *.nhdr)" << QStringList{ "*.nrrd", "*.nhdr" };
  // Only the last pair of parentheses holds patterns; "legacy" must not turn up as an extension.
  QTest::newRow("description with parentheses of its own")
    << "Markups (legacy) (*.mrk.json)" << QStringList{ "*.mrk.json" };
  // The two spaces must not yield an empty entry between the patterns.
  QTest::newRow("no parentheses gives the words")
    << "*.png  *.jpg" << QStringList{ "*.png", "*.jpg" };
  // Empty parentheses still count as parentheses, so the words of the description are not used
  // instead.
  QTest::newRow("empty parentheses give nothing") << "Nothing ()" << QStringList();
  QTest::newRow("empty filter gives nothing") << "" << QStringList();
}

void ctkUtilsTest::nameFilterToExtensions()
{
  QFETCH(QString, filter);
  QFETCH(QStringList, extensions);
  QCOMPARE(ctk::nameFilterToExtensions(filter), extensions);
}

void ctkUtilsTest::nameFiltersToExtensionsKeepsOrder()
{
  // The results are joined into one flat list, filter by filter, with the patterns of each in
  // their written order.
  QCOMPARE(ctk::nameFiltersToExtensions({ "Scene (*.kivo *.kvb)", "Image (*.png)" }),
           QStringList({ "*.kivo", "*.kvb", "*.png" }));
}

void ctkUtilsTest::internalPathFromAbsolute_data()
{
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("internal");
  QTest::newRow("inside the base") << "/home/app/lib/x"
                                   << "/home/app"
                                   << "lib/x";
  // The trailing slash does not matter. The result is "." and not an empty string, because
  // absolutePathFromInternal() turns "." back into the base but leaves an empty string empty.
  QTest::newRow("the base itself") << "/home/app/"
                                   << "/home/app"
                                   << ".";
  // The path cleans to "/home/app/share"; without the base and its slash, "share" remains.
  QTest::newRow("cleaned before comparing") << "/home/app/./lib/../share"
                                            << "/home/app/"
                                            << "share";
  // As plain text "/home/apple" starts with "/home/app", so the comparison has to respect the
  // separator after the base.
  QTest::newRow("a sibling with the same prefix is outside") << "/home/apple"
                                                             << "/home/app"
                                                             << "/home/apple";
  // Cleaning serves the comparison only: the double slash is still there in the result.
  QTest::newRow("outside stays unchanged") << "/tmp//x"
                                           << "/home/app"
                                           << "/tmp//x";
  QTest::newRow("case matters") << "/Home/app/x"
                                << "/home/app"
                                << "/Home/app/x";
  // The root already ends with a slash. Adding another to form the prefix would give "//", which
  // "/etc/x" does not start with.
  QTest::newRow("root as base") << "/etc/x"
                                << "/"
                                << "etc/x";
}

void ctkUtilsTest::internalPathFromAbsolute()
{
  QFETCH(QString, path);
  QFETCH(QString, base);
  QFETCH(QString, internal);
  QCOMPARE(ctk::internalPathFromAbsolute(path, base), internal);
}

void ctkUtilsTest::absolutePathFromInternal_data()
{
  QTest::addColumn<QString>("internal");
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("path");
  QTest::newRow("relative is resolved against the base") << "lib/x"
                                                         << "/home/app"
                                                         << "/home/app/lib/x";
  QTest::newRow("dot is the base") << "."
                                   << "/home/app"
                                   << "/home/app";
  // "/home/app/../other" cleans to "/home/other", so the result may lie outside the base.
  QTest::newRow("parent steps are cleaned") << "../other"
                                            << "/home/app"
                                            << "/home/other";
  QTest::newRow("absolute stays unchanged") << "/tmp/x"
                                            << "/home/app"
                                            << "/tmp/x";
  // Resolving an empty string like a relative path would give the base itself.
  QTest::newRow("empty stays empty") << ""
                                     << "/home/app"
                                     << "";
}

void ctkUtilsTest::absolutePathFromInternal()
{
  QFETCH(QString, internal);
  QFETCH(QString, base);
  QFETCH(QString, path);
  QCOMPARE(ctk::absolutePathFromInternal(internal, base), path);
}

void ctkUtilsTest::orderOfMagnitude_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("order");
  // The smallest int marks "no order", since 0 is a real order, that of values from 1 up to 10.
  const int none = std::numeric_limits<int>::min();
  QTest::newRow("thousands") << 1200.0 << 3;
  QTest::newRow("exact power of ten") << 1000.0 << 3;
  // The logarithm is about 2.99999996 and is rounded down; rounding to the nearest would give 3.
  QTest::newRow("just below a power of ten") << 999.9999 << 2;
  // The logarithm is about -0.3. Rounding down gives -1, where cutting off the fraction would give
  // 0.
  QTest::newRow("tenths") << 0.5 << -1;
  // A logarithm that came out slightly below -3 would round down to -4, so exact powers need care.
  QTest::newRow("exact small power of ten") << 0.001 << -3;
  QTest::newRow("negative values use their size") << -45.0 << 1;
  QTest::newRow("zero has none") << 0.0 << none;
  QTest::newRow("nan has none") << std::nan("") << none;
  QTest::newRow("infinity has none") << std::numeric_limits<double>::infinity() << none;
}

void ctkUtilsTest::orderOfMagnitude()
{
  QFETCH(double, value);
  QFETCH(int, order);
  QCOMPARE(ctk::orderOfMagnitude(value), order);
}

void ctkUtilsTest::closestPowerOfTen_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("power");
  // Closest is meant on the logarithmic scale: log10(200) is about 2.3 and goes to 2, log10(500)
  // is about 2.7 and goes to 3. By plain distance 500 would go to 100, which is 400 away, and not
  // to 1000, which is 500 away.
  QTest::newRow("rounds down") << 200.0 << 100.0;
  QTest::newRow("rounds up") << 500.0 << 1000.0;
  QTest::newRow("small values") << 0.02 << 0.01;
  QTest::newRow("keeps the sign") << -80.0 << -100.0;
  // Zero has no logarithm and comes back as it is.
  QTest::newRow("zero") << 0.0 << 0.0;
}

void ctkUtilsTest::closestPowerOfTen()
{
  QFETCH(double, value);
  QFETCH(double, power);
  // QCOMPARE allows doubles a tiny relative difference, so a power such as 0.01 need not match to
  // the last bit.
  QCOMPARE(ctk::closestPowerOfTen(value), power);
}

void ctkUtilsTest::significantDecimals_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("defaultDecimals");
  QTest::addColumn<int>("decimals");
  // A default of -1 means that none is given.
  QTest::newRow("quarter") << 0.25 << -1 << 2;
  QTest::newRow("integer") << 3.0 << -1 << 0;
  // The sum is 0.30000000000000004 as a double; the digits after the 3 must not count.
  QTest::newRow("binary noise is ignored") << 0.1 + 0.2 << -1 << 1;
  QTest::newRow("negative") << -12.125 << -1 << 3;
  // The digits of 1/3 do not end, so the result is 16 without a default, while the next row gets
  // its default of 4.
  QTest::newRow("repeating decimals without default") << 1.0 / 3.0 << -1 << 16;
  QTest::newRow("repeating decimals with default") << 1.0 / 3.0 << 4 << 4;
}

void ctkUtilsTest::significantDecimals()
{
  QFETCH(double, value);
  QFETCH(int, defaultDecimals);
  QFETCH(int, decimals);
  QCOMPARE(ctk::significantDecimals(value, defaultDecimals), decimals);
}

void ctkUtilsTest::kwIconDecodesRawAndCompressedPixels()
{
  // A 3 x 2 RGBA icon whose pixels are easy to check: red rises to the right,
  // green downwards.
  const int width = 3, height = 2, pixelSize = 4;
  QByteArray pixels;
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      // Rows follow each other without padding, 3 * 2 * 4 = 24 bytes in all. The largest value is
      // 200, and the cast to char keeps its bits even where char is signed.
      pixels.append(char(x * 100)).append(char(y * 200)).append(char(7)).append(char(255));
    }
  }
  // qCompress() puts four bytes with the uncompressed length before the zlib stream. They are cut
  // off here, so the decoder has to work out the length from width, height and pixel size.
  const QByteArray text = qCompress(pixels).mid(4).toBase64();
  // Both forms go through the same call, and no argument says which one the buffer holds.
  for (const QByteArray& buffer : { pixels, text })
  {
    const QImage image =
      ctk::kwIconToQImage(reinterpret_cast<const unsigned char*>(buffer.constData()), width, height,
                          pixelSize, buffer.size());
    QCOMPARE(image.size(), QSize(width, height));
    QCOMPARE(image.format(), QImage::Format_RGBA8888);
    // x = 2 gives red 2 * 100 = 200, and y = 0 gives green 0. A swap of rows and columns would
    // show here.
    QCOMPARE(image.pixelColor(2, 0), QColor(200, 0, 7, 255));
    QCOMPARE(image.pixelColor(0, 1), QColor(0, 200, 7, 255));
  }
  // Three bytes per pixel select a format without alpha.
  const QByteArray rgb("\x01\x02\x03", 3);
  const QImage image =
    ctk::kwIconToQImage(reinterpret_cast<const unsigned char*>(rgb.constData()), 1, 1, 3, 3);
  QCOMPARE(image.format(), QImage::Format_RGB888);
  QCOMPARE(image.pixelColor(0, 0), QColor(1, 2, 3));
}

void ctkUtilsTest::kwIconRefusesBadInput()
{
  // The stream itself is well formed but unpacks to 10 bytes, while 4 x 4 pixels of 4 bytes need
  // 64.
  const QByteArray text = qCompress(QByteArray(10, 'x')).mid(4).toBase64();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not hold 4 x 4 pixels"));
  QVERIFY(ctk::kwIconToQImage(reinterpret_cast<const unsigned char*>(text.constData()), 4, 4, 4,
                              text.size())
            .isNull());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("invalid icon"));
  // The size of 64 fits the icon, so the null pointer is the only thing wrong.
  QVERIFY(ctk::kwIconToQImage(nullptr, 4, 4, 4, 64).isNull());
}

void ctkUtilsTest::scopedCurrentDirRestores()
{
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  {
    ctkScopedCurrentDir scoped(dir.path());
    // Canonical paths, because the temporary folder may be reached through a symbolic link that
    // the system resolves when asked for the current directory.
    QCOMPARE(QDir(scoped.currentPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
    QCOMPARE(QDir(QDir::currentPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
  }
  // The block has ended, so the destructor of the scoped object has already run.
  QCOMPARE(QDir::currentPath(), before);
  {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot change the current directory"));
    ctkScopedCurrentDir missing(dir.filePath("missing"));
    QCOMPARE(QDir::currentPath(), before);
  }
  // Checked again after the destructor, which must not move the directory when the change had
  // failed.
  QCOMPARE(QDir::currentPath(), before);
}

// A core application is enough, since QImage and QColor work without a window system.
QTEST_GUILESS_MAIN(ctkUtilsTest)
#include "ctkUtilsTest.moc"
