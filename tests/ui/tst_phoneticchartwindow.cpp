#include "UiFolder.h"
#include "platform/Forms.h"
#include "ui/PhoneticChartWindow.h"
#include <QFrame>
#include <QtTest>

using namespace uitest;

namespace {

// The samples the test installs, each with a sound of its own.
const QStringList kSamples = {"e-sound", "s", "si", "p", "uer", "^-sound", "i-sound2", "tss"};
qint16 levelOf(const QString &sample) { return qint16(1000 + 500 * kSamples.indexOf(sample)); }

// The value every sample heard on the outputs that started since `startsBefore`
// has, or -1 when nothing (or more than one sound) was heard.
int heardLevel(Folder &folder, const QList<int> &startsBefore)
{
    folder.advance(60);
    QSet<int> levels;
    const QList<platform::ManualAudioOutput *> outs = folder.clock.outputs();
    for (int i = 0; i < outs.size(); ++i) {
        if (outs[i]->starts() == (i < startsBefore.size() ? startsBefore[i] : 0)) continue;
        for (qint16 s : outs[i]->heard()) levels.insert(s);
    }
    return levels.size() == 1 ? *levels.begin() : -1;
}

QList<int> startsPerOutput(Folder &folder)
{
    QList<int> r;
    for (auto *o : folder.clock.outputs()) r.append(o->starts());
    return r;
}

} // namespace

class TestPhoneticChartWindow : public QObject {
    Q_OBJECT
private slots:
    void symbolPlaysItsSample_data();
    void symbolPlaysItsSample();
    void pressShowsTheFrameAndOnlyALeftClickPlays();
    void hotSpotsLieApartInsideTheWindow();
};

void TestPhoneticChartWindow::symbolPlaysItsSample_data()
{
    QTest::addColumn<int>("hotSpot");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("engine");
    QTest::newRow("ə shares e's sample") << 37 << "e-sound" << "1";
    QTest::newRow("e") << 35 << "e-sound" << "1";
    QTest::newRow("θ") << 6 << "s" << "1";
    QTest::newRow("s") << 5 << "si" << "1";
    QTest::newRow("first") << 1 << "p" << "1";
    QTest::newRow("last") << 48 << "uer" << "1";
    QTest::newRow("ʌ, a name with a caret") << 38 << "^-sound" << "1";
    QTest::newRow("long vowel") << 29 << "i-sound2" << "1";
    QTest::newRow("multimedia control") << 9 << "tss" << "3";
    QTest::newRow("multimedia control, ə") << 37 << "e-sound" << "3";
}

void TestPhoneticChartWindow::symbolPlaysItsSample()
{
    QFETCH(int, hotSpot);
    QFETCH(QString, sample);
    QFETCH(QString, engine);
    Folder folder;
    for (const QString &s : kSamples)
        QVERIFY(folder.dir.writeBytes("\\pron\\" + s + ".mp3", ConstantWave(levelOf(s))));
    folder.start(engine);
    ui::ShowPhoneticChart();
    PhoneticChartWindow *f = Forms::find<PhoneticChartWindow>();
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->windowTitle(), QString("音标"));

    const QList<int> before = startsPerOutput(folder);
    QTest::mouseClick(f->symbolSpots[hotSpot], Qt::LeftButton);
    QCOMPARE(f->SamplePath, "\\pron\\" + sample + ".mp3");
    QCOMPARE(heardLevel(folder, before), int(levelOf(sample)));
}

void TestPhoneticChartWindow::pressShowsTheFrameAndOnlyALeftClickPlays()
{
    Folder folder;
    QVERIFY(folder.dir.writeBytes("\\pron\\e-sound.mp3", ConstantWave(1000)));
    folder.start("1");
    ui::ShowPhoneticChart();
    PhoneticChartWindow *f = Forms::find<PhoneticChartWindow>();
    QVERIFY(!f->pressedFrame->isVisible());
    const int before = Starts(folder.clock);

    // A right press shows and hides the frame over the symbol, and plays nothing.
    QTest::mousePress(f->symbolSpots[37], Qt::RightButton);
    QVERIFY(f->pressedFrame->isVisible());
    QCOMPARE(f->pressedFrame->pos(), f->symbolSpots[37]->pos());
    QTest::mouseRelease(f->symbolSpots[37], Qt::RightButton);
    QVERIFY(!f->pressedFrame->isVisible());
    // A click beside the symbols (group names, title) does nothing.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(60, 150));
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(40, 15));
    folder.advance(100);
    QCOMPARE(Starts(folder.clock), before);
    QVERIFY(f->SamplePath.isEmpty());

    // The left button: the frame while it is down, gone when the sound starts.
    QTest::mousePress(f->symbolSpots[35], Qt::LeftButton);
    QCOMPARE(f->pressedFrame->pos(), f->symbolSpots[35]->pos());
    QVERIFY(f->pressedFrame->isVisible());
    QTest::mouseRelease(f->symbolSpots[35], Qt::LeftButton);
    QVERIFY(!f->pressedFrame->isVisible());
    QCOMPARE(Starts(folder.clock), before + 1);
    // A missing sample plays nothing and leaves the chart as it is.
    QTest::mouseClick(f->symbolSpots[1], Qt::LeftButton);
    QCOMPARE(f->SamplePath, QString("\\pron\\p.mp3"));
    QVERIFY(f->isVisible());

    // Opening the chart again brings the same window forward.
    ui::ShowPhoneticChart();
    QCOMPARE(Forms::find<PhoneticChartWindow>(), f);
    QCOMPARE(f->SamplePath, QString("\\pron\\p.mp3"));
}

void TestPhoneticChartWindow::hotSpotsLieApartInsideTheWindow()
{
    Folder folder;
    ui::ShowPhoneticChart();
    PhoneticChartWindow *f = Forms::find<PhoneticChartWindow>();
    QCOMPARE(f->symbolSpots.count(), 49); // the design-time element 0 and 48 hot spots
    QSet<QString> samples;
    for (int i = 1; i <= 48; ++i) {
        QWidget *h = f->symbolSpots[i];
        QVERIFY2(h->isVisible() && f->rect().contains(h->geometry()), qPrintable(QString::number(i)));
        QVERIFY(!f->Symbol(i).isEmpty());
        samples.insert(PhoneticChartWindow::SampleFile(i));
        for (int j = 1; j < i; ++j)
            QVERIFY2(!h->geometry().intersects(f->symbolSpots[j]->geometry()),
                     qPrintable(QString("%1 and %2").arg(i).arg(j)));
    }
    QCOMPARE(samples.size(), 47);
    QVERIFY(PhoneticChartWindow::SampleFile(0).isEmpty());
    QVERIFY(PhoneticChartWindow::SampleFile(49).isEmpty());
}

QTEST_MAIN(TestPhoneticChartWindow)
#include "tst_phoneticchartwindow.moc"
