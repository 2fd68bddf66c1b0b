/**
 * @struct ModuleProcessInformation
 * @brief The record a running command-line module and the application share: abort flag,
 * progress, stage progress, message, progress callback and elapsed time.
 *
 * In-process modules receive the record's address on their command line and read and write
 * it directly, so its binary layout is fixed (x86_64, native byte order) and checked below.
 * A new record is all zero, without callback.
 */

#ifndef ModuleProcessInformation_h
#define ModuleProcessInformation_h

#include "ModuleDescriptionParserExport.h"

#include <cstddef> // For offsetof

struct MODULEDESCRIPTIONPARSER_EXPORT ModuleProcessInformation
{
  /// Non-zero asks the module to stop.
  unsigned char Abort = 0;
  /// Overall and current-stage progress, 0 to 1.
  float Progress = 0.0f;
  float StageProgress = 0.0f;
  /// Zero-terminated, at most 1023 characters.
  char ProgressMessage[1024] = {};
  void (*ProgressCallbackFunction)(void*) = nullptr;
  void* ProgressCallbackClientData = nullptr;
  /// Seconds since the run started.
  double ElapsedTime = 0.0;

  /// Zeroes abort, progress values, message and elapsed time; keeps the callback and its data.
  void Initialize();
  void SetProgressCallback(void (*function)(void*), void* clientData);
};

static_assert(offsetof(ModuleProcessInformation, Abort) == 0, "shared record layout");
static_assert(offsetof(ModuleProcessInformation, Progress) == 4, "shared record layout");
static_assert(offsetof(ModuleProcessInformation, StageProgress) == 8, "shared record layout");
static_assert(offsetof(ModuleProcessInformation, ProgressMessage) == 12, "shared record layout");
static_assert(offsetof(ModuleProcessInformation, ProgressCallbackFunction) == 1040,
              "shared record layout");
static_assert(offsetof(ModuleProcessInformation, ProgressCallbackClientData) == 1048,
              "shared record layout");
static_assert(offsetof(ModuleProcessInformation, ElapsedTime) == 1056, "shared record layout");
static_assert(sizeof(ModuleProcessInformation) == 1064, "shared record layout");

#endif
