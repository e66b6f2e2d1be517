// The text-file reader: RTF documents, plain code-page-936 text, and the
// forms of Unicode that editors save.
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

// An RTF document, blanks and line breaks before it allowed.
bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i).startsWith("{\\rtf");
}

QString oneReplacementPerRun(QString text)
{
    static const QRegularExpression runs(QStringLiteral("\uFFFD+"));
    return text.replace(runs, QStringLiteral("\uFFFD"));
}

// Code page 936 reads a byte 80 as the euro sign, where the GB18030 codec
// finds no character: the two agree once either stands for the other.
QString euroAsReplacement(QString text)
{
    return text.replace(QChar(0x20AC), QChar::ReplacementCharacter);
}

// The name of the symbol font each symbol character was read in, in turn.
QList<QByteArray> fontOfEach(const platform::SymbolFonts &fonts)
{
    QList<QByteArray> names;
    for (const int font : fonts.fonts)
        names.append(font >= 0 && font < fonts.names.size() ? fonts.names[font] : QByteArray());
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    // Our decoder reads every byte sequence as the codec does, but for the
    // number of U+FFFD that stand for a run of invalid bytes and the euro
    // sign. (The codec holds back a character cut off at the end, which ours
    // replaces: the line feed makes the codec give it up too.)
    const QString plain = platform::Decode936(input);
    const QByteArray ended = input + '\n';
    const QString decoded = platform::Decode936(ended);
    QStringDecoder codec("GB18030");
    const QString reference = codec(ended);
    if (codec.hasError())
        FUZZ_CHECK(oneReplacementPerRun(euroAsReplacement(decoded)) == oneReplacementPerRun(euroAsReplacement(reference)),
                   decoded + QStringLiteral("\n---\n") + reference);
    else
        FUZZ_CHECK(decoded == reference, decoded + QStringLiteral("\n---\n") + reference);
    FUZZ_CHECK(decoded == plain + QLatin1Char('\n'), decoded);

    const QString rtfText = platform::RtfToPlainText(input);

    // The UTF-8 check agrees with the codec, whole or in pieces, and the
    // pieces choose the form the whole bytes do.
    platform::Utf8Check whole, pieces;
    whole.add(input);
    const qsizetype cut = input.isEmpty() ? 0 : qsizetype(uchar(input.back())) % input.size();
    pieces.add(QByteArrayView(input).first(cut));
    pieces.add(QByteArrayView(input).sliced(cut));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(input); // (it decodes when converted)
    FUZZ_CHECK(whole.valid() == !utf8.hasError() && pieces.valid() == whole.valid()
                   && pieces.allAscii() == whole.allAscii() && pieces.fewestEdits() == whole.fewestEdits()
                   && pieces.asciiTrails936() == whole.asciiTrails936() && pieces.cjkBeforeWords() == whole.cjkBeforeWords(),
               QString::fromLatin1(input.toHex()));
    const platform::TextEncoding form = platform::DetectTextEncoding(input);
    FUZZ_CHECK(platform::DetectTextEncoding(QByteArrayView(input).first(qMin<qsizetype>(3, input.size())), pieces) == form,
               QString::fromLatin1(input.toHex()));

    // A file in a form of Unicode is read in it, and that text written in
    // the same form is read back the same: a file that was valid UTF-8 is
    // those very bytes again (damaged places of UTF-8 are U+FFFD now).
    const QString unicode = platform::DecodeText(input, form);
    if (form != platform::TextEncoding::Cp936) {
        const QByteArray again = platform::EncodeText(unicode, form);
        FUZZ_CHECK(platform::DetectTextEncoding(again) == form, unicode);
        FUZZ_CHECK(platform::DecodeText(again, form) == unicode, unicode);
        if ((form == platform::TextEncoding::Utf8 || form == platform::TextEncoding::Utf8WithBom) && whole.valid())
            FUZZ_CHECK(again == input, unicode);
    } else {
        FUZZ_CHECK(unicode == plain, unicode);
    }
    bool replaced = false;
    const QString fileText = platform::DecodeTextFile(input, &replaced);
    FUZZ_CHECK(fileText == (isRtf(input) ? rtfText : unicode), fileText);

    // A reading says when it replaced bytes: UTF-8 that was not valid, code
    // page 936 where the codec found bytes of no character. Such a text is
    // never written back over its file.
    FUZZ_CHECK(!replaced || fileText.contains(QChar::ReplacementCharacter), fileText);
    if (!isRtf(input) && (form == platform::TextEncoding::Utf8 || form == platform::TextEncoding::Utf8WithBom))
        FUZZ_CHECK(replaced == !whole.valid(), QString::fromLatin1(input.toHex()));
    // A byte left over after the pairs of UTF-16 is lost in any reading.
    if (!isRtf(input) && (form == platform::TextEncoding::Utf16LE || form == platform::TextEncoding::Utf16BE)
        && input.size() % 2 != 0)
        FUZZ_CHECK(replaced, QString::fromLatin1(input.toHex()));
    if (!isRtf(input) && form == platform::TextEncoding::Cp936) {
        // (A byte 80 the codec calls an error may be the euro sign.)
        if (input.contains('\x80'))
            FUZZ_CHECK(!replaced || codec.hasError(), QString::fromLatin1(input.toHex()));
        else
            FUZZ_CHECK(replaced == codec.hasError(), QString::fromLatin1(input.toHex()));
    }

    // Read with the names of its symbol fonts, a document's text is the
    // same.
    platform::SymbolFonts fonts;
    FUZZ_CHECK(platform::RtfToPlainText(input, nullptr, &fonts) == rtfText, rtfText);

    // Whatever the document holds, its text saves and reads back, with the
    // symbol fonts of another text as well.
    for (const QString &text : {plain, rtfText, unicode}) {
        const QString back = platform::RtfToPlainText(platform::PlainTextToRtf(text));
        FUZZ_CHECK(back == crlf(text), text + QStringLiteral("\n---\n") + back);
        const QString backInFonts = platform::RtfToPlainText(platform::PlainTextToRtf(text, &fonts));
        FUZZ_CHECK(backInFonts == crlf(text), text + QStringLiteral("\n---\n") + backInFonts);
    }

    // Each of its symbol characters has a named font, and written back with
    // them it reads the same again, each in a font of the same name.
    QList<qsizetype> symbols;
    for (qsizetype i = 0; i < rtfText.size(); ++i)
        if (rtfText[i].unicode() >= 0xF080 && rtfText[i].unicode() <= 0xF0FF)
            symbols.append(i);
    const QList<QByteArray> fontNames = fontOfEach(fonts);
    FUZZ_CHECK(fonts.text == rtfText && fonts.at == symbols && fontNames.size() == symbols.size()
                   && !fontNames.contains(QByteArray()),
               rtfText);
    platform::SymbolFonts fontsAgain;
    const QString back = platform::RtfToPlainText(platform::PlainTextToRtf(rtfText, &fonts), nullptr, &fontsAgain);
    FUZZ_CHECK(back == crlf(rtfText), rtfText + QStringLiteral("\n---\n") + back);
    FUZZ_CHECK(fontOfEach(fontsAgain) == fontNames, rtfText);
    return 0;
}
