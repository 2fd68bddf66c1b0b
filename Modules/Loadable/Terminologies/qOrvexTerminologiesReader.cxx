/*
 * Rates how well a file fits as a terminology and hands an accepted one to the terminologies
 * logic. canLoadFileConfidence() starts from the base class's score for the name and opens the
 * file only when that score leaves doubt. load() passes the path on as UTF-8 to the logic held by
 * the smart pointer, which can be replaced between loads.
 */
#include "qOrvexTerminologiesReader.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QFile>
#include <QTextStream>

namespace
{
/// How much of a ".json" file is looked into for a schema reference.
const int SniffedCharacterCount = 400;
} // namespace

qOrvexTerminologiesReader::qOrvexTerminologiesReader(
  vtkOrvexTerminologiesModuleLogic* terminologiesLogic, QObject* parent)
  : Superclass(parent)
  , TerminologiesLogic(terminologiesLogic)
{
}

qOrvexTerminologiesReader::~qOrvexTerminologiesReader() = default;

vtkOrvexTerminologiesModuleLogic* qOrvexTerminologiesReader::terminologiesLogic() const
{
  return this->TerminologiesLogic;
}

void qOrvexTerminologiesReader::setTerminologiesLogic(
  vtkOrvexTerminologiesModuleLogic* terminologiesLogic)
{
  this->TerminologiesLogic = terminologiesLogic;
}

QString qOrvexTerminologiesReader::description() const
{
  return "Terminology";
}

qOrvexIO::IOFileType qOrvexTerminologiesReader::fileType() const
{
  return "TerminologyFile";
}

QStringList qOrvexTerminologiesReader::extensions() const
{
  return QStringList() << "Terminology (*.term.json)"
                       << "Terminology (*.json)";
}

double qOrvexTerminologiesReader::canLoadFileConfidence(const QString& fileName) const
{
  double confidence = this->Superclass::canLoadFileConfidence(fileName);
  // Only a bare ".json" match (0.55) is worth opening the file for; ".term.json" scores 0.6.
  if (confidence > 0.0 && confidence < 0.56 && fileName.toUpper().endsWith("JSON"))
  {
    // A file that can't be opened keeps the score of its name.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
      // The count is in characters, not bytes, and a shorter file gives what it has. A reference
      // that starts at character 390 is cut off and so not found.
      const QString head = QTextStream(&file).read(SniffedCharacterCount);
      if (head.contains("/anatomic-context-schema.json") ||
          head.contains("/segment-context-schema.json"))
      {
        confidence = 0.6;
      }
      else
      {
        confidence = 0.4;
      }
    }
  }
  return confidence;
}

bool qOrvexTerminologiesReader::load(const qOrvexIO::IOProperties& properties)
{
  const QString fileName = properties.value("fileName").toString();
  // Cleared before anything can fail, so no result leaves nodes listed from an earlier load.
  this->setLoadedNodes(QStringList());
  if (!this->TerminologiesLogic)
  {
    return false;
  }
  if (!this->TerminologiesLogic->LoadContextFromFile(fileName.toUtf8().constData()))
  {
    this->setLoadedNodes(QStringList());
    return false;
  }
  // Terminologies live in the logic, not in the scene.
  return true;
}
