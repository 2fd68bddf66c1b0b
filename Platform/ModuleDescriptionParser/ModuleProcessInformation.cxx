/*
 * Clears the run state of the shared record field by field, so the callback and its client data
 * survive the reset.
 */
#include "ModuleProcessInformation.h"

#include <cstring>

void ModuleProcessInformation::Initialize()
{
  this->Abort = 0;
  this->Progress = 0.0f;
  this->StageProgress = 0.0f;
  std::memset(this->ProgressMessage, 0, sizeof(this->ProgressMessage));
  this->ElapsedTime = 0.0;
}

void ModuleProcessInformation::SetProgressCallback(void (*function)(void*), void* clientData)
{
  this->ProgressCallbackFunction = function;
  this->ProgressCallbackClientData = clientData;
}
