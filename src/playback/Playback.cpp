#include "playback/Playback.h"
#include "playback/EngineHosts.h"
#include "playback/SoundFiles.h"
#include "core/SettingsStore.h"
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

// Slow speed is the media player's only.
void tellNoSlowSpeed()
{
    platform::MsgBox(QStringLiteral("该功能仅在使用默认发音引擎时有效。"),
                     platform::vbOKOnly | platform::vbInformation, QStringLiteral("提示"));
}

} // namespace

struct Playback::Mci {
    MciHost host;
};

// One engine of the lesson sound as the segment protocol drives it. Each
// keeps its own units (seconds or milliseconds), its own bounds (kv1/kv2 or
// rv1/rv2) and play count (PlayNum or rPlayNum), and its own end watch.
class Playback::LessonEngine {
public:
    explicit LessonEngine(Playback &pb) : pb(pb) {}
    virtual ~LessonEngine() = default;
    // The segment's bounds and the completed plays on this engine.
    virtual Segment bounds() const { return {pb.kv1, pb.kv2}; }
    virtual void setBounds(const Segment &s) { pb.kv1 = s.start; pb.kv2 = s.end; }
    virtual int &plays() { return pb.PlayNum; }
    // One play of the segment from its start, its end watch armed.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual double position() = 0;            // seconds
    virtual void playFile(const QString &path) = 0;
    // (Re)opens the lesson sound.
    virtual void open() = 0;
    virtual bool ready() const = 0;
protected:
    Playback &pb;
};

class Playback::MediaPlayerEngine final : public LessonEngine {
public:
    using LessonEngine::LessonEngine;
    void play() override
    {
        MediaPlayerHost *wmp = pb.loadMediaPlayerHost();
        if (wmp) wmp->pause();
        pb.m_timer1->setEnabled(false);
        if (wmp) {
            pb.armSeek(wmp->currentPosition(), pb.kv1);
            wmp->setCurrentPosition(pb.kv1);
            wmp->stopAfter(pb.kv2);
            wmp->play();
        }
        pb.m_timer1->setEnabled(true);
    }
    void stop() override
    {
        if (pb.m_wmp) pb.m_wmp->pause();
        pb.m_timer1->setEnabled(false);
    }
    double position() override
    {
        MediaPlayerHost *wmp = pb.loadMediaPlayerHost();
        return wmp ? wmp->currentPosition() : 0;
    }
    void playFile(const QString &path) override
    {
        if (MediaPlayerHost *wmp = pb.loadMediaPlayerHost()) wmp->playSecond(path);
    }
    void open() override { pb.opensound(); }
    bool ready() const override { return pb.m_wmp && pb.m_wmp->isOpen(); }
};

class Playback::MciEngine final : public LessonEngine {
public:
    using LessonEngine::LessonEngine;
    void play() override
    {
        MciHost &mci = pb.m_mci->host;
        mci.command(QStringLiteral("stop"));
        pb.m_timer7->setEnabled(false);
        pb.armSeek(mci.positionMs() / 1000.0, wholeMs(pb.kv1) / 1000.0);
        mci.setFrom(wholeMs(pb.kv1));
        mci.stopAfter(pb.kv2);
        mci.command(QStringLiteral("play"));
        pb.m_timer7->setEnabled(true);
    }
    void stop() override
    {
        pb.m_mci->host.command(QStringLiteral("stop"));
        pb.m_timer7->setEnabled(false);
    }
    double position() override { return pb.m_mci->host.positionMs() / 1000.0; }
    void playFile(const QString &path) override { pb.m_mci->host.playSecond(path); }
    void open() override { pb.openmmc(); }
    bool ready() const override { return pb.m_mci->host.isOpen(); }
};

class Playback::SecondEngine final : public LessonEngine {
public:
    using LessonEngine::LessonEngine;
    Segment bounds() const override { return {pb.rv1, pb.rv2}; }
    void setBounds(const Segment &s) override { pb.rv1 = s.start; pb.rv2 = s.end; }
    int &plays() override { return pb.rPlayNum; }
    void play() override
    {
        if (!pb.m_real) pb.startSecondEngine();
        if (!pb.m_real) return;
        pb.m_secondWatch->setEnabled(false);
        pb.armSeek(pb.m_real->positionMs() / 1000.0, wholeMs(pb.rv1) / 1000.0);
        // The place first, then the play: a stream started at the old place
        // and moved at once would have sent the device a buffer of the
        // wrong sound already.
        pb.m_real->setPositionMs(wholeMs(pb.rv1));
        pb.m_real->stopAfter(pb.rv2);
        pb.m_real->play();
        pb.m_secondWatch->setEnabled(true);
    }
    void stop() override
    {
        if (pb.m_real) pb.m_real->stop();
        pb.m_secondWatch->setEnabled(false);
    }
    double position() override
    {
        if (!pb.m_real) pb.startSecondEngine();
        return pb.m_real ? pb.m_real->positionMs() / 1000.0 : 0;
    }
    void playFile(const QString &path) override
    {
        if (!pb.m_real) pb.startSecondEngine();
        if (pb.m_real) pb.m_real->playSecond(path);
    }
    void open() override
    {
        pb.unloadSecondEngineHost();
        pb.startSecondEngine();
    }
    bool ready() const override { return pb.m_real && pb.m_real->isOpen(); }
};

Playback::LessonEngine &Playback::current() const
{
    switch (m_engine) {
    case Engine::MediaPlayer: return *m_engines[0];
    case Engine::Second: return *m_engines[1];
    case Engine::Mci: break;
    }
    return *m_engines[2];
}

void Playback::armSeek(double from, double target)
{
    m_seekFrom = from;
    m_seekTarget = target;
    m_seekLanded = false;
}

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
    m_engines[0] = std::make_unique<MediaPlayerEngine>(*this);
    m_engines[1] = std::make_unique<SecondEngine>(*this);
    m_engines[2] = std::make_unique<MciEngine>(*this);
    setObjectName(QStringLiteral("Playback"));
    m_timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    m_timer1->setInterval(10);
    m_timer1->onTimer = [this] { mediaPlayerEndWatch(); };
    m_timer7 = new VbTimer(this, QStringLiteral("Timer7"));
    m_timer7->setInterval(10);
    m_timer7->onTimer = [this] { mciEndWatch(); };
    m_secondWatch = new VbTimer(this, QStringLiteral("SecondEngineWatch"));
    m_secondWatch->setInterval(10);
    m_secondWatch->onTimer = [this] { secondEngineEndWatch(); };
}

Playback::~Playback()
{
    if (g_instance == this) g_instance = nullptr;
}

// ---- Settings -----------------------------------------------------------------

double Playback::code(Setting s) const
{
    // A code that is no number takes the default's.
    return codeValue(m_settings ? m_settings->value(s) : QString(), vb::Val(SettingsStore::key(s).defaultText));
}

void Playback::setSetting(Setting s, const QString &value)
{
    if (m_settings) m_settings->setValue(s, value);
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
    setSegment(SegmentOf(lessons::CutRecord(sentenceRecord).times()));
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
    current().play();
}

void Playback::PlayFrom(double seconds)
{
    // The engines play from their segment's start: it moves for this play
    // only.
    const Segment segment = current().bounds();
    current().setBounds({seconds, segment.end});
    current().play();
    current().setBounds(segment);
}

bool Playback::segmentSounding() const
{
    const VbTimer *watch = m_engine == Engine::MediaPlayer ? m_timer1 : m_engine == Engine::Mci ? m_timer7 : m_secondWatch;
    return watch && watch->enabled();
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
    current().stop();
}

bool Playback::ReplayIfBelow(double repeatCount)
{
    if (current().plays() >= repeatCount) return false;
    current().play();
    return true;
}

double Playback::LessonPosition()
{
    return current().position();
}

void Playback::PlaySoundFile(const QString &path)
{
    current().playFile(path);
}

int Playback::playCount() const
{
    return current().plays();
}

Segment Playback::segment() const
{
    return current().bounds();
}

void Playback::setSegment(const Segment &s)
{
    SetBounds(s.start, s.end);
    PlayNum = 0;
    rPlayNum = 0;
}

void Playback::restoreSegment(const Segment &s)
{
    kv1 = rv1 = s.start;
    kv2 = rv2 = s.end;
}

void Playback::setSegmentStart(double seconds)
{
    Segment b = current().bounds();
    b.start = seconds;
    current().setBounds(b);
}

void Playback::setSegmentEnd(double seconds)
{
    Segment b = current().bounds();
    b.end = seconds;
    current().setBounds(b);
}

Segment Playback::SegmentOf(const std::array<double, 4> &times) const
{
    return m_british ? Segment{times[0], times[1]} : Segment{times[2], times[3]};
}

// ---- End watches ----------------------------------------------------------------

void Playback::mediaPlayerEndWatch()
{
    MediaPlayerHost *wmp = loadMediaPlayerHost();
    if (!wmp) return;
    // The end may have moved while playing (A-B, back to the sentence).
    wmp->stopAfter(kv2);
    const double position = wmp->currentPosition();
    const bool ended = wmp->finished();
    if (!ended && !seekLanded(position)) return;
    if (position > kv2 || ended) {
        emit segmentEnded();
        wmp->pause();
        m_timer1->setEnabled(false);
        NotifySoundOwner();
        PlayNum += 1;
    }
}

void Playback::mciEndWatch()
{
    m_mci->host.stopAfter(kv2);
    const long position = m_mci->host.positionMs();
    const bool ended = m_mci->host.finished();
    if (!ended && !seekLanded(position / 1000.0)) return;
    if (double(position) > kv2 * 1000.0 || ended) {
        emit segmentEnded();
        m_mci->host.command(QStringLiteral("stop"));
        m_timer7->setEnabled(false);
        NotifySoundOwner();
        PlayNum += 1;
    }
}

void Playback::secondEngineEndWatch()
{
    if (!m_real) return;
    m_real->stopAfter(rv2);
    const long position = m_real->positionMs();
    const bool ended = m_real->finished();
    if (!ended && !seekLanded(position / 1000.0)) return;
    if (double(position) > rv2 * 1000.0 || ended) {
        emit segmentEnded();
        m_real->stop();
        m_secondWatch->setEnabled(false);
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

void Playback::unloadSecondEngineHost()
{
    m_secondWatch->setEnabled(false);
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

void Playback::startSecondEngine()
{
    if (m_real) return;
    m_real = std::make_unique<SecondEngineHost>();
    m_real->onPosition = [this] { secondEngineEndWatch(); };
    if (!m_british) bwt();
    m_real->setSource(LessonSoundFile());
    m_real->setVolume(100);
    m_real->play();
    m_real->stop();
}

void Playback::OpenLessonSound()
{
    current().open();
}

bool Playback::lessonSoundReady() const
{
    return current().ready();
}

void Playback::StartEngine()
{
    // The options start from their design state: 备选2, 常速, auto-next.
    m_engine = Engine::Second;
    m_slow = false;
    m_autoNext = true;

    const double engineCode = code(Setting::SoundEngine);
    if (engineCode == 1) m_engine = Engine::MediaPlayer;
    else if (engineCode == 3) m_engine = Engine::Mci;
    else m_engine = Engine::Second;
    m_british = code(Setting::SoundVoice) == 1;

    if (m_engine == Engine::Second) {
        unloadSecondEngineHost();
        startSecondEngine();
    } else if (m_engine == Engine::Mci) {
        openmmc();
    } else {
        WmpEnable = 0;
        opensound();
        if (WmpEnable == 0) {
            m_engine = Engine::Mci;
            openmmc();
            setSetting(Setting::SoundEngine, QStringLiteral("3"));
        }
    }

    if (code(Setting::SoundSpeed) == 1) {
        if (m_engine == Engine::MediaPlayer) setMediaPlayerRate(1.0);
    } else {
        SelectSlowSpeed();
        if (m_engine == Engine::MediaPlayer) setMediaPlayerRate(0.5);
    }

    const bool autoNext = code(Setting::AutoNextLesson) == 1;
    if (autoNext != m_autoNext) SetAutoNextLesson(autoNext);
    emit optionsChanged();
}

// ---- Options panel ---------------------------------------------------------------

QString Playback::SecondEngineComponent()
{
    return QStringLiteral("\\engine2.ini");
}

QString Playback::MediaPlayerHelpPage()
{
    return QStringLiteral("\\wmp.htm");
}

QString Playback::SecondEnginePage()
{
    return QStringLiteral("\\engine2.htm");
}

void Playback::ChooseMediaPlayer()
{
    loadMediaPlayerHost();
    if (WmpEnable == 0) {
        platform::MsgBox(QStringLiteral("默认发音引擎通过电脑的声音输出播放，现在无法打开声音输出，暂时不能使用。请检查声卡或耳机是否接好、声音是否被静音、系统的声音服务是否在运行；点击“确定”后可以查看详细的检查方法，完成后再点击“默认”发音引擎。"),
                         platform::vbOKOnly | platform::vbInformation, QStringLiteral("提示"));
        platform::ShellOpen(platform::AppPath(MediaPlayerHelpPage()));
        // The engine in use stays; its button is shown selected again.
        emit optionsChanged();
        return;
    }
    unloadSecondEngineHost();
    mciClose();
    m_engine = Engine::MediaPlayer;
    opensound();
    setSetting(Setting::SoundEngine, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseSecondEngine()
{
    if (!QFileInfo(platform::AppPath(SecondEngineComponent())).isFile()) {
        // No icon, and the program's own name as the title.
        platform::MsgBox(QStringLiteral("“备选2”发音引擎需要程序文件夹中的文件“engine2.ini”，现在找不到这个文件。请点击确定后查看说明，放好这个文件后再点击“备选2”发音引擎。"),
                         platform::vbOKOnly, QStringLiteral("句读"));
        platform::ShellOpen(platform::AppPath(SecondEnginePage()));
        emit optionsChanged();
        return;
    }
    unloadMediaPlayerHost();
    mciClose();
    m_engine = Engine::Second;
    startSecondEngine();
    setSetting(Setting::SoundEngine, QStringLiteral("2"));
    SelectNormalSpeed();
    setSetting(Setting::SoundSpeed, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseMci()
{
    unloadSecondEngineHost();
    unloadMediaPlayerHost();
    m_engine = Engine::Mci;
    openmmc();
    setSetting(Setting::SoundEngine, QStringLiteral("3"));
    SelectNormalSpeed();
    setSetting(Setting::SoundSpeed, QStringLiteral("1"));
    emit optionsChanged();
}

void Playback::ChooseVoice(bool british)
{
    setSetting(Setting::SoundVoice, british ? QStringLiteral("1") : QStringLiteral("2"));
    m_british = british;
    OpenLessonSound();
    emit optionsChanged();
}

void Playback::normalSpeedClick()
{
    setMediaPlayerRate(1.0);
    m_slow = false;
    setSetting(Setting::SoundSpeed, QStringLiteral("1"));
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
        setSetting(Setting::SoundSpeed, QStringLiteral("2"));
    } else {
        m_slow = true;
        emit optionsChanged();
        tellNoSlowSpeed();
        normalSpeedClick();
        setSetting(Setting::SoundSpeed, QStringLiteral("1"));
    }
    emit optionsChanged();
}

void Playback::ToggleSpeed()
{
    if (m_engine != Engine::MediaPlayer) {
        tellNoSlowSpeed();
        return;
    }
    if (m_slow) SelectNormalSpeed();
    else SelectSlowSpeed();
}

void Playback::SetAutoNextLesson(bool on)
{
    m_autoNext = on;
    setSetting(Setting::AutoNextLesson, on ? QStringLiteral("1") : QStringLiteral("0"));
    emit optionsChanged();
}

} // namespace playback
