/*
 * Turns the module's command line into a filled SeriesFromVolumeArguments. The raw arguments are
 * first rewritten so that a repeated option appears once with its last value, then cut at the
 * marker that ends the options, and only then given to a TCLAP parser built afresh for each call.
 * The parsed values are copied to the caller's structure, whose own defaults also serve as the
 * parser's defaults and appear in the help. Help, version and errors do not end the process: they
 * come back as a false result with an exit status.
 */
#include "SeriesFromVolumeArguments.h"

#include <tclap/CmdLine.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
// Handed to the parser, which prints it for its built-in version switch.
const char* const Version = "0.1.0.$Revision$(alpha)";

// Every option that takes a value, in each of its spellings. The rewriting step runs before the
// parser and knows options only from this table: a value option missing here would be taken for a
// switch and its value for a positional argument. Switches such as --reverseImages or --echo must
// stay out, or they would swallow the argument after them.
const char* const ValueOptions[] = { "--dicomDirectory",
                                     "--dicomPrefix",
                                     "--dicomNumberFormat",
                                     "-t",
                                     "--type",
                                     "--patientName",
                                     "--patientID",
                                     "--patientBirthDate",
                                     "--patientSex",
                                     "--patientComments",
                                     "--studyID",
                                     "--studyDate",
                                     "--studyTime",
                                     "--studyComments",
                                     "--studyDescription",
                                     "--modality",
                                     "--manufacturer",
                                     "--model",
                                     "--seriesNumber",
                                     "--seriesDescription",
                                     "--seriesDate",
                                     "--seriesTime",
                                     "--patientPosition",
                                     "--windowCenter",
                                     "--windowWidth",
                                     "--rescaleIntercept",
                                     "--rescaleSlope",
                                     "--rescaleType",
                                     "--contentDate",
                                     "--contentTime",
                                     "--studyInstanceUID",
                                     "--seriesInstanceUID",
                                     "--frameOfReferenceUID",
                                     "--processinformationaddress",
                                     "--returnparameterfile" };

// Compares the whole argument, leading dashes included, so an abbreviated or joined spelling does
// not match.
bool isValueOption(const std::string& option)
{
  return std::find(std::begin(ValueOptions), std::end(ValueOptions), option) !=
         std::end(ValueOptions);
}

/// The help text of an argument: its description with double quotes made single, then its
/// default when it has one.
std::string helpText(std::string description, const std::string& defaultValue)
{
  std::replace(description.begin(), description.end(), '"', '\'');
  // A blank default adds nothing to the text, while a switch passes "0" and so ends in "(value:
  // 0)".
  if (!defaultValue.empty())
  {
    description += " (value: " + defaultValue + ")";
  }
  return description;
}

// Used for the help text only, where the default formatting of six significant digits is enough;
// the parser gets the unrounded default.
template<class T>
std::string streamed(const T& value)
{
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

// For example, "study", "0008,0020", "YYYYMMDD" and "date" give: The date of the study (0008,0020)
// in the format YYYYMMDD, followed by the sentence about [now]. The double quotes around [now]
// become single ones in helpText.
std::string nowDescription(const char* what, const char* tag, const char* format, const char* unit)
{
  return std::string("The ") + unit + " of the " + what + " (" + tag + ") in the format " + format +
         ". If set to \"[now]\" then the current " + unit + " is used.";
}

/// The command line as the parser gets it: every option once, in the place of its first
/// occurrence and with the last value given to it, then the positional arguments.
struct RewrittenArguments
{
  // A flat list: an option that takes a value is directly followed by it, a switch stands alone.
  std::vector<std::string> Options;
  // In the order in which they were given.
  std::vector<std::string> Positionals;
};

// Sorts each argument into options or positionals by its shape, without the parser. As an example,
// "a.nrrd --modality CT --echo --modality MR" gives the options "--modality MR --echo" and the
// positional "a.nrrd". The program name at index 0 is skipped, and the caller puts it back.
RewrittenArguments rewrite(int argc, const char* const* argv)
{
  RewrittenArguments rewritten;
  std::vector<std::string>& options = rewritten.Options;
  auto optionAt = [&options](const std::string& option)
  { return std::find(options.begin(), options.end(), option); };
  for (int i = 1; i < argc; ++i)
  {
    // A null entry is read as an empty string, which ends up among the positionals.
    const std::string argument = argv[i] ? argv[i] : "";
    const bool dash = !argument.empty() && argument[0] == '-';
    // Asks for at least three characters, so a bare "--" is not a long option. It still passes the
    // test below as a two-character argument and is kept as an option, where dropIgnoredOptions
    // looks for it.
    const bool doubleDash = argument.size() >= 3 && argument.compare(0, 2, "--") == 0;
    if ((argument.size() == 2 && dash) || doubleDash)
    {
      if (isValueOption(argument))
      {
        // The next argument is the value whatever it looks like (a negative number, say).
        const std::string value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
        // Steps over the value so that the loop does not sort it as an argument of its own. A
        // value option at the very end of the line gets an empty value.
        ++i;
        // The position is looked up before anything is appended, since growing the vector would
        // invalidate it.
        const auto found = optionAt(argument);
        if (found != options.end())
        {
          *(found + 1) = value; // the first place is kept, the last value wins
        }
        else
        {
          options.push_back(argument);
          options.push_back(value);
        }
      }
      else if (optionAt(argument) == options.end())
      {
        // A switch is kept only the first time; the parser would reject a second one as already
        // set.
        options.push_back(argument);
      }
    }
    else if (argument.size() >= 3 && dash)
    {
      // A group of short switches is taken apart: "-ab" becomes "-a" and "-b", each kept once.
      for (size_t c = 1; c < argument.size(); ++c)
      {
        const std::string option = std::string("-") + argument[c];
        if (optionAt(option) == options.end())
        {
          options.push_back(option);
        }
      }
    }
    else
    {
      // Whatever is left: arguments without a leading dash, a lone "-" and empty strings.
      rewritten.Positionals.push_back(argument);
    }
  }
  return rewritten;
}

/// "--" (or its long name) ends the labelled arguments. The parser remembers that in a flag of
/// its own that nothing clears, so that every later parse in the process (another in-process
/// run of this module, say) would ignore its options; the options from the marker on are
/// dropped here instead, and the parser never sees it.
void dropIgnoredOptions(std::vector<std::string>& options)
{
  // Walks option by option, not string by string, so that a marker standing as a value is left
  // alone: in "--patientName --" the second string is the name. With "--echo -- --xml" only
  // "--echo" remains. Positionals were split off earlier and are not affected.
  for (size_t i = 0; i < options.size(); ++i)
  {
    if (isValueOption(options[i]))
    {
      ++i; // its value, whatever it reads
    }
    else if (options[i] == "--" || options[i] == "--ignore_rest")
    {
      // The marker goes together with everything after it. The function has to return here,
      // because the vector has become shorter under the loop.
      options.erase(options.begin() + static_cast<std::ptrdiff_t>(i), options.end());
      return;
    }
  }
}

// Prints the values as they stand after parsing, defaults included, under the names of the
// structure's fields, which can differ from the option names: echoSwitch is set by --echo.
void echo(const SeriesFromVolumeArguments& a)
{
  std::ostream& out = std::cout;
  out << "Command Line Arguments" << std::endl;
  // The generic parameter lets one helper print text, numbers and switches alike.
  auto line = [&out](const char* name, const auto& value)
  { out << "    " << name << ": " << value << std::endl; };
  line("inputVolume", a.inputVolume);
  line("dicomDirectory", a.dicomDirectory);
  line("dicomPrefix", a.dicomPrefix);
  line("dicomNumberFormat", a.dicomNumberFormat);
  line("reverseImages", a.reverseImages);
  line("useCompression", a.useCompression);
  line("Type", a.Type);
  line("patientName", a.patientName);
  line("patientID", a.patientID);
  line("patientBirthDate", a.patientBirthDate);
  line("patientSex", a.patientSex);
  line("patientComments", a.patientComments);
  line("studyID", a.studyID);
  line("studyDate", a.studyDate);
  line("studyTime", a.studyTime);
  line("studyComments", a.studyComments);
  line("studyDescription", a.studyDescription);
  line("modality", a.modality);
  line("manufacturer", a.manufacturer);
  line("model", a.model);
  line("seriesNumber", a.seriesNumber);
  line("seriesDescription", a.seriesDescription);
  line("seriesDate", a.seriesDate);
  line("seriesTime", a.seriesTime);
  line("patientPosition", a.patientPosition);
  line("windowCenter", a.windowCenter);
  line("windowWidth", a.windowWidth);
  line("rescaleIntercept", a.rescaleIntercept);
  line("rescaleSlope", a.rescaleSlope);
  line("rescaleType", a.rescaleType);
  line("contentDate", a.contentDate);
  line("contentTime", a.contentTime);
  line("studyInstanceUID", a.studyInstanceUID);
  line("seriesInstanceUID", a.seriesInstanceUID);
  line("frameOfReferenceUID", a.frameOfReferenceUID);
  line("echoSwitch", a.echoSwitch);
  line("xmlSwitch", a.xmlSwitch);
  line("processInformationAddressString", a.processInformationAddressString);
  line("returnParameterFile", a.returnParameterFile);
}
} // namespace

// Returns true when the module should go on and run. False means that it should stop with the
// given status, which is not necessarily an error: a request for help also ends here. The caller's
// structure is reset first and filled only after a successful parse, so on false it holds the
// defaults.
bool parseSeriesFromVolumeArguments(int argc, const char* const* argv,
                                    SeriesFromVolumeArguments& arguments, int& status)
{
  // Clears whatever an earlier use of the structure left behind.
  arguments = SeriesFromVolumeArguments();
  status = 0;
  // A separate copy supplies the parser's defaults, so each default is defined in one place, the
  // structure itself.
  const SeriesFromVolumeArguments defaults;
  try
  {
    // The space as delimiter means that a value is an argument of its own after its option. The
    // last parameter adds the parser's built-in help and version switches.
    TCLAP::CmdLine commandLine(
      "Description: Create a DICOM Series from a Orvex volume. User can specify values for "
      "selected DICOM tags in the UI. Given the number of tags DICOM series have, it is "
      "impossible to expose all tags in UI. So only important tags can be set by the user."
      "\nAuthor(s): Tomas Vekre (Brenholt Clinic Imaging)"
      "\nAcknowledgements: This module was derived from the examples of the Insight Toolkit, "
      "developed by the Insight Software Consortium.",
      ' ', Version, true);
    // In-process the host must go on running: the parser reports, this function returns.
    commandLine.setExceptionHandling(false);

    // Arguments are kept here so that they outlive the parse; the parser only refers to them.
    std::vector<std::unique_ptr<TCLAP::Arg>> owned;
    // Held by pointer because each choice argument keeps the address of its constraint, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<TCLAP::ValuesConstraint<std::string>>> constraints;
    // Defines an optional text option and returns a pointer for reading its value after the parse.
    // The pointer stays valid as long as the owning list does. Without a flag the option has only
    // its long name.
    auto text = [&](const char* name, const std::string& description, const std::string& value,
                    const char* flag = "")
    {
      auto argument = std::make_unique<TCLAP::ValueArg<std::string>>(
        flag, name, helpText(description, value), false, value, "std::string");
      // Taken before the owner moves into the list; moving a unique_ptr does not change the
      // object's address.
      auto* raw = argument.get();
      commandLine.add(raw);
      owned.push_back(std::move(argument));
      return raw;
    };
    // Like text, but a value outside the allowed list makes the parse fail, so the caller gets
    // only listed values from the command line.
    auto choice = [&](const char* name, const std::string& description, const std::string& value,
                      const std::vector<std::string>& allowed, const char* flag = "")
    {
      // Has to come before the argument, which is constructed with a pointer to it.
      constraints.push_back(std::make_unique<TCLAP::ValuesConstraint<std::string>>(allowed));
      auto argument = std::make_unique<TCLAP::ValueArg<std::string>>(
        flag, name, helpText(description, value), false, value, constraints.back().get());
      auto* raw = argument.get();
      commandLine.add(raw);
      owned.push_back(std::move(argument));
      return raw;
    };
    // Text that does not read as a number is a parse error, so unlike the text options this kind
    // cannot be left blank.
    auto real = [&](const char* name, const std::string& description, double value)
    {
      auto argument = std::make_unique<TCLAP::ValueArg<double>>(
        "", name, helpText(description, streamed(value)), false, value, "double");
      auto* raw = argument.get();
      commandLine.add(raw);
      owned.push_back(std::move(argument));
      return raw;
    };
    // Off unless given. It takes no value, so a new one needs no entry in ValueOptions.
    auto toggle = [&](const char* name, const std::string& description)
    {
      auto argument =
        std::make_unique<TCLAP::SwitchArg>("", name, helpText(description, "0"), false);
      auto* raw = argument.get();
      commandLine.add(raw);
      owned.push_back(std::move(argument));
      return raw;
    };
    // Shared by the descriptions of center and width, because leaving either one blank affects
    // both.
    const std::string windowRule = "If the center or the width is left blank, both are set so "
                                   "that the window spans the range of values of each slice.";
    // By the formula in the descriptions below, with slope 2 and intercept -1024, a volume value
    // of 100 corresponds to 562 on disk: 562 * 2 - 1024 = 100.
    const std::string rescaleRule = "The volume is shifted and scaled on writing so that slope "
                                    "and intercept give its values back.";

    // The only required argument and the only positional one: leaving it out, or giving a second
    // positional, is a parse error.
    TCLAP::UnlabeledValueArg<std::string> inputVolume("inputVolume", "Input volume to be resampled",
                                                      true, defaults.inputVolume, "std::string");
    commandLine.add(inputVolume);
    // From here on each pointer is named after the option it defines or the field it fills, and is
    // read only after the parse.
    auto* dicomDirectory =
      text("dicomDirectory", "The directory to contain the DICOM series.", defaults.dicomDirectory);
    auto* dicomPrefix =
      text("dicomPrefix", "The prefix of the DICOM filename.", defaults.dicomPrefix);
    auto* dicomNumberFormat =
      text("dicomNumberFormat",
           "The printf-style format to be used when creating the per-slice DICOM filename. The "
           "leading % sign can be omitted.",
           defaults.dicomNumberFormat);
    auto* reverseImages = toggle("reverseImages", "Reverse the slices.");
    auto* useCompression = toggle("useCompression", "Compress the output pixel data.");
    // The only option defined here with a short flag, which is why ValueOptions lists both "-t"
    // and "--type".
    auto* type = choice(
      "type", "Type for the new output volume.", defaults.Type,
      { "UnsignedChar", "Char", "UnsignedChar", "Short", "UnsignedShort", "Int", "UnsignedInt" },
      "t");
    auto* patientName =
      text("patientName", "The name of the patient (0010,0010)", defaults.patientName);
    // The text is passed on as given; [random] is not replaced by an ID in this function.
    auto* patientID =
      text("patientID",
           "The patient ID (0010,0020). If set to [random] then a random ID will be generated.",
           defaults.patientID);
    auto* patientBirthDate =
      text("patientBirthDate", "Patient birth date (0010,0030) in the format YYYYMMDD.",
           defaults.patientBirthDate);
    // "[unknown]" is an ordinary entry of the list here and reaches the structure unchanged.
    auto* patientSex = choice(
      "patientSex", "Patient sex (0010,0040). M=male, F=female, O=other, [unknown]=not specified",
      defaults.patientSex, { "[unknown]", "M", "F", "O" });
    auto* patientComments =
      text("patientComments", "Patient comments (0010,4000)", defaults.patientComments);
    auto* studyID = text("studyID", "The study ID (0020,0010)", defaults.studyID);
    // As with the other dates and times, neither the format nor [now] is interpreted here: the
    // structure receives the text as typed.
    auto* studyDate = text("studyDate", nowDescription("study", "0008,0020", "YYYYMMDD", "date"),
                           defaults.studyDate);
    auto* studyTime =
      text("studyTime", nowDescription("study", "0008,0030", "HHMMSS", "time"), defaults.studyTime);
    auto* studyComments =
      text("studyComments", "Study comments (0032,4000)", defaults.studyComments);
    auto* studyDescription =
      text("studyDescription", "Study description (0008,1030)", defaults.studyDescription);
    auto* modality = choice("modality", "Modality (0008,0060)", defaults.modality,
                            { "CT", "MR", "NM", "US", "CR", "SC" });
    auto* manufacturer = text("manufacturer", "Manufacturer (0008,0070)", defaults.manufacturer);
    auto* model = text("model", "model (0008,1090)", defaults.model);
    // Read as text, so the parser does not check that it is a number.
    auto* seriesNumber =
      text("seriesNumber", "The series number (0020,0011)", defaults.seriesNumber);
    auto* seriesDescription =
      text("seriesDescription", "Series description (0008,103E)", defaults.seriesDescription);
    auto* seriesDate = text("seriesDate", nowDescription("series", "0008,0021", "YYYYMMDD", "date"),
                            defaults.seriesDate);
    auto* seriesTime = text("seriesTime", nowDescription("series", "0008,0031", "HHMMSS", "time"),
                            defaults.seriesTime);
    auto* patientPosition =
      choice("patientPosition", "Patient position descriptor relative to the equipment.",
             defaults.patientPosition,
             { "HFS", "HFP", "HFDR", "HFDL", "FFDR", "FFDL", "FFP", "FFS", "LFP", "LFS", "RFP",
               "RFS", "AFDR", "AFDL", "PFDR", "PFDL" });
    // Center and width are text and not numbers, so that a blank, which asks for the automatic
    // window, can be told from 0.
    auto* windowCenter =
      text("windowCenter",
           "Window center (0028,1050) of the linear mapping from stored values, after rescale "
           "slope and intercept are applied, to displayed values. " +
             windowRule,
           defaults.windowCenter);
    auto* windowWidth =
      text("windowWidth", "Window width (0028,1051) of the same mapping. " + windowRule,
           defaults.windowWidth);
    auto* rescaleIntercept =
      real("rescaleIntercept",
           "Rescale intercept (0028,1052) of the formula \"(Pixel value in memory) = (Pixel value "
           "on disk) * rescaleSlope + rescaleIntercept\". " +
             rescaleRule,
           defaults.rescaleIntercept);
    auto* rescaleSlope =
      real("rescaleSlope", "Rescale slope (0028,1053) of the same formula. " + rescaleRule,
           defaults.rescaleSlope);
    auto* rescaleType =
      text("rescaleType",
           "Specifies the output units of the rescaled image (0008,1054). Leave it blank to set "
           "it automatically (Hounsfield unit for CT, unspecified for others).",
           defaults.rescaleType);
    auto* contentDate =
      text("contentDate", nowDescription("image content", "0008,0023", "YYYYMMDD", "date"),
           defaults.contentDate);
    auto* contentTime =
      text("contentTime", nowDescription("image content", "0008,0033", "HHMMSS", "time"),
           defaults.contentTime);
    // A blank UID stays blank in the structure; nothing is generated during parsing. The same
    // holds for the two UIDs below.
    auto* studyInstanceUID = text("studyInstanceUID",
                                  "The study instance UID (0020,000d). Leave it blank to generate "
                                  "UIDs automatically.",
                                  defaults.studyInstanceUID);
    auto* seriesInstanceUID = text("seriesInstanceUID",
                                   "The series instance UID (0020,000e). Leave it blank to "
                                   "generate UIDs automatically.",
                                   defaults.seriesInstanceUID);
    auto* frameOfReferenceUID = text("frameOfReferenceUID",
                                     "The frame of reference UID (0020,0052). Leave it blank to "
                                     "generate UIDs automatically.",
                                     defaults.frameOfReferenceUID);
    // Acted on at the end of this function, whereas the xml switch is only recorded for the
    // caller.
    auto* echoSwitch = toggle("echo", "Echo the command line arguments");
    auto* xmlSwitch = toggle("xml", "Produce xml description of command line arguments");
    // Kept as text; no conversion to a pointer happens here.
    auto* processInformationAddress =
      text("processinformationaddress",
           "Address of a structure to store process information (progress, abort, etc.).",
           defaults.processInformationAddressString);
    auto* returnParameterFile =
      text("returnparameterfile",
           "Filename in which to write simple return parameters (int, float, int-vector, etc.) "
           "as opposed to bulk return parameters (image, geometry, transform, measurement, "
           "table).",
           defaults.returnParameterFile);

    // Needed because the parser rejects an option that is given twice, while here the last value
    // is meant to win.
    RewrittenArguments rewritten = rewrite(argc, argv);
    // Works on the rewritten list, in which every value directly follows its option, and must run
    // before the parser can see the marker.
    dropIgnoredOptions(rewritten.Options);
    std::vector<std::string> parsed;
    // The parser takes the first element as the program name and not as an argument, so there has
    // to be one even when argc is 0.
    parsed.push_back(argc > 0 && argv[0] ? argv[0] : "");
    // Options go first and positionals last, wherever they stood: "prog a.nrrd --modality MR" is
    // parsed as "prog --modality MR a.nrrd".
    parsed.insert(parsed.end(), rewritten.Options.begin(), rewritten.Options.end());
    parsed.insert(parsed.end(), rewritten.Positionals.begin(), rewritten.Positionals.end());
    // Covers the parse alone, so that bad input is reported by the parser itself. Help and version
    // leave through ExitException, which is not an ArgException and so passes on to the outer
    // handler.
    try
    {
      commandLine.parse(parsed);
    }
    catch (TCLAP::ArgException& error)
    {
      // The parser's own report; it then asks to end the process with status 1.
      commandLine.getOutput()->failure(commandLine, error);
      // Reached only if the report returns. The parser's standard output class throws
      // ExitException instead, which the outer handler turns into the status.
      status = 1;
      return false;
    }

    // Reached only after a successful parse. A new option needs its line here as well as its
    // field, its definition above, its line in echo and, if it takes a value, its entry in
    // ValueOptions.
    arguments.inputVolume = inputVolume.getValue();
    arguments.dicomDirectory = dicomDirectory->getValue();
    arguments.dicomPrefix = dicomPrefix->getValue();
    arguments.dicomNumberFormat = dicomNumberFormat->getValue();
    arguments.reverseImages = reverseImages->getValue();
    arguments.useCompression = useCompression->getValue();
    arguments.Type = type->getValue();
    arguments.patientName = patientName->getValue();
    arguments.patientID = patientID->getValue();
    arguments.patientBirthDate = patientBirthDate->getValue();
    arguments.patientSex = patientSex->getValue();
    arguments.patientComments = patientComments->getValue();
    arguments.studyID = studyID->getValue();
    arguments.studyDate = studyDate->getValue();
    arguments.studyTime = studyTime->getValue();
    arguments.studyComments = studyComments->getValue();
    arguments.studyDescription = studyDescription->getValue();
    arguments.modality = modality->getValue();
    arguments.manufacturer = manufacturer->getValue();
    arguments.model = model->getValue();
    arguments.seriesNumber = seriesNumber->getValue();
    arguments.seriesDescription = seriesDescription->getValue();
    arguments.seriesDate = seriesDate->getValue();
    arguments.seriesTime = seriesTime->getValue();
    arguments.patientPosition = patientPosition->getValue();
    arguments.windowCenter = windowCenter->getValue();
    arguments.windowWidth = windowWidth->getValue();
    arguments.rescaleIntercept = rescaleIntercept->getValue();
    arguments.rescaleSlope = rescaleSlope->getValue();
    arguments.rescaleType = rescaleType->getValue();
    arguments.contentDate = contentDate->getValue();
    arguments.contentTime = contentTime->getValue();
    arguments.studyInstanceUID = studyInstanceUID->getValue();
    arguments.seriesInstanceUID = seriesInstanceUID->getValue();
    arguments.frameOfReferenceUID = frameOfReferenceUID->getValue();
    arguments.echoSwitch = echoSwitch->getValue();
    arguments.xmlSwitch = xmlSwitch->getValue();
    arguments.processInformationAddressString = processInformationAddress->getValue();
    arguments.returnParameterFile = returnParameterFile->getValue();
  }
  catch (TCLAP::ExitException& exit)
  {
    // Help, version, or the end of a parse-error report: their texts are out already.
    status = exit.getExitStatus();
    // The status is 0 after help or version and 1 after a reported parse error.
    return false;
  }
  catch (TCLAP::ArgException& error)
  {
    // For errors raised outside the inner block, such as two options defined with the same name.
    // No usage text is printed here, only the argument and the message.
    std::cerr << "PARSE ERROR: " << error.argId() << std::endl
              << "             " << error.error() << std::endl;
    status = 1;
    return false;
  }

  // Only a successful parse gets this far. The parser and its arguments are already destroyed, so
  // the echo reads from the structure alone.
  if (arguments.echoSwitch)
  {
    echo(arguments);
  }
  return true;
}
