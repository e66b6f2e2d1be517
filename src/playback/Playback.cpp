#include "Playback.h"
#include "EngineHosts.h"
#include "SoundFiles.h"
#include "app/SettingsStore.h"
#include "lessons/LessonText.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include <QFileInfo>
#include <climits>
#include <cmath>

namespace playback {

namespace {

Playback *g_instance = nullptr;

// The order in which the end of a segment looks for its owner.
constexpr int kOwnerOrder[] = {SentenceOwner, DictationOwner, FillInOwner, MiniOwner,
                               FullTextOwner, NewWordOwner};

// Whole milliseconds of a time in seconds, halves to even.
long wholeMs(double seconds)
{
    return long(vb::RoundHalfEven(seconds * 1000.0));
}

// A stored code read as the start reads it: a text that is not a number
// takes the first branch of its test, so it counts as `firstBranch`.
double codeValue(const QString &text, double firstBranch)
{
    return vb::IsNumeric(text) ? vb::Val(text) : firstBranch;
}

} // namespace

struct Playback::Mci {
    MciHost host;
};

Playback &Playback::instance()
{
    if (!g_instance) g_instance = new Playback();
    return *g_instance;
}

void Playback::destroy()
{
    delete g_instance;
    g_instance = nullptr;
}

Playback::Playback() : m_mci(std::make_unique<Mci>())
{
    setObjectName(QStringLiteral("Playback"));
    m_timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    m_timer1->setInterval(10);
    m_timer1->onTimer = [this] { mediaPlayerEndWatch(); };
    m_timer7 = new VbTimer(this, QStringLiteral("Timer7"));
    m_timer7->setInterval(10);
    m_timer7->onTimer = [this] { mciEndWatch(); };
}

Playback::~Playback()
{
    if (g_instance == this) g_instance = nullptr;
}

// ---- Settings -----------------------------------------------------------------

QString Playback::setting(QString &(SettingsStore::*holder)()) const
{
    return m_settings ? (m_settings->*holder)() : QString();
}

void Playback::setSetting(QString &(SettingsStore::*holder)(), const QString &value)
{
    if (m_settings) (m_settings->*holder)() = value;
}

// ---- Segment protocol -----------------------------------------------------------

void Playback::RegisterRepeatTimer(int code, VbTimer *timer, std::function<double()> intervalSeconds)
{
    for (int i = m_owners.size() - 1; i >= 0; --i)
        if (m_owners[i].code == code || !m_owners[i].timer) m_owners.removeAt(i);
    if (timer) m_owners.append({code, timer, std::move(intervalSeconds)});
}

int Playback::RepeatInterval(double intervalSeconds)
{
    double ms = intervalSeconds * 1000.0 + 10.0;
    if (!std::isfinite(ms) || ms < 10.0) ms = 10.0;   // a pause below 0 still wakes the window
    if (ms > double(INT_MAX)) ms = double(INT_MAX);
    return int(vb::RoundHalfEven(ms));
}

void Playback::SetSentenceBounds(const QString &sentenceRecord)
{
    const std::array<double, 4> t = lesson::CutRecord(sentenceRecord).times();
    if (m_british) SetBounds(t[0], t[1]);
    else SetBounds(t[2], t[3]);
}

void Playback::SetBounds(double start, double end)
{
    PlayNum = 0;
    rPlayNum = 0;
    rv1 = start;
    rv2 = end;
    kv1 = start;
    kv2 = end;
}

void Playback::PlaySegment()
{
    replay();
}

// One play of the segment from its start; PlaySegment and the repeat timers'
// replays are the same steps.
void Playback::replay()
{
    switch (m_engine) {
    case Engine::MediaPlayer: {
        MediaPlayerHost *wmp = loadMediaPlayerHost();
        if (wmp) wmp->pause();
        m_timer1->setEnabled(false);
        if (wmp) {
            m_seekFrom = wmp->currentPosition();
            m_seekTarget = kv1;
            m_seekLanded = false;
            wmp->setCurrentPosition(kv1);
            wmp->play();
        }
        m_timer1->setEnabled(true);
        break;
    }
    case Engine::Mci: {
        MciHost &mci = m_mci->host;
        mci.command(QStringLiteral("stop"));
        m_timer7->setEnabled(false);
        m_seekFrom = mci.positionMs() / 1000.0;
        m_seekTarget = wholeMs(kv1) / 1000.0;
        m_seekLanded = false;
        mci.setFrom(wholeMs(kv1));
        mci.command(QStringLiteral("play"));
        m_timer7->setEnabled(true);
        break;
    }
    case Engine::RealAudio: {
        if (!m_real) startRealAudio();
        if (!m_real) break;
        m_seekFrom = m_real->positionMs() / 1000.0;
        m_seekTarget = wholeMs(rv1) / 1000.0;
        m_seekLanded = false;
        m_real->play();
        m_real->setPositionMs(wholeMs(rv1));
        break;
    }
    }
}

bool Playback::seekLanded(double positionSeconds)
{
    if (!m_seekLanded) {
        // Until the seek lands the player still reports where it stood
        // before it; a position that has moved, or a seek to where it
        // stood, means the new segment is playing. (A recording that has
        // played to its end has landed too: a start past it is clamped to
        // where the player already stood, so the position never moves.)
        if (std::fabs(m_seekFrom - m_seekTarget) < 0.0005
            || std::fabs(positionSeconds - m_seekFrom) > 0.0005)
            m_seekLanded = true;
    }
    return m_seekLanded;
}

void Playback::StopPlayback()
{
    if (m_engine == Engine::RealAudio) {
        if (m_real) m_real->stop();
    } else if (m_engine == Engine::Mci) {
        m_mci->host.command(QStringLiteral("stop"));
        m_timer7->setEnabled(false);
    } else {
        if (m_wmp) m_wmp->pause();
        m_timer1->setEnabled(false);
    }
}

bool Playback::ReplayIfBelow(double repeatCount)
{
    if (m_engine == Engine::MediaPlayer && PlayNum < repeatCount) {
        replay();
        return true;
    }
    if (m_engine == Engine::RealAudio && rPlayNum < repeatCount) {
        replay();
        return true;
    }
    if (m_engine == Engine::Mci && PlayNum < repeatCount) {
        replay();
        return true;
    }
    return false;
}

double Playback::LessonPosition()
{
    switch (m_engine) {
    case Engine::MediaPlayer:
        if (MediaPlayerHost *wmp = loadMediaPlayerHost()) return wmp->currentPosition();
        return 0;
    case Engine::Mci:
        return m_mci->host.positionMs() / 1000.0;
    case Engine::RealAudio:
        if (!m_real) startRealAudio();
        return m_real ? m_real->positionMs() / 1000.0 : 0;
    }
    return 0;
}

void Playback::PlaySoundFile(const QString &path)
{
    if (m_engine == Engine::RealAudio) {
        if (!m_real) startRealAudio();
        if (m_real) m_real->playSecond(path);
    } else if (m_engine == Engine::MediaPlayer) {
        if (MediaPlayerHost *wmp = loadMediaPlayerHost()) wmp->playSecond(path);
    } else {
        m_mci->host.playSecond(path);
    }
}

// ---- End watches ----------------------------------------------------------------

void Playback::mediaPlayerEndWatch()
{
    MediaPlayerHost *wmp = loadMediaPlayerHost();
    if (!wmp) return;
    const double position = wmp->currentPosition();
    const bool ended = wmp->finished();
    if (!ended && !seekLanded(position)) return;
    if (position > kv2 || ended) {
        if (onSegmentEnd) onSegmentEnd();
        wmp->pause();
        m_timer1->setEnabled(false);
        NotifySoundOwner();
        PlayNum += 1;
    }
}

void Playback::mciEndWatch()
{
    const long position = m_mci->host.positionMs();
    const bool ended = m_mci->host.finished();
    if (!ended && !seekLanded(position / 1000.0)) return;
    if (double(position) > kv2 * 1000.0 || ended) {
        if (onSegmentEnd) onSegmentEnd();
        m_mci->host.command(QStringLiteral("stop"));
        m_timer7->setEnabled(false);
        NotifySoundOwner();
        PlayNum += 1;
    }
}

void Playback::realAudioEndWatch()
{
    if (!m_real) return;
    const long position = m_real->positionMs();
    const bool ended = m_real->finished();
    if (!ended && !seekLanded(position / 1000.0)) return;
    if (double(position) > rv2 * 1000.0 || ended) {
        if (onSegmentEnd) onSegmentEnd();
        m_real->stop();
        rPlayNum += 1;
        NotifySoundOwner();
    }
}

void Playback::NotifySoundOwner()
{
    for (int code : kOwnerOrder) {
        if (SoundIndex != code) continue;
        for (const Owner &owner : std::as_const(m_owners)) {
            if (owner.code != code || !owner.timer) continue;
            if (owner.interval) owner.timer->setInterval(RepeatInterval(owner.interval()));
            owner.timer->setEnabled(true);
        }
    }
}

// ---- Lesson sound ---------------------------------------------------------------

void Playback::bwt()
{
    const int book = currentBook ? currentBook() : 0;
    const int lesson = currentLesson ? currentLesson() : 0;
    // From the book alone: a book without American recordings must neither
    // take another book's prefix nor add a "0" to it on every call.
    AmericanPath = AmericanPathFor(book, lesson, QString());
}

QString Playback::LessonSoundFile() const
{
    const int book = currentBook ? currentBook() : 0;
    const int lesson = currentLesson ? currentLesson() : 0;
    return platform::AppPath(m_british ? BritishSoundStoredPath(book, lesson)
                                       : AmericanSoundStoredPath(AmericanPath, lesson));
}

MediaPlayerHost *Playback::loadMediaPlayerHost()
{
    if (!m_wmp) m_wmp = MediaPlayerHost::load();
    WmpEnable = m_wmp ? 1 : 0;
    return m_wmp.get();
}

void Playback::unloadMediaPlayerHost()
{
    // The watch would load the host again on its next tick.
    m_timer1->setEnabled(false);
    m_wmp.reset();
}

void Playback::unloadRealAudioHost()
{
    m_real.reset();
}

void Playback::setMediaPlayerRate(double rate)
{
    // Only the media player has a rate; a host that isn't needed isn't
    // loaded for it (opensound applies the speed when it is).
    if (!m_wmp && m_engine != Engine::MediaPlayer) return;
    if (MediaPlayerHost *wmp = loadMediaPlayerHost()) wmp->setRate(rate);
}

void Playback::opensound()
{
    MediaPlayerHost *wmp = loadMediaPlayerHost();
    if (!wmp) return;
    if (m_british) wmp->setAutoStart(false);
    wmp->setVolume(100);
    if (m_engine != Engine::MediaPlayer) return;
    if (!m_british) bwt();
    wmp->setAutoStart(false);
    wmp->setUrl(LessonSoundFile());
    wmp->setRate(m_slow ? 0.5 : 1.0);
}

void Playback::mciClose()
{
    m_timer7->setEnabled(false);
    m_mci->host.command(QStringLiteral("close"));
}

void Playback::openmmc()
{
    mciClose();
    if (m_engine != Engine::Mci) return;
    if (!m_british) bwt();
    m_mci->host.setFileName(LessonSoundFile());
    m_mci->host.command(QStringLiteral("open"));
}

void Playback::startRealAudio()
{
    if (m_real) return;
    m_real = std::make_unique<RealAudioHost>();
    m_real->onPosition = [this] { realAudioEndWatch(); };
    if (!m_british) bwt();
    m_real->setSource(LessonSoundFile());
    m_real->setVolume(100);
    m_real->play();
    m_real->stop();
}

void Playback::OpenLessonSound()
{
    if (m_engine == Engine::RealAudio) {
        unloadRealAudioHost();
        startRealAudio();
    } else if (m_engine == Engine::Mci) {
        openmmc();
    } else {
        opensound();
    }
}

bool Playback::lessonSoundReady() const
{
    switch (m_engine) {
    case Engine::MediaPlayer: return m_wmp && m_wmp->isOpen();
    case Engine::RealAudio: return m_real && m_real->isOpen();
    case Engine::Mci: return m_mci->host.isOpen();
    }
    return false;
}

void Playback::StartEngine()
{
    // The options start from their design state: 备选2, 常速, auto-next.
    m_engine = Engine::RealAudio;
    m_slow = false;
    m_autoNext = true;

    const double engineCode = codeValue(setting(&SettingsStore::soption), 1);
    if (engineCode == 1) m_engine = Engine::MediaPlayer;
    else if (engineCode == 3) m_engine = Engine::Mci;
    else m_engine = Engine::RealAudio;
    m_british = codeValue(setting(&SettingsStore::ppr), 1) == 1;

    if (m_engine == Engine::RealAudio) {
        unloadRealAudioHost();
        startRealAudio();
    } else if (m_engine == Engine::Mci) {
        openmmc();
    } else {
        WmpEnable = 0;
        opensound();
        if (WmpEnable == 0) {
            m_engine = Engine::Mci;
            openmmc();
            setSetting(&SettingsStore::soption, QStringLiteral("3"));
        }
    }

    if (codeValue(setting(&SettingsStore::wpl), 1) == 1) {
        if (m_engine == Engine::MediaPlayer) setMediaPlayerRate(1.0);
    } else {
        SelectSlowSpeed();
        if (m_engine == Engine::MediaPlayer) setMediaPlayerRate(0.5);
    }

    const bool autoNext = codeValue(setting(&SettingsStore::ctl), 1) == 1;
    if (autoNext != m_autoNext) SetAutoNextLesson(autoNext);
    emit optionsChanged();
}

// ---- Options panel ---------------------------------------------------------------

QString Playback::RealAudioComponent()
{
    return QStringLiteral("\\engine2.ini");
}

QString Playback::MediaPlayerHelpPage()
{
    return QStringLiteral("\\wmp.htm");
}

QString Playback::RealAudioDownloadPage()
{
    return QStringLiteral("\\wmp.htm");
}

void Playback::ChooseMediaPlayer()
{
    loadMediaPlayerHost();
    if (WmpEnable == 0) {
        platform::MsgBox(QStringLiteral("您系统中的Windows Media Player出现问题，默认发音引擎无法使用，您可以在点击“确定”后查看修复方法，完成修复后再点击“默认”发音引擎。"),
                         platform::vbOKOnly | platform::vbInformation, QStringLiteral("提示"));
        platform::ShellOpen(platform::AppPath(MediaPlayerHelpPage()));
        // The engine in use stays; its button is shown selected again.
        emit optionsChanged();
        return;
    }
    unloadRealAudioHost();
    mciClose();
    m_engine = Engine::MediaPlayer;
    opensound();
    setSetting(&SettingsStore::soption, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseRealAudio()
{
    if (!QFileInfo(platform::AppPath(RealAudioComponent())).isFile()) {
        // No icon, and the program's own name as the title.
        platform::MsgBox(QStringLiteral("您系统中没有安装RealPlayer,请点击确定后下载RealPlayer解码器，安装后再点击“备选2”发音引擎。"),
                         platform::vbOKOnly, QStringLiteral("句读"));
        platform::ShellOpen(platform::AppPath(RealAudioDownloadPage()));
        emit optionsChanged();
        return;
    }
    unloadMediaPlayerHost();
    mciClose();
    m_engine = Engine::RealAudio;
    startRealAudio();
    setSetting(&SettingsStore::soption, QStringLiteral("2"));
    SelectNormalSpeed();
    setSetting(&SettingsStore::wpl, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseMci()
{
    unloadRealAudioHost();
    unloadMediaPlayerHost();
    m_engine = Engine::Mci;
    openmmc();
    setSetting(&SettingsStore::soption, QStringLiteral("3"));
    SelectNormalSpeed();
    setSetting(&SettingsStore::wpl, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseVoice(bool british)
{
    setSetting(&SettingsStore::ppr, british ? QStringLiteral("1") : QStringLiteral("2"));
    m_british = british;
    OpenLessonSound();
    emit optionsChanged();
}

void Playback::normalSpeedClick()
{
    setMediaPlayerRate(1.0);
    m_slow = false;
    setSetting(&SettingsStore::wpl, QStringLiteral("1"));
}

void Playback::SelectNormalSpeed()
{
    if (m_slow) {
        normalSpeedClick();
        emit optionsChanged();
    }
}

void Playback::SelectSlowSpeed()
{
    if (m_slow) return;
    if (m_engine == Engine::MediaPlayer) {
        setMediaPlayerRate(0.5);
        m_slow = true;
        setSetting(&SettingsStore::wpl, QStringLiteral("2"));
    } else {
        m_slow = true;
        emit optionsChanged();
        platform::MsgBox(QStringLiteral("该功能仅在使用默认发音引擎时有效。"),
                         platform::vbOKOnly | platform::vbInformation, QStringLiteral("提示"));
        normalSpeedClick();
        setSetting(&SettingsStore::wpl, QStringLiteral("1"));
    }
    emit optionsChanged();
}

void Playback::SetAutoNextLesson(bool on)
{
    m_autoNext = on;
    setSetting(&SettingsStore::ctl, on ? QStringLiteral("1") : QStringLiteral("0"));
    emit optionsChanged();
}

} // namespace playback
