// Loading a large terminology and searching it, against a plain jsoncpp parse of the same file.

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <vtkNew.h>
#include <vtk_jsoncpp.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using CodeIdentifier = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;

namespace
{
// Together these give 5000 types with the codes T0 to T4999. The blue value below is the category
// index times 20, so 180 for the last of ten; from 14 categories on it would pass 255, the end of
// the colour range.
constexpr int Categories = 10;
constexpr int TypesPerCategory = 500;
constexpr int Searches = 100;
constexpr int Runs = 15;

/// Every type coloured and labelled, every tenth with a left and a right modifier.
std::string GeneratedTerminology()
{
  std::string json = R"({"@schema": "https://halvane.brenholt-clinic.org/schemas/segment-context-)"
                     R"(schema.json#", "SegmentationCategoryTypeContextName": "Generated", )"
                     R"("SegmentationCodes": {"Category": [)";
  for (int c = 0; c < Categories; ++c)
  {
    const std::string category = std::to_string(c);
    // JSON allows no comma after the last item, so each item but the first writes the comma in
    // front of itself.
    json += std::string(c ? "," : "") + R"({"CodingSchemeDesignator": "SCT", "CodeValue": "C)" +
            category + R"(", "CodeMeaning": "Category )" + category +
            R"(", "showAnatomy": true, "Type": [)";
    for (int t = 0; t < TypesPerCategory; ++t)
    {
      // Types are numbered across the categories, which keeps their codes unique: type 7 of
      // category 3 is T1507.
      const std::string type = std::to_string(c * TypesPerCategory + t);
      json += std::string(t ? "," : "") + R"({"CodingSchemeDesignator": "SCT", "CodeValue": "T)" +
              type + R"(", "CodeMeaning": "Structure )" + type +
              R"(", "recommendedDisplayRGBValue": [)" + std::to_string(t % 256) + ", 128, " +
              std::to_string(c * 20) + R"(], "displayLabel": "Label )" + type + R"(")";
      // True for t = 0, 10 and so on up to 490, which makes 50 types in each category.
      if (t % 10 == 0)
      {
        json += R"(, "Modifier": [{"CodingSchemeDesignator": "SCT", "CodeValue": "7771000", )"
                R"("CodeMeaning": "Left"}, {"CodingSchemeDesignator": "SCT", )"
                R"("CodeValue": "24028007", "CodeMeaning": "Right"}])";
      }
      json += "}";
    }
    json += "]}";
  }
  return json + "]}}";
}

// Sorts its own copy, so the caller's vector keeps its order. With 15 values the index is 7, the
// true middle; an even number of values would give the upper of the two middle ones, and the
// vector must not be empty.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Our path: load the file, then search types as a user typing in the navigator would. The
/// logic is released inside the timing, as the baseline releases its parsed document.
double LoadAndSearch(const std::string& path)
{
  QElapsedTimer timer;
  timer.start();
  std::string name;
  size_t found = 0;
  {
    vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
    name = logic->LoadTerminologyFromFile(path);
    std::vector<CodeIdentifier> types;
    for (int i = 0; i < Searches; ++i)
    {
      // The searches go round the ten categories while the text changes each time: i = 12 looks
      // for "84" in category C2.
      const CodeIdentifier category("SCT", "C" + std::to_string(i % Categories));
      logic->FindTypesInTerminologyCategory(name, category, types, std::to_string(i * 7));
      found += types.size();
    }
  }
  const double elapsed = timer.nsecsElapsed() / 1e6;
  // Checked after the clock is read, so a message costs no measured time. A sum of 0 means that
  // none of the searches returned a type.
  if (name.empty() || found == 0)
  {
    std::fprintf(stderr, "the generated terminology did not load or search\n");
  }
  return elapsed;
}

/// The baseline: read the same file and parse it with jsoncpp, nothing else.
double PlainParse(const std::string& path)
{
  QElapsedTimer timer;
  timer.start();
  bool parsed = false;
  std::string errors;
  {
    std::ifstream stream(path, std::ios::binary);
    // The parser takes a range in memory, so the whole file is read first, and reading it is part
    // of the measured time.
    const std::string content((std::istreambuf_iterator<char>(stream)),
                              std::istreambuf_iterator<char>());
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    parsed = reader->parse(content.data(), content.data() + content.size(), &root, &errors);
  }
  const double elapsed = timer.nsecsElapsed() / 1e6;
  if (!parsed)
  {
    std::fprintf(stderr, "plain parse failed: %s\n", errors.c_str());
  }
  return elapsed;
}
} // namespace

int main()
{
  QTemporaryDir folder;
  const QString path = folder.filePath("generated.term.json");
  QFile file(path);
  const std::string json = GeneratedTerminology();
  // Tested from left to right: the file is opened only in a valid folder, and a short write counts
  // as a failure too.
  if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
      file.write(json.data(), json.size()) != static_cast<qint64>(json.size()))
  {
    std::fprintf(stderr, "cannot write the generated terminology\n");
    return 1;
  }
  // QFile buffers what it writes. Closing it puts the last bytes on disk before the timed
  // functions open the file by its name.
  file.close();
  const std::string filePath = path.toStdString();

  // One warm-up of each, then the two alternate so that drift hits both alike.
  LoadAndSearch(filePath);
  PlainParse(filePath);
  std::vector<double> ours;
  std::vector<double> baseline;
  for (int run = 0; run < Runs; ++run)
  {
    ours.push_back(LoadAndSearch(filePath));
    baseline.push_back(PlainParse(filePath));
  }
  const double oursMedian = Median(ours);
  const double baselineMedian = Median(baseline);
  std::printf("terminology %d x %d types (%zu bytes), load + %d searches: %.2f ms median; "
              "plain jsoncpp parse: %.2f ms median; ratio %.2f\n",
              Categories, TypesPerCategory, json.size(), Searches, oursMedian, baselineMedian,
              oursMedian / baselineMedian);
  return 0;
}
