// The text-file reader: RTF documents and plain code-page-936 text.
#include "Fuzz.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Any line break comes back from a save as CR LF.
QString crlf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString oneReplacementPerRun(QString text)
{
    static const QRegularExpression runs(QStringLiteral("\uFFFD+"));
    return text.replace(runs, QStringLiteral("\uFFFD"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    // Our decoder reads every byte sequence as the codec does, but for the
    // number of U+FFFD that stand for a run of invalid bytes. (The codec
    // holds back a character cut off at the end, which ours replaces: the
    // line feed makes the codec give it up too.)
    const QString plain = platform::Decode936(input);
    const QByteArray ended = input + '\n';
    const QString decoded = platform::Decode936(ended);
    QStringDecoder codec("GB18030");
    const QString reference = codec(ended);
    if (codec.hasError())
        FUZZ_CHECK(oneReplacementPerRun(decoded) == oneReplacementPerRun(reference),
                   decoded + QStringLiteral("\n---\n") + reference);
    else
        FUZZ_CHECK(decoded == reference, decoded + QStringLiteral("\n---\n") + reference);
    FUZZ_CHECK(decoded == plain + QLatin1Char('\n'), decoded);

    // Whatever the document holds, its text saves and reads back.
    const QString rtfText = platform::RtfToPlainText(input);
    for (const QString &text : {plain, rtfText}) {
        const QString back = platform::RtfToPlainText(platform::PlainTextToRtf(text));
        FUZZ_CHECK(back == crlf(text), text + QStringLiteral("\n---\n") + back);
    }
    return 0;
}
