#include "dictionary/Dictionary.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace dictionary {

QString DictionaryFilePath()
{
    return platform::AppPath(QStringLiteral("\\dkl.ocb"));
}

// Kept apart from the searches so that they link without the file layer.
void Dictionary::loadFile(const QString &path)
{
    setText(platform::LoadTextFile(path));
}

} // namespace dictionary
