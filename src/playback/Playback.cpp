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

// The details line of a sound message: what went wrong, in the learner's
// language, from the kind of problem and whether a play or a take failed.
QString soundProblemDetails(platform::SoundProblem problem, bool recording)
{
    const QString what = recording ? QStringLiteral("录音") : QStringLiteral("播放");
    const QString device = recording ? QStringLiteral("声音输入设备") : QStringLiteral("声音输出设备");
    switch (problem) {
    case platform::SoundProblem::NoServer:
        return what + QStringLiteral("时连接不上声音服务，系统里可能没有运行声音服务。");
    case platform::SoundProblem::ServerSilent:
        return what + QStringLiteral("时声音服务接受了连接，但一直没有应答。");
    case platform::SoundProblem::ServerGone:
        return what + QStringLiteral("途中声音服务断开了连接。");
    case platform::SoundProblem::NoOutput:
        return QStringLiteral("声音服务拒绝了这次") + what + QStringLiteral("：可能没有可用的") + device
            + QStringLiteral("，或者设备不支持这种声音格式。");
    case platform::SoundProblem::None:
        break;
    }
    return QStringLiteral("无法打开") + device + QStringLiteral("。");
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
    virtual Segment bounds() const { return {pb.segmentStart, pb.segmentEnd}; }
    virtual void setBounds(const Segment &s) { pb.segmentStart = s.start; pb.segmentEnd = s.end; }
    virtual int &plays() { return pb.completedPlays; }
    // One play of the segment from its start, its end watch armed.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual double position() = 0;            // seconds
    virtual void playFile(const QString &path) = 0;
    // Why the last word sound could not sound (None when it did).
    virtual platform::SoundProblem fileProblem(QString *why) const = 0;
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
        pb.m_mediaPlayerWatch->setEnabled(false);
        if (wmp) {
            pb.armSeek(wmp->currentPosition(), pb.segmentStart);
            wmp->setCurrentPosition(pb.segmentStart);
            wmp->stopAfter(pb.segmentEnd);
            wmp->play();
        }
        pb.m_mediaPlayerWatch->setEnabled(true);
    }
    void stop() override
    {
        if (pb.m_mediaPlayerHost) pb.m_mediaPlayerHost->pause();
        pb.m_mediaPlayerWatch->setEnabled(false);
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
    platform::SoundProblem fileProblem(QString *why) const override
    {
        return pb.m_mediaPlayerHost ? pb.m_mediaPlayerHost->secondSoundProblem(why) : platform::SoundProblem::None;
    }
    void open() override { pb.startMediaPlayer(); }
    bool ready() const override { return pb.m_mediaPlayerHost && pb.m_mediaPlayerHost->isOpen(); }
};

class Playback::MciEngine final : public LessonEngine {
public:
    using LessonEngine::LessonEngine;
    void play() override
    {
        MciHost &mci = pb.m_mci->host;
        mci.command(QStringLiteral("stop"));
        pb.m_mciWatch->setEnabled(false);
        pb.armSeek(mci.positionMs() / 1000.0, wholeMs(pb.segmentStart) / 1000.0);
        mci.setFrom(wholeMs(pb.segmentStart));
        mci.stopAfter(pb.segmentEnd);
        mci.command(QStringLiteral("play"));
        pb.m_mciWatch->setEnabled(true);
    }
    void stop() override
    {
        pb.m_mci->host.command(QStringLiteral("stop"));
        pb.m_mciWatch->setEnabled(false);
    }
    double position() override { return pb.m_mci->host.positionMs() / 1000.0; }
    void playFile(const QString &path) override { pb.m_mci->host.playSecond(path); }
    platform::SoundProblem fileProblem(QString *why) const override { return pb.m_mci->host.secondSoundProblem(why); }
    void open() override { pb.startMci(); }
    bool ready() const override { return pb.m_mci->host.isOpen(); }
};

class Playback::SecondEngine final : public LessonEngine {
public:
    using LessonEngine::LessonEngine;
    Segment bounds() const override { return {pb.secondEngineSegmentStart, pb.secondEngineSegmentEnd}; }
    void setBounds(const Segment &s) override { pb.secondEngineSegmentStart = s.start; pb.secondEngineSegmentEnd = s.end; }
    int &plays() override { return pb.secondEngineCompletedPlays; }
    void play() override
    {
        if (!pb.m_secondEngineHost) pb.startSecondEngine();
        if (!pb.m_secondEngineHost) return;
        pb.m_secondWatch->setEnabled(false);
        pb.armSeek(pb.m_secondEngineHost->positionMs() / 1000.0, wholeMs(pb.secondEngineSegmentStart) / 1000.0);
        // The place first, then the play: a stream started at the old place
        // and moved at once would have sent the device a buffer of the
        // wrong sound already.
        pb.m_secondEngineHost->setPositionMs(wholeMs(pb.secondEngineSegmentStart));
        pb.m_secondEngineHost->stopAfter(pb.secondEngineSegmentEnd);
        pb.m_secondEngineHost->play();
        pb.m_secondWatch->setEnabled(true);
    }
    void stop() override
    {
        if (pb.m_secondEngineHost) pb.m_secondEngineHost->stop();
        pb.m_secondWatch->setEnabled(false);
    }
    double position() override
    {
        if (!pb.m_secondEngineHost) pb.startSecondEngine();
        return pb.m_secondEngineHost ? pb.m_secondEngineHost->positionMs() / 1000.0 : 0;
    }
    void playFile(const QString &path) override
    {
        if (!pb.m_secondEngineHost) pb.startSecondEngine();
        if (pb.m_secondEngineHost) pb.m_secondEngineHost->playSecond(path);
    }
    platform::SoundProblem fileProblem(QString *why) const override
    {
        return pb.m_secondEngineHost ? pb.m_secondEngineHost->secondSoundProblem(why) : platform::SoundProblem::None;
    }
    void open() override
    {
        pb.unloadSecondEngineHost();
        pb.startSecondEngine();
    }
    bool ready() const override { return pb.m_secondEngineHost && pb.m_secondEngineHost->isOpen(); }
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
    m_mediaPlayerWatch = new VbTimer(this, QStringLiteral("Timer1"));
    m_mediaPlayerWatch->setInterval(10);
    m_mediaPlayerWatch->onTimer = [this] { mediaPlayerEndWatch(); };
    m_mciWatch = new VbTimer(this, QStringLiteral("Timer7"));
    m_mciWatch->setInterval(10);
    m_mciWatch->onTimer = [this] { mciEndWatch(); };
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
    completedPlays = 0;
    secondEngineCompletedPlays = 0;
    secondEngineSegmentStart = start;
    secondEngineSegmentEnd = end;
    segmentStart = start;
    segmentEnd = end;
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
    const VbTimer *watch = m_engine == Engine::MediaPlayer ? m_mediaPlayerWatch : m_engine == Engine::Mci ? m_mciWatch : m_secondWatch;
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
    QString why;
    if (const platform::SoundProblem problem = current().fileProblem(&why); problem != platform::SoundProblem::None)
        tellSoundProblem(problem, why);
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
    completedPlays = 0;
    secondEngineCompletedPlays = 0;
}

void Playback::restoreSegment(const Segment &s)
{
    segmentStart = secondEngineSegmentStart = s.start;
    segmentEnd = secondEngineSegmentEnd = s.end;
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

// Each watch stops at once when no lesson sound is open (its recording
// missing or unreadable): nothing plays and the position never moves, so it
// would look for the end 100 times a second for as long as the window
// stands. The sound stays silent and nothing is counted, as for a play that
// never started.
void Playback::mediaPlayerEndWatch()
{
    MediaPlayerHost *wmp = loadMediaPlayerHost();
    if (!wmp || !wmp->isOpen()) {
        m_mediaPlayerWatch->setEnabled(false);
        return;
    }
    // The end may have moved while playing (A-B, back to the sentence).
    wmp->stopAfter(segmentEnd);
    const double position = wmp->currentPosition();
    const bool ended = wmp->finished();
    QString why;
    const platform::SoundProblem problem = wmp->soundProblem(&why);
    const bool silent = problem != platform::SoundProblem::None;
    if (!ended && !silent && !seekLanded(position)) return;
    if (position > segmentEnd || ended || silent) {
        emit segmentEnded();
        wmp->pause();
        m_mediaPlayerWatch->setEnabled(false);
        NotifySoundOwner();
        completedPlays += 1;
        if (silent) tellSoundProblem(problem, why);
    }
}

void Playback::mciEndWatch()
{
    if (!m_mci->host.isOpen()) {
        m_mciWatch->setEnabled(false);
        return;
    }
    m_mci->host.stopAfter(segmentEnd);
    const long position = m_mci->host.positionMs();
    const bool ended = m_mci->host.finished();
    QString why;
    const platform::SoundProblem problem = m_mci->host.soundProblem(&why);
    const bool silent = problem != platform::SoundProblem::None;
    if (!ended && !silent && !seekLanded(position / 1000.0)) return;
    if (double(position) > segmentEnd * 1000.0 || ended || silent) {
        emit segmentEnded();
        m_mci->host.command(QStringLiteral("stop"));
        m_mciWatch->setEnabled(false);
        NotifySoundOwner();
        completedPlays += 1;
        if (silent) tellSoundProblem(problem, why);
    }
}

void Playback::secondEngineEndWatch()
{
    if (!m_secondEngineHost || !m_secondEngineHost->isOpen()) {
        m_secondWatch->setEnabled(false);
        return;
    }
    m_secondEngineHost->stopAfter(secondEngineSegmentEnd);
    const long position = m_secondEngineHost->positionMs();
    const bool ended = m_secondEngineHost->finished();
    QString why;
    const platform::SoundProblem problem = m_secondEngineHost->soundProblem(&why);
    const bool silent = problem != platform::SoundProblem::None;
    if (!ended && !silent && !seekLanded(position / 1000.0)) return;
    if (double(position) > secondEngineSegmentEnd * 1000.0 || ended || silent) {
        emit segmentEnded();
        m_secondEngineHost->stop();
        m_secondWatch->setEnabled(false);
        secondEngineCompletedPlays += 1;
        NotifySoundOwner();
        if (silent) tellSoundProblem(problem, why);
    }
}

void Playback::TellRecordingProblem(platform::SoundProblem problem, const QString &why)
{
    tellSoundProblem(problem, why, SoundUse::Recording);
}

void Playback::tellSoundProblem(platform::SoundProblem problem, const QString &why, SoundUse use)
{
    // Once: a walk goes on without sound, and a box at every play would
    // stand in its way; nor does the learner need telling at every take.
    bool &told = m_toldSoundProblem[int(use)];
    if (told) return;
    told = true;
    const bool recording = use == SoundUse::Recording;
    QString reason;
    switch (problem) {
    case platform::SoundProblem::NoServer: reason = QStringLiteral("找不到声音服务"); break;
    case platform::SoundProblem::ServerSilent: reason = QStringLiteral("声音服务没有响应"); break;
    case platform::SoundProblem::ServerGone: reason = QStringLiteral("声音服务已经断开"); break;
    default: reason = recording ? QStringLiteral("无法打开声音输入") : QStringLiteral("无法打开声音输出"); break;
    }
    const QString text =
        (recording ? QStringLiteral("无法录音：%1。请检查系统的声音服务是否在运行、声音输入是否可用。\n\n详细信息：%2")
                   : QStringLiteral("无法播放声音：%1。请检查系统的声音服务是否在运行、声音输出是否可用。\n\n详细信息：%2"))
            .arg(reason, soundProblemDetails(problem, recording));
    // The platform's own words (the sound server's error text among them)
    // are English: they go to standard error, for whoever looks into it.
    qWarning("%s: %s", recording ? "recording failed" : "playing failed",
             qUtf8Printable(why.isEmpty() ? QStringLiteral("no further details") : why));
    // After the steps that follow the end of this play, so that the walk
    // goes on while the box waits for the learner.
    QMetaObject::invokeMethod(this, [text] {
        platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("提示"));
    }, Qt::QueuedConnection);
}

void Playback::NotifySoundOwner()
{
    for (int code : kOwnerOrder) {
        if (soundOwner != code) continue;
        for (const Owner &owner : std::as_const(m_owners)) {
            if (owner.code != code || !owner.timer) continue;
            if (owner.interval) owner.timer->setInterval(RepeatInterval(owner.interval()));
            owner.timer->setEnabled(true);
        }
    }
}

// ---- Lesson sound ---------------------------------------------------------------

void Playback::updateAmericanPath()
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
    if (!m_mediaPlayerHost) m_mediaPlayerHost = MediaPlayerHost::load();
    mediaPlayerLoaded = m_mediaPlayerHost ? 1 : 0;
    return m_mediaPlayerHost.get();
}

void Playback::unloadMediaPlayerHost()
{
    // The watch would load the host again on its next tick.
    m_mediaPlayerWatch->setEnabled(false);
    m_mediaPlayerHost.reset();
}

void Playback::unloadSecondEngineHost()
{
    m_secondWatch->setEnabled(false);
    m_secondEngineHost.reset();
}

void Playback::setMediaPlayerRate(double rate)
{
    // Only the media player has a rate; a host that isn't needed isn't
    // loaded for it (opensound applies the speed when it is).
    if (!m_mediaPlayerHost && m_engine != Engine::MediaPlayer) return;
    if (MediaPlayerHost *wmp = loadMediaPlayerHost()) wmp->setRate(rate);
}

void Playback::startMediaPlayer()
{
    MediaPlayerHost *wmp = loadMediaPlayerHost();
    if (!wmp) return;
    if (m_british) wmp->setAutoStart(false);
    wmp->setVolume(100);
    if (m_engine != Engine::MediaPlayer) return;
    if (!m_british) updateAmericanPath();
    wmp->setAutoStart(false);
    wmp->setUrl(LessonSoundFile());
    wmp->setRate(m_slow ? 0.5 : 1.0);
}

void Playback::mciClose()
{
    m_mciWatch->setEnabled(false);
    m_mci->host.command(QStringLiteral("close"));
}

void Playback::startMci()
{
    mciClose();
    if (m_engine != Engine::Mci) return;
    if (!m_british) updateAmericanPath();
    m_mci->host.setFileName(LessonSoundFile());
    m_mci->host.command(QStringLiteral("open"));
}

void Playback::startSecondEngine()
{
    if (m_secondEngineHost) return;
    m_secondEngineHost = std::make_unique<SecondEngineHost>();
    m_secondEngineHost->onPosition = [this] { secondEngineEndWatch(); };
    if (!m_british) updateAmericanPath();
    m_secondEngineHost->setSource(LessonSoundFile());
    m_secondEngineHost->setVolume(100);
    m_secondEngineHost->play();
    m_secondEngineHost->stop();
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
        startMci();
    } else {
        mediaPlayerLoaded = 0;
        startMediaPlayer();
        if (mediaPlayerLoaded == 0) {
            m_engine = Engine::Mci;
            startMci();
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
    if (mediaPlayerLoaded == 0) {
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
    startMediaPlayer();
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
    startMci();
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
