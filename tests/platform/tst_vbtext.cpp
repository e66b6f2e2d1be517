/*
 * Checks the text, number and colour functions of namespace vb against fixed results with Qt Test.
 * A slot ending in _data fills a table, and Qt Test then calls the slot of the same name once per
 * row, where QFETCH reads the columns by name and type. The remaining slots compare literal values
 * directly and need no table. The slots share no state, so a row or slot can be added or moved
 * without affecting the others.
 */
#include "platform/VbText.h"

#include <QtTest>

using namespace vb;

// Qt Test finds the tests by running the private slots through the meta-object, so a new test must
// be declared here. A table slot must be named exactly like its test plus _data, or the test runs
// without its rows.
class TestVbText : public QObject {
    Q_OBJECT
private slots:
    void val_data();
    void val();
    void isNumeric_data();
    void isNumeric();
    void inStr_data();
    void inStr();
    void inStrRev_data();
    void inStrRev();
    void midLeftRight_data();
    void midLeftRight();
    void replaceSplitTrim();
    void roundHalfEven_data();
    void roundHalfEven();
    void truthValues_data();
    void truthValues();
    void colours();
    void numText_data();
    void numText();
    void numTextSingleAndInteger();
};

void TestVbText::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Values are written as 0.0, not 0: a row stores the type of what is streamed in, and that
    // must match the column's double.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << "   " << 0.0;
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("leading blank decimal") << " 3.5" << 3.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("negative") << "-7.25" << -7.25;
    QTest::newRow("plus sign") << "+8" << 8.0;
    // Blanks are skipped even between the sign and the first digit.
    QTest::newRow("sign then blank") << "- 5" << -5.0;
    QTest::newRow("inner blanks ignored") << "1 2 3" << 123.0;
    QTest::newRow("tab and line feed ignored") << "\t1\n2" << 12.0;
    // Unlike tab and line feed, a carriage return ends the number, so the 2 after it is not read
    // and the result is 1, not 12.
    QTest::newRow("carriage return stops") << "1\r\n2" << 1.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // D marks an exponent just as E does: 2 * 10^2 = 200.
    QTest::newRow("D exponent") << "2D2" << 200.0;
    // 25 * 10^-1 = 2.5, and the x then ends the number.
    QTest::newRow("negative exponent") << "25E-1x" << 2.5;
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    // Up to 16 bits the hex value is read as a signed 16-bit number: 65535 - 65536 = -1. &H10000
    // needs more bits and is read as 32-bit, where it stays positive.
    QTest::newRow("hex 16-bit is signed") << "&HFFFF" << -1.0;
    QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("hex 32-bit signed") << "&HFFFFFFFF" << -1.0;
    // Nine hex digits exceed 32 bits; the result is 0, not the value cut to its low bits.
    QTest::newRow("hex overflow") << "&H123456789" << 0.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal without O") << "&17" << 15.0;
    QTest::newRow("bare ampersand") << "&" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("only point") << "." << 0.0;
    // Beyond the range of a double the expected result is 0, not infinity.
    QTest::newRow("overflow") << "1e999" << 0.0;
    // QChar::isDigit accepts these characters, so a parser relying on it would return 12 here.
    QTest::newRow("full-width digits are not digits") << QString::fromUtf8("１２") << 0.0;
    QTest::newRow("comma stops") << "1,000" << 1.0;
}

void TestVbText::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE compares doubles with a relative tolerance, but where 0 is expected that tolerance
    // shrinks to nothing and the result must be exactly 0.
    QCOMPARE(Val(text), value);
}

void TestVbText::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("integer") << "12" << true;
    QTest::newRow("blanks around") << "  12 " << true;
    QTest::newRow("decimal") << "-3.5" << true;
    QTest::newRow("point first") << ".5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("exponent") << "1E+5" << true;
    QTest::newRow("hex") << "&H1F" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("trailing letters") << "12abc" << false;
    QTest::newRow("only point") << "." << false;
    QTest::newRow("only sign") << "-" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    // Stricter than Val, which skips inner blanks and stops quietly at letters: here the whole
    // text must form one number, with blanks allowed just around it.
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("thousands separator") << "1,000" << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("word") << "True" << false;
}

void TestVbText::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumeric(text), numeric);
}

void TestVbText::inStr_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("hay");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("pos");
    QTest::newRow("first") << 1 << "*a#b*c#d*" << "*" << 1;
    // Positions count from 1 at the beginning of hay, not from start: the search skips the star at
    // 1 and reports the one at 5.
    QTest::newRow("from start") << 2 << "*a#b*c#d*" << "*" << 5;
    QTest::newRow("start at match") << 5 << "*a#b*c#d*" << "*" << 5;
    QTest::newRow("not found") << 1 << "abc" << "x" << 0;
    QTest::newRow("case sensitive") << 1 << "Abc" << "a" << 0;
    QTest::newRow("start past end") << 4 << "abc" << "c" << 0;
    QTest::newRow("start below 1 counts as 1") << 0 << "abc" << "a" << 1;
    QTest::newRow("empty needle") << 2 << "abc" << "" << 2;
    // An empty needle is found at start itself, up to one past the last character: 4 for a text of
    // 3, while 5 gives 0.
    QTest::newRow("empty needle after end") << 4 << "abc" << "" << 4;
    QTest::newRow("empty needle beyond") << 5 << "abc" << "" << 0;
    // Empty hay wins over empty needle: 0, although start 1 is just one past its end.
    QTest::newRow("empty hay") << 1 << "" << "" << 0;
    QTest::newRow("Chinese") << 1 << QString::fromUtf8("你好☆世界") << QString::fromUtf8("☆") << 3;
    QTest::newRow("needle longer than rest") << 3 << "abcd" << "cde" << 0;
}

void TestVbText::inStr()
{
    QFETCH(int, start);
    QFETCH(QString, hay);
    QFETCH(QString, needle);
    QFETCH(int, pos);
    QCOMPARE(InStr(start, hay, needle), pos);
    // The overload without start must agree with a search from 1, so the rows starting there check
    // both.
    if (start == 1) QCOMPARE(InStr(hay, needle), pos);
}

void TestVbText::inStrRev_data()
{
    QTest::addColumn<QString>("hay");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pos");
    QTest::newRow("last") << "abcabc" << "bc" << -1 << 5;
    // The whole match must lie at or before start. The "bc" at 5 reaches to 6, so start 5 falls
    // back to the one at 2; start 6 accepts it.
    QTest::newRow("must fit before start") << "abcabc" << "bc" << 5 << 2;
    QTest::newRow("ends at start") << "abcabc" << "bc" << 6 << 5;
    QTest::newRow("not found") << "abc" << "x" << -1 << 0;
    // A start beyond the text gives 0 and is not pulled back to the end; -1 is the value that
    // searches from the end.
    QTest::newRow("start past end") << "abc" << "a" << 4 << 0;
    QTest::newRow("start 0") << "abc" << "a" << 0 << 0;
    QTest::newRow("empty needle") << "abc" << "" << 2 << 2;
    QTest::newRow("empty hay") << "" << "a" << -1 << 0;
}

void TestVbText::inStrRev()
{
    QFETCH(QString, hay);
    QFETCH(QString, needle);
    QFETCH(int, start);
    QFETCH(int, pos);
    QCOMPARE(InStrRev(hay, needle, start), pos);
}

void TestVbText::midLeftRight_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b"); // Mid's length; INT_MAX = omitted
    QTest::addColumn<QString>("result");
    // Also tells the test to try Mid without a length. As a real length it means that start +
    // length does not fit in an int.
    const int omitted = INT_MAX;
    QTest::newRow("mid rest") << "Mid" << "hello" << 2 << omitted << "ello";
    QTest::newRow("mid length") << "Mid" << "hello" << 2 << 3 << "ell";
    QTest::newRow("mid length past end") << "Mid" << "hello" << 4 << 10 << "lo";
    QTest::newRow("mid start past end") << "Mid" << "hello" << 6 << 1 << "";
    // A start of 0 gives an empty text here, whereas InStr treats it as 1.
    QTest::newRow("mid start 0") << "Mid" << "hello" << 0 << 2 << "";
    QTest::newRow("mid negative length") << "Mid" << "hello" << 1 << -1 << "";
    QTest::newRow("mid zero length") << "Mid" << "hello" << 1 << 0 << "";
    QTest::newRow("mid Chinese") << "Mid" << QString::fromUtf8("句读英语") << 2 << 2 << QString::fromUtf8("读英");
    // Left and Right take one number, so b is a filler in these rows and the test ignores it.
    QTest::newRow("left") << "Left" << "hello" << 2 << 0 << "he";
    QTest::newRow("left too long") << "Left" << "hello" << 9 << 0 << "hello";
    QTest::newRow("left negative") << "Left" << "hello" << -1 << 0 << "";
    QTest::newRow("right") << "Right" << "hello" << 3 << 0 << "llo";
    QTest::newRow("right too long") << "Right" << "hello" << 9 << 0 << "hello";
    QTest::newRow("right negative") << "Right" << "hello" << -2 << 0 << "";
}

void TestVbText::midLeftRight()
{
    QFETCH(QString, function);
    QFETCH(QString, s);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, result);
    if (function == "Mid") {
        QCOMPARE(Mid(s, a, b), result);
        if (b == INT_MAX) QCOMPARE(Mid(s, a), result);
    } else if (function == "Left") {
        QCOMPARE(Left(s, a), result);
    } else {
        QCOMPARE(Right(s, a), result);
    }
}

void TestVbText::replaceSplitTrim()
{
    QCOMPARE(Replace("a☆b☆", QString::fromUtf8("☆"), ""), QString("ab"));
    QCOMPARE(Replace("aAa", "a", "x"), QString("xAx"));
    QCOMPARE(Replace("abc", "", "x"), QString("abc"));
    // Replaced text is not searched again: the first "aa" becomes "a", the last "a" is kept,
    // giving "aa". A repeated pass would shrink it to "a".
    QCOMPARE(Replace("aaa", "aa", "a"), QString("aa"));

    // Delimiters at either end produce empty parts, so indexes into the result stay predictable.
    QCOMPARE(Split("*a*b*", "*"), QStringList({"", "a", "b", ""}));
    // Empty text gives an empty list, where QString::split would give one empty part.
    QCOMPARE(Split("", "*"), QStringList());
    QCOMPARE(Split("a b", ""), QStringList({"a b"}));
    QCOMPARE(Split("x#y", "#").size(), 2);

    QCOMPARE(Trim("  a b  "), QString("a b"));
    QCOMPARE(Trim("\ta\t"), QString("\ta\t")); // only blanks, as the original
    QCOMPARE(LTrim("  a "), QString("a "));
    QCOMPARE(RTrim("  a "), QString("  a"));
    QCOMPARE(Trim("   "), QString(""));
}

void TestVbText::roundHalfEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<qlonglong>("rounded");
    // Ties go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. Rounding halves away from zero,
    // as qRound64 does for positive values, would fail here.
    QTest::newRow("0.5") << 0.5 << 0LL;
    QTest::newRow("1.5") << 1.5 << 2LL;
    QTest::newRow("2.5") << 2.5 << 2LL;
    QTest::newRow("3.5") << 3.5 << 4LL;
    QTest::newRow("-2.5") << -2.5 << -2LL;
    QTest::newRow("-3.5") << -3.5 << -4LL;
    QTest::newRow("2.51") << 2.51 << 3LL;
    QTest::newRow("2.49") << 2.49 << 2LL;
    QTest::newRow("nan") << qQNaN() << 0LL;
    // Out of range saturates. A plain cast of such a double to long long is undefined in C++, so
    // the limit has to be tested before converting.
    QTest::newRow("huge") << 1e300 << LLONG_MAX;
}

void TestVbText::roundHalfEven()
{
    QFETCH(double, x);
    QFETCH(qlonglong, rounded);
    QCOMPARE(RoundHalfEven(x), (long long)rounded);
}

void TestVbText::truthValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("TRUE blanks") << " TRUE " << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("false") << "fAlSe" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    // Any non-zero number counts as true without being rounded first; half-even rounding would
    // turn 0.5 into 0 and so into false.
    QTest::newRow("0.5") << "0.5" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("word") << "yes" << false;
    // The text must be numeric as a whole: Val would read 1 here, yet the result is false.
    QTest::newRow("number with letters") << "1abc" << false;
}

void TestVbText::truthValues()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(CBoolText(text), value);
    // Whatever BoolText writes must be read back as the same value.
    QCOMPARE(CBoolText(BoolText(value)), value);
}

void TestVbText::colours()
{
    // Red in the low byte: 255 is red, &HFF0000 blue.
    QCOMPARE(ColorFromVb(255), QColor(255, 0, 0));
    QCOMPARE(ColorFromVb(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(ColorFromVb(0x00FF00), QColor(0, 255, 0));
    // 12632256 is &HC0C0C0, that is 192 in each of the three bytes. It arrives as the double that
    // Val returns.
    QCOMPARE(ColorFromVb(Val("12632256")), QColor(192, 192, 192));
    QCOMPARE(ColorToVb(QColor(0x12, 0x34, 0x56)), 0x563412LL);
    // Three different bytes make a swap of red and blue in just one direction show up.
    QCOMPARE(ColorToVb(ColorFromVb(0x804020)), 0x804020LL);
    // Bits above the 24 are not part of a plain colour.
    QCOMPARE(ColorFromVb(0x7F0000FF), QColor(255, 0, 0));
    // A system colour stored as a negative 32-bit number gives a valid colour.
    QVERIFY(ColorFromVb(-2147483633LL).isValid()); // &H8000000F, button face
}

void TestVbText::numText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 3.0 << "3";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("below one") << 0.5 << "0.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("seconds") << 12.34 << "12.34";
    // The sum is 0.30000000000000004 as a double, so the text has to be limited to fewer than 17
    // significant digits.
    QTest::newRow("sum with binary error") << 0.1 + 0.2 << "0.3";
    // Those 15 digits must still be kept in full, without an exponent.
    QTest::newRow("large") << 123456789012345.0 << "123456789012345";
    QTest::newRow("huge") << 1e20 << "1E+20";
    QTest::newRow("infinite") << qInf() << "0";
}

void TestVbText::numText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumText(value), text);
}

void TestVbText::numTextSingleAndInteger()
{
    // A single (the windows' ScaleFactor) keeps 7 digits: 0.8 stays "0.8".
    const float factor = float(1440.0 / 120 / 15);
    // Widened to double the factor is about 0.800000011920929, and formatting it with a double's
    // precision would show the extra digits.
    QCOMPARE(NumText(factor), QString("0.8"));
    QCOMPARE(NumText(factor * 1500), QString("1200"));
    QCOMPARE(NumText(7), QString("7"));
    QCOMPARE(NumText(qsizetype(-12)), QString("-12"));
}

// Runs with a QCoreApplication, so no display is needed; QColor works without a GUI application.
// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_GUILESS_MAIN(TestVbText)
#include "tst_vbtext.moc"
