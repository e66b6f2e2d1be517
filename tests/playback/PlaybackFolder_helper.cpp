/*
 * Sets up and tears down what the playback tests share: scripted dialogs, one fixture copied to
 * both voices' paths, and the single Playback instance tied to this folder's settings. start()
 * writes the codes before StartEngine(), so the engine starts on them.
 */
#include "PlaybackFolder.h"
#include "support/WindowDriving.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include <QCoreApplication>

namespace playbacktest {

QString Record()
{
    return QStringLiteral("How are you?#你好吗？#000# #1.5#2.5#1.7#2.9");
}

Folder::Folder()
{
    platform::DialogScript::enable();
    platform::DialogScript::clear();
    // Playback is shared by the whole process, so an instance left from an earlier test is dropped
    // before a new one is set up.
    playback::Playback::destroy();
    dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\2\\5.mp3"));
    dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\第2册\\II-05.mp3"));
    playback::Playback &pb = playback::Playback::instance();
    pb.setSettings(&settings);
    pb.currentBook = [] { return 2; };
    pb.currentLesson = [] { return 5; };
}

Folder::~Folder()
{
    Forms::UnloadAll();
    // Objects waiting in deleteLater() are destroyed here, while Playback still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Playback was given the address of settings, so it goes before this folder's members do.
    playback::Playback::destroy();
    platform::DialogScript::clear();
}

void Folder::start(const QString &engine, const QString &voice, const QString &speed,
                   const QString &autoNext)
{
    settings.setValue(Setting::SoundEngine, engine);
    settings.setValue(Setting::SoundVoice, voice);
    settings.setValue(Setting::SoundSpeed, speed);
    settings.setValue(Setting::AutoNextLesson, autoNext);
    playback::Playback::instance().StartEngine();
}

void Folder::advance(int ms)
{
    testsupport::Advance(clock, ms);
}

void Folder::installSecondEngine()
{
    dir.writeText936(playback::Playback::SecondEngineComponent(), QStringLiteral("[engine]\r\n"));
}

} // namespace playbacktest
