/*
 * Holds one process-wide object whose translator turns source texts into translated ones. The
 * instance is created once, on first use, and TranslatorMutex guards its translator pointer.
 * Translate takes its own reference under that lock and then works without it, so a slow
 * translation does not block SetTranslator.
 */
#include "vtkKivoI18N.h"

#include "vtkKivoTranslator.h"

#include "vtkSmartPointer.h"

#include <mutex>

namespace
{
vtkKivoI18N* I18NInstance = nullptr;
std::mutex TranslatorMutex;

// Releases the instance at process exit.
struct vtkKivoI18NCleanup
{
  ~vtkKivoI18NCleanup()
  {
    if (I18NInstance)
    {
      // Drops the reference held since creation; references handed out by New are separate and
      // must be released by their callers.
      I18NInstance->Delete();
      I18NInstance = nullptr;
    }
  }
} I18NCleanup;
} // namespace

//----------------------------------------------------------------------------
vtkKivoI18N* vtkKivoI18N::GetInstance()
{
  static std::once_flag created;
  std::call_once(created,
                 []
                 {
                   // Uses plain new because New() returns this very instance; the object base is
                   // then initialised by hand, as VTK's standard New would do.
                   I18NInstance = new vtkKivoI18N;
                   I18NInstance->InitializeObjectBase();
                 });
  return I18NInstance;
}

//----------------------------------------------------------------------------
vtkKivoI18N* vtkKivoI18N::New()
{
  vtkKivoI18N* instance = GetInstance();
  instance->Register(nullptr);
  return instance;
}

//----------------------------------------------------------------------------
vtkKivoI18N::vtkKivoI18N() = default;

//----------------------------------------------------------------------------
vtkKivoI18N::~vtkKivoI18N()
{
  if (this->Translator)
  {
    this->Translator->UnRegister(this);
  }
}

//----------------------------------------------------------------------------
void vtkKivoI18N::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Translator: " << this->Translator << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoI18N::SetTranslator(vtkKivoTranslator* translator)
{
  vtkKivoTranslator* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(TranslatorMutex);
    if (this->Translator == translator)
    {
      return;
    }
    previous = this->Translator;
    this->Translator = translator;
    if (translator)
    {
      translator->Register(this);
    }
  }
  // Released after the lock is gone: this may destroy the old translator, and a destructor that
  // called back into this class would deadlock on the non-recursive mutex.
  if (previous)
  {
    previous->UnRegister(this);
  }
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoTranslator* vtkKivoI18N::GetTranslator()
{
  std::lock_guard<std::mutex> lock(TranslatorMutex);
  return this->Translator;
}

//----------------------------------------------------------------------------
std::string vtkKivoI18N::Translate(const char* context, const char* sourceText,
                                   const char* disambiguation, int n)
{
  if (!sourceText)
  {
    return std::string();
  }
  // The smart pointer keeps the translator alive through the call below even if another thread
  // replaces it meanwhile.
  vtkSmartPointer<vtkKivoTranslator> translator;
  {
    std::lock_guard<std::mutex> lock(TranslatorMutex);
    translator = GetInstance()->Translator;
  }
  if (!translator)
  {
    return sourceText;
  }
  return translator->Translate(context, sourceText, disambiguation, n);
}
