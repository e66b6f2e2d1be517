#include "windows/sentence/SentenceEffects.h"

namespace sentence {

void PlayEffect(const QString &path)
{
    (void)path;
}

} // namespace sentence
