// Lesson texts: records between "*", fields joined by "#", read from the
// file's bytes as a lesson is (RTF, UTF-16, UTF-8 or code page 936).
#include "Fuzz.h"
#include "lessons/LessonText.h"
#include "platform/TextFile.h"

using namespace lessons;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = platform::DecodeTextFile(fuzz::bytes(data, size));
    const int count = SentenceCount(text);
    FUZZ_CHECK(count == qMax(0, int(text.count(RecordMark)) - 1), text);

    // Every sentence is framed by two "*" and holds none; cut into its
    // fields it joins back into the record.
    for (int k = 1; k <= count && k <= 64; ++k) {
        const RecordSpan span = FindSentence(text, k);
        FUZZ_CHECK(span.valid() && text.at(span.start - 1) == RecordMark && text.at(span.end - 1) == RecordMark,
                   QString::number(k));
        FUZZ_CHECK(PrevRecordMark(text, span.end) == span.start, QString::number(k));
        const QString record = SentenceRecordAt(text, k);
        FUZZ_CHECK(!record.contains(RecordMark), record);
        const SentenceFields f = CutRecord(record);
        FUZZ_CHECK(f.complete == (record.count(FieldMark) >= 7), record);
        QStringList fields = {f.english, f.chinese, f.scores, f.note,
                              f.timeText[0], f.timeText[1], f.timeText[2], f.timeText[3]};
        if (!f.complete)
            fields = fields.mid(0, record.count(FieldMark) + 1);
        FUZZ_CHECK(fields.join(FieldMark) == record, record);
        FUZZ_CHECK(WordTokens(f.english).join(QString()) == f.english, f.english);

        // A record built from them never splits, and replacing this one
        // leaves every other record as it was.
        bool changed = false;
        const QString built = BuildRecord(f.english, f.chinese, f.scores, f.noteShown(), f.times(), &changed);
        FUZZ_CHECK(!built.contains(RecordMark) && built.count(FieldMark) == 7, built);
        const SentenceFields again = CutRecord(built);
        FUZZ_CHECK(again.complete && again.english == SafeFieldText(f.english)
                       && again.noteShown() == SafeNoteText(f.noteShown()).trimmed(),
                   built);
        for (int t = 0; t < 4; ++t)
            FUZZ_CHECK(NumberText(again.times()[t]) == NumberText(f.times()[t]), f.timeText[t]);
        QString replaced = text;
        const int end = ReplaceRecord(replaced, span.start, span.end, built);
        FUZZ_CHECK(SentenceCount(replaced) == count && SentenceRecordAt(replaced, k) == built
                       && end == FindSentence(replaced, k).end,
                   replaced);
        QStringList before = text.split(RecordMark);
        before[k] = built;
        FUZZ_CHECK(replaced.split(RecordMark) == before, replaced);
    }
    FUZZ_CHECK(!FindSentence(text, count + 1).valid(), text);
    return 0;
}
