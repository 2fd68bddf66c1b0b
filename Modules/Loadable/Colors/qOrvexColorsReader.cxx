/*
 * Connects colour files with the colour logic: a load hands the file name to the logic and records
 * the ID of the node it returns. The logic must be given to the constructor or set before a load,
 * since a load without it fails. How strongly a file is claimed starts from the base class, and
 * the content is read only where the extension leaves doubt.
 */
#include "qOrvexColorsReader.h"

#include "vtkKivoColorNode.h"
#include "vtkOrvexColorLogic.h"

#include <QFile>
#include <QTextStream>

#include <vtkSmartPointer.h>

class qOrvexColorsReaderPrivate
{
public:
  // A counted reference: the logic stays alive for as long as the reader holds it.
  vtkSmartPointer<vtkOrvexColorLogic> ColorLogic;
};

qOrvexColorsReader::qOrvexColorsReader(vtkOrvexColorLogic* colorLogic, QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexColorsReaderPrivate)
{
  this->setColorLogic(colorLogic);
}

qOrvexColorsReader::~qOrvexColorsReader() = default;

void qOrvexColorsReader::setColorLogic(vtkOrvexColorLogic* colorLogic)
{
  Q_D(qOrvexColorsReader);
  d->ColorLogic = colorLogic;
}

vtkOrvexColorLogic* qOrvexColorsReader::colorLogic() const
{
  Q_D(const qOrvexColorsReader);
  return d->ColorLogic;
}

QString qOrvexColorsReader::description() const
{
  return "Color";
}

qOrvexIO::IOFileType qOrvexColorsReader::fileType() const
{
  return QString("ColorTableFile");
}

QStringList qOrvexColorsReader::extensions() const
{
  return QStringList() << "Color (*.txt *.ctbl *.cxml)";
}

double qOrvexColorsReader::canLoadFileConfidence(const QString& fileName) const
{
  const double confidence = this->Superclass::canLoadFileConfidence(fileName);
  // Many readers take ".txt": tell colour tables from other text by their marker.
  if (confidence > 0.0 && confidence < 0.55 && fileName.toUpper().endsWith("TXT"))
  {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
      QTextStream stream(&file);
      const QString start = stream.read(100);
      return start.contains("# Color table file", Qt::CaseSensitive) ? 0.6 : 0.4;
    }
  }
  // A text file that cannot be opened also ends here and keeps its base confidence.
  return confidence;
}

bool qOrvexColorsReader::load(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexColorsReader);
  const QString fileName = properties["fileName"].toString();
  if (!d->ColorLogic)
  {
    return false;
  }
  vtkKivoColorNode* node = d->ColorLogic->LoadColorFile(fileName.toUtf8().constData(), nullptr);
  // A failed load passes an empty list, so it names no node as loaded.
  this->setLoadedNodes(node ? QStringList(QString::fromUtf8(node->GetID())) : QStringList());
  return node != nullptr;
}
