#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/audio/AudioOutput.h"

class SettingsStore;
enum class Setting;
class VbTimer;

namespace playback {

class MediaPlayerHost;
class SecondEngineHost;

// The three interchangeable lesson-sound engines, numbered as the stored
// EngineCode ([发音方式] 播放器).
enum class Engine { MediaPlayer = 1, Second = 2, Mci = 3 };

// A sentence's stretch of the lesson sound, in seconds.
struct Segment {
    double start = 0;
    double end = 0;
};

// Codes of the windows that own the lesson sound (MainWindow::SoundIndex).
enum SoundOwnerCode {
    SentenceOwner = 1,     // SentenceWindow.repeatTimer
    NewWordOwner = 2,      // NewWordWindow.sentencePauseTimer
    FullTextOwner = 3,     // FullTextWindow.repeatTimer
    FillInOwner = 5,       // FillInWindow.repeatTimer
    DictationOwner = 6,    // DictationWindow.repeatTimer
    MiniOwner = 7,         // MiniBar.repeatTimer
    TranslationOwner = 8,  // TranslationWindow: gets no notice
};

// The playback layer: the engine in use, voice and speed, the lesson sound
// of each engine, and the segment protocol that every practice window
// follows to play one sentence at a time. One instance, living as long as
// the main window; all of it runs on the GUI thread.
//
// A practice window uses it like this (the repeats through its
// RepeatControl, the exit steps through PracticeWindow):
//   load:            repeats = new RepeatControl(repeatTimer, this);
//                    ownRepeatTimer(repeatTimer);   // RegisterRepeatTimer under its owner code
//                    repeats->load(settings.value(countKey), settings.value(intervalKey));
//   new sentence:    repeats->applyInterval(); repeatTimer->setEnabled(false);
//                    pb.setSegment(pb.SegmentOf(fields.times()));
//   play:            repeats->cancelPendingRepeat(); pb.PlaySegment();
//   repeatTimer tick:  if (!repeats->replayOrFinished()) { move on by its own rules }
//   close:           pb.StopPlayback();   // PracticeWindow's exit steps
//   word sound:      pb.PlaySoundFile(path);
class Playback : public QObject {
    Q_OBJECT
public:
    static Playback &instance();
    // Drops the instance (and every player): the next instance() starts
    // from the design state. For tests and the program's end.
    static void destroy();

    // ---- What the practice windows read ---------------------------------
    // The engine selected on the options panel ("默认", "备选2", "备选1").
    Engine engine() const { return m_engine; }
    bool isMediaPlayer() const { return m_engine == Engine::MediaPlayer; }
    // Voice: British ("英音", the UK times of a record) or American.
    bool british() const { return m_british; }
    // Speed: "慢速" selected (rate 0.5 on the media player only).
    bool slow() const { return m_slow; }
    // "自动跳转下一课": go on to the next lesson after the last sentence.
    bool autoNextLesson() const { return m_autoNext; }

    // Segment state, shared by every window (the main window's kv1, kv2,
    // rv1, rv2, PlayNum, rPlayNum): seconds, and completed plays.
    double segmentStart = 0, segmentEnd = 0, secondEngineSegmentStart = 0, secondEngineSegmentEnd = 0;
    int completedPlays = 0, secondEngineCompletedPlays = 0;
    // SoundOwnerCode of the window that owns the sound (set by the
    // launchers and the next-lesson steps).
    int soundOwner = 0;
    // Completed plays counted by the engine in use (rPlayNum on 备选2).
    int playCount() const;

    // ---- Segment protocol -----------------------------------------------
    // A window's RepeatTimer: NotifySoundOwner enables it at the end of each
    // play of a segment while `code` is the SoundIndex, after setting its
    // interval to IntervalSeconds × 1000 + 10 ms when `intervalSeconds` is
    // given. The entry goes away with the timer (or by registering nullptr).
    void RegisterRepeatTimer(int code, VbTimer *timer,
                             std::function<double()> intervalSeconds = {});
    // The RepeatTimer interval for a pause in seconds: seconds × 1000 + 10.
    static int RepeatInterval(double intervalSeconds);

    // A sentence's segment in the voice in use: the British (UK start, UK
    // end) or the American pair of its times.
    Segment SegmentOf(const std::array<double, 4> &times) const;
    // A new sentence: its segment on every engine, both play counts 0.
    void setSegment(const Segment &s);
    // The same from a record's times (fields 5 to 8, read by their leading
    // number, a missing field as 0).
    void SetSentenceBounds(const QString &sentenceRecord);
    // The segment of the engine in use.
    Segment segment() const;
    // The sentence's segment back on every engine (a play by hand, the end
    // of A-B); the play counts go on.
    void restoreSegment(const Segment &s);
    // A-B: the start or end of the engine in use's segment moves.
    void setSegmentStart(double seconds);
    void setSegmentEnd(double seconds);
    // The same with the bounds given directly (seconds).
    void SetBounds(double start, double end);
    // Plays the segment from its start on the engine in use and arms its end
    // watch. The counts are not touched. The watch ends the segment once
    // the position is past its end, or when the recording itself has ended
    // (a segment reaching past the recording ends with it).
    void PlaySegment();
    // Plays on from `seconds` to the segment's end on the engine in use, its
    // end watch armed; the segment stays as it is.
    void PlayFrom(double seconds);
    // A play of the segment is under way: the end watch of the engine in
    // use is armed.
    bool segmentSounding() const;
    // Stops the lesson sound and its end watch; a RepeatTimer is left alone.
    void StopPlayback();
    // The RepeatTimer's replay: plays the segment again, as PlaySegment
    // does, when the engine's count is below `repeatCount`; false when the
    // count has reached it (the window then moves on by its own rules).
    bool ReplayIfBelow(double repeatCount);
    // Where the lesson sound of the engine in use is now, in seconds (the
    // media player's position, or the other controls' milliseconds / 1000).
    double LessonPosition();
    // Plays a short file (a word's sound, a phonetic sample) on the second
    // player of the engine in use; the lesson player keeps its place.
    void PlaySoundFile(const QString &path);
    // A learner's recording that could not be made (its input did not
    // open, or went away): told as a play that can't sound is, once in a
    // sitting.
    void TellRecordingProblem(platform::SoundProblem problem, const QString &why);

    // ---- The engines ---------------------------------------------------
    // Where the lesson and the settings come from (the main window sets
    // these at its start; tests set them directly).
    std::function<int()> currentBook;
    std::function<int()> currentLesson;
    void setSettings(SettingsStore *settings) { m_settings = settings; }
    SettingsStore *settings() const { return m_settings; }

    // Folder and name prefix of the American recording (bwt).
    QString AmericanPath;
    void updateAmericanPath();
    // Real path of the current lesson's recording in the selected voice.
    QString LessonSoundFile() const;

    // 1 once the media player's host has loaded (its sound output opened).
    int mediaPlayerLoaded = 0;

    // Start of the media-player engine on the lesson sound.
    void startMediaPlayer();
    // Start of the multimedia-control engine on the lesson sound.
    void startMci();
    // Start of the second engine: (re)loads its host on the lesson sound.
    void startSecondEngine();
    // Reopens the lesson sound on the selected engine (new lesson or voice).
    void OpenLessonSound();
    // The engine start of the main window's load: engine, voice, speed and
    // auto-next from the settings, the lesson sound opened, falling back to
    // 备选1 when the media player can't start.
    void StartEngine();

    // ---- The options panel's choices -----------------------------------
    // 默认 / 备选2 / 备选1 / voice: the panel calls these when the learner
    // selects the button; refusals show their message and restore the
    // button of the engine in use.
    void ChooseMediaPlayer();
    void ChooseSecondEngine();
    void ChooseMci();
    void ChooseVoice(bool british);
    // 常速 / 慢速, also from the shared menus, the mini window and the Alt
    // key: 慢速 with another engine than the media player shows its message
    // and selects 常速.
    void SelectNormalSpeed();
    void SelectSlowSpeed();
    // The Alt key of the practice windows: normal and slow speed change
    // places on the media player; another engine has no slow speed, and
    // the key only says so.
    void ToggleSpeed();
    // "自动跳转下一课" ticked or not; stores "1"/"0" in the settings.
    void SetAutoNextLesson(bool on);

    // The second engine's installed component: a file of ours in the
    // program folder whose presence says 备选2 can be used.
    static QString SecondEngineComponent();
    // Local pages of the program folder: how to check the sound output when
    // the media player can't start, and how 备选2's component is put in
    // place when it is missing.
    static QString MediaPlayerHelpPage();
    static QString SecondEnginePage();

    // Lesson players, for tests and the benchmark.
    MediaPlayerHost *mediaPlayerHost() const { return m_mediaPlayerHost.get(); }
    SecondEngineHost *secondEngineHost() const { return m_secondEngineHost.get(); }
    bool lessonSoundReady() const;
    // The end watches (objectNames "Timer1" for the media player, "Timer7" for
    // the multimedia control, and the second engine's), ticked by tests.
    VbTimer *mediaPlayerWatch() const { return m_mediaPlayerWatch; }
    VbTimer *mciWatch() const { return m_mciWatch; }
    VbTimer *secondEngineWatch() const { return m_secondWatch; }

signals:
    // A play of the segment has reached its end (before the player stops
    // and the owner's repeat timer is woken).
    void segmentEnded();
    // The engine, voice, speed or auto-next state changed: the options panel
    // and the speed menu items show it again.
    void optionsChanged();

private:
    Playback();
    ~Playback() override;

    class LessonEngine;
    class MediaPlayerEngine;
    class MciEngine;
    class SecondEngine;
    LessonEngine &current() const;
    void armSeek(double from, double target);
    std::unique_ptr<LessonEngine> m_engines[3];

    MediaPlayerHost *loadMediaPlayerHost();
    void unloadMediaPlayerHost();
    void unloadSecondEngineHost();
    void mciClose();
    void setMediaPlayerRate(double rate);
    void normalSpeedClick();
    void mediaPlayerEndWatch();
    void mciEndWatch();
    void secondEngineEndWatch();
    void NotifySoundOwner();
    // The end of a play that could not sound, or a recording that could
    // not be made: each said once in a sitting.
    enum class SoundUse { Playing, Recording };
    void tellSoundProblem(platform::SoundProblem problem, const QString &why, SoundUse use = SoundUse::Playing);
    bool m_toldSoundProblem[2] = {false, false};   // by SoundUse
    void setSetting(Setting s, const QString &value);
    double code(Setting s) const;

    Engine m_engine = Engine::Second;   // design state: 备选2, 常速, auto-next
    bool m_british = true;
    bool m_slow = false;
    bool m_autoNext = true;

    SettingsStore *m_settings = nullptr;
    std::unique_ptr<MediaPlayerHost> m_mediaPlayerHost;
    std::unique_ptr<SecondEngineHost> m_secondEngineHost;
    struct Mci;
    std::unique_ptr<Mci> m_mci;
    VbTimer *m_mediaPlayerWatch = nullptr;
    VbTimer *m_mciWatch = nullptr;
    // The second engine's position event comes only about every 100 ms of
    // sound: alone it would let up to that much of the next sentence in.
    // This 10 ms watch, as the other engines have, looks in between.
    VbTimer *m_secondWatch = nullptr;
    // An end watch looks at the position only once the seek of the last
    // play has landed, so that a new segment never ends at once because
    // the old position lay beyond its end.
    bool seekLanded(double positionSeconds);
    bool m_seekLanded = true;
    double m_seekFrom = 0;
    double m_seekTarget = 0;

    struct Owner { int code; QPointer<VbTimer> timer; std::function<double()> interval; };
    QList<Owner> m_owners;
};

} // namespace playback
