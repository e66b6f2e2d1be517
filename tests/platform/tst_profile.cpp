#include "TestSupport.h"
#include "support/ProfileReference.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// A settings file in code page 936, lines ending in CR LF.
QByteArray ini(const QStringList &lines)
{
    return Encode936(lines.join(u("\r\n")) + u("\r\n"));
}

const QStringList setIni = {
    u("[课程]"),
    u("书本=1"),
    u("课文=12"),
    u("名称=Excuse me!"),
    u(""),
    u("[课文浏览]"),
    u("朗读次数=3"),
    u("英文字体=Times New Roman"),
    u("中文字体=新宋体"),
    u(""),
    u("[发音方式]"),
    u("播放器=1"),
    u("语音=2"),
};

} // namespace

class TestProfile : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void longValuesAreCut_data();
    void longValuesAreCut();
    void missingFile();

    void replaceKeepsEveryOtherLine();
    void addKeyToSection();
    void addSection();
    void createFile();
    void writeMatchesLikeRead();
    void writtenValuesReadBack();
    void lineBreakInValue();
    void writeFailure();
    void manyKeysInOneWrite_data();
    void manyKeysInOneWrite();
    void bytesThatAreNoTextComeBack_data();
    void bytesThatAreNoTextComeBack();
    void exactCodecKeepsEveryByte();
    void onePassReadsAsEachKeyAlone();
    void characterCutBetweenPieces();
    void fileOfAnEditorKeepsItsForm_data();
    void fileOfAnEditorKeepsItsForm();
};

void TestProfile::read_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << setIni << u("课程") << u("课文") << u("12");
    QTest::newRow("chinese value") << setIni << u("课文浏览") << u("中文字体") << u("新宋体");
    QTest::newRow("value with blanks inside") << setIni << u("课文浏览") << u("英文字体") << u("Times New Roman");
    QTest::newRow("missing key") << setIni << u("课程") << u("语音") << u("");
    QTest::newRow("missing section") << setIni << u("小窗口") << u("句子") << u("");
    QTest::newRow("key of another section") << setIni << u("发音方式") << u("书本") << u("");

    const QStringList ascii = {u("[Sound]"), u("Engine=2"), u("[other]"), u("x=1")};
    QTest::newRow("section in other case") << ascii << u("SOUND") << u("Engine") << u("2");
    QTest::newRow("key in other case") << ascii << u("Sound") << u("eNGINE") << u("2");

    QTest::newRow("blanks around value")
        << QStringList{u("[s]"), u("k=  \t 12 \t ")} << u("s") << u("k") << u("12");
    QTest::newRow("blanks around key and header")
        << QStringList{u("  [ 课程 ]  "), u("  书本  =3")} << u("课程") << u("书本") << u("3");
    QTest::newRow("blanks around asked names")
        << QStringList{u("[s]"), u("k=1")} << u(" s ") << u(" k ") << u("1");
    QTest::newRow("double quotes dropped")
        << QStringList{u("[s]"), u("k= \"新宋体\" ")} << u("s") << u("k") << u("新宋体");
    QTest::newRow("single quotes dropped")
        << QStringList{u("[s]"), u("k='a b'")} << u("s") << u("k") << u("a b");
    QTest::newRow("blanks inside quotes kept")
        << QStringList{u("[s]"), u("k=\" a \"")} << u("s") << u("k") << u(" a ");
    QTest::newRow("only one pair of quotes")
        << QStringList{u("[s]"), u("k=\"\"x\"\"")} << u("s") << u("k") << u("\"x\"");
    QTest::newRow("quotes that don't match")
        << QStringList{u("[s]"), u("k=\"x'")} << u("s") << u("k") << u("\"x'");
    QTest::newRow("one quote alone")
        << QStringList{u("[s]"), u("k=\"")} << u("s") << u("k") << u("\"");
    QTest::newRow("empty quotes")
        << QStringList{u("[s]"), u("k=\"\"")} << u("s") << u("k") << u("");
    QTest::newRow("empty value") << QStringList{u("[s]"), u("k=")} << u("s") << u("k") << u("");
    QTest::newRow("equals sign in value")
        << QStringList{u("[s]"), u("k=a=b")} << u("s") << u("k") << u("a=b");
    QTest::newRow("first key wins")
        << QStringList{u("[s]"), u("k=1"), u("K=2")} << u("s") << u("k") << u("1");
    QTest::newRow("first section wins")
        << QStringList{u("[s]"), u("a=1"), u("[S]"), u("k=2")} << u("s") << u("k") << u("");
    QTest::newRow("comment is no key")
        << QStringList{u("[s]"), u(";k=1"), u("k=2")} << u("s") << u("k") << u("2");
    QTest::newRow("line without equals sign is no key")
        << QStringList{u("[s]"), u("k"), u("k=2")} << u("s") << u("k") << u("2");
    QTest::newRow("key before any section")
        << QStringList{u("k=1"), u("[s]")} << u("s") << u("k") << u("");
    QTest::newRow("header without closing bracket")
        << QStringList{u("[s"), u("k=1")} << u("s") << u("k") << u("1");
    QTest::newRow("text after the closing bracket")
        << QStringList{u("[s] ; note"), u("k=1")} << u("s") << u("k") << u("1");
}

void TestProfile::read()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    // Lines ending in LF alone read the same, and so does the file saved as
    // UTF-8 or UTF-16; so does the key read among others in one pass.
    const QString text = lines.join(u("\r\n")) + u("\r\n");
    const QList<QByteArray> forms = {ini(lines), Encode936(lines.join(u("\n"))), text.toUtf8(),
                                     QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                     QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text),
                                     QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text)};
    for (const QByteArray &bytes : forms) {
        QVERIFY(writeFileBytes(path, bytes));
        QCOMPARE(GetProfileString(section, key, path), value);
        const QStringList many = GetProfileStrings({{u("课程"), u("书本")}, {section, key}, {u("x"), u("y")}}, path);
        QCOMPARE(many.size(), 3);
        QCOMPARE(many[1], value);
        QCOMPARE(many[0], GetProfileString(u("课程"), u("书本"), path));
        QCOMPARE(many[2], QString());
    }
}

void TestProfile::longValuesAreCut_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("300 ascii bytes") << QString(300, QLatin1Char('a')) << QString(254, QLatin1Char('a'));
    QTest::newRow("254 bytes kept whole") << QString(254, QLatin1Char('b')) << QString(254, QLatin1Char('b'));
    const QString wide = QString(150, QChar(0x5B57)); // 字, two bytes each
    QTest::newRow("300 bytes of chinese") << wide << wide.left(127);
    // 1 + 2 * 126 = 253: the next character would straddle byte 254.
    QTest::newRow("cut before a split character") << u("a") + wide << u("a") + wide.left(126);
    QTest::newRow("quotes dropped before the cut")
        << u("\"") + QString(260, QLatin1Char('c')) + u("\"") << QString(254, QLatin1Char('c'));
}

void TestProfile::longValuesAreCut()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(writeFileBytes(path, ini({u("[小窗口]"), u("英文名称=") + value})));
    const QString got = GetProfileString(u("小窗口"), u("英文名称"), path);
    QCOMPARE(got, expected);
    QVERIFY(ByteLength936(got) <= 254);
    // A file in UTF-8 gives the same: the value is cut where its code page
    // 936 form reaches 254 bytes, as the same file in code page 936 is.
    QVERIFY(writeFileBytes(path, (u("[小窗口]\n英文名称=") + value).toUtf8()));
    QCOMPARE(GetProfileString(u("小窗口"), u("英文名称"), path), expected);
}

void TestProfile::missingFile()
{
    QTemporaryDir dir;
    QCOMPARE(GetProfileString(u("课程"), u("书本"), dir.filePath("set.ini")), QString());
    QCOMPARE(GetProfileString(u("课程"), u("书本"), dir.path()), QString());
    // A pipe without a writer doesn't hold the program up.
    const QString pipe = dir.filePath("pipe.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(GetProfileString(u("课程"), u("书本"), pipe), QString());
    QVERIFY(!WriteProfileString(u("课程"), u("书本"), u("1"), pipe));
}

void TestProfile::replaceKeepsEveryOtherLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    // Lines of every sort, an LF-only line end and a byte that is no
    // character: all kept as they are.
    QByteArray before = ini({u("; settings"), u("[课程]"), u("书本 = 1"), u("课文=12"),
                             u("odd line"), u(""), u("[课文浏览]"), u("朗读次数=3")});
    before.replace("odd line\r\n", "odd \x80line\n");
    QVERIFY(writeFileBytes(path, before));

    QVERIFY(WriteProfileString(u("课程"), u("书本"), u("4"), path));

    QByteArray expected = ini({u("; settings"), u("[课程]"), u("书本=4"), u("课文=12"),
                               u("odd line"), u(""), u("[课文浏览]"), u("朗读次数=3")});
    expected.replace("odd line", "odd \x80line");
    QCOMPARE(readFileBytes(path), expected);
    QCOMPARE(GetProfileString(u("课程"), u("书本"), path), u("4"));
}

void TestProfile::addKeyToSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(writeFileBytes(path, ini(setIni)));
    QVERIFY(WriteProfileString(u("课程"), u("新键"), u("新宋体"), path));
    QVERIFY(WriteProfileString(u("发音方式"), u("速度"), u("1"), path));

    QStringList expected = setIni;
    expected.insert(4, u("新键=新宋体"));  // after the section's last line, before the blank one
    expected.append(u("速度=1"));
    QCOMPARE(readFileBytes(path), ini(expected));
}

void TestProfile::addSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QByteArray noFinalBreak = ini(setIni);
    noFinalBreak.chop(2);
    QVERIFY(writeFileBytes(path, noFinalBreak));
    QVERIFY(WriteProfileString(u("小窗口"), u("句子"), u("1"), path));
    QCOMPARE(readFileBytes(path), ini(setIni + QStringList{u("[小窗口]"), u("句子=1")}));
}

void TestProfile::createFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(WriteProfileString(u("课文浏览"), u("中文字体"), u("新宋体"), path));
    QCOMPARE(readFileBytes(path), ini({u("[课文浏览]"), u("中文字体=新宋体")}));

    // An empty file is filled the same way.
    QVERIFY(writeFileBytes(path, QByteArray()));
    QVERIFY(WriteProfileString(u("课程"), u("书本"), u("1"), path));
    QCOMPARE(readFileBytes(path), ini({u("[课程]"), u("书本=1")}));
}

void TestProfile::writeMatchesLikeRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(writeFileBytes(path, ini({u("[SOUND]"), u("  Engine = 1"), u("engine=9"), u("[sound]"), u("engine=7")})));
    QVERIFY(WriteProfileString(u("Sound"), u("ENGINE"), u("2"), path));
    // The first section and its first key; names keep the file's spelling.
    QCOMPARE(readFileBytes(path), ini({u("[SOUND]"), u("Engine=2"), u("engine=9"), u("[sound]"), u("engine=7")}));
}

void TestProfile::writtenValuesReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    const QList<QStringList> keys = {
        {u("课程"), u("名称"), u("Lesson 1 Excuse me! 对不起")},
        {u("课文浏览"), u("关键词颜色"), u("255")},
        {u("课文浏览"), u("英文"), u("True")},
        {u("小窗口"), u("中文名称"), u("新宋体")},
        {u("发音方式"), u("自动跳转下一课"), u("0")},
        {u("课程"), u("书本"), u("")},
        {u("全文模式"), u("中文字体"), u("a=b;c")},
    };
    for (const QStringList &k : keys)
        QVERIFY(WriteProfileString(k[0], k[1], k[2], path));
    for (const QStringList &k : keys)
        QCOMPARE(GetProfileString(k[0], k[1], path), k[2]);
    QVERIFY(!readFileBytes(path).contains("\n\n"));
    QCOMPARE(readFileBytes(path).count("\r\n"), readFileBytes(path).count("\n"));
}

void TestProfile::lineBreakInValue()
{
    // A line break would make a line of its own out of the value's tail.
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(WriteProfileString(u("s"), u("k"), u("a\r\n[x]\ny=1"), path));
    QCOMPARE(GetProfileString(u("s"), u("k"), path), u("a [x] y=1"));
    QCOMPARE(GetProfileString(u("x"), u("y"), path), QString());
}

void TestProfile::writeFailure()
{
    QTemporaryDir dir;
    // The file's folder is a regular file.
    const QString notFolder = dir.filePath("user");
    QVERIFY(writeFileBytes(notFolder, "x"));
    QVERIFY(!WriteProfileString(u("s"), u("k"), u("1"), notFolder + u("/set.ini")));
    QCOMPARE(readFileBytes(notFolder), QByteArray("x"));

    // The file's path is a folder.
    const QString folder = dir.filePath("set.ini");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!WriteProfileString(u("s"), u("k"), u("1"), folder));
    QVERIFY(QFileInfo(folder).isDir());

    // The folder is missing: it is not made.
    QVERIFY(!WriteProfileString(u("s"), u("k"), u("1"), dir.filePath("Li/set.ini")));
    QVERIFY(!QFileInfo::exists(dir.filePath("Li")));
}

void TestProfile::manyKeysInOneWrite_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<QList<QStringList>>("keys");
    const QList<QStringList> mixed = {
        {u("课程"), u("书本"), u("4")},          // replaced
        {u("课程"), u("新键"), u("a")},          // added before the blank line
        {u("小窗口"), u("句子"), u("1")},        // new section
        {u("小窗口"), u("显示中文"), u("True")}, // into the section just added
        {u("小窗口"), u("句子"), u("2")},        // the key just added, again
        {u("发音方式"), u("语音"), u("1")},
    };
    QTest::newRow("settings file") << ini(setIni) << mixed;
    QTest::newRow("no file") << QByteArray() << mixed;
    QByteArray noFinalBreak = ini(setIni);
    noFinalBreak.chop(2);
    QTest::newRow("no final line break") << noFinalBreak << mixed;
    QTest::newRow("names in other letter case")
        << ini({u("[SOUND]"), u("Engine=1"), u(""), u("[sound]"), u("engine=7")})
        << QList<QStringList>{{u("sound"), u("ENGINE"), u("2")}, {u("Sound"), u("rate"), u("1")},
                              {u("SOUND"), u("Rate"), u("3")}};
}

void TestProfile::manyKeysInOneWrite()
{
    // One write of many keys gives the file that writing them one by one
    // gives, and every value reads back.
    QFETCH(QByteArray, before);
    QFETCH(QList<QStringList>, keys);
    QTemporaryDir dir;
    const QString one = dir.filePath("one.ini");
    const QString all = dir.filePath("all.ini");
    if (!before.isEmpty()) {
        QVERIFY(writeFileBytes(one, before));
        QVERIFY(writeFileBytes(all, before));
    }
    QList<ProfileEntry> entries;
    for (const QStringList &k : keys) {
        QVERIFY(WriteProfileString(k[0], k[1], k[2], one));
        entries.append({k[0], k[1], k[2]});
    }
    QVERIFY(WriteProfileStrings(entries, all));
    QCOMPARE(readFileBytes(all), readFileBytes(one));
    // Names are case-blind: a later value of the same key wins.
    QHash<QString, QString> last;
    for (const QStringList &k : keys)
        last[(k[0] + u("/") + k[1]).toLower()] = k[2];
    for (const QStringList &k : keys)
        QCOMPARE(GetProfileString(k[0], k[1], all), last.value((k[0] + u("/") + k[1]).toLower()));
}

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"

void TestProfile::bytesThatAreNoTextComeBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("writtenBack"); // the value as it stands after a read and a write

    QTest::newRow("bytes of no character") << QByteArray("a\x80" "b\xff") << QByteArray("a\x80" "b\xff");
    QTest::newRow("lead byte before a blank") << QByteArray("\x81 x\xfe") << QByteArray("\x81 x\xfe");
    QTest::newRow("four bytes beyond the code page")
        << QByteArray("\xfe\x39\xfe\x39z") << QByteArray("\xfe\x39\xfe\x39z");
    QTest::newRow("text around a bad byte")
        << Encode936(u("新宋体")) + "\xff" + Encode936(u("字")) << Encode936(u("新宋体")) + "\xff" + Encode936(u("字"));
    QTest::newRow("a stored replacement character")
        << QByteArray("\x84\x31\xa4\x37") << QByteArray("\x84\x31\xa4\x37");
    QTest::newRow("254 bad bytes") << QByteArray(254, '\xff') << QByteArray(254, '\xff');
    QTest::newRow("300 bad bytes cut to 254") << QByteArray(300, '\x80') << QByteArray(254, '\x80');
    QTest::newRow("cut before an unfinished four-byte form")
        << QByteArray(253, 'a') + "\x81\x30" << QByteArray(253, 'a');
}

void TestProfile::bytesThatAreNoTextComeBack()
{
    // A value that is no valid text (a damaged file, another program's
    // encoding) is written back as the bytes it was read from, never as
    // replacement characters, and never longer than a value can hold.
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, writtenBack);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    QVERIFY(writeFileBytes(path, "[s]\r\nk=" + stored + "\r\n[t]\r\nx=1\r\n"));
    const QString value = GetProfileString(u("s"), u("k"), path);
    QVERIFY(Encode936Exact(value).size() <= 254);
    QVERIFY(WriteProfileString(u("s"), u("k"), value, path));
    QCOMPARE(readFileBytes(path), "[s]\r\nk=" + writtenBack + "\r\n[t]\r\nx=1\r\n");
    QCOMPARE(GetProfileString(u("s"), u("k"), path), value);
}

void TestProfile::exactCodecKeepsEveryByte()
{
    // Every byte and every pair of bytes, alone and between others, and
    // four-byte forms across the code page's range.
    QList<QByteArray> inputs;
    for (int a = 0; a < 256; ++a) {
        inputs << QByteArray(1, char(a));
        for (int b = 0; b < 256; ++b)
            inputs << QByteArray(1, char(a)) + char(b);
    }
    for (int a = 0x81; a <= 0xFE; a += 5)
        for (int b = 0x30; b <= 0x39; ++b)
            for (int c = 0x81; c <= 0xFE; c += 7)
                inputs << QByteArray(1, char(a)) + char(b) + char(c) + char(0x30 + (a + c) % 10);
    QByteArray joined;
    for (const QByteArray &in : std::as_const(inputs)) {
        const QString text = Decode936Exact(in);
        if (Encode936Exact(text) != in)
            QFAIL(qPrintable(u("not kept: ") + QString::fromLatin1(in.toHex())));
        joined += in;
    }
    QCOMPARE(Encode936Exact(Decode936Exact(joined)), joined);
    // Valid text reads as Decode936 reads it.
    const QByteArray text = Encode936(u("Times New Roman 新宋体 ☆ 😀"));
    QCOMPARE(Decode936Exact(text), Decode936(text));
}

void TestProfile::onePassReadsAsEachKeyAlone()
{
    // Files made at random of what the rules turn on (names in other letter
    // case, with blanks, twice over; quotes, comments, lines that are no
    // keys, keys before any section, bytes that are no text, a U+FEFF that
    // is text), in every form the program reads: every key read among
    // others in one pass reads what the plain reading of the whole file
    // gives it.
    const QStringList names = {u("课程"), u("课文"), u("书本"), u("Sound"), u("SOUND"), u("sound"), u("ａｂ"),
                               u("ＡＢ"), u("Σσ"), u("σς"), u("𐐀"), u("𐐨"), u("ß"), u("ss"), u("k"), u("K"),
                               u(" k "), u(""), u("İ"), u("i"), u("\uFEFFk")};
    QRandomGenerator rng(936);
    auto pick = [&](const QStringList &from) { return from.at(int(rng.bounded(qsizetype(from.size())))); };
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    for (int round = 0; round < 400; ++round) {
        QByteArray file;
        const int lines = int(rng.bounded(30));
        for (int l = 0; l < lines; ++l) {
            QByteArray line;
            switch (rng.bounded(7)) {
            case 0: case 1:
                line = Encode936(u("[") + pick({u(""), u(" "), u("\t")}) + pick(names) + pick({u("]"), u(" ]"), u("] ;x"), u("")}));
                break;
            case 2:
                line = ";" + Encode936(pick(names)) + "=1";
                break;
            case 3:
                line = Encode936(pick(names) + u(" x"));
                break;
            default:
                line = Encode936(pick({u(""), u(" ")}) + pick(names) + pick({u(""), u("\t")}) + u("=")
                                 + pick({u("1"), u(" 新宋体 "), u("\"a b\""), u("'x"), u(""), QString(300, QChar(0x5B57)),
                                         u("\uFEFF值")}));
                if (rng.bounded(8) == 0) line += char(0x80 + rng.bounded(0x7F));
            }
            file += line + pick({u("\r\n"), u("\r\n"), u("\n"), u("\r\r\n")}).toLatin1();
        }
        QList<ProfileKey> keys;
        const int asked = 1 + int(rng.bounded(12));
        for (int k = 0; k < asked; ++k)
            keys.append({pick(names), pick(names)});
        // The file as it is, and saved by an editor as UTF-8 and as UTF-16;
        // and the UTF-16 file broken: an "x" become half a surrogate pair.
        QList<QByteArray> forms = {file};
        const QString text = Decode936(file);
        if (!text.contains(QChar::ReplacementCharacter)) {
            QByteArray broken = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text);
            forms << text.toUtf8() << "\xEF\xBB\xBF" + text.toUtf8() << broken
                  << QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text);
            for (qsizetype i = 2; i + 1 < broken.size(); i += 2) {
                if (broken[i] == 'x' && broken[i + 1] == 0)
                    broken[i + 1] = char(0xD8);
            }
            forms << broken;
        }
        for (const QByteArray &bytes : std::as_const(forms)) {
            QVERIFY(writeFileBytes(path, bytes));
            const QStringList values = GetProfileStrings(keys, path);
            QCOMPARE(values.size(), keys.size());
            for (int k = 0; k < asked; ++k) {
                if (values[k] != testsupport::ReferenceProfileString(keys[k].section, keys[k].key, path))
                    QFAIL(qPrintable(u("[%1] %2 in:\n").arg(keys[k].section, keys[k].key) + text));
            }
        }
    }
    // A missing file, and no keys asked.
    QCOMPARE(GetProfileStrings({{u("课程"), u("书本")}}, dir.filePath("none.ini")), QStringList{QString()});
    QCOMPARE(GetProfileStrings({}, path), QStringList());
}

void TestProfile::characterCutBetweenPieces()
{
    // A large file is read a piece at a time: a character of two UTF-16
    // units, or of four UTF-8 bytes, cut where one piece of the file ends
    // reads as it does whole, and so does a byte left over at the end.
    // The name of a key is moved across the first 128 KB unit by unit.
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ini");
    const QString pair = u("𐐀");
    const QList<ProfileKey> keys = {{u("s"), pair + pair}, {u("s"), u("after")}, {u("s"), u("f")}};
    for (int shift = 0; shift < 8; ++shift) {
        for (qsizetype boundary : {qsizetype(1) << 16, qsizetype(1) << 17}) {
            const QString head = u("[s]\r\nf=");
            // Where the name starts: at the boundary and the units before it.
            const qsizetype filler = boundary / 2 - 1 - head.size() - 2 - shift;
            const QString text = head + QString(filler, QLatin1Char('x')) + u("\r\n") + pair + pair + u("=") + pair
                                 + u("\r\nafter=") + pair + u("值");
            const QList<QByteArray> forms = {
                QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text),
                QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text),
                QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text) + "\xD8",
                text.toUtf8(),
            };
            for (const QByteArray &bytes : forms) {
                QVERIFY(writeFileBytes(path, bytes));
                const QStringList values = GetProfileStrings(keys, path);
                for (qsizetype k = 0; k < keys.size(); ++k)
                    QCOMPARE(values[k], testsupport::ReferenceProfileString(keys[k].section, keys[k].key, path));
                QCOMPARE(values[0], pair);
            }
        }
    }
}

void TestProfile::fileOfAnEditorKeepsItsForm_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("mark"); // the byte-order mark the file starts with
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray();
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-16 little-endian") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16 big-endian") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF");
}

void TestProfile::fileOfAnEditorKeepsItsForm()
{
    // A settings file an editor saved in a form of Unicode is written as the
    // same file in code page 936 would be, and stays in its form: every key
    // found and replaced where it stands, new ones added once.
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, mark);
    auto encode = [&](const QString &text) { return mark + QStringEncoder(codec.constData())(text); };
    QTemporaryDir dir;
    const QString inForm = dir.filePath("form.ini");
    const QString in936 = dir.filePath("936.ini");
    QStringList lines = setIni;
    lines.insert(1, u(" 书本 = \"2\" "));  // the first of two
    const QString text = lines.join(u("\r\n")) + u("\r\n");
    QVERIFY(writeFileBytes(inForm, encode(text)));
    QVERIFY(writeFileBytes(in936, Encode936(text)));
    const QList<ProfileEntry> entries = {
        {u("课程"), u("书本"), u("4")},
        {u("课文浏览"), u("中文字体"), u("黑体")},
        {u("课程"), u("新键"), u("新值")},
        {u("小窗口"), u("句子"), u("1")},
        {u("发音方式"), u("语音"), u("1")},
    };
    QVERIFY(WriteProfileStrings(entries, inForm));
    QVERIFY(WriteProfileStrings(entries, in936));
    const QByteArray written = readFileBytes(inForm);
    QVERIFY(written.startsWith(mark));
    const QString got = QStringDecoder(codec.constData())(written.sliced(mark.size()));
    QCOMPARE(got, Decode936(readFileBytes(in936)));
    QCOMPARE(written, encode(got));
    QCOMPARE(got.count(u("[课程]")), 1);
    QCOMPARE(got.count(u("[小窗口]")), 1);
    QVERIFY(got.startsWith(u("[课程]\r\n书本=4\r\n书本=1\r\n")));
    for (const ProfileEntry &e : entries)
        QCOMPARE(GetProfileString(e.section, e.key, inForm), e.value);

    // A value that holds a byte of no text (read from a code page 936 file)
    // goes into a file of Unicode text as U+FFFD, never joining the
    // character after it.
    QVERIFY(WriteProfileString(u("课程"), u("名称"), QString(QChar(0xDC85)) + u("A"), inForm));
    QCOMPARE(GetProfileString(u("课程"), u("名称"), inForm), QString(QChar::ReplacementCharacter) + u("A"));
    const QString rewritten = QStringDecoder(codec.constData())(readFileBytes(inForm).sliced(mark.size()));
    QVERIFY(rewritten.contains(u("名称=")));
}
