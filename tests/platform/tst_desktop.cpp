// The program on a Linux desktop: Qt's own dialogs speak Chinese, the
// Windows faces of the stored fonts are drawn in installed faces that the
// font dialog shows, and message boxes show their whole title.

#include "TestSupport.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <optional>

using namespace platform;

// Qt Test runs initTestCase first and then each test slot once for every row of the _data slot
// named after it. The display name and the translations set up there are process-wide, so the
// later tests rely on them without setting them again.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void standardButtonsSpeakChinese_data();
    void standardButtonsSpeakChinese();
    void storedFacesAreDrawnInInstalledFaces_data();
    void storedFacesAreDrawnInInstalledFaces();
    void messageBoxShowsItsWholeTitle_data();
    void messageBoxShowsItsWholeTitle();
    void openedInTheStartingEnvironment_data();
    void openedInTheStartingEnvironment();
};

void TestDesktop::initTestCase()
{
    // The titles expected in messageBoxShowsItsWholeTitle end in this name, so it has to be set
    // before any box is built.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("句读"));
    // A failure here ends the whole run: Qt Test calls none of the test slots after a failed
    // initTestCase, so missing translations show up once, with this message.
    QVERIFY2(SetUpChineseDesktop(), "Qt's Chinese translations are not installed (qt6-translations-l10n)");
}

void TestDesktop::standardButtonsSpeakChinese_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("colour dialog") << QStringLiteral("color");
    QTest::newRow("font dialog") << QStringLiteral("font");
}

void TestDesktop::standardButtonsSpeakChinese()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> d;
    if (dialog == QLatin1String("color")) d = std::make_unique<QColorDialog>(Qt::red);
    else d = std::make_unique<QFontDialog>(QFont(QStringLiteral("Arial"), 12));
    // The dialog is never shown. Its button box is looked up among its children, and the checks
    // come before the pointers are used.
    auto *buttons = d->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    QVERIFY(ok && cancel);
    // Only the mnemonic's ampersand is dropped. "&确定" would pass, while "确定(&O)" would become
    // "确定(O)" and fail.
    QCOMPARE(ok->text().remove(QLatin1Char('&')), QStringLiteral("确定"));
    QCOMPARE(cancel->text().remove(QLatin1Char('&')), QStringLiteral("取消"));
}

// Each row gives a stored family name, its weight and the installed family it must be drawn in.
// Several stored names may share one face, as 新宋体 and 宋体 do.
void TestDesktop::storedFacesAreDrawnInInstalledFaces_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("face");
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << false << QStringLiteral("Liberation Serif");
    QTest::newRow("Times New Roman, bold") << QStringLiteral("Times New Roman") << true << QStringLiteral("Liberation Serif");
    QTest::newRow("Arial") << QStringLiteral("Arial") << false << QStringLiteral("Liberation Sans");
    QTest::newRow("新宋体") << QStringLiteral("新宋体") << false << QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("宋体") << QStringLiteral("宋体") << false << QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("pron, bold") << QStringLiteral("pron") << true << QStringLiteral("DejaVu Sans");
}

void TestDesktop::storedFacesAreDrawnInInstalledFaces()
{
    QFETCH(QString, stored);
    QFETCH(bool, bold);
    QFETCH(QString, face);
    // The face itself has to be installed, or the comparisons below would fail for a reason that
    // has nothing to do with the mapping. A missing font fails the row, it does not skip it.
    QVERIFY2(QFontDatabase::hasFamily(face), qPrintable(face + QStringLiteral(" is not installed")));
    // The size is 12 in every row because the search for the dialog's size field below goes by
    // that text.
    const QFont font(stored, 12, bold ? QFont::Bold : QFont::Normal);
    QCOMPARE(DrawnFamily(font), face);

    // The font dialog shows the face drawn, not a fallback of its own, in
    // its style.
    QFontDialog dialog(FontForDialog(font));
    QCOMPARE(dialog.currentFont().family(), face);
    QCOMPARE(dialog.currentFont().italic(), false);
    QCOMPARE(dialog.currentFont().bold(), bold);

    // Changing only the size there keeps the face and the stored name.
    QLineEdit *size = nullptr;
    // The size field has no public accessor, so it is recognised by its content: the line edit
    // that reads "12". If more than one did, the last would be taken.
    for (QLineEdit *e : dialog.findChildren<QLineEdit *>())
        if (e->text() == QLatin1String("12")) size = e;
    QVERIFY(size);
    // Selecting the old text makes the typed digits replace it; otherwise "20" would be added to
    // the "12" already there.
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("20"));
    // The dialog knows only the installed face, so ChosenFont is also given the font from before.
    // In the Arial row the dialog holds Liberation Sans at 20 points, and the result must be Arial
    // at 20 points, still drawn in Liberation Sans.
    const QFont kept = ChosenFont(dialog.currentFont(), font);
    QCOMPARE(kept.pointSize(), 20);
    QCOMPARE(kept.family(), stored);
    QCOMPARE(kept.italic(), false);
    QCOMPARE(kept.bold(), bold);
    QCOMPARE(DrawnFamily(kept), face);

    // Another face chosen there is stored by its own name.
    QCOMPARE(ChosenFont(QFont(QStringLiteral("DejaVu Serif"), 12), font).family(), QStringLiteral("DejaVu Serif"));
}

void TestDesktop::messageBoxShowsItsWholeTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // as the desktop writes it in the title bar
    QTest::newRow("short message") << QStringLiteral("本课成绩") << QStringLiteral("本课成绩为：85分")
                                   << QStringLiteral("本课成绩 — 句读");
    // The text is a single character, so a box wide enough for this title cannot owe its width to
    // the message.
    QTest::newRow("long title") << QStringLiteral("录音设备没有连接好，请检查后再试") << QStringLiteral("好")
                                << QStringLiteral("录音设备没有连接好，请检查后再试 — 句读");
    // A title equal to the program's name is expected once, not as "句读 — 句读".
    QTest::newRow("the program's title") << QStringLiteral("句读") << QStringLiteral("?") << QStringLiteral("句读");
}

void TestDesktop::messageBoxShowsItsWholeTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TitledMessageBox box(QMessageBox::Information, title, text);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    QCOMPARE(box.shownTitle(), shown);

    // Room for the title in the title bar's font, and for the icon and the
    // close button beside it.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // Measured in bold, so that a desktop drawing its titles in bold has room too. With a title
    // 200 px wide and a font 20 px high, the box must be at least 200 + 3 * 20 = 260 px wide.
    font.setBold(true);
    const QFontMetrics fm(font);
    QVERIFY2(box.width() >= fm.horizontalAdvance(shown) + 3 * fm.height(),
             qPrintable(QStringLiteral("%1 px for a title of %2 px").arg(box.width()).arg(fm.horizontalAdvance(shown))));
}

void TestDesktop::openedInTheStartingEnvironment_data()
{
    QTest::addColumn<QStringList>("programs");   // on PATH, each writing down how it was started
    QTest::addColumn<QStringList>("variables");  // name=value, set for the row
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opener");         // "" when nothing may open it
    const QString page = QStringLiteral("https://example.com/help?a=1&b=2");
    const QString file = QStringLiteral("file:///tmp/home.htm");
    // All three programs are there and $BROWSER is set, so this row shows that xdg-open comes
    // before both other choices.
    QTest::newRow("xdg-open") << QStringList{"xdg-open", "firefox", "mybrowser"} << QStringList{"BROWSER=mybrowser"}
                              << page << QStringLiteral("xdg-open");
    QTest::newRow("no xdg-open, $BROWSER") << QStringList{"firefox", "mybrowser"} << QStringList{"BROWSER=mybrowser"}
                                           << page << QStringLiteral("mybrowser");
    QTest::newRow("no xdg-open, a browser first on PATH") << QStringList{"firefox"} << QStringList{} << page
                                                          << QStringLiteral("firefox");
    // $BROWSER is for web addresses only.
    QTest::newRow("no xdg-open, a local file") << QStringList{"firefox", "mybrowser"} << QStringList{"BROWSER=mybrowser"}
                                               << file << QStringLiteral("firefox");
    // A program is on PATH, but no variable names it, so it must not be picked just for being
    // there. The empty opener also makes the test expect false from OpenOnDesktop.
    QTest::newRow("nothing to open it with") << QStringList{"mybrowser"} << QStringList{} << page << QString();
}

// A program the learner opens from the program gets the environment the
// program was started with, not the sound settings made for the program
// itself, whichever program opens it.
void TestDesktop::openedInTheStartingEnvironment()
{
    QFETCH(QStringList, programs);
    QFETCH(QStringList, variables);
    QFETCH(QString, target);
    QFETCH(QString, opener);
    // The slot runs once per row, but this must happen once per process and in this order: the
    // learner's value is in the environment before the program's own is set, and the last check
    // expects the opened program to get the learner's.
    static const bool own = [] {
        qputenv("PULSE_CLIENTCONFIG", "/learner/client.conf");
        SetOwnEnvironmentVariable("PULSE_CLIENTCONFIG", "/own/client.conf");
        return true;
    }();
    Q_UNUSED(own);
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QString record = tools.filePath(QStringLiteral("opened"));
    for (const QString &name : programs) {
        const QString path = tools.filePath(name);
        QVERIFY(writeFileBytes(path, "#!/bin/sh\n"
                                     "{ printf '%s\\n' \"${0##*/}\" \"$*\" \"${PULSE_CLIENTCONFIG-(unset)}\"; } > \"$JUDOU_TEST_OPENED.part\"\n"
                                     "/bin/mv \"$JUDOU_TEST_OPENED.part\" \"$JUDOU_TEST_OPENED\"\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QList<QByteArray> names{"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "JUDOU_TEST_OPENED"};
    QMap<QByteArray, std::optional<QByteArray>> kept;
    // The optional keeps an unset variable apart from one set to an empty value, so that each can
    // be put back as it was.
    for (const QByteArray &name : names) kept[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    // A failed QVERIFY or QCOMPARE returns from the slot at once. The guard restores the
    // environment on that way out as well, so a failing row cannot leave the next one with a
    // changed PATH.
    const auto restore = qScopeGuard([&] {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (*it) qputenv(it.key(), **it);
            else qunsetenv(it.key());
        }
    });
    // Cleared first, so that the browser and desktop of the machine running the test have no say
    // in the result; the row then sets just what it needs.
    for (const QByteArray &name : names) qunsetenv(name);
    qputenv("PATH", QFile::encodeName(tools.path()));
    qputenv("JUDOU_TEST_OPENED", QFile::encodeName(record));
    // Split at the first "=" only, so a value may contain further ones.
    for (const QString &v : variables) qputenv(v.section(u'=', 0, 0).toLocal8Bit(), v.section(u'=', 1).toLocal8Bit());

    const QUrl url(target);
    QCOMPARE(OpenOnDesktop(url), !opener.isEmpty());
    if (opener.isEmpty()) {
        // Nothing signals that no program was started, so a wrongly started one gets a moment to
        // leave its record before the check.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(record));
        return;
    }
    // The opened program runs on its own after OpenOnDesktop returns, so its record is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 10000);
    // value() gives an empty array for a line that is not there, so a short record fails a
    // comparison instead of reading past the end. The second line must equal the whole encoded
    // address, "&b=2" included, which shows it arrived unsplit and with no other arguments.
    const QList<QByteArray> said = readFileBytes(record).split('\n');
    QCOMPARE(said.value(0), opener.toLocal8Bit());
    QCOMPARE(said.value(1), url.toEncoded());
    QCOMPARE(said.value(2), QByteArray("/learner/client.conf"));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
