// Markups JSON files that readers refuse, with the text the refusal names: one table shared by
// the storage node's tests and those of the code that loads markups files through it.

#ifndef vtkKivoMarkupsRefusedJsonFiles_h
#define vtkKivoMarkupsRefusedJsonFiles_h

#include "vtkKivoMarkupsStorageNode.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

/// A markups file of the given markups (the text of the array's entries).
inline QByteArray Document(const QByteArray& markups)
{
  // The header is one that readers accept, so a row fails because of its own markups. The text is
  // joined as it is, which lets rows put broken JSON inside.
  return "{\"@schema\": \"halvane:/schemas/markups-schema-v1.0.0.json#\", \"markups\": [" +
         markups + "]}";
}

// The text in more goes in front of the control points, so it has to end with a comma unless it is
// empty, as in "locked": "yes", followed by a space. Points are given without the array's
// brackets.
inline QByteArray PointList(const QByteArray& points, const QByteArray& more = QByteArray())
{
  return "{\"type\": \"Fiducial\", \"coordinateSystem\": \"RAS\", " + more +
         "\"controlPoints\": [" + points + "]}";
}

/// Columns "content" (the file, or "many points" / "large" for files made by
/// WriteRefusedMarkupsJsonFile) and "expected" (a text of the refusal's message), one row per
/// refused file.
inline void AddRefusedMarkupsJsonRows()
{
  // The columns have to be added before the first row, and each row must give its values in this
  // order and with these types.
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected");
  const QByteArray point = "{\"position\": [1, 2, 3]}";
  // Literal contents are wrapped in QByteArray because Qt Test turns a bare string literal into a
  // QString, which would not match the column's type.
  QTest::newRow("not JSON") << QByteArray("markups: none") << "not valid JSON";
  QTest::newRow("empty") << QByteArray("") << "the file is empty";
  // The first 90 bytes end inside the markup's type text, so a string, an object and an array are
  // all left open.
  QTest::newRow("truncated") << Document(PointList(point + "," + point)).left(90)
                             << "not valid JSON";
  // The markups array is present, so the schema is the only thing missing.
  QTest::newRow("no schema") << QByteArray("{\"markups\": []}") << "@schema: missing";
  QTest::newRow("another schema")
    << QByteArray("{\"@schema\": \"https://example.org/shapes-v1.0.json\", \"markups\": []}")
    << "@schema: \"https://example.org/shapes-v1.0.json\" is not the markups schema";
  QTest::newRow("another major version")
    << QByteArray("{\"@schema\": \"halvane:/schemas/markups-schema-v2.0.0.json#\", "
                  "\"markups\": []}")
    << "@schema: markups schema version 2";
  QTest::newRow("schema not a text")
    << QByteArray("{\"@schema\": 1, \"markups\": []}") << "@schema: expected a text";
  QTest::newRow("no markups")
    << QByteArray("{\"@schema\": \"halvane:/schemas/markups-schema-v1.0.0.json#\"}")
    << "markups: missing";
  QTest::newRow("root not an object") << QByteArray("[1, 2]") << "does not hold a JSON object";
  QTest::newRow("unknown type") << Document("{\"type\": \"Spiral\"}")
                                << "markups[0].type: unknown markup type \"Spiral\"";
  // A good markup comes first, so the index in the message has to count from zero and point at the
  // second entry.
  QTest::newRow("markup not an object")
    << Document(PointList(point) + ", 5") << "markups[1]: expected an object";
  QTest::newRow("flag that is a text") << Document(PointList(point, "\"locked\": \"yes\", "))
                                       << "markups[0].locked: expected true or false";
  QTest::newRow("label that is a number")
    << Document(PointList(point + ", {\"label\": 5, \"position\": [0, 0, 0]}"))
    << "markups[0].controlPoints[1].label: expected a text";
  QTest::newRow("control points that are an object")
    << Document("{\"type\": \"Fiducial\", \"controlPoints\": {}}")
    << "markups[0].controlPoints: expected an array";
  // Three good points come first; the expected index 3 shows that the message names the failing
  // point and not just the array.
  QTest::newRow("position of 2 numbers")
    << Document(PointList(point + "," + point + "," + point + ", {\"position\": [1, 2]}"))
    << "markups[0].controlPoints[3].position: expected an array of 3 numbers";
  QTest::newRow("position of texts")
    << Document(PointList("{\"position\": [\"1\", \"2\", \"3\"]}"))
    << "markups[0].controlPoints[0].position: expected an array of 3 numbers";
  QTest::newRow("unknown position status")
    << Document(PointList(point + ", {\"position\": [0, 0, 0], \"positionStatus\": \"floating\"}"))
    << "markups[0].controlPoints[1].positionStatus: unknown value \"floating\"";
  // The text is a well-formed JSON number but far above the largest double, about 1.8e308. The
  // message has to name the single element and quote the number as written.
  QTest::newRow("number overflowing to infinity")
    << Document(PointList("{\"position\": [1e999, 0, 0]}"))
    << "markups[0].controlPoints[0].position[0]: a number out of range: 1e999";
  QTest::newRow("orientation of 8 numbers")
    << Document(PointList("{\"position\": [0, 0, 0], \"orientation\": [1, 0, 0, 0, 1, 0, 0, 0]}"))
    << "markups[0].controlPoints[0].orientation: expected an array of 9 numbers";
  QTest::newRow("unknown glyph name")
    << Document(PointList(point, "\"display\": {\"glyphType\": \"Hexagon\"}, "))
    << "markups[0].display.glyphType: unknown value \"Hexagon\"";
  QTest::newRow("display colour of 2 numbers")
    << Document(PointList(point, "\"display\": {\"selectedColor\": [1, 0]}, "))
    << "markups[0].display.selectedColor: expected an array of 3 numbers";
  QTest::newRow("more points than the type holds")
    << Document("{\"type\": \"Line\", \"controlPoints\": [" + point + "," + point + "," + point +
                "]}")
    << "markups[0].controlPoints: 3 control points, but a Line holds at most 2";
  QTest::newRow("curve interpolated too finely")
    << Document("{\"type\": \"Curve\", \"numberOfPointsPerInterpolatingSegment\": 100000}")
    << "markups[0].numberOfPointsPerInterpolatingSegment: expected a number from 1 to 1000";
  // Some JSON parsers accept repeated keys and keep one of the values. Here the file has to be
  // refused, or the type would depend on which key wins.
  QTest::newRow("duplicate key") << Document("{\"type\": \"Fiducial\", \"type\": \"Line\"}")
                                 << "not valid JSON";
  // Comments aren't part of standard JSON, though some parsers let them through.
  QTest::newRow("comment") << Document("/* points */ " + PointList(point)) << "not valid JSON";
  QByteArray nested = "0";
  // Wraps the 0 in 40 arrays, which is beyond the 32 levels even before the enclosing objects and
  // arrays are counted.
  for (int i = 0; i < 40; ++i)
  {
    nested = "[" + nested + "]";
  }
  QTest::newRow("nesting beyond the limit")
    << Document(PointList(point, "\"extra\": " + nested + ", "))
    << "the JSON nests deeper than 32 levels";
  // The byte C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and not a continuation
  // byte. The raw text is already bad, so the message names no element.
  QTest::newRow("invalid UTF-8") << Document(PointList(
                                      "{\"label\": \"caf\xC3\x28\", \"position\": [0, 0, 0]}"))
                                 << "the text is not valid UTF-8";
  // The double backslash writes the escape itself, so the file's bytes are valid UTF-8. Only
  // decoding it gives a lone surrogate, which is why this message names the label and the row
  // above does not.
  QTest::newRow("escape that is no character")
    << Document(PointList("{\"label\": \"\\udc00\", \"position\": [0, 0, 0]}"))
    << "markups[0].controlPoints[0].label: the text is not valid UTF-8";
  // The content is just a marker that WriteRefusedMarkupsJsonFile replaces. The limit is spelled
  // out in the expected text here but taken from the storage node there, so a changed limit has to
  // be changed here too.
  QTest::newRow("more points than the limit of files")
    << QByteArray("many points")
    << "markups[0].controlPoints: the file holds "
       "more than 200000 control points";
  QTest::newRow("file above the size limit")
    << QByteArray("large") << "more than markups files may (134217728)";
}

/// Writes the row's file; false when it cannot be written.
inline bool WriteRefusedMarkupsJsonFile(const QString& path, const QByteArray& content)
{
  // The marker is compared with the whole content, so an ordinary row must not use one of the two
  // marker texts as its file.
  if (content == "many points")
  {
    // The cheapest points there are, one more than files may hold.
    const int count = vtkKivoMarkupsStorageNode::GetMaximumNumberOfControlPoints() + 1;
    QByteArray points;
    // An entry takes 20 bytes and its comma one more, so 24 each is enough to avoid regrowing. The
    // file comes to about 4 MB, far below the size limit, so the number of points is what gets it
    // refused.
    points.reserve(count * 24);
    for (int i = 0; i < count; ++i)
    {
      points += i > 0 ? ",{\"position\":[0,0,0]}" : "{\"position\":[0,0,0]}";
    }
    const QByteArray document = Document(PointList(points));
    QFile file(path);
    // The write is tried only if the file opened, and a short or failed write gives a count other
    // than the document's size, hence false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(document) == document.size();
  }
  QFile file(path);
  // Truncating matters when the path already exists: leftover bytes after a shorter text would
  // change what the row tests.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    return false;
  }
  if (content == "large")
  {
    // A sparse file: refused by its size, before a byte of it is read.
    return file.resize(vtkKivoMarkupsStorageNode::GetMaximumFileSize() + 1);
  }
  // For the empty row, opening has already created the file; writing nothing returns 0, which
  // equals the size, so the result is true.
  return file.write(content) == content.size();
}

#endif
