// The review record. Input: book, \0, title, \0, the review text.
#include "Fuzz.h"
#include "lessons/ReviewRecord.h"
#include "platform/TextCodec.h"

using namespace lessons;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::parts(fuzz::bytes(data, size), 3);
    const QString book = platform::Decode936(parts[0]).left(8);
    const QString title = platform::Decode936(parts[1]).left(200);
    const QString text = platform::Decode936(parts[2]);
    const QDate day(2024, 2, 29);

    // Records are only appended, and a lesson is recorded once.
    const QString once = AddLessonToReview(text, book, title, day);
    FUZZ_CHECK(once.startsWith(text), once);
    FUZZ_CHECK(ReviewHasLesson(once, book, title), once);
    FUZZ_CHECK(AddLessonToReview(once, book, title, day.addDays(1)) == once, once);
    if (ReviewHasLesson(text, book, title))
        FUZZ_CHECK(once == text, once);
    else
        FUZZ_CHECK(once.endsWith(MakeReviewRecord(book, title, day)), once);
    return 0;
}
