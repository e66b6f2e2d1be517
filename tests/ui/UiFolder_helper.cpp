/*
 * Sets up and tears down the shared playback and dialog state around one test, and builds WAV
 * data. The constructor destroys any earlier Playback before it hands over its settings, so tests
 * don't inherit state; start() stores the engine settings before it starts the engine.
 */
#include "UiFolder.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "playback/Playback.h"
#include <QCoreApplication>
#include <QtEndian>

namespace uitest {

Folder::Folder()
{
    platform::DialogScript::enable();
    platform::DialogScript::clear();
    playback::Playback::destroy();
    dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\1\\1.mp3"));
    playback::Playback &pb = playback::Playback::instance();
    pb.setSettings(&settings);
    pb.currentBook = [] { return 1; };
    pb.currentLesson = [] { return 1; };
}

Folder::~Folder()
{
    // Windows go first and their deferred deletes are delivered now, while the settings member
    // still exists; Playback also goes before the members are destroyed.
    Forms::UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    playback::Playback::destroy();
    platform::DialogScript::clear();
}

void Folder::start(const QString &engine)
{
    settings.setValue(Setting::SoundEngine, engine);
    settings.setValue(Setting::SoundVoice, QStringLiteral("1"));
    settings.setValue(Setting::SoundSpeed, QStringLiteral("1"));
    settings.setValue(Setting::AutoNextLesson, QStringLiteral("1"));
    playback::Playback::instance().StartEngine();
}

QByteArray ConstantWave(qint16 level, int ms)
{
    const int rate = 22050;
    const int frames = rate * ms / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        char s[2];
        qToLittleEndian<qint16>(level, s);
        data.append(s, 2);
    }
    auto le32 = [](quint32 v) { char b[4]; qToLittleEndian(v, b); return QByteArray(b, 4); };
    auto le16 = [](quint16 v) { char b[2]; qToLittleEndian(v, b); return QByteArray(b, 2); };
    // The RIFF size leaves out its own 8 bytes: 36 is WAVE (4), the fmt chunk (24) and the data
    // header (8). The default 400 ms gives 8820 frames, 17640 data bytes and a RIFF size of 17676.
    QByteArray w = "RIFF" + le32(36 + data.size()) + "WAVE";
    w += "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    w += "data" + le32(data.size()) + data;
    return w;
}

int Starts(const platform::ManualAudioClock &clock)
{
    int n = 0;
    for (auto *o : clock.outputs()) n += o->starts();
    return n;
}

} // namespace uitest
