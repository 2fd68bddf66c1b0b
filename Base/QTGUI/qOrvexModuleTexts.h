#ifndef qOrvexModuleTexts_h
#define qOrvexModuleTexts_h

// Not part of the library's API: module texts as the module panel and the module finder show
// them.

#include <QString>

class qOrvexAbstractCoreModule;

namespace qOrvexModuleTexts
{
/// The module's help with its documentation links pointed at the running application's
/// documentation version and the two characters "\n" turned into line breaks.
QString helpHtml(qOrvexAbstractCoreModule* module);
} // namespace qOrvexModuleTexts

#endif
