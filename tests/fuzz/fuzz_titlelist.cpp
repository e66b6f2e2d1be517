// Title lists: "^" title "^" title ... "^".
#include "Fuzz.h"
#include "lessons/TitleList.h"
#include "platform/TextCodec.h"

using namespace lessons;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = platform::Decode936(fuzz::bytes(data, size));
    const QStringList titles = ParseTitleList(text);
    // The titles and their marks give back the text up to its last "^"
    // after the opening mark; what follows it is no title.
    const qsizetype last = text.lastIndexOf(QLatin1Char('^'));
    if (last >= 1) {
        const QString rebuilt = text.left(1) + titles.join(QLatin1Char('^')) + QLatin1Char('^');
        FUZZ_CHECK(rebuilt == text.left(last + 1), rebuilt);
    } else {
        FUZZ_CHECK(titles.isEmpty(), text);
    }
    for (const QString &t : titles)
        FUZZ_CHECK(!t.contains(QLatin1Char('^')), t);
    // List positions and lesson numbers map onto each other in every book.
    for (int book = 1; book <= 12; ++book)
        for (int i = 0; i < titles.size() && i < 200; ++i)
            FUZZ_CHECK(ListIndexOfLesson(book, LessonAtListIndex(book, i)) == i, QString::number(i));
    return 0;
}
