#include "localization/BundleLanguageText.h"

#include "core/BundleTexts.h"

namespace modLanguages::langfile {

QByteArray bundleProgramLanguageText()
{
    return Localization();
}

} // namespace modLanguages::langfile
