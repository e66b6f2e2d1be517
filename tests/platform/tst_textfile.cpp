#include "TestSupport.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// A lesson file as the program writes it: records between "*", fields
// joined by "#", new words marked with "☆", bars "|", CR LF between lines.
QString lessonText()
{
    return u("*Excuse me!☆#对不起！#000#注释：excuse 原谅#1.2#3.45#1.3#3.6*"
             "Is this your hand|bag?#这是您的手提包吗？#085090#\r\n第二行#4#5#6#7*");
}

// Lowers the largest file size this process may write, so that a write fails
// the way it does on a full disk (the limit holds for root as well).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void documentWrittenByLibreOffice();

    void roundTrip_data();
    void roundTrip();
    void roundTripRandomTexts();
    void writtenFileIsRtfInCodePage936();

    void rtfReading_data();
    void rtfReading();
    void symbolFontsKeptByName_data();
    void symbolFontsKeptByName();
    void symbolFontsAfterAChange_data();
    void symbolFontsAfterAChange();

    void plainCodePage936File();
    void formsOfPlainText_data();
    void formsOfPlainText();
    void choiceOfForm_data();
    void choiceOfForm();
    void codePage936Decoding();
    void escapedBytesReadLikePlainBytes();
    void missingOrUnreadable();
    void filesThatStateNoSize_data();
    void filesThatStateNoSize();

    void badInput_data();
    void badInput();
    void truncatedDocumentKeepsWhatWasComplete();
    void fiftyMegabyteFiles();

    void failedSaveKeepsOldFile();
    void saveIntoImpossiblePath();
    void saveKeepsLinkAndPermissions();
    void copyNeverReplaces();
    void leftoverNames_data();
    void leftoverNames();
    void leftoversOfEndedSavesRemoved();
};

void TestTextFile::documentWrittenByLibreOffice()
{
    const QString expected = QString::fromUtf8(readFileBytes(fixturePath("rtf/libreoffice-lesson.txt")));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(LoadTextFile(fixturePath("rtf/libreoffice-lesson.rtf")), expected);
}

void TestTextFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one word") << u("abc");
    QTest::newRow("ends with a line break") << u("abc\r\n");
    QTest::newRow("only line breaks") << u("\r\n\r\n");
    QTest::newRow("lesson text") << lessonText();
    QTest::newRow("rtf specials") << u("\\par {\\b bold} \\'c4 \\u20320? }{ \\");
    QTest::newRow("tabs and blanks") << u("  a\tb  \t\r\n  ");
    QTest::newRow("phrase list") << u("$excuse me$thank you$第一课$");
    // Double-byte characters whose second byte is "@", "\", "{" or "}".
    QTest::newRow("ascii trail bytes") << u("丂乗亄亇癨皗皚");
    QTest::newRow("outside code page 936") << u("€ café 😀 𠀀 \u0080 ♫");
    QTest::newRow("symbol font characters") << u("\uF0B7一\uF080\uF0FF \uF07F\uF100");
    QTest::newRow("control characters") << u("a\x01" "b\x7f" "c\x0b");
    QTest::newRow("lone surrogate") << (u("x") + QChar(0xD800) + u("y"));
    QTest::newRow("replacement character") << u("bad \uFFFD byte");
    QTest::newRow("long runs") << (QString(300, u'a') + u("你") + QString(17, u'b') + u("{")
                                   + QString(33, u'c') + u("\r\n") + QString(15, u'd') + u("}") + QString(513, u'e'));
}

void TestTextFile::roundTrip()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("1.knt");
    QVERIFY(SaveTextFile(path, text));
    QCOMPARE(LoadTextFile(path), text);
    // What the program writes never reads as a damaged file, whatever the
    // text (a U+FFFD in it is text).
    QString back;
    bool replaced = true;
    QVERIFY(TryLoadTextFileOrUtf8(path, &back, &replaced));
    QCOMPARE(back, text);
    QVERIFY(!replaced);
    // Saving again over the file gives the same document.
    const QByteArray first = readFileBytes(path);
    QVERIFY(SaveTextFile(path, LoadTextFile(path)));
    QCOMPARE(readFileBytes(path), first);
}

void TestTextFile::roundTripRandomTexts()
{
    // Pieces the program's texts are made of; a lone CR or LF is left out
    // because any line break reads back as CR LF.
    const QStringList pieces = {
        u("a"), u("Z"), u(" "), u("*"), u("#"), u("$"), u("^"), u("|"), u("☆"), u("\\"),
        u("{"), u("}"), u("?"), u("\t"), u("\r\n"), u("你"), u("好"), u("丂"), u("乗"),
        u("亇"), u("，"), u("。"), u("😀"), u("€"), u("é"), u("0"), u("'"), u("\""),
    };
    QRandomGenerator rng(936);
    QTemporaryDir dir;
    const QString path = dir.filePath("random.knt");
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int len = int(rng.bounded(60));
        for (int i = 0; i < len; ++i)
            text += pieces[rng.bounded(int(pieces.size()))];
        QVERIFY(SaveTextFile(path, text));
        QCOMPARE(LoadTextFile(path), text);
    }
}

void TestTextFile::writtenFileIsRtfInCodePage936()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("review.sim");
    QVERIFY(SaveTextFile(path, u("你好 {x}\r\nok 😀 €")));
    const QByteArray bytes = readFileBytes(path);
    QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    QVERIFY(bytes.contains("\\'c4\\'e3\\'ba\\'c3"));   // 你好 in code page 936
    QVERIFY(bytes.contains("\\{x\\}\\par"));
    QVERIFY(bytes.contains("\\u-10179?\\u-8704?"));   // 😀 lies outside it
    // The euro sign as code page 936 has it, the byte it is read from.
    QVERIFY(bytes.contains("\\'80"));
    // A symbol font only for the characters of one.
    QVERIFY(!bytes.contains("fcharset2"));
    QVERIFY(SaveTextFile(path, u("\uF0B7一 a\uF0A8\uF0E0#")));
    const QByteArray symbols = readFileBytes(path);
    QVERIFY(symbols.contains("{\\f1\\fnil\\fcharset2 Symbol;}"));
    QVERIFY2(symbols.contains("{\\f1 \\'b7}\\'d2\\'bb a{\\f1 \\'a8\\'e0}#"), symbols.constData());
    for (char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "RTF is plain 7-bit text");
}

void TestTextFile::rtfReading_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("double-byte char in two escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}") << u("你好");
    QTest::newRow("escapes split by a control word")
        << QByteArray("{\\rtf1 \\'c4\\cf1\\'e3}") << u("你");
    QTest::newRow("raw double-byte text")
        << QByteArray("{\\rtf1 a\xc4\xe3" "b}") << u("a你b");
    QTest::newRow("unicode with one fallback")
        << QByteArray("{\\rtf1 \\u20320?x}") << u("你x");
    QTest::newRow("unicode with two fallback bytes")
        << QByteArray("{\\rtf1\\uc2 \\u20320\\'c4\\'e3x}") << u("你x");
    QTest::newRow("unicode without fallback")
        << QByteArray("{\\rtf1\\uc0 \\u20320 x}") << u("你x");
    QTest::newRow("fallback count belongs to its group")
        << QByteArray("{\\rtf1 {\\uc2 \\u20320\\'c4\\'e3}\\u22909?}") << u("你好");
    QTest::newRow("surrogate pair as negative numbers")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << u("😀");
    QTest::newRow("paragraphs and line breaks")
        << QByteArray("{\\rtf1 a\\par b\\line c\\par\r\n}") << u("a\r\nb\r\nc");
    QTest::newRow("empty last paragraph")
        << QByteArray("{\\rtf1 a\\par\\par}") << u("a\r\n");
    QTest::newRow("backslash newline is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << u("a\r\nb");
    QTest::newRow("raw line ends ignored")
        << QByteArray("{\\rtf1 a\r\nb\nc}") << u("abc");
    QTest::newRow("tab and escaped characters")
        << QByteArray("{\\rtf1 a\\tab b \\\\ \\{ \\}}") << u("a\tb \\ { }");
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}")
        << u("—–‘’“”•");
    QTest::newRow("control symbols")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << u("a\u00a0bc\u2011d");
    QTest::newRow("tables, styles and info skipped")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                      "{\\*\\generator Writer;}\\pard\\plain\\f0\\fs24 body}")
        << u("body");
    QTest::newRow("unknown optional destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\foo hidden {nested}}b}") << u("ab");
    QTest::newRow("picture with binary data")
        << QByteArray("{\\rtf1 a{\\pict\\bin5 {}}\\x}b}") << u("ab");
    QTest::newRow("picture with hex data")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a}b}") << u("ab");
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt here}}.}")
        << u("see here.");
    QTest::newRow("other ansi code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}") << u("café");
    QTest::newRow("font with a chinese charset")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 caf\\'e9 {\\f1\\'c4\\'e3} b}")
        << u("café 你 b");
    // Bytes in a Western font are Western even in a Chinese document, as
    // word processors write accented letters.
    QTest::newRow("western font in a chinese document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 caf\\'e9 {\\f1\\'c4\\'e3} b}")
        << u("café 你 b");
    // Code pages whose bytes don't read one by one as ASCII (UTF-16, ISCII)
    // read as Western bytes, in the document and in a font alike.
    QTest::newRow("utf-16 document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1200 ab\\par cd\\u20013?}") << u("ab\r\ncd中");
    QTest::newRow("byte order mark before unicode")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1201 \\'fe\\'ff\\u20013?x}") << u("þÿ中x");
    QTest::newRow("utf-16 font code page")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1200 A;}{\\f1\\cpg1201 B;}}\\f0 \\'ff\\'fe\\u20013?ok"
                      "{\\f1 \\'fe\\'ffz}}")
        << u("ÿþ中okþÿz");
    QTest::newRow("iscii code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg57002 ab\\par cd\\'e9}") << u("ab\r\ncdé");
    QTest::newRow("code page this machine lacks")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 caf\\'e9}") << u("café");
    QTest::newRow("font without a charset follows the document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 \\'c4\\'e3}") << u("你");
    QTest::newRow("no code page named means 936")
        << QByteArray("{\\rtf1\\ansi \\'c4\\'e3}") << u("你");
    QTest::newRow("text after the document ignored")
        << QByteArray("{\\rtf1 a}b{c}") << u("a");
    // A symbol font's bytes are glyphs of it, one byte each, never paired
    // with the bytes after them; ASCII stays ASCII.
    QTest::newRow("symbol font before chinese")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                      "{\\f2\\fnil\\fcharset2 Symbol;}}\\f0 {\\f2 \\'b7}\\'d2\\'bb {\\f2 a\\'a8\\'e0#}}")
        << u("\uF0B7一 a\uF0A8\uF0E0#");
    QTest::newRow("euro sign of code page 936")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'80\\'d2\\'bb\\'80}") << u("€一€");
}

void TestTextFile::rtfReading()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(RtfToPlainText(rtf), text);

    QTemporaryDir dir;
    const QString path = dir.filePath("doc.rtf");
    QVERIFY(writeFileBytes(path, rtf));
    QCOMPARE(LoadTextFile(path), text);
}

namespace {

// The name of the font each symbol character was read in, in turn.
QList<QByteArray> fontOfEach(const SymbolFonts &fonts)
{
    QList<QByteArray> names;
    for (const int font : fonts.fonts)
        names.append(font >= 0 && font < fonts.names.size() ? fonts.names[font] : QByteArray("?"));
    return names;
}

// The font table of what the program writes: its Chinese font, then `symbolFonts`.
QByteArray fontTable(const QByteArray &symbolFonts)
{
    return "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}" + symbolFonts + "}\r\n";
}

} // namespace

void TestTextFile::symbolFontsKeptByName_data()
{
    // A document, its text, the font of each of its symbol characters, and
    // the symbol fonts of the saved document's table and its text there.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("fonts");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("body");

    const QByteArray head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}";
    // Wingdings' arrow beside its smiley ("J", which as ASCII stays a letter).
    QTest::newRow("Wingdings")
        << head + "{\\f3\\fnil\\fcharset2 Wingdings;}}\r\n\\pard\\f0 *Smile.#\\'d0\\'a6{\\f3 J\\'e0}#000# #0.5#2.1#0.4#2.2*\\par\r\n}"
        << u("*Smile.#笑J\uF0E0#000# #0.5#2.1#0.4#2.2*") << QList<QByteArray>{"Wingdings"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Wingdings;}") << QByteArray("\\'d0\\'a6J{\\f1 \\'e0}#000#");
    // As Word writes a font: its family, pitch and PANOSE number beside the name.
    QTest::newRow("Webdings")
        << head + "{\\f5\\froman\\fcharset2\\fprq2{\\*\\panose 05030102010509060703}Webdings;}}\\f0 Go {\\f5 \\'e0\\'a8} home}"
        << u("Go \uF0E0\uF0A8 home") << QList<QByteArray>{"Webdings", "Webdings"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Webdings;}") << QByteArray("Go {\\f1 \\'e0\\'a8} home");
    // The same byte in each: each its own font, numbered as first used.
    QTest::newRow("two symbol fonts in one document")
        << head + "{\\f3\\fnil\\fcharset2 Wingdings;}{\\f4\\fnil\\fcharset2 Webdings;}}\\f0 {\\f4 \\'e0}{\\f3 \\'e0\\'e8}a{\\f4 \\'a8}}"
        << u("\uF0E0\uF0E0\uF0E8a\uF0A8") << QList<QByteArray>{"Webdings", "Wingdings", "Wingdings", "Webdings"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Webdings;}{\\f2\\fnil\\fcharset2 Wingdings;}")
        << QByteArray("{\\f1 \\'e0}{\\f2 \\'e0\\'e8}a{\\f1 \\'a8}");
    QTest::newRow("Symbol and Wingdings, one byte in both")
        << head + "{\\f2\\froman\\fcharset2 Symbol{\\*\\falt Symbol MT};}{\\f3\\fnil\\fcharset2 Wingdings 2;}}\\f0 "
                  "{\\f2 \\'b7}x{\\f3 \\'b7}}"
        << u("\uF0B7x\uF0B7") << QList<QByteArray>{"Symbol", "Wingdings 2"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 Wingdings 2;}")
        << QByteArray("{\\f1 \\'b7}x{\\f2 \\'b7}");
    // A symbol font's character written as \uN in another font has no
    // symbol font of its own: Symbol, as it was always written.
    QTest::newRow("one of no symbol font, one of Wingdings")
        << head + "{\\f3\\fnil\\fcharset2 Wingdings;}}\\f0 \\u61664?{\\f3 \\'e0}}" << u("\uF0E0\uF0E0")
        << QList<QByteArray>{"Symbol", "Wingdings"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 Wingdings;}")
        << QByteArray("{\\f1 \\'e0}{\\f2 \\'e0}");
    // Symbol itself, as it has always been written back.
    QTest::newRow("Symbol")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                      "{\\f2\\fnil\\fcharset2 Symbol;}}\\f0 {\\f2 \\'b7}\\'d2\\'bb {\\f2 a\\'a8\\'e0#}}")
        << u("\uF0B7一 a\uF0A8\uF0E0#") << QList<QByteArray>{"Symbol", "Symbol", "Symbol"}
        << QByteArray("{\\f1\\fnil\\fcharset2 Symbol;}") << QByteArray("{\\f1 \\'b7}\\'d2\\'bb a{\\f1 \\'a8\\'e0}#");
    QTest::newRow("no symbol font")
        << head + "}\\f0 a\\'d2\\'bb}" << u("a一") << QList<QByteArray>() << QByteArray() << QByteArray("a\\'d2\\'bb");
}

void TestTextFile::symbolFontsKeptByName()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, fonts);
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, body);
    QTemporaryDir dir;
    const QString path = dir.filePath("1.knt");
    QVERIFY(writeFileBytes(path, rtf));
    QString read;
    SymbolFonts symbolFonts;
    QVERIFY(TryLoadTextFileOrUtf8(path, &read, nullptr, &symbolFonts));
    QCOMPARE(read, text);
    QCOMPARE(fontOfEach(symbolFonts), fonts);
    // The text is the same, however it is read.
    QCOMPARE(LoadTextFile(path), text);

    // Saved, the fonts are named again, each byte in its own.
    QVERIFY(SaveTextFile(path, read, nullptr, &symbolFonts));
    const QByteArray saved = readFileBytes(path);
    QVERIFY2(saved.contains(fontTable(table)), saved.constData());
    QVERIFY2(saved.contains(body), saved.constData());
    QCOMPARE(saved.count("fcharset2"), qsizetype(table.count("fcharset2")));
    // A document of Symbol alone (or of none) is what it always was.
    if (std::all_of(fonts.cbegin(), fonts.cend(), [](const QByteArray &f) { return f == "Symbol"; }))
        QCOMPARE(saved, PlainTextToRtf(read));

    // Read again, and saved again: the same text, fonts and document.
    SymbolFonts again;
    QVERIFY(TryLoadTextFileOrUtf8(path, &read, nullptr, &again));
    QCOMPARE(read, text);
    QCOMPARE(fontOfEach(again), fonts);
    QVERIFY(SaveTextFile(path, read, nullptr, &again));
    QCOMPARE(readFileBytes(path), saved);
}

void TestTextFile::symbolFontsAfterAChange_data()
{
    // A note of Wingdings and Webdings changed in the lesson before it is
    // saved: the text as changed, and the symbol fonts of the saved text.
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("body");

    const QString text = u("*Sun.#\uF0E0一\uF0E0\uF0A8#000# #0.5#2.1#0.4#2.2*");
    const QByteArray both = "{\\f1\\fnil\\fcharset2 Wingdings;}{\\f2\\fnil\\fcharset2 Webdings;}";
    QTest::newRow("unchanged") << text << both << QByteArray("#{\\f1 \\'e0}\\'d2\\'bb{\\f2 \\'e0\\'a8}#");
    QTest::newRow("a sentence before it, a word marked")
        << u("*Rain.#雨#000# #0.5#2.1#0.4#2.2") + QString(text).replace(u("Sun"), u("Sun☆")) << both
        << QByteArray("*Sun\\'a1\\'ee.#{\\f1 \\'e0}\\'d2\\'bb{\\f2 \\'e0\\'a8}#");
    QTest::newRow("a character of it copied to its end")
        << text + u("\uF0E0") << both << QByteArray("{\\f2 \\'e0\\'a8}#000# #0.5#2.1#0.4#2.2*{\\f1 \\'e0}");
    QTest::newRow("a character read nowhere, after one of Webdings")
        << QString(text).replace(u("\uF0A8"), u("\uF0A8\uF0F0")) << both
        << QByteArray("{\\f1 \\'e0}\\'d2\\'bb{\\f2 \\'e0\\'a8\\'f0}#");
    QTest::newRow("the Wingdings gone")
        << QString(text).replace(u("\uF0E0一"), u("一")) << QByteArray("{\\f1\\fnil\\fcharset2 Webdings;}")
        << QByteArray("#\\'d2\\'bb{\\f1 \\'e0\\'a8}#");
    QTest::newRow("every symbol gone") << u("*Sun.#一#000# #0.5#2.1#0.4#2.2*") << QByteArray()
                                      << QByteArray("#\\'d2\\'bb#");
}

void TestTextFile::symbolFontsAfterAChange()
{
    QFETCH(QString, changed);
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, body);
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}"
                           "{\\f3\\fnil\\fcharset2 Wingdings;}{\\f4\\fnil\\fcharset2 Webdings;}}\\f0 "
                           "*Sun.#{\\f3 \\'e0}\\'d2\\'bb{\\f4 \\'e0\\'a8}#000# #0.5#2.1#0.4#2.2*}";
    SymbolFonts fonts;
    QCOMPARE(RtfToPlainText(rtf, nullptr, &fonts), u("*Sun.#\uF0E0一\uF0E0\uF0A8#000# #0.5#2.1#0.4#2.2*"));
    const QByteArray saved = PlainTextToRtf(changed, &fonts);
    QVERIFY2(saved.contains(fontTable(table)), saved.constData());
    QVERIFY2(saved.contains(body), saved.constData());
    QCOMPARE(RtfToPlainText(saved), changed);
}

void TestTextFile::plainCodePage936File()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("1.knt");
    const QString text = u("^Excuse me!^对不起^\r\n句子☆|\n");
    QVERIFY(writeFileBytes(path, Encode936(text)));
    QCOMPARE(LoadTextFile(path), text);

    // Blanks before the RTF header don't make it plain text.
    QVERIFY(writeFileBytes(path, "\r\n {\\rtf1 x\\par}"));
    QCOMPARE(LoadTextFile(path), u("x"));
    // Without the header even RTF-looking text is plain.
    QVERIFY(writeFileBytes(path, "{\\rtx1 x}"));
    QCOMPARE(LoadTextFile(path), u("{\\rtx1 x}"));
}

void TestTextFile::formsOfPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString tips = u("$句子模式一次学习一句。$按F12键再听一遍。$");
    QTest::newRow("code page 936") << Encode936(tips) << tips;
    QTest::newRow("utf-8") << tips.toUtf8() << tips;
    QTest::newRow("utf-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + tips.toUtf8() << tips;
    QTest::newRow("rtf") << PlainTextToRtf(tips) << tips;
    QTest::newRow("ascii") << QByteArray("$a$b$") << u("$a$b$");
    // A character cut off at the end is a damaged place of a UTF-8 text:
    // each of its bytes reads as U+FFFD.
    const QByteArray cut = (tips + u("。")).toUtf8().chopped(1);
    QTest::newRow("utf-8 cut inside a character") << cut << tips + u("\uFFFD\uFFFD");
    QTest::newRow("empty") << QByteArray() << QString();

    // What a Windows editor saves as "Unicode": UTF-16 after its byte-order mark.
    const QString lesson = u("*Excuse me!#对不起！#000# #0.5#2.1#0.4#2.0*\r\n"
                             "Is this your handbag☆?#这是您的手提包吗？#000# 注：手提包#2.4#4.0#2.2#3.9*\r\n");
    auto utf16 = [](const QString &text, QStringEncoder::Encoding order) -> QByteArray {
        return QStringEncoder(order, QStringEncoder::Flag::WriteBom)(text);
    };
    QTest::newRow("utf-16 little-endian") << utf16(lesson, QStringEncoder::Utf16LE) << lesson;
    QTest::newRow("utf-16 big-endian") << utf16(lesson, QStringEncoder::Utf16BE) << lesson;
    const QString beyond = u("*😀 Smile!#笑一笑𠀀#000# #1#2#3#4*");
    QTest::newRow("utf-16, a character beyond the first plane") << utf16(beyond, QStringEncoder::Utf16LE) << beyond;
    QTest::newRow("utf-16, only the byte-order mark") << QByteArray("\xFF\xFE") << QString();
    QTest::newRow("utf-16, U+FEFF after the mark is text")
        << QByteArray("\xFF\xFE\xFF\xFE" "A\0", 6) << QString(QChar(0xFEFF)) + u("A");
    // Without the mark nothing tells UTF-16: code page 936, as ever.
    const QByteArray noMark = QStringEncoder(QStringEncoder::Utf16LE)(u("*Excuse me!#2#000# #0.5#2.1#0.4#2.0*"));
    QTest::newRow("utf-16 without its mark") << noMark << Decode936(noMark);
}

void TestTextFile::formsOfPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("2.knt");
    QVERIFY(writeFileBytes(path, bytes));
    QCOMPARE(LoadTextFileOrUtf8(path), text);
    QCOMPARE(DecodeTextFile(bytes), text);
    QCOMPARE(LoadTextFileOrUtf8(dir.filePath("missing.knt")), QString());

    // Saved again, in the program's own form, the text is whole.
    QVERIFY(SaveTextFile(path, text));
    QVERIFY(readFileBytes(path).startsWith("{\\rtf"));
    QCOMPARE(LoadTextFileOrUtf8(path), text);
}

void TestTextFile::choiceOfForm_data()
{
    // The bytes of a plain text file, whether they are valid UTF-8, the form
    // they are read in, the text read, and whether bytes of no character of
    // that form had to be replaced (U+FFFD) to read it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("validUtf8");
    QTest::addColumn<TextEncoding>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaced");
    const QString hills = u("*Some hills.#一些/小山#000# #0.5#2.1#0.4#2.0*");
    const QChar bad = QChar::ReplacementCharacter;

    // Chinese of code page 936 whose bytes happen to be valid UTF-8: read
    // as UTF-8 it is "һЩ/Сɽ", two-byte letters and no Chinese.
    QTest::newRow("code page 936, valid UTF-8") << Encode936(hills) << true << TextEncoding::Cp936 << hills << false;
    const QString thanks = u("*Thank you.#谢谢#000# #0.5#2.1#0.4#2.0*");
    QTest::newRow("code page 936, one word, valid UTF-8") << Encode936(thanks) << true << TextEncoding::Cp936 << thanks
                                                          << false;
    QTest::newRow("UTF-8 whose Chinese is two words") << hills.toUtf8() << true << TextEncoding::Utf8 << hills << false;
    const QString cafe = u("*A café, please.#请来一杯咖啡。#000# 注：café 咖啡馆#0.5#2.1#0.4#2.0*");
    QTest::newRow("UTF-8, an accented word beside the Chinese") << cafe.toUtf8() << true << TextEncoding::Utf8 << cafe
                                                                << false;
    // Far more accented letters than Chinese, in bytes that pair as code
    // page 936 ("咖啡" would read "鍜栧暋"): any Chinese makes it UTF-8.
    const QString accents = u("*Sheep, ship; leave, live; full, fool.#咖啡#000# café, crème brûlée, naïve, déjà vu, "
                              "señor, Zürich, Ørsted#0.5#2.1#0.4#2.2*");
    QTest::newRow("UTF-8, accented letters beside two Chinese characters")
        << accents.toUtf8() << true << TextEncoding::Utf8 << accents << false;
    const QString phonetic = u("*Ship.#轮船#000# [ʃɪp] ʃ ɪ ə ʊ ɔ æ ð θ ŋ ʒ ɑ ɜ ʌ ɒ#0.5#2.1#0.4#2.2*");
    QTest::newRow("UTF-8, phonetic letters beside two Chinese characters")
        << phonetic.toUtf8() << true << TextEncoding::Utf8 << phonetic << false;
    // Two-byte letters and nothing else: as the two readings go, Chinese.
    QTest::newRow("UTF-8, letters and no Chinese") << u("café").toUtf8() << true << TextEncoding::Cp936
                                                   << Decode936(u("café").toUtf8()) << false;
    QTest::newRow("UTF-8 with its byte-order mark, letters and no Chinese")
        << QByteArray("\xEF\xBB\xBF") + u("café").toUtf8() << true << TextEncoding::Utf8WithBom << u("café") << false;
    // Without Chinese, letters four times the other characters, and whole
    // characters of code page 936 (the last byte of ☆ and "A" make one):
    // code page 936.
    const QByteArray fourToOne = u("ЖЖЖЖ☆A").toUtf8();
    QTest::newRow("four letters to one symbol") << fourToOne << true << TextEncoding::Cp936 << Decode936(fourToOne)
                                                << false;
    QTest::newRow("three letters to one symbol") << u("ЖЖЖ☆A").toUtf8() << true << TextEncoding::Utf8 << u("ЖЖЖ☆A")
                                                 << false;
    QTest::newRow("four letters to one symbol, a byte of no 936 character")
        << u("ЖЖЖЖ☆").toUtf8() << true << TextEncoding::Utf8 << u("ЖЖЖЖ☆") << false;
    QTest::newRow("four letters to one CJK") << u("ЖЖЖЖ中A").toUtf8() << true << TextEncoding::Utf8 << u("ЖЖЖЖ中A")
                                             << false;

    // UTF-8 with a few damaged places, whose bytes pair as no character of
    // code page 936: each damaged place reads as U+FFFD, however short.
    const QString sixteen = u("我们今天学习第一课的句子和生词。"); // 16 CJK characters
    QTest::newRow("16 CJK, one invalid byte") << (sixteen.toUtf8() + "\xFF") << false << TextEncoding::Utf8
                                              << sixteen + bad << true;
    QTest::newRow("15 CJK, one invalid byte") << (sixteen.toUtf8().chopped(3) + "\xFF") << false
                                              << TextEncoding::Utf8 << sixteen.chopped(1) + bad << true;
    QTest::newRow("16 CJK, one character cut off at the end") << (sixteen + u("。")).toUtf8().chopped(1) << false
                                                              << TextEncoding::Utf8 << sixteen + bad + bad << true;
    const QString english = u("*Hello!#"), fromChinese = u("你好！我是汤姆·帕克。#000# #0.5#2.1#0.4#2.2*");
    const QString sentence = english + fromChinese;
    QTest::newRow("one sentence, one invalid byte at its end") << sentence.toUtf8() + "\xFF" << false
                                                               << TextEncoding::Utf8 << sentence + bad << true;
    QTest::newRow("one sentence, one invalid byte before the Chinese")
        << english.toUtf8() + "\x80" + fromChinese.toUtf8() << false << TextEncoding::Utf8 << english + bad + fromChinese
        << true;
    QTest::newRow("two words, one invalid byte") << u("谢谢").toUtf8() + "\xFF" + u("再见").toUtf8() << false
                                                 << TextEncoding::Utf8 << u("谢谢") + bad + u("再见") << true;
    QTest::newRow("one character, one invalid byte") << u("是").toUtf8() + "\xFF" << false << TextEncoding::Utf8
                                                     << u("是") + bad << true;
    const QString letters = u("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ");
    QTest::newRow("16 CJK, 16 letters, one invalid byte") << (sixteen + letters).toUtf8() + "\xFF" << false
                                                          << TextEncoding::Utf8 << sixteen + letters + bad << true;
    // Any number of damaged places among more good characters.
    QByteArray damaged;
    QString damagedText;
    for (int k = 0; k < 16; ++k) {
        damaged += sixteen.toUtf8() + "\xFF";
        damagedText += sixteen + bad;
    }
    QTest::newRow("16 invalid bytes among 256 CJK") << damaged << false << TextEncoding::Utf8 << damagedText << true;
    damaged += sixteen.toUtf8() + "\xFF";
    damagedText += sixteen + bad;
    QTest::newRow("17 invalid bytes among 272 CJK") << damaged << false << TextEncoding::Utf8 << damagedText << true;
    QByteArray everyOther;
    QString everyOtherText;
    for (int k = 0; k < 40; ++k) {
        everyOther += u("好").toUtf8() + "\xFF";
        everyOtherText += u("好") + bad;
    }
    QTest::newRow("40 invalid bytes, one after each CJK") << everyOther << false << TextEncoding::Utf8
                                                          << everyOtherText << true;
    // A long lesson with one bad byte 200 KB in.
    QString lesson;
    for (int k = 1; k <= 4000; ++k)
        lesson += u("*Sentence %1.#这是第%1句。#000# 注释#1.0#2.0#1.1#2.1*").arg(k);
    const QByteArray head = lesson.toUtf8();
    QVERIFY(head.size() > 200 * 1024);
    QTest::newRow("UTF-8, one invalid byte 200 KB in") << head + "\xC0" + head << false << TextEncoding::Utf8
                                                       << lesson + bad + lesson << true;
    // The byte-order mark of UTF-8 means UTF-8, damaged or not.
    QTest::newRow("UTF-8 with its byte-order mark, one invalid byte")
        << QByteArray("\xEF\xBB\xBF") + english.toUtf8() + "\xFF" + fromChinese.toUtf8() << false
        << TextEncoding::Utf8WithBom << english + bad + fromChinese << true;
    QByteArray markedJunk("\xEF\xBB\xBF");
    markedJunk += Encode936(sentence);
    QTest::newRow("UTF-8's byte-order mark before code page 936")
        << markedJunk << false << TextEncoding::Utf8WithBom
        << QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(markedJunk.sliced(3)).operator QString()
        << true;

    // Code page 936 Chinese reads as UTF-8 with a damaged place at nearly
    // every character.
    const QString tips = u("$句子模式一次学习一句。$按F12键再听一遍。$");
    QTest::newRow("code page 936") << Encode936(tips) << false << TextEncoding::Cp936 << tips << false;
    QTest::newRow("code page 936, one invalid byte") << Encode936(tips) + "\xFF" << false << TextEncoding::Cp936
                                                     << tips + bad << true;
    // Its Chinese as UTF-8 letters, and no Chinese there: code page 936.
    QTest::newRow("code page 936 that is UTF-8 letters, one invalid byte")
        << Encode936(hills) + "\xFF" << false << TextEncoding::Cp936 << hills + bad << true;
    // Whole characters of code page 936 that read as UTF-8 give one CJK
    // character and one damaged place: that is no clear text, whether the
    // characters are common ("设定") or one is rare ("涓啊", where UTF-8
    // reads "丰" and a damaged place).
    QTest::newRow("code page 936 that reads as UTF-8 Chinese in part") << Encode936(u("设定")) << false
                                                                      << TextEncoding::Cp936 << u("设定") << false;
    QTest::newRow("code page 936 that reads as UTF-8 Chinese in part, a rare character")
        << QByteArray("\xE4\xB8\xB0\xA1") << false << TextEncoding::Cp936 << u("涓啊") << false;
    // Short clean lessons of code page 936, one or two records, whose few
    // bytes read as UTF-8 give a chance Chinese character or two among
    // damaged places ("宕机" reads "崻" and one): the whole code page 936
    // reading stays, whatever kind of characters they are.
    const struct {
        const char *kind;
        QStringList words;
    } shortLessons[] = {
        {"second and first level", {u("宕机")}},
        {"second and first level, another", {u("楠榜")}},
        {"kana and GBK only", {u("トウキョウ 東京 丟")}},
        {"first and second level, random", {u("矜勾")}},
        {"first level", {u("替换归档")}},
        {"second level", {u("饕餮")}},
        {"GBK only", {u("蘨銤專啎")}},
        {"kana", {u("ひらがな")}},
        {"two records, first and second level", {u("思锟"), u("洵沮")}},
        {"two records, GBK only", {u("钂瘚"), u("赥")}},
        // Read as UTF-8, "鎽禥" and "銉乛" each end in a chance Chinese
        // character whose last byte pairs with an ASCII trail byte ('Q',
        // '^') in code page 936.
        {"two records, GBK only, trail bytes in ASCII", {u("鎽禥驋"), u("銉乛")}},
        {"two records, kana", {u("ミヤコ"), u("ひらがな")}},
    };
    for (const auto &lesson : shortLessons) {
        QStringList records;
        for (const QString &word : lesson.words)
            records += u("*Some words.#%1#000# #0.5#2.1#0.4#2.2*").arg(word);
        const QString text = records.join(u("\r\n"));
        QTest::addRow("code page 936, a short lesson: %s", lesson.kind) << Encode936(text) << false
                                                                         << TextEncoding::Cp936 << text << false;
    }
    QTest::newRow("code page 936, two random characters, bare") << Encode936(u("邈埂")) << false
                                                               << TextEncoding::Cp936 << u("邈埂") << false;
    // U+FFFD spelled out in code page 936 (GB18030) is text, no replacement.
    QTest::newRow("code page 936 spelling out U+FFFD") << QByteArray("a\x84\x31\xA4\x37") << false
                                                       << TextEncoding::Cp936 << u("a\uFFFD") << false;

    // A damaged place in UTF-8 whose bytes all pair as code page 936 (they
    // read "缁欐偍銆傝繕胯鍒殑鍚楋紵", characters Chinese text seldom holds).
    const QString anything = u("*Here you are. Anything else?#给您。还要别的吗？#000# #0.5#2.1#0.4#2.2*");
    QByteArray anythingBytes = anything.toUtf8();
    anythingBytes.insert(anythingBytes.indexOf(u("还").toUtf8()) + 3, '\xBF');
    QTest::newRow("UTF-8, one invalid byte, whole characters of code page 936")
        << anythingBytes << false << TextEncoding::Utf8 << QString(anything).replace(u("还"), u("还") + bad) << true;
    QTest::newRow("UTF-8, one invalid byte, whole characters of code page 936, bare")
        << u("给您。还").toUtf8() + "\xBF" + u("要别的吗？").toUtf8() << false << TextEncoding::Utf8
        << u("给您。还") + bad + u("要别的吗？") << true;
    // A byte changed in the English pairs with the next letter as code page
    // 936 ("So\xDFme" reads "So"+"逵"+"e"): UTF-8 with Chinese all around.
    const QString won = u("*Some words.#都赢#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("UTF-8, one byte changed before an ASCII letter")
        << won.toUtf8().replace("Some", "So\xDF" "e") << false << TextEncoding::Utf8
        << QString(won).replace(u("Some"), u("So") + bad + u("e")) << true;
    // The first byte of "中" lost after two words: its other two bytes are
    // two invalid sequences side by side, one damaged place, and pair as a
    // code page 936 character ("涓嶇潃/腑").
    const QString lost = u("*Some words.#不着/中#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("UTF-8, a byte lost inside a character, whole characters of code page 936")
        << lost.toUtf8().replace(u("中").toUtf8(), u("中").toUtf8().mid(1)) << false << TextEncoding::Utf8
        << QString(lost).replace(u("中"), QString(2, bad)) << true;
    // Two bytes added among the digits of a record of "谢谢": "谢谢" stays
    // whole between ASCII bytes, and all the bytes pair as code page 936
    // characters ("璋㈣阿", "#0哞00#").
    QTest::newRow("UTF-8, two bytes added away from the Chinese, whole characters of code page 936")
        << thanks.toUtf8().replace("#000#", "#0\xDF\xE8" "00#") << false << TextEncoding::Utf8
        << QString(thanks).replace(u("#000#"), u("#0") + QString(2, bad) + u("00#")) << true;
    // With a byte changed before an ASCII letter, "一" reads in code page 936
    // as a rare character and the euro sign, a byte that damaged UTF-8 gives
    // by chance: weighed, not taken as a clean text.
    const QString one = u("*Some words.#一#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("UTF-8, one byte changed before an ASCII letter, the euro sign in code page 936")
        << one.toUtf8().replace("Some", "So\xDF" "e") << false << TextEncoding::Utf8
        << QString(one).replace(u("Some"), u("So") + bad + u("e")) << true;
    // A byte added in each of two characters, whose bytes then pair as code
    // page 936 with the last byte (80) of the character between them as a
    // euro sign among rare characters ("鐨緞鏈€楂笜", "涓嬩暩€錅釜"): the
    // UTF-8 reading keeps 最 or 下 whole.
    const struct {
        QString word;
        QString first, second;             // the characters damaged
        QByteArray firstBytes, secondBytes; // their bytes, one added to each
    } twoAdded[] = {
        {u("的最高"), u("的"), u("高"), "\xE7\x9A\xBE\x84", "\xE9\xAB\xB8\x98"},
        {u("下一个"), u("一"), u("个"), "\xE4\x95\xB8\x80", "\xE4\x9C\xB8\xAA"},
    };
    for (const auto &w : twoAdded) {
        const QByteArray bytes = (u("*Some words.#") + w.word + u("#000# #0.5#2.1#0.4#2.2*"))
                                     .toUtf8()
                                     .replace(w.first.toUtf8(), w.firstBytes)
                                     .replace(w.second.toUtf8(), w.secondBytes);
        const QString read = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(bytes);
        QTest::addRow("UTF-8, a byte added in two characters of %s, the euro sign among them in code page 936",
                      qPrintable(w.word))
            << bytes << false << TextEncoding::Utf8 << read << true;
    }
    // Code page 936 after a stray byte, its bytes holding two UTF-8
    // sequences by chance ("HOME δ�趨"): the bytes are all code page 936
    // characters but for the stray one.
    const QString home = u("HOME 未设定");
    QTest::newRow("code page 936 after a stray byte, two chance UTF-8 sequences")
        << "\xFF" + Encode936(home) << false << TextEncoding::Cp936 << bad + home << true;
    QTest::newRow("code page 936 lesson after a stray byte, two chance UTF-8 sequences")
        << "\xFF" + Encode936(u("*Not set.#") + home + u("#000# #0.5#2.1#0.4#2.2*")) << false << TextEncoding::Cp936
        << bad + u("*Not set.#") + home + u("#000# #0.5#2.1#0.4#2.2*") << true;

    // Short damaged UTF-8 of Chinese running into ASCII letters, whose
    // bytes are whole code page 936 characters: UTF-8's reading keeps common
    // characters whole beside the damaged place, while code page 936 reads
    // characters nobody writes ("ヤ竴涓狣VD", "鍗鎷塐K"; with a byte of 一
    // or 卡 lost, "涓涓狣VD", "崱鎷塐K"). "我们常" with a byte
    // changed and one added keeps "我们" ("鎴戜滑妪杠" in code page 936).
    // A byte changed or added touches one byte, however many invalid
    // sequences it leaves.
    const struct {
        const char *shape;
        QString record;
        QString word;     // what is damaged in it
        qsizetype at;     // where in the word's bytes
        QByteArray bytes; // they take the place of the byte there, or go before it
        bool replace;
    } damagedWords[] = {
        {"a byte added before 一 of 一个DVD", u("*A DVD.#一个DVD#000# #0.5#2.1#0.4#2.2*"), u("一"), 0, "\xA5", false},
        {"a byte added between 卡 and 拉 of 卡拉OK", u("*Karaoke.#卡拉OK#000# #0.5#2.1#0.4#2.2*"), u("拉"), 0, "\x80", false},
        {"a byte added before 卡 of 卡拉OK", u("*Karaoke.#卡拉OK#000# #0.5#2.1#0.4#2.2*"), u("卡"), 0, "\xD8", false},
        {"one byte of 常 changed and one added", u("我们常"), u("常"), 1, "\xFD\xB8\xDC", true},
        {"the last byte of 一 of 一个DVD lost", u("*A DVD.#一个DVD#000# #0.5#2.1#0.4#2.2*"), u("一"), 2, "", true},
        {"the first byte of 卡 of 卡拉OK lost", u("*Karaoke.#卡拉OK#000# #0.5#2.1#0.4#2.2*"), u("卡"), 0, "\x8D\xA1", true},
        {"the last byte of 一 of 一个DVD changed", u("*A DVD.#一个DVD#000# #0.5#2.1#0.4#2.2*"), u("一"), 2, "\xD9", true},
        {"the first byte of 卡 of 卡拉OK changed", u("*Karaoke.#卡拉OK#000# #0.5#2.1#0.4#2.2*"), u("卡"), 0, "\xF1\x8D\xA1", true},
        {"a byte added inside 常 of 我们常", u("*We often.#我们常#000# #0.5#2.1#0.4#2.2*"), u("常"), 1, "\xC0", false},
        {"the first byte of 卡 of 卡拉OK changed to a lead byte", u("*Karaoke.#卡拉OK#000# #0.5#2.1#0.4#2.2*"), u("卡"), 0,
         "\x81\x8D\xA1", true},
    };
    for (const auto &w : damagedWords) {
        QByteArray bytes = w.record.toUtf8();
        const qsizetype at = bytes.indexOf(w.word.toUtf8()) + w.at;
        if (w.replace)
            bytes.replace(at, w.word.toUtf8().size() - w.at, w.bytes);
        else
            bytes.insert(at, w.bytes);
        const QString read = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(bytes);
        QTest::addRow("UTF-8, %s", w.shape) << bytes << false << TextEncoding::Utf8 << read << true;
    }
    // Clean code page 936 lessons that the weighing of the two readings
    // must leave alone: a traditional word whose bytes hold a whole UTF-8
    // character ("金鑰為撤" reads "��耞鳷"), a word with the euro sign
    // (byte 80), a word with a four-byte character of GB18030.
    const QString revoked = u("*This key is revoked.#金鑰為撤#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("code page 936, traditional, a whole UTF-8 character by chance")
        << Encode936(revoked) << false << TextEncoding::Cp936 << revoked << false;
    // Rare words of GBK that read in UTF-8 as a common hanzi and a damaged
    // place, one byte wrong: lighter so by less than a damaged place
    // weighs ("光���"), or with ASCII letters that code page 936 takes as
    // trail bytes ("�X写A"); and a bare pair of GB2312 hanzi ("�帳"). Nor
    // a pair whose hanzi in UTF-8 runs into a word ("�澤CD") but is
    // lighter so by only a few bits.
    for (const QString &word : {u("*Some words.#鍏夋溫#000# #0.5#2.1#0.4#2.2*"), u("*Some words.#沊鍐橝#000# #0.5#2.1#0.4#2.2*"),
                                u("驽赋"), u("*A CD.#矜兢CD#000# #0.5#2.1#0.4#2.2*")}) {
        QTest::addRow("code page 936, a rare word as a hanzi and a damaged place: %s", qPrintable(word))
            << Encode936(word) << false << TextEncoding::Cp936 << word << false;
    }
    const QString record = u("*Five euros.#錄為： €5#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("code page 936, traditional, the euro sign")
        << Encode936(record).replace("\xA2\xE3", "\x80") << false << TextEncoding::Cp936 << record << false;
    // A euro sign between ASCII bytes is the code page's own, though the
    // traditional word before it reads as a chance UTF-8 character and the
    // sign as a damaged place ("˽耙n �5", "耕rʧ �5").
    for (const QString &word : {u("私鑰檔 €5"), u("鑰時失 €5")}) {
        const QString lesson = u("*Some words.#") + word + u("#000# #0.5#2.1#0.4#2.2*");
        QTest::addRow("code page 936, traditional, the euro sign after a space: %s", qPrintable(word))
            << Encode936(lesson).replace("\xA2\xE3", "\x80") << false << TextEncoding::Cp936 << lesson << false;
    }
    const QString couch = u("*A couch.#榻ç#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("code page 936, a four-byte character") << Encode936(couch) << false << TextEncoding::Cp936 << couch
                                                          << false;

    // Code page 936's byte 80 is the euro sign, no damaged place.
    const QString euros = u("*Five euros.#五欧元（€5）#000# #0.5#2.1#0.4#2.2*");
    QTest::newRow("code page 936 with the euro sign") << Encode936(euros).replace("\xA2\xE3", "\x80") << false
                                                      << TextEncoding::Cp936 << euros << false;
    // UTF-16 with a byte left over after its last pair.
    QByteArray odd = EncodeText(thanks, TextEncoding::Utf16LE);
    odd += '\x0A';
    QTest::newRow("UTF-16, an odd last byte") << odd << false << TextEncoding::Utf16LE << thanks + bad << true;
    QByteArray oddBig = EncodeText(thanks, TextEncoding::Utf16BE);
    oddBig.remove(10, 1);
    QTest::newRow("UTF-16BE, a byte lost") << oddBig << false << TextEncoding::Utf16BE
                                           << QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)(oddBig.sliced(2)).operator QString()
                                           << true;
}

void TestTextFile::choiceOfForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, validUtf8);
    QFETCH(TextEncoding, form);
    QFETCH(QString, text);
    QFETCH(bool, replaced);
    Utf8Check whole;
    whole.add(bytes);
    QCOMPARE(whole.valid(), validUtf8);
    QCOMPARE(DetectTextEncoding(bytes), form);
    bool decodeReplaced = !replaced;
    QCOMPARE(DecodeTextFile(bytes, &decodeReplaced), text);
    QCOMPARE(decodeReplaced, replaced);
    QTemporaryDir dir;
    const QString path = dir.filePath("1.knt");
    QVERIFY(writeFileBytes(path, bytes));
    QCOMPARE(LoadTextFileOrUtf8(path), text);
    QString loaded;
    bool loadReplaced = !replaced;
    QVERIFY(TryLoadTextFileOrUtf8(path, &loaded, &loadReplaced));
    QCOMPARE(loaded, text);
    QCOMPARE(loadReplaced, replaced);

    // Read in pieces (a piece may end inside a character), the bytes get
    // the same answer.
    const qsizetype step = bytes.size() < 200 ? 1 : 4099;
    for (qsizetype cut = 0; cut <= bytes.size(); cut += step) {
        Utf8Check pieces;
        pieces.add(QByteArrayView(bytes).first(cut));
        for (qsizetype at = cut; at < bytes.size(); at += 65536)
            pieces.add(QByteArrayView(bytes).sliced(at, qMin<qsizetype>(65536, bytes.size() - at)));
        QCOMPARE(DetectTextEncoding(QByteArrayView(bytes).first(qMin<qsizetype>(3, bytes.size())), pieces), form);
    }
}

void TestTextFile::codePage936Decoding()
{
    // Random text of ASCII, the whole range of Chinese characters, symbols
    // and characters beyond code page 936: encoded by the codec and decoded
    // by ours, it comes back unchanged.
    QRandomGenerator rng(18030);
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int len = int(rng.bounded(200));
        for (int i = 0; i < len; ++i) {
            switch (rng.bounded(5)) {
            case 0: text += QChar(char16_t(rng.bounded(0x20, 0x7F))); break;
            case 1: text += QChar(char16_t(rng.bounded(0x4E00, 0x9FA6))); break;
            case 2: text += QChar(char16_t(rng.bounded(0x3000, 0x3040))); break;
            case 3: text += QChar(char16_t(rng.bounded(0xA0, 0x3000))); break;
            default: text += QString::fromUcs4(std::array<char32_t, 1>{char32_t(rng.bounded(0x10000, 0x20000))}.data(), 1);
            }
        }
        const QByteArray bytes = Encode936(text);
        QCOMPARE(Decode936(bytes), QStringDecoder("GB18030")(bytes).operator QString());
        QCOMPARE(Decode936(bytes), text);
    }
}

void TestTextFile::escapedBytesReadLikePlainBytes()
{
    // Whatever the bytes, valid or not, spelled as \'hh escapes they read
    // the same as the plain file with those bytes.
    QRandomGenerator rng(936);
    const QByteArray some = Encode936(u("你好，Lesson 1 ☆ 丂乗 😀"));
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int len = int(rng.bounded(40));
        for (int i = 0; i < len; ++i) {
            if (rng.bounded(2))
                bytes += char(rng.bounded(256));
            else
                bytes += some.mid(rng.bounded(int(some.size())), 2);
        }
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 ";
        for (char c : bytes)
            rtf += QByteArray("\\'") + QByteArray::number(uchar(c) | 0x100, 16).mid(1);
        rtf += "}";
        QCOMPARE(RtfToPlainText(rtf), Decode936(bytes));
    }
}

void TestTextFile::missingOrUnreadable()
{
    QTemporaryDir dir;
    QCOMPARE(LoadTextFile(dir.filePath("missing.knt")), QString());
    QCOMPARE(LoadTextFile(dir.path()), QString());
    const QString empty = dir.filePath("empty.knt");
    QVERIFY(writeFileBytes(empty, QByteArray()));
    QCOMPARE(LoadTextFile(empty), QString());

    // Neither a pipe without a writer nor an endless device holds the
    // program up.
    const QString pipe = dir.filePath("pipe.knt");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(LoadTextFile(pipe), QString());
    QCOMPARE(LoadTextFile(u("/dev/zero")), QString());
}

void TestTextFile::filesThatStateNoSize_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("endless");
    QTest::newRow("never ends: /proc/self/pagemap") << "/proc/self/pagemap" << true;
    QTest::newRow("ends: /proc/self/status") << "/proc/self/status" << false;
}

void TestTextFile::filesThatStateNoSize()
{
    // A file of /proc states the size 0 whatever it holds. In a lesson's or
    // a picture's place, it is read for what it holds, to the reader's limit
    // and one byte more: one that never ends is refused, as a file too large.
    QFETCH(QString, target);
    QFETCH(bool, endless);
    if (!QFile(target).open(QIODevice::ReadOnly))
        QSKIP("this system does not let the file be read");
    QTemporaryDir dir;
    const QString link = dir.filePath("1.knt");
    QVERIFY(QFile::link(target, link));
    const qint64 limit = 1 << 20;
    QByteArray bytes("old");
    QCOMPARE(ReadWholeFile(link, &bytes, limit), !endless);
    QCOMPARE(bytes.startsWith("Name:"), !endless);
    qint64 handed = 0;
    QCOMPARE(ReadFileInPieces(link, [&](QByteArrayView piece) { handed += piece.size(); return true; }, limit),
             !endless);
    // An endless file is read to the limit, and the byte after it refuses it.
    if (endless) QCOMPARE(handed, limit);
    else QVERIFY(handed > 0);

    // The lesson reader, at its own limit (256 MB): a lesson that is there
    // and can't be read.
    QString text = u("old");
    QCOMPARE(TryLoadTextFileOrUtf8(link, &text), !endless);
    QCOMPARE(text.startsWith(u("Name:")), !endless);
}

void TestTextFile::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");   // null: any text will do

    // (80 is code page 936's euro sign.)
    QTest::newRow("invalid code page bytes")
        << QByteArray("a\x80" "b\xff" "c\x81") << u("a€b\uFFFDc\uFFFD");
    QTest::newRow("invalid escaped bytes")
        << QByteArray("{\\rtf1 a\\'80b\\'ff\\'81}") << u("a€b\uFFFD\uFFFD");
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 a{b{c") << u("abc");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << u("a");
    QTest::newRow("cut inside an escape") << QByteArray("{\\rtf1 a\\'c") << u("a");
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 a\\") << u("a");
    QTest::newRow("cut inside a control word") << QByteArray("{\\rtf1 a\\pa") << u("a");
    QTest::newRow("binary length past the end") << QByteArray("{\\rtf1 a\\bin999999 xyz") << u("a");
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\uc99999999999999 \\u99999999999999999 a\\f-99999999999 b}") << QString();
    QTest::newRow("very deep nesting")
        << (QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}")
        << u("xy");
    // Each run of a UTF-16 code page once took a character off the text, so
    // that \\u wrote further and further before it.
    QByteArray byteOrderMarks = "{\\rtf1\\ansi\\ansicpg1200 ";
    QString marksText;
    for (int i = 0; i < 100000; ++i) {
        byteOrderMarks += "\\'ff\\'fe\\u20013?";
        marksText += u("ÿþ中");
    }
    QTest::newRow("code page 1200 over a long text") << byteOrderMarks + "}" << marksText;
    QTest::newRow("only opening braces") << (QByteArray("{\\rtf1") + QByteArray(100000, '{')) << u("");

    QRandomGenerator rng(20240101);
    QByteArray binary(1 << 20, '\0');
    for (char &c : binary)
        c = char(rng.bounded(256));
    QTest::newRow("binary file") << binary << QString();
    QTest::newRow("binary after an rtf header") << (QByteArray("{\\rtf1 ") + binary) << QString();
    QByteArray noisy = "{\\rtf1 ";
    const char alphabet[] = "{}\\'u0123456789abcdef-? \r\nparbinuc*";
    for (int i = 0; i < (1 << 20); ++i)
        noisy += alphabet[rng.bounded(int(sizeof alphabet - 1))];
    QTest::newRow("rtf-like noise") << noisy << QString();
}

void TestTextFile::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.knt");
    QVERIFY(writeFileBytes(path, bytes));
    const QString got = LoadTextFile(path);
    if (text.isNull())
        return;
    QCOMPARE(got, text);
    // None of these texts spells out U+FFFD: it holds one where a byte of
    // no character was replaced, and the reading says so.
    QString again;
    bool replaced = false;
    QVERIFY(TryLoadTextFile(path, &again, &replaced));
    QCOMPARE(again, got);
    QCOMPARE(replaced, got.contains(QChar::ReplacementCharacter));
}

void TestTextFile::truncatedDocumentKeepsWhatWasComplete()
{
    const QByteArray whole = readFileBytes(fixturePath("rtf/libreoffice-lesson.rtf"));
    const QString expected = QString::fromUtf8(readFileBytes(fixturePath("rtf/libreoffice-lesson.txt")));
    QVERIFY(!whole.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.rtf");

    // Cut right before "Is this your handbag": the first two paragraphs are whole.
    const qsizetype at = whole.indexOf("Is this your handbag");
    QVERIFY(at > 0);
    QVERIFY(writeFileBytes(path, whole.left(at)));
    const QString firstLines = expected.section(u("\r\n"), 0, 1);
    QVERIFY2(LoadTextFile(path).startsWith(firstLines), qPrintable(LoadTextFile(path)));

    // Any cut gives a start of the text, give or take the character cut in two.
    for (qsizetype len = 0; len < whole.size(); len += 37) {
        QVERIFY(writeFileBytes(path, whole.left(len)));
        const QString got = LoadTextFile(path);
        QVERIFY2(expected.startsWith(got.left(qMax<qsizetype>(0, got.size() - 1))),
                 qPrintable(QString::number(len) + u(": ") + got));
    }
}

void TestTextFile::fiftyMegabyteFiles()
{
    QTemporaryDir dir;
    const QString line = lessonText() + u("\r\n");
    const qsizetype target = 50 * 1024 * 1024;

    // A plain code-page-936 file.
    const QByteArray unit = Encode936(line);
    QByteArray plain;
    plain.reserve(target + unit.size());
    qsizetype copies = 0;
    while (plain.size() < target) {
        plain += unit;
        ++copies;
    }
    const QString plainPath = dir.filePath("big.txt");
    QVERIFY(writeFileBytes(plainPath, plain));
    plain.clear();
    QString got = LoadTextFile(plainPath);
    QCOMPARE(got.size(), line.size() * copies);
    QVERIFY(got.endsWith(line));

    // The same size as an RTF document.
    const QByteArray rtfUnit = PlainTextToRtf(line);
    const qsizetype headerEnd = rtfUnit.indexOf("\\f0 ") + 4;
    const QByteArray body = rtfUnit.mid(headerEnd, rtfUnit.lastIndexOf("\\par\r\n}") - headerEnd);
    QByteArray rtf = rtfUnit.left(headerEnd);
    copies = 0;
    while (rtf.size() < target) {
        rtf += body;
        ++copies;
    }
    rtf += "\\par\r\n}";
    const QString rtfPath = dir.filePath("big.rtf");
    QVERIFY(writeFileBytes(rtfPath, rtf));
    rtf.clear();
    got = LoadTextFile(rtfPath);
    QCOMPARE(got.size(), line.size() * copies);
    QVERIFY(got.startsWith(line + line));
}

void TestTextFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("1.knt");
    QVERIFY(SaveTextFile(path, lessonText()));
    const QByteArray before = readFileBytes(path);

    QString longer;
    for (int i = 0; i < 2000; ++i)
        longer += lessonText();
    bool saved = true;
    {
        FileSizeLimit limit(4096);
        QVERIFY(limit.ok());
        saved = SaveTextFile(path, longer);
    }
    QVERIFY(!saved);
    QCOMPARE(readFileBytes(path), before);
    QCOMPARE(LoadTextFile(path), lessonText());
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u("1.knt")});
}

void TestTextFile::saveIntoImpossiblePath()
{
    QTemporaryDir dir;
    // The folder of the target is a regular file.
    const QString file = dir.filePath("user");
    QVERIFY(writeFileBytes(file, "not a folder"));
    QVERIFY(!SaveTextFile(file + u("/set.knt"), u("text")));
    QCOMPARE(readFileBytes(file), QByteArray("not a folder"));

    // The target is a folder: it stays a folder with its content.
    const QString folder = dir.filePath("book");
    QVERIFY(QDir().mkpath(folder + u("/1")));
    QVERIFY(!SaveTextFile(folder, u("text")));
    QVERIFY(QFileInfo(folder + u("/1")).isDir());

    // The folder is missing.
    QVERIFY(!SaveTextFile(dir.filePath("missing/1.knt"), u("text")));
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
}

void TestTextFile::saveKeepsLinkAndPermissions()
{
    QTemporaryDir dir;
    const QString real = dir.filePath("data/dkl.ocb");
    QVERIFY(QDir().mkpath(dir.filePath("data")));
    QVERIFY(SaveTextFile(real, u("old")));
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    const QString link = dir.filePath("dkl.ocb");
    QVERIFY(QFile::link(real, link));

    QVERIFY(SaveTextFile(link, u("new")));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(LoadTextFile(real), u("new"));
    QCOMPARE(QFile::permissions(real) & 0x7077, QFile::ReadOwner | QFile::WriteOwner); // owner, group, others
    QCOMPARE(QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden), QStringList{u("dkl.ocb")});
}

void TestTextFile::copyNeverReplaces()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("1.knt");
    const QString to = dir.filePath("copy.knt");
    QVERIFY(writeFileBytes(from, "template"));
    QVERIFY(CopyToNewFile(from, to));
    QCOMPARE(readFileBytes(to), QByteArray("template"));
    // A file that is there is the learner's: it stays.
    QVERIFY(writeFileBytes(to, "mine"));
    QVERIFY(!CopyToNewFile(from, to));
    QCOMPARE(readFileBytes(to), QByteArray("mine"));
    QVERIFY(!CopyToNewFile(dir.filePath("missing.knt"), dir.filePath("other.knt")));
    QVERIFY(!CopyToNewFile(dir.path(), dir.filePath("other.knt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u("1.knt"), u("copy.knt")}));
}

void TestTextFile::leftoverNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("settings") << ".set.ini.judou-save.4242.aB3xYz" << true;
    QTest::newRow("chinese name") << u(".默认用户.judou-save.7.000000") << true;
    QTest::newRow("the saved file") << "set.ini" << false;
    QTest::newRow("another program's temporary file") << "set.ini.aB3xYz" << false;
    QTest::newRow("not hidden") << "set.ini.judou-save.4242.aB3xYz" << false;
    QTest::newRow("five letters") << ".set.ini.judou-save.4242.aB3xY" << false;
    QTest::newRow("no process id") << ".set.ini.judou-save..aB3xYz" << false;
    QTest::newRow("something after it") << ".set.ini.judou-save.4242.aB3xYz.bak" << false;
    QTest::newRow("no target name") << "..judou-save.4242.aB3xYz" << false;
}

void TestTextFile::leftoverNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    qint64 pid = -1;
    QCOMPARE(IsSaveLeftoverName(name, &pid), ours);
    if (ours)
        QVERIFY(pid > 0);
}

void TestTextFile::leftoversOfEndedSavesRemoved()
{
    QTemporaryDir dir;
    // The id of a process that has ended.
    QProcess ended;
    ended.start(u("true"), QStringList());
    QVERIFY(ended.waitForFinished());
    const qint64 gone = ended.processId() > 0 ? ended.processId() : 999999;
    auto make = [&](const QString &name) { return writeFileBytes(dir.filePath(name), "partial"); };
    const QString endedSave = u(".set.ini.judou-save.%1.aaaaaa").arg(gone);
    const QString ownSave = u(".1.knt.judou-save.%1.bbbbbb").arg(QCoreApplication::applicationPid());
    const QString runningSave = u(".dkl.ocb.judou-save.1.cccccc"); // process 1 runs
    const QString oldSave = u(".review.sim.judou-save.1.dddddd");
    QVERIFY(make(endedSave) && make(ownSave) && make(runningSave) && make(oldSave));
    QFile old(dir.filePath(oldSave));
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
    old.close();
    const QStringList others = {u("set.ini"), u("set.ini.aB3xYz"), u("notes.judou-save.1.eeeeee")};
    for (const QString &name : others)
        QVERIFY(make(name));
    QVERIFY(QDir().mkpath(dir.filePath(u(".x.judou-save.%1.ffffff").arg(gone))));
    QVERIFY(QDir().mkpath(dir.filePath("book")));
    QVERIFY(make(u("book/.2.knt.judou-save.%1.gggggg").arg(gone)));

    QCOMPARE(RemoveSaveLeftovers(dir.path()), 3);
    QStringList left = others + QStringList{runningSave};
    left.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    // Folders, and what lies below the folder, are not touched.
    QVERIFY(QFileInfo(dir.filePath(u(".x.judou-save.%1.ffffff").arg(gone))).isDir());
    QVERIFY(QFileInfo::exists(dir.filePath(u("book/.2.knt.judou-save.%1.gggggg").arg(gone))));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
